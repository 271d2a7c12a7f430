/*
 * Runs a modal dialog that leads through up to three page sets: briefing, mission and summary. The
 * constructor copies the briefing block, splits its texts into pages and picks the first set;
 * set_, page_ and pageCount_ then say what is in view. OnCommand turns pages inside a set with
 * DrawPageText and changes sets through EnterSet, which redraws the whole page with DrawPage.
 * Drawing goes to canvas_, which message handling puts on screen, while a set of the scrolling
 * style hands its text and pictures to the child picture window. A timer blinks the goal marks of
 * the mission set.
 */
#include "game/setup/brief_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/controls/play_window_host.h"
#include "game/controls/picture_window_support.h"
#include "game/setup/map_setting_dialog.h"
#include "game/setup/map_setting_list_dialog.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/troops/building.h"

using namespace brief_pages;

namespace {

constexpr int kTextFont = 2;  // 16 pixels
constexpr const char* kHeader = "参戦陣営";
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr RECT kSubtitleBox{20, 92, 620, 116};
constexpr RECT kPictureBox{18, 302, 234, 462};
// Seven lines, 24 apart, fill the upper box (296 - 128 = 168). The lower box starts at x 241 to
// clear kPictureBox, which ends at 234.
constexpr RECT kBriefingUpper{20, 128, 468, 296}, kBriefingLower{241, 296, 609, 464};
constexpr RECT kMissionTitleBox{24, 112, 600, 136};
// The lower box starts at x 168 because the map thumbnail's box takes 28 to 156.
constexpr RECT kMissionUpper{24, 148, 616, 316}, kMissionLower{168, 316, 616, 460};
constexpr RECT kSummaryRowsBox{24, 108, 616, 452};
constexpr RECT kDifficultyBox{24, 476, 184, 492};
constexpr int kBriefingThumbX = 480, kBriefingThumbY = 132, kMissionThumbX = 28, kMissionThumbY = 320;

// A page picture that cannot be read gives way to a plain panel in the
// colours of the set, so the page stays readable and nothing draws from a
// missing picture.
std::unique_ptr<ktCBitmap> PlainPanel(int w, int h, COLORREF ground, COLORREF rule) {
  HDC screen = GetDC(nullptr);
  auto panel = std::make_unique<ktCBitmap>();
  panel->CreateCompatible(screen, w, h);
  ReleaseDC(nullptr, screen);
  // Callers must allow for nullptr: without a canvas DrawPage stops after hiding the picture
  // window, and CleanOf gives a null handle for a missing background.
  if (!panel->Handle()) return nullptr;
  NRXCPictureDC dc(panel->Handle());
  if (!dc) return panel;
  HBRUSH brush = CreateSolidBrush(ground);
  RECT all{0, 0, w, h};
  FillRect(dc.dc(), &all, brush);
  DeleteObject(brush);
  if (h > 120) {
    HBRUSH line = CreateSolidBrush(rule);
    RECT r{16, 120, w - 16, 122};
    FillRect(dc.dc(), &r, line);
    DeleteObject(line);
  }
  return panel;
}

std::unique_ptr<ktCBitmap> PageOrPlain(const char* name, COLORREF ground) {
  if (auto picture = LoadPlayPicture(name); picture && picture->Handle()) return picture;
  return PlainPanel(NRXCBriefDialog::kWidth, NRXCBriefDialog::kHeight, ground, RGB(90, 80, 64));
}

// Deletes the bitmap before its wrapper and leaves the pointer null, so a second call does
// nothing.
void Free(std::unique_ptr<ktCBitmap>& b) {
  if (b) b->Delete();
  b.reset();
}

int WidthOf(HBITMAP picture, int* height) {
  BITMAP info{};
  if (!picture || !GetObjectA(picture, sizeof info, &info)) return *height = 0;
  *height = std::abs(info.bmHeight);
  return info.bmWidth;
}

void FillBox(HDC dc, int x, int y, int w, int h, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  RECT r{x, y, x + w, y + h};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

// Works without a game too: game_ is null when the application's data object is of another type,
// and the block then stays empty. The map hover flag is off while the dialog lives, and the
// destructor puts the old value back.
NRXCBriefDialog::NRXCBriefDialog(ktCWindow* parentWindow, int review)
    : ktCModalDialog(kTemplate, parentWindow, nullptr), owner_(parentWindow),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)), review_(review) {
  if (game_) {
    block_ = game_->GetBriefing();
    savedHover_ = game_->mapHoverFlag;
    game_->mapHoverFlag = 0;
  }
  // Pads a short block with zeros and cuts a long one, so the field offsets used below and by
  // Text() stay in range. This has to come before the terminators are written and the texts are
  // paginated.
  block_.resize(NRXCGame::kBriefingSize, 0);
  // Every text ends within its field, whatever the file held.
  for (auto [at, size] : {std::pair{kTitleOffset, kTitleSize}, {kSubtitleOffset, kSubtitleSize},
                          {kTextOffset, kTextSize}, {kMissionTitleOffset, kMissionTitleSize},
                          {kMissionTextOffset, kMissionTextSize}, {kOutlineOffset, kOutlineSize},
                          {kSidesOffset, kSidesSize}})
    block_[at + size - 1] = 0;
  briefingPages_ = Paginate(Text(kTextOffset), kBriefingShape);
  // Only the number of lines after the first page is kept; the draw methods turn it into the
  // scroll range. BuildTextLayer lays the text out again when it needs the lines themselves.
  briefingFollowing_ = int(LayOutScrolling(Text(kTextOffset), kBriefingShape).following.size());
  missionPages_ = Paginate(Text(kMissionTextOffset), kMissionShape);
  missionFollowing_ = int(LayOutScrolling(Text(kMissionTextOffset), kMissionShape).following.size());
  summaryRows_ = SummaryRows(Text(kOutlineOffset), Text(kSidesOffset));
  summaryPages_ = PaginateSummary(summaryRows_);

  // The canvas is drawn over, so it needs a bitmap of its own even where it starts from the same
  // picture as a background. The backgrounds stay unmarked, because Restore copies from them to
  // wipe old text.
  canvas_ = PageOrPlain("news.bmp", RGB(236, 230, 214));
  briefingBackground_ = PageOrPlain("news.bmp", RGB(236, 230, 214));
  missionBackground_ = PageOrPlain("mission01.bmp", RGB(214, 220, 206));
  summaryBackground_ = PageOrPlain("mission02.bmp", RGB(214, 220, 206));
  if (game_) {
    try {
      // A picture that fails to load is no reason to stop: the thrown error object is deleted here
      // and the briefing goes on without a picture.
      briefingPicture_.reset(game_->CreateBriefingPicture());
    } catch (ktCError* e) {
      delete e;
    }
    if (briefingPicture_ && !briefingPicture_->Handle()) briefingPicture_.reset();
  }

  // A review starts past the briefing set even when that set has text. The summary is the fallback
  // because it has no kNoStyle case.
  if (!review_ && BriefingStyle() != kNoStyle)
    set_ = kBriefingSet;
  else if (MissionStyle() != kNoStyle)
    set_ = kMissionSet;
  else
    set_ = kSummarySet;
  startSet_ = set_;
  page_ = 0;
  pageCount_ = SetCount(set_);

  thumb_ = game_ ? ThumbnailScale(game_->Map().width, game_->Map().height) : ThumbnailScale(0, 0);
  titleFont_.Create(48, 400, "ＭＳ ゴシック");
  subtitleFont_.Create(24, 400, "ＭＳ ゴシック");
  headerFont_.Create(18, 700, "ＭＳ ゴシック");
  if (game_) {
    game_->CollectGoalHexes(goals_);
    game_->CollectTransportGoals(transports_);
  }
}

