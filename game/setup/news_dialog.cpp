/*
 * Shows a text in pages over a picture, composing everything in an off-screen bitmap that the
 * window then displays. The constructor copies the briefing block, finds the page starts and loads
 * the page picture twice: canvas_ is drawn on, while clean_ stays untouched as the source for
 * erasing. OnInitDialog composes the first page and creates the buttons. After that, OnCommand
 * moves page_, redraws just the text areas of canvas_, repaints the window and then updates the
 * buttons. The destructor gives the map input flag its earlier value back.
 */
#include "game/setup/news_dialog.h"

#include <algorithm>
#include <cstring>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/setup/brief_pages.h"
#include "game/state/game.h"
#include "game/state/master/text_file.h"

namespace {

constexpr int kTextFont = 2;  // 16 pixels
constexpr RECT kPictureBox{18, 302, 234, 462};
// 448 pixels wide and 168 high: seven lines of 24 pixels, with 8 pixels for each of the 56 bytes
// in a wide line. kLowerText holds seven more lines of 46 bytes in 368 pixels.
constexpr RECT kUpperText{20, 128, 468, 296};
constexpr RECT kLowerText{241, 296, 609, 464};
// The page when "news.bmp" cannot be read: plain paper with a rule under
// the headline, so that the text stays readable.
constexpr COLORREF kPaper = RGB(236, 230, 214);
constexpr COLORREF kRule = RGB(90, 80, 64);

std::unique_ptr<ktCBitmap> LoadNewsPicture(const char* name) { return LoadPlayPicture(name); }

// Returns null when the bitmap cannot be created, but still returns the page when it merely cannot
// be drawn on. The screen's DC is used because a bitmap compatible with a fresh memory DC would be
// monochrome.
std::unique_ptr<ktCBitmap> PlainPage() {
  HDC screen = GetDC(nullptr);
  auto page = std::make_unique<ktCBitmap>();
  page->CreateCompatible(screen, NRXCNewsDialog::kWidth, NRXCNewsDialog::kHeight);
  ReleaseDC(nullptr, screen);
  if (!page->Handle()) return nullptr;
  NRXCPictureDC dc(page->Handle());
  if (!dc) return page;
  HBRUSH paper = CreateSolidBrush(kPaper);
  RECT all{0, 0, NRXCNewsDialog::kWidth, NRXCNewsDialog::kHeight};
  FillRect(dc.dc(), &all, paper);
  DeleteObject(paper);
  HBRUSH rule = CreateSolidBrush(kRule);
  RECT line{16, 112, 624, 114};
  FillRect(dc.dc(), &line, rule);
  DeleteObject(rule);
  return page;
}

// The picture fitted into the box by the briefing's rule.
void DrawFitted(HDC dc, HBITMAP picture, const RECT& box) {
  BITMAP info{};
  if (!picture || !GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0) return;
  const int w = info.bmWidth, h = std::abs(info.bmHeight);
  const brief_pages::FitRect r =
      brief_pages::FitPicture(w, h, box.left, box.top, box.right - box.left, box.bottom - box.top);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  // The default stretch mode combines dropped rows and columns with the kept ones and darkens a
  // shrunken colour picture; this mode simply drops them.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, r.x, r.y, r.width, r.height, source, 0, 0, w, h, SRCCOPY);
  // The picture has to leave this DC before the DC is deleted, because a bitmap can be selected
  // into only one DC at a time.
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

int NRXCNewsDialog::ReadLine(const char* text, int offset, int width, std::string* line) {
  return brief_pages::ReadLine(text, offset, width, line, true);
}

// Breaks pages by kBriefingShape, while PageLines reads with this class's own widths and line
// count. The two must describe the same layout, or text would be repeated or lost between pages.
std::vector<int> NRXCNewsDialog::Paginate(const char* text) {
  return brief_pages::Paginate(text, brief_pages::kBriefingShape, true);
}

// game_ must stay declared before hoverOff_, which is initialised from it. Without a game the
// block is all zeros, which gives an empty title.
NRXCNewsDialog::NRXCNewsDialog(ktCWindow* parentWindow)
    : ktCModalDialog(kTemplate, parentWindow, nullptr), owner_(parentWindow),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)), hoverOff_(game_, parentWindow) {
  if (game_) {
    savedMapInput_ = game_->mapInputFlag;
    game_->mapInputFlag = 0;
    block_ = game_->GetBriefing();
  }
  // The fields are read at fixed offsets up to 11258 + 4802 = 16060, so kBriefingSize must be at
  // least that; a shorter block is padded with zeros.
  block_.resize(NRXCGame::kBriefingSize, 0);
  // Both fields end within themselves whatever the file held.
  block_[kTitleOffset + kTitleSize - 1] = 0;
  block_[kTextOffset + kTextSize - 1] = 0;
  title_ = reinterpret_cast<const char*>(block_.data() + kTitleOffset);
  pages_ = Paginate(reinterpret_cast<const char*>(block_.data() + kTextOffset));
  canvas_ = LoadNewsPicture("news.bmp");
  clean_ = LoadNewsPicture("news.bmp");
  // If either copy fails, both are replaced, so that areas restored from clean_ always match the
  // rest of canvas_.
  if (!canvas_ || !clean_) {
    canvas_ = PlainPage();
    clean_ = PlainPage();
  }
  if (game_) {
    try {
      picture_.reset(game_->CreateNewsPicture());
    } catch (ktCError* e) {
      // The error is thrown as a pointer, so the handler has to free it. The news then appears
      // without a picture.
      delete e;
    }
    if (picture_ && !picture_->Handle()) picture_.reset();
  }
  bigFont_.Create(48, 700, "ＭＳ ゴシック");
  smallFont_.Create(28, 700, "ＭＳ ゴシック");
}