NRXCBriefDialog::~NRXCBriefDialog() {
  if (game_) game_->mapHoverFlag = savedHover_;
  for (auto* b : {&canvas_, &briefingBackground_, &missionBackground_, &summaryBackground_, &briefingPicture_,
                  &thumbnail_})
    Free(*b);
}

HBITMAP NRXCBriefDialog::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }
HBITMAP NRXCBriefDialog::Thumbnail() const { return thumbnail_ ? thumbnail_->Handle() : nullptr; }

int NRXCBriefDialog::SetStyle(int set) const {
  return set == kBriefingSet ? BriefingStyle() : set == kMissionSet ? MissionStyle() : kPagedStyle;
}

// A scrolling set counts 0 pages. Code that asks for the last page therefore uses max(pageCount_,
// 1), which makes page 0 both the first and the last one.
int NRXCBriefDialog::SetCount(int set) const {
  if (SetStyle(set) == kScrollingStyle) return 0;
  if (set == kBriefingSet) return int(briefingPages_.size());
  if (set == kMissionSet) return int(missionPages_.size());
  return int(summaryPages_.size());
}

HBITMAP NRXCBriefDialog::CleanOf(int set) const {
  const auto& b = set == kBriefingSet ? briefingBackground_ : set == kMissionSet ? missionBackground_ : summaryBackground_;
  return b ? b->Handle() : nullptr;
}

// Gives the lines of the page in view. A scrolling set has no page division, so its first page and
// the lines that follow are joined into one list; a page number outside the list gives no lines.
std::vector<std::string> NRXCBriefDialog::CurrentLines() const {
  if (set_ == kSummarySet) {
    std::vector<std::string> out;
    for (const SummaryRow& r : SummaryPageRows(summaryRows_, page_))
      out.push_back(r.kind == SummaryRow::kHeader ? kHeader : r.line);
    return out;
  }
  const bool mission = set_ == kMissionSet;
  const char* text = Text(mission ? kMissionTextOffset : kTextOffset);
  const PageShape& shape = mission ? kMissionShape : kBriefingShape;
  if (SetStyle(set_) == kScrollingStyle) {
    ScrollText all = LayOutScrolling(text, shape);
    all.firstPage.insert(all.firstPage.end(), all.following.begin(), all.following.end());
    return all.firstPage;
  }
  const std::vector<int>& pages = mission ? missionPages_ : briefingPages_;
  if (page_ < 0 || size_t(page_) >= pages.size()) return {};
  return PageLines(text, pages[size_t(page_)], shape);
}

// Source and target use the same coordinates, so the picture must have the dialog's own layout, as
// the clean backgrounds do.
void NRXCBriefDialog::Restore(HDC dc, const RECT& area, HBITMAP from) const {
  DrawPicturePiece(dc, area.left, area.top, from, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

// ---- Drawing ----

void NRXCBriefDialog::DrawMapPicture(HDC dc) {
  const bool mission = set_ == kMissionSet;
  const int boxX = mission ? kMissionThumbX : kBriefingThumbX, boxY = mission ? kMissionThumbY : kBriefingThumbY;
  const int style = SetStyle(set_);
  // Only the paged style shows the thumbnail on the canvas; with the scrolling style the picture
  // window redraws its own background under it.
  if (style == kPagedStyle) Restore(dc, RECT{boxX, boxY, boxX + 128, boxY + 128}, CleanOf(set_));
  // The picture window never keeps the thumbnail that is freed here.
  if (pictureWindow_) pictureWindow_->SetMapPicture(nullptr);
  Free(thumbnail_);
  // The marks are pixel positions inside the thumbnail just freed, so they go with it. If the
  // method returns early, DrawBlink finds no thumbnail and does nothing.
  goalMarks_.clear();
  if (!game_ || thumb_.width <= 0 || thumb_.height <= 0) return;
  thumbCorner_ = ThumbnailCorner(thumb_, boxX, boxY);
  HDC screen = GetDC(nullptr);
  thumbnail_ = std::make_unique<ktCBitmap>();
  thumbnail_->CreateCompatible(screen, thumb_.width, thumb_.height);
  ReleaseDC(nullptr, screen);
  if (!thumbnail_->Handle()) {
    thumbnail_.reset();
    return;
  }
  {
    // The block closes this device context before the thumbnail is copied below, since GDI lets a
    // bitmap be selected into only one device context at a time.
    NRXCPictureDC t(thumbnail_->Handle());
    if (!t) return;
    FillBox(t.dc(), 0, 0, thumb_.width, thumb_.height, RGB(0, 0, 0));
    // Each thumbnail cell is p pixels square and stands for s by s hexes. The strips hold cells of
    // the same size side by side, so with p = 2 cell 3 starts at x 6.
    const int p = thumb_.pixels, s = thumb_.step;
    const NRXCGamePictures& pictures = game_->Pictures();
    const ktCBitmap* terrainStrip =
        pictures.Get(p == 1 ? NRXCGamePictures::kPictureMiniTerrain1 : NRXCGamePictures::kPictureMiniTerrain2);
    const ktCBitmap* buildingStrip = pictures.Get(p == 1 ? NRXCGamePictures::kPictureMiniSide1 : NRXCGamePictures::kPictureMiniSide2);
    const HBITMAP terrainCells = terrainStrip ? terrainStrip->Handle() : nullptr;
    const HBITMAP buildingCells = buildingStrip ? buildingStrip->Handle() : nullptr;
    const NRXCMapState& map = game_->Map();
    auto kindOf = [&](int terrain) {
      const NRXCLandType* land = game_->Master().LandType(terrain);
      return land ? land->kind : 0;
    };
    // Offsets of the other three hexes in a block of two by two, tried in this order: right,
    // below, diagonal. The first one whose land kind is above 11 replaces the corner's terrain, so
    // that a single such hex still shows at this scale.
    static constexpr int kBlock[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    // The division drops an incomplete block at the edge: 51 rows with a step of 2 give 25 cells,
    // and row 50 is not drawn.
    for (int r = 0; r < map.height / s; ++r)
      for (int c = 0; c < map.width / s; ++c) {
        const int col = c * s, row = r * s;
        int terrain = game_->EffectiveTerrain(col, row);
        int cell = 8;
        if (s == 2)
          for (const auto& d : kBlock) {
            const int cc = col + d[0], rr = row + d[1];
            if (!map.IsOnMap(cc, rr)) continue;
            const int other = game_->EffectiveTerrain(cc, rr);
            if (kindOf(other) > 11) {
              terrain = other;
              const NRXCBuilding* b = game_->BuildingAt(cc, rr);
              // Owner 3 gives cell 2; a missing building or an owner outside 1 to 8 gives cell 8.
              cell = b && b->owner >= 1 && b->owner <= 8 ? b->owner - 1 : 8;
              break;
            }
          }
        if (kindOf(terrain) > 11) {
          DrawPicturePiece(t.dc(), c * p, r * p, buildingCells, cell * p, 0, p, p);
        } else {
          const NRXCLandType* land = game_->Master().LandType(terrain);
          DrawPicturePiece(t.dc(), c * p, r * p, terrainCells, (land ? land->overviewPicture : 0) * p, 0, p, p);
        }
      }
    if (mission) {
      // Goal marks are only noted here and first filled by DrawBlink at a timer tick. The
      // transport goals get their fixed white frame at once.
      for (const NRXCHexPoint& g : goals_) goalMarks_.push_back(MarkCorner(thumb_, g));
      HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
      for (const NRXCHexPoint& d : transports_) {
        const NRXCHexPoint at = MarkCorner(thumb_, d);
        RECT frame{at.col, at.row, at.col + 5, at.row + 5};
        FrameRect(t.dc(), &frame, white);
      }
      DeleteObject(white);
    }
  }
  // The window keeps the bare handle, so later changes to the thumbnail's pixels need no new call
  // to SetMapPicture, only a redraw.
  if (style == kScrollingStyle) {
    if (pictureWindow_) pictureWindow_->SetMapPicture(thumbnail_->Handle());
  } else {
    DrawPicturePiece(dc, thumbCorner_.col, thumbCorner_.row, thumbnail_->Handle(), 0, 0, thumb_.width, thumb_.height);
  }
}

// Lays the text out in the picture window's coordinates, which are the dialog's less the window's
// place: the briefing's lower lines start at 241 - 20 = 221 across and 296 - 128 = 168 down. The
// window holds a pointer to textLayer_, so a rebuilt layer shows only after its Redraw.
void NRXCBriefDialog::BuildTextLayer(const char* text, const PageShape& shape, bool mission) {
  const ScrollText laid = LayOutScrolling(text, shape);
  const int firstHeight = mission ? 312 : 336;
  textLayer_ = NRXCBriefTextLayer{};
  textLayer_.width = mission ? 616 : 620;
  textLayer_.height = firstHeight + 24 * int(laid.following.size());
  textLayer_.font = game_ ? game_->GetFont(kTextFont) : nullptr;
  for (size_t k = 0; k < laid.firstPage.size(); ++k) {
    const bool upper = int(k) < shape.upperLines;
    const int x = upper ? 0 : mission ? 144 : 221;
    const int w = upper ? (mission ? 592 : 448) : (mission ? 448 : 368);
    const int y = upper ? 24 * int(k) : 168 + 24 * (int(k) - shape.upperLines);
    textLayer_.lines.push_back({x, y, w, laid.firstPage[k]});
  }
  for (size_t k = 0; k < laid.following.size(); ++k)
    textLayer_.lines.push_back({0, firstHeight + 24 * int(k), 592, laid.following[k]});
}

// The order matters: the style decides the page height that SetScrollRange uses, and Redraw reads
// the window's size and its place on the dialog, so both must be final before it runs. The window
// is shown last, with its buffer already filled.
void NRXCBriefDialog::ShowScrolling(int windowStyle, HBITMAP background, int x, int y, int w, int h, int range) {
  if (!pictureWindow_) return;
  pictureWindow_->SetStyle(windowStyle);
  pictureWindow_->SetBackground(background);
  pictureWindow_->SetBriefingPicture(windowStyle == NRXCBriefBitmapWindow::kBriefingStyle && briefingPicture_
                                         ? briefingPicture_->Handle()
                                         : nullptr);
  pictureWindow_->SetTextLayer(&textLayer_);
  SetWindowPos(pictureWindow_->GetHandle(), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  pictureWindow_->SetScrollRange(range);
  pictureWindow_->Redraw();
  ShowWindow(pictureWindow_->GetHandle(), SW_SHOW);
  InvalidateRect(pictureWindow_->GetHandle(), nullptr, FALSE);
}

void NRXCBriefDialog::DrawBriefingSet(HDC dc) {
  const HBITMAP clean = CleanOf(kBriefingSet);
  const bool scrolling = BriefingStyle() == kScrollingStyle;
  DrawPicturePiece(dc, 0, 0, clean, 0, 0, kWidth, kHeight);
  // The band's size comes from the picture itself; the plain box stands in when it cannot be
  // loaded.
  if (auto band = LoadPlayPicture("news2.bmp"); band && band->Handle()) {
    int size[2] = {};
    band->GetSize(size);
    DrawPicturePiece(dc, 16, 12, band->Handle(), 0, 0, size[0], size[1]);
    band->Delete();
  } else {
    FillBox(dc, 16, 12, 608, 92, RGB(222, 214, 190));
  }
  const char* title = Text(kTitleOffset);
  // A light copy three pixels to the right and below goes first, so that the ink drawn over it
  // seems to cast a shadow.
  DrawPlayText(dc, RECT{60, 23, 588, 71}, title, PALETTERGB(222, 222, 222), titleFont_.Handle(), DT_LEFT);
  DrawPlayText(dc, RECT{57, 20, 585, 68}, title, kInk, titleFont_.Handle(), DT_LEFT);
  // The plain band reaches down to y 104 while the subtitle starts at 92, so the overlap is put
  // back to clean background before the text is drawn.
  Restore(dc, kSubtitleBox, clean);
  DrawPlayText(dc, kSubtitleBox, Text(kSubtitleOffset), kInk, subtitleFont_.Handle(), DT_LEFT);
  if (!scrolling && briefingPicture_) {
    Restore(dc, kPictureBox, clean);
    int h = 0;
    const int w = WidthOf(briefingPicture_->Handle(), &h);
    const FitRect r = FitPicture(w, h, kPictureBox.left, kPictureBox.top);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, briefingPicture_->Handle());
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, r.x, r.y, r.width, r.height, source, 0, 0, w, h, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  // Must come before ShowScrolling, whose Redraw copies the thumbnail handed over in this call.
  DrawMapPicture(dc);
  if (scrolling) {
    BuildTextLayer(Text(kTextOffset), kBriefingShape, false);
    // The range equals the height BuildTextLayer gives the layer: five following lines make 336 +
    // 24 * 5 = 456.
    ShowScrolling(NRXCBriefBitmapWindow::kBriefingStyle, clean, 20, 128, 620, 336, 336 + 24 * briefingFollowing_);
  }
}

void NRXCBriefDialog::DrawMissionSet(HDC dc) {
  const HBITMAP clean = CleanOf(kMissionSet);
  DrawPicturePiece(dc, 0, 0, clean, 0, 0, kWidth, kHeight);
  Restore(dc, kMissionTitleBox, clean);
  DrawPlayText(dc, kMissionTitleBox, Text(kMissionTitleOffset), kInk, subtitleFont_.Handle(), DT_LEFT);
  DrawMapPicture(dc);
  if (MissionStyle() == kScrollingStyle) {
    BuildTextLayer(Text(kMissionTextOffset), kMissionShape, true);
    ShowScrolling(NRXCBriefBitmapWindow::kMissionStyle, clean, 24, 148, 616, 312, 312 + 24 * missionFollowing_);
  }
}

void NRXCBriefDialog::DrawPage() {
  // Hidden for every set first; ShowScrolling brings it back if the new set scrolls.
  if (pictureWindow_) ShowWindow(pictureWindow_->GetHandle(), SW_HIDE);
  if (!canvas_) return;
  {
    // This device context must be closed before DrawPageText opens its own on the same canvas.
    NRXCPictureDC dc(canvas_->Handle());
    if (!dc) return;
    if (set_ == kBriefingSet)
      DrawBriefingSet(dc.dc());
    else if (set_ == kMissionSet)
      DrawMissionSet(dc.dc());
    else
      DrawPicturePiece(dc.dc(), 0, 0, CleanOf(kSummarySet), 0, 0, kWidth, kHeight);
  }
  DrawPageText();
}

// Wipes and redraws only the text areas, so a page turn keeps the title, picture and thumbnail. A
// scrolling set matches none of the branches, because its text belongs to the picture window.
void NRXCBriefDialog::DrawPageText() {
  if (!canvas_) return;
  NRXCPictureDC dc(canvas_->Handle());
  if (!dc) return;
  HFONT font = game_ ? game_->GetFont(kTextFont) : nullptr;
  const HBITMAP clean = CleanOf(set_);
  const std::vector<std::string> lines = CurrentLines();
  if (set_ == kBriefingSet && BriefingStyle() == kPagedStyle) {
    Restore(dc.dc(), kBriefingUpper, clean);
    Restore(dc.dc(), kBriefingLower, clean);
    for (size_t k = 0; k < lines.size(); ++k) {
      const bool upper = k < 7;
      const int x = upper ? 20 : 241, w = upper ? 448 : 368;
      const int y = upper ? 128 + 24 * int(k) : 296 + 24 * int(k - 7);
      DrawPlayText(dc.dc(), RECT{x, y, x + w, y + 16}, lines[k].c_str(), kInk, font, DT_LEFT);
    }
  } else if (set_ == kMissionSet && MissionStyle() == kPagedStyle) {
    Restore(dc.dc(), kMissionUpper, clean);
    Restore(dc.dc(), kMissionLower, clean);
    for (size_t k = 0; k < lines.size(); ++k) {
      const bool upper = k < 7;
      const int x = upper ? 24 : 168, w = upper ? 592 : 448;
      const int y = upper ? 148 + 24 * int(k) : 316 + 24 * int(k - 7);
      DrawPlayText(dc.dc(), RECT{x, y, x + w, y + 16}, lines[k].c_str(), kInk, font, DT_LEFT);
    }
  } else if (set_ == kSummarySet) {
    // A page turn leaves no row of the page before.
    Restore(dc.dc(), kSummaryRowsBox, clean);
    const std::vector<SummaryRow> rows = SummaryPageRows(summaryRows_, page_);
    for (size_t k = 0; k < rows.size(); ++k) {
      // Rows are placed by their bottom edge, so the 18-pixel header and the 16-pixel lines share
      // one pitch: row 0 ends at 140, row 1 at 164. A row of another kind draws nothing but still
      // takes its place.
      const int bottom = 140 + 24 * int(k);
      if (rows[k].kind == SummaryRow::kHeader)
        DrawPlayText(dc.dc(), RECT{24, bottom - 18, 104, bottom}, kHeader, kInk, headerFont_.Handle(), DT_LEFT);
      else if (rows[k].kind == SummaryRow::kLine)
        DrawPlayText(dc.dc(), RECT{24, bottom - 16, 616, bottom}, rows[k].line.c_str(), kInk, font, DT_LEFT);
    }
    Restore(dc.dc(), kDifficultyBox, clean);
    const int difficulty = game_ ? game_->mapHeader.Difficulty() : 0;
    DrawPlayText(dc.dc(), kDifficultyBox, DifficultyLine(difficulty).c_str(), kInk, font, DT_LEFT);
  }
}

// Fills the goal marks in the thumbnail with the grey for the current tick, then carries the
// thumbnail to wherever the mission set shows it: the canvas when paged, the picture window's
// buffer when scrolling.
void NRXCBriefDialog::DrawBlink() {
  if (set_ != kMissionSet || !thumbnail_ || !thumbnail_->Handle()) return;
  const int grey = BlinkGrey(blinkCounter_);
  {
    NRXCPictureDC t(thumbnail_->Handle());
    if (!t) return;
    for (const NRXCHexPoint& m : goalMarks_) FillBox(t.dc(), m.col, m.row, 5, 5, PALETTERGB(grey, grey, grey));
  }
  if (MissionStyle() == kPagedStyle) {
    if (canvas_) {
      NRXCPictureDC dc(canvas_->Handle());
      if (dc)
        DrawPicturePiece(dc.dc(), thumbCorner_.col, thumbCorner_.row, thumbnail_->Handle(), 0, 0, thumb_.width,
                         thumb_.height);
    }
    // Only the thumbnail's rectangle is invalidated, so a tick does not repaint the whole dialog.
    if (handle) {
      RECT r{thumbCorner_.col, thumbCorner_.row, thumbCorner_.col + thumb_.width, thumbCorner_.row + thumb_.height};
      InvalidateRect(handle, &r, FALSE);
    }
  } else if (pictureWindow_) {
    pictureWindow_->RedrawMapPicture();
    InvalidateRect(pictureWindow_->GetHandle(), nullptr, FALSE);
  }
}

// ---- Page sets and buttons ----

void NRXCBriefDialog::ShowButton(int id, bool show) {
  HWND button = handle ? GetDlgItem(handle, id) : nullptr;
  if (!button) return;
  ShowWindow(button, show ? SW_SHOW : SW_HIDE);
  if (show) InvalidateRect(button, nullptr, FALSE);
}

// Next and Finish lie at the same place, so exactly one of them is meant to be visible. Outside
// the summary it is Next, and the map settings appear only on the summary's last page and not in a
// review.
void NRXCBriefDialog::UpdateSummaryButtons() {
  const bool last = set_ == kSummarySet && page_ + 1 >= std::max(pageCount_, 1);
  ShowButton(kFinishId, last);
  ShowButton(kNextId, !last);
  ShowButton(kMapSettingsId, last && !review_);
}

// Back on the very first page would leave the dialog, so it is hidden there from the second
// campaign map on. A review keeps it.
void NRXCBriefDialog::UpdateBackButton() {
  const bool firstOfAll = set_ == startSet_ && page_ == 0;
  const bool laterCampaignMap = game_ && game_->IsCampaign() && game_->CampaignMapNumber() > 1;
  ShowButton(kBackId, !(firstOfAll && laterCampaignMap && !review_));
}

void NRXCBriefDialog::Repaint() {
  if (!handle) return;
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
}

void NRXCBriefDialog::StartBlink() {
  if (!handle) return;
  // Setting a timer with the same window and id replaces the old one, so a repeated start does not
  // double the blinking.
  SetTimer(handle, kBlinkTimer, kBlinkPeriod, nullptr);
  blinking_ = true;
}

void NRXCBriefDialog::StopBlink() {
  if (handle && blinking_) KillTimer(handle, kBlinkTimer);
  blinking_ = false;
}

// Going back asks for the last page of the earlier set and going forward for the first; the
// summary opens on page 0 either way. The three state fields must be set before the buttons and
// the page, which read them. Blinking is started here but not stopped, so whoever leaves the
// mission set calls StopBlink first.
void NRXCBriefDialog::EnterSet(int set, bool atLast) {
  set_ = set;
  pageCount_ = SetCount(set);
  page_ = atLast ? std::max(pageCount_ - 1, 0) : 0;
  if (set == kSummarySet) page_ = 0;
  UpdateSummaryButtons();
  DrawPage();
  if (set == kMissionSet) StartBlink();
  Repaint();
}

void NRXCBriefDialog::PlayEffect(int slot) {
  if (!game_ || !game_->environment.playSe) return;
  if (auto* host = dynamic_cast<NRXCPlayWindowHost*>(theApp.mainWindow)) host->PlaySoundEffect(slot);
}

// The result is stored before Destroy. OnCommand uses 1 for going on and 0 for leaving backwards
// or by cancel.
void NRXCBriefDialog::End(int value) {
  StopBlink();
  result = value;
  Destroy();
}

void NRXCBriefDialog::OpenMapSettings() {
  if (!game_) return;
  const int flags = game_->IsCampaign() ? 0 : 1;
  int answer = 0, change = 0;
  {
    // The list dialog lives only in this block, so its two answers are copied out and it is gone
    // before the settings dialog opens.
    NRXCMapSettingListDialog summary(this, flags, flags);
    summary.DoModal();
    answer = summary.result;
    change = summary.ChangeRequested();
  }
  // The settings open only if the list was accepted and a change was asked for.
  if (answer != 1 || !change) return;
  NRXCMapSettingDialog settings(this, 0);
  settings.DoModal();
  if (settings.result != 1) return;
  // Sides that play a file of the music folder carry its path; a number
  // past the folder's list gets none.
  game_->Master().EnumBgmFiles();
  const auto& paths = game_->Master().bgmPaths;
  NRXCGameProgress& progress = game_->Progress();
  for (int side = 0; side < nrxc::kSideCount; ++side) {
    const NRXCSide* s = game_->GetSide(side);
    // Anthem numbers from 50 up index the music list, so 52 means entry 2. The test for less than
    // 50 also keeps the subtraction below from going negative before it becomes a size_t.
    if (s->controller == 0 || s->inPlay != 1 || s->anthem < 50) continue;
    const size_t entry = size_t(s->anthem - 50);
    if (entry >= paths.size()) continue;
    std::snprintf(progress.anthemNames[side], sizeof progress.anthemNames[side], "%s", paths[entry].c_str());
  }
}

int NRXCBriefDialog::OnInitDialog() {
  // The page is painted around the buttons and the picture window.
  SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) | WS_CLIPCHILDREN);
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  SetWindowTextA(handle, "ブリーフィング");
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  own(new NRXCNewsButton(this, 0, kBackId, 380, 468));
  own(new NRXCNewsButton(this, 1, kNextId, 508, 468));
  // Shares its place with the Next button, so UpdateSummaryButtons has to run once the buttons
  // exist.
  own(new NRXCNewsButton(this, review_ ? 5 : 2, kFinishId, 508, 468));
  own(new NRXCNewsButton(this, 3, kMapSettingsId, 252, 468));
  UpdateSummaryButtons();
  UpdateBackButton();
  // Created before the first DrawPage, which may already need it for a scrolling set. If its
  // window could not be made, the pointer is cleared and the drawing methods skip it.
  pictureWindow_ = new NRXCBriefBitmapWindow(this);
  if (!pictureWindow_->GetHandle()) pictureWindow_ = nullptr;
  DrawPage();
  if (set_ == kMissionSet) StartBlink();
  return 1;
}

int NRXCBriefDialog::OnMessage(ktCMessage* msg) {
  // The whole window answers as its caption, so a right click arrives as a
  // non-client one.
  if (const int answered = AnswerPictureDialogMessage(
          *this, msg, Canvas(), [this](int value) { End(value); }, kPageDialogAnswers);
      answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_TIMER:
      if (msg->wParam != kBlinkTimer) return 0;
      // Draws with the present count and then advances it, so the first tick uses the counter's
      // starting value.
      DrawBlink();
      ++blinkCounter_;
      return 1;
    case WM_DESTROY:
      // Covers a window destroyed without End; after End the timer is already stopped and this
      // call changes nothing.
      StopBlink();
      return 0;
    default:
      return 0;
  }
}

int NRXCBriefDialog::OnCommand(ktCMessage*, int id, int) {
  // Taken before page_ changes, so it describes the page on which the button was pressed.
  const bool lastPage = page_ + 1 >= std::max(pageCount_, 1);
  switch (id) {
    case IDOK:
      // In a review the OK command, such as the Enter key sends, does not close the dialog.
      if (!review_) {
        End(1);
        return 1;
      }
      break;
    case IDCANCEL:
      // Escape leaves as the close box does.
      End(0);
      return 1;
    case kBackId:
      PlayEffect(kPageSound);
      // Back goes through the pages of the set first, then to the last page of the nearest earlier
      // set that has a style. With none left it ends the dialog with 0; a review does not go back
      // into the briefing set.
      if (page_ > 0) {
        --page_;
        if (set_ == kSummarySet) UpdateSummaryButtons();
        DrawPageText();
        Repaint();
      } else if (set_ == kSummarySet) {
        if (MissionStyle() != kNoStyle)
          EnterSet(kMissionSet, true);
        else if (!review_ && BriefingStyle() != kNoStyle)
          EnterSet(kBriefingSet, true);
        else {
          End(0);
          return 1;
        }
      } else if (set_ == kMissionSet) {
        StopBlink();
        if (!review_ && BriefingStyle() != kNoStyle)
          EnterSet(kBriefingSet, true);
        else {
          End(0);
          return 1;
        }
      } else {
        End(0);
        return 1;
      }
      break;
    case kNextId:
      PlayEffect(kPageSound);
      if (!lastPage) {
        ++page_;
        if (set_ == kSummarySet) UpdateSummaryButtons();
        DrawPageText();
        Repaint();
      } else if (set_ == kBriefingSet) {
        // A briefing without mission text goes straight on to the summary.
        EnterSet(MissionStyle() != kNoStyle ? kMissionSet : kSummarySet, false);
      } else if (set_ == kMissionSet) {
        StopBlink();
        EnterSet(kSummarySet, false);
      }
      break;
    case kFinishId:
      PlayEffect(kFinishSound);
      End(1);
      return 1;
    case kMapSettingsId:
      OpenMapSettings();
      break;
    default:
      return 0;
  }
  // Reached only while the dialog stays open: the branches that call End return before it.
  UpdateBackButton();
  return 1;
}