NRXCNewsDialog::~NRXCNewsDialog() {
  if (game_) {
    game_->mapInputFlag = savedMapInput_;
  }
  for (auto* b : {canvas_.get(), clean_.get(), picture_.get()})
    if (b) b->Delete();
}

HBITMAP NRXCNewsDialog::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }

std::vector<std::string> NRXCNewsDialog::PageLines(int page) const {
  std::vector<std::string> lines;
  if (page < 0 || page >= PageCount()) return lines;
  const char* text = reinterpret_cast<const char*>(block_.data() + kTextOffset);
  int at = pages_[size_t(page)];
  std::string line;
  for (int k = 0; k < kLinesPerPage && at >= 0; ++k) {
    // The first seven lines take up to 56 bytes and the rest up to 46. An offset of -1 means that
    // nothing was read, so the line is not added and the loop ends.
    at = ReadLine(text, at, k < 7 ? kWideLine : kNarrowLine, &line);
    if (at >= 0) lines.push_back(line);
  }
  return lines;
}

// Source and target use the same coordinates, which works because both bitmaps hold the same page.
void NRXCNewsDialog::Restore(HDC dc, const RECT& area) {
  if (clean_)
    DrawPicturePiece(dc, area.left, area.top, clean_->Handle(), area.left, area.top, area.right - area.left,
                     area.bottom - area.top);
}

void NRXCNewsDialog::DrawHeadline(HDC dc) {
  if (auto band = LoadNewsPicture("news2.bmp")) {
    int size[2] = {};
    band->GetSize(size);
    DrawPicturePiece(dc, 16, 12, band->Handle(), 0, 0, size[0], size[1]);
    band->Delete();
  } else {
    // Without its band the headline still stands on a plain one.
    HBRUSH plain = CreateSolidBrush(RGB(222, 214, 190));
    RECT r{16, 12, 624, 104};
    FillRect(dc, &r, plain);
    DeleteObject(plain);
  }
  HFONT font = bigFont_.Handle();
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32A(dc, title_.c_str(), int(title_.size()), &extent);
  int a = 48;
  // The title is measured in the large font first; one of exactly 528 pixels keeps it. A wider one
  // is measured again in the small font, since the shift below needs the width actually drawn.
  if (extent.cx > kHeadlineBand) {
    font = smallFont_.Handle();
    SelectObject(dc, font);
    GetTextExtentPoint32A(dc, title_.c_str(), int(title_.size()), &extent);
    a = 28;
  }
  SelectObject(dc, old);
  const int w = int(extent.cx);
  headlineHeight_ = a;
  // A title still too wide moves left by half its excess: at 600 pixels the shift is -((600 - 528)
  // / 2) = -36, so the black text starts at 57 - 36 = 21.
  headlineShift_ = w <= kHeadlineBand ? 0 : -((w - kHeadlineBand) / 2);
  const int top = (48 - a) / 2;
  // The light copy lies 3 pixels right of and below the black one and must be drawn first, or it
  // would cover it.
  DrawPlayText(dc, RECT{60 + headlineShift_, top + 23, 60 + headlineShift_ + w, top + 23 + a}, title_.c_str(),
               PALETTERGB(222, 222, 222), font, DT_LEFT);
  DrawPlayText(dc, RECT{57 + headlineShift_, top + 20, 57 + headlineShift_ + w, top + 20 + a}, title_.c_str(),
               RGB(0, 0, 0), font, DT_LEFT);
}

void NRXCNewsDialog::DrawPageText(HDC dc) {
  // Both areas are erased even for a short page, or lines of the previous page would remain below
  // the new ones.
  Restore(dc, kUpperText);
  Restore(dc, kLowerText);
  HFONT font = game_ ? game_->GetFont(kTextFont) : nullptr;
  const std::vector<std::string> lines = PageLines(page_);
  for (size_t k = 0; k < lines.size(); ++k) {
    const bool upper = k < 7;
    const int x = upper ? 20 : 241, w = upper ? 448 : 368;
    const int y = upper ? 128 + 24 * int(k) : 296 + 24 * int(k - 7);
    DrawPlayText(dc, RECT{x, y, x + w, y + 16}, lines[k].c_str(), RGB(0, 0, 0), font, DT_LEFT);
  }
}

void NRXCNewsDialog::DrawPage() {
  if (!canvas_) return;
  NRXCPictureDC dc(canvas_->Handle());
  if (!dc) return;
  DrawPicturePiece(dc.dc(), 0, 0, clean_ ? clean_->Handle() : nullptr, 0, 0, kWidth, kHeight);
  DrawHeadline(dc.dc());
  if (picture_) {
    Restore(dc.dc(), kPictureBox);
    DrawFitted(dc.dc(), picture_->Handle(), kPictureBox);
  }
  DrawPageText(dc.dc());
}

void NRXCNewsDialog::ShowButtons() {
  // Next and Close occupy the same place, so exactly one of them is shown. A single page shows
  // Close alone.
  const bool last = page_ + 1 >= PageCount();
  ShowWindow(GetDlgItem(handle, kBackId), page_ > 0 ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(handle, kNextId), last ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(handle, kCloseId), last ? SW_SHOW : SW_HIDE);
  // A button shown again draws its face at once.
  for (int id : {kBackId, kNextId, kCloseId})
    if (HWND button = GetDlgItem(handle, id); button && IsWindowVisible(button)) {
      InvalidateRect(button, nullptr, FALSE);
      UpdateWindow(button);
    }
}

int NRXCNewsDialog::OnInitDialog() {
  // The page is painted around the buttons, never over them.
  SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) | WS_CLIPCHILDREN);
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  SetWindowTextA(handle, "ニュース");
  DrawPage();
  for (auto [cell, id] : {std::pair{0, kBackId}, std::pair{1, kNextId}, std::pair{5, kCloseId}}) {
    auto* button = new NRXCNewsButton(this, cell, id, id == kBackId ? 380 : 508, 468);
    button->heapOwned = 1;
  }
  ShowButtons();
  return 1;
}

void NRXCNewsDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCNewsDialog::OnMessage(ktCMessage* msg) {
  // The whole window answers as its caption, so a right click arrives as a
  // non-client one.
  const int answered = AnswerPictureDialogMessage(
      *this, msg, Canvas(), [this](int value) { End(value); }, kPageDialogAnswers);
  return answered < 0 ? 0 : answered;
}

int NRXCNewsDialog::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kBackId:
      // A case that breaks out of the switch has changed the page and goes on to the redraw; one
      // that returns has nothing to redraw.
      if (page_ > 0) {
        --page_;
        break;
      }
      return 1;
    case kNextId:
      if (page_ + 1 >= PageCount()) {
        End(1);
        return 1;
      }
      ++page_;
      break;
    case kCloseId:
      End(1);
      return 1;
    default:
      // Enter and Escape do nothing.
      return id == IDOK || id == IDCANCEL ? 1 : 0;
  }
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) DrawPageText(dc.dc());
  }
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
  ShowButtons();
  return 1;
}
