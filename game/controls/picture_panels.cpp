/*
 * Keeps a bitmap per control and copies it to the screen when the control is asked to draw itself.
 * The thumbnail and the count table read either the running game or a map file's header and cells,
 * depending on fromGame, so those fields must be set before Draw. Draw changes the stored picture
 * without invalidating the window, so the new content appears at the next draw request. The
 * caption plate works the same way from its stored text and style, while the terrain tile is drawn
 * once, during construction.
 */
#include "game/controls/picture_panels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/land_type.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/troops/building.h"

namespace {

constexpr int kHeaderWidthAt = 580;
constexpr int kHeaderHeightAt = 582;

// Null when the application's data object is missing or of another type, so callers test the
// result before using it.
NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// The screen's DC sets the colour format, because a fresh memory DC holds a one-bit bitmap and
// anything made compatible with that would be monochrome. The caller owns the result. The bitmap
// is deselected before the DC goes, leaving it free to be selected elsewhere.
ktCBitmap* NewPicture(int w, int h, COLORREF fill) {
  HDC screen = GetDC(nullptr);
  auto* b = new ktCBitmap;
  b->CreateCompatible(screen, w, h);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b->Handle());
  HBRUSH brush = CreateSolidBrush(fill);
  RECT r{0, 0, w, h};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
void FreePicture(ktCBitmap*& b) {
  if (!b) return;
  b->Delete();
  delete b;
  b = nullptr;
}

// A memory DC on a picture for one drawing.
struct Canvas {
  // A bitmap can be selected into only one DC at a time, so a picture may have just one live
  // Canvas, and that must end before the picture is copied to the screen. The member order matters
  // too: dc has to be initialised before old uses it.
  explicit Canvas(ktCBitmap* b) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, b->Handle())) {
    SetBkMode(dc, TRANSPARENT);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  void Blit(int x, int y, const ktCBitmap* from, int sx, int sy, int w, int h) {
    if (!from || !from->Handle()) return;
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ o = SelectObject(src, from->Handle());
    BitBlt(dc, x, y, w, h, src, sx, sy, SRCCOPY);
    SelectObject(src, o);
    DeleteDC(src);
  }
  // Right and bottom are exclusive, as FillRect has them, so a one-pixel line at 37 is filled from
  // 37 to 38.
  void Fill(int l, int t, int r, int b, COLORREF c) {
    HBRUSH brush = CreateSolidBrush(c);
    RECT rect{l, t, r, b};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }
  HDC dc;
  HGDIOBJ old;
};

// Only the top left corner of the target rectangle counts; w and h set the size and nothing is
// scaled.
void CopyPictureTo(HDC target, const RECT& at, const ktCBitmap* picture, int w, int h) {
  if (!picture || !picture->Handle()) return;
  HDC src = CreateCompatibleDC(target);
  HGDIOBJ o = SelectObject(src, picture->Handle());
  BitBlt(target, at.left, at.top, w, h, src, 0, 0, SRCCOPY);
  SelectObject(src, o);
  DeleteDC(src);
}

// Low byte first: bytes 0x40, 0x01 give 64 + 256 = 320.
int HeaderU16(const uint8_t* header, int at) { return header[at] | (header[at + 1] << 8); }

// The file's w × h cells are all there.
bool FileCellsComplete(const uint8_t* header, const NRXCMapFileCell* cells, size_t count, int* w, int* h) {
  if (!header || !cells) return false;
  *w = HeaderU16(header, kHeaderWidthAt);
  *h = HeaderU16(header, kHeaderHeightAt);
  // Both sides are at most 65535, so their product can exceed int but still fits a 32-bit size_t.
  // The sizes are written to w and h even when the answer is false.
  return *w > 0 && *h > 0 && size_t(*w) * size_t(*h) <= count;
}

// An unknown terrain gets kind 0, which the previews draw as plain terrain and the table does not
// count.
int KindOf(const NRXCGame& game, int terrain) {
  const NRXCLandType* land = game.Master().LandType(terrain);
  return land ? land->kind : 0;
}

// A file cell's terrain: its overlay (river) pieces name the river kind.
int FileCellTerrain(const NRXCMapFileCell& cell) {
  // The low six bits say whether an overlay is present and the top two choose its terrain: 0x41
  // gives 15, 0x85 gives 26, 0x01 gives 14. With the low bits zero, byte 0 is the terrain.
  if (cell[5] & 0x3F) {
    const int kind = cell[5] >> 6;
    return kind == 1 ? 15 : kind == 2 ? 26 : 14;
  }
  return cell[0];
}

}  // namespace

NRXCPreviewScale PreviewScaleOfGame(int w, int h) {
  NRXCPreviewScale s;
  // Pixels are chosen from the full map size, before any halving. A 140 × 140 map therefore gets
  // one pixel a point and, at 70 × 70 points, fills only 70 pixels of the 144.
  s.pixels = w > 72 || h > 72 ? 1 : 2;
  s.width = w;
  s.height = h;
  if (w > 128 || h > 128) {
    s.width = w / 2;
    s.height = h / 2;
    s.step = 2;
  }
  return s;
}

NRXCPreviewScale PreviewScaleOfFile(int w, int h) {
  NRXCPreviewScale s;
  s.width = w;
  s.height = h;
  if (w > 128 || h > 128) {
    s.width = w / 2;
    s.height = h / 2;
    s.step = 2;
  }
  // Chosen after the halving, so a 140 × 140 file map becomes 70 × 70 points of two pixels, 140
  // pixels across. The limit of 72 keeps two-pixel points within the 144-pixel panel.
  s.pixels = s.width > 72 || s.height > 72 ? 1 : 2;
  return s;
}

// ---- Map preview ----

NRXCMapPreviewPanel::NRXCMapPreviewPanel(ktCWindow* parent, int id, int x, int y, DWORD controlStyle)
    : ktCControl("Button", parent, id, controlStyle) {
  CreateAt(ktCWindowRect{x, y, kSize, kSize});
  // A disabled window gets no mouse or keyboard input.
  if (handle) EnableWindow(handle, FALSE);
  picture = NewPicture(kSize, kSize, RGB(0, 0, 0));
}

NRXCMapPreviewPanel::~NRXCMapPreviewPanel() { FreePicture(picture); }

void NRXCMapPreviewPanel::Clear() {
  if (!picture) return;
  Canvas c(picture);
  c.Fill(0, 0, kSize, kSize, RGB(0, 0, 0));
}

void NRXCMapPreviewPanel::Draw() {
  NRXCGame* game = Game();
  // Every early return in this method comes before the fill, so the previous picture stays until
  // Clear or a successful Draw.
  if (!drawable || !picture || !game) return;
  int w = 0, h = 0;
  NRXCPreviewScale s;
  if (fromGame) {
    w = game->Map().width;
    h = game->Map().height;
    if (w <= 0 || h <= 0) return;
    s = PreviewScaleOfGame(w, h);
  } else {
    if (!FileCellsComplete(mapHeader, mapCells, mapCellCount, &w, &h)) return;
    s = PreviewScaleOfFile(w, h);
  }
  const int f = s.pixels;
  const ktCBitmap* terrain = game->Pictures().Get(f == 1 ? NRXCGamePictures::kPictureMiniTerrain1 : NRXCGamePictures::kPictureMiniTerrain2);
  const ktCBitmap* sides = game->Pictures().Get(f == 1 ? NRXCGamePictures::kPictureMiniSide1 : NRXCGamePictures::kPictureMiniSide2);
  // The terrain sheet's second row of swatches starts one swatch height down, which is f pixels.
  const int r = secondColours ? f : 0;
  Canvas c(picture);
  c.Fill(0, 0, kSize, kSize, RGB(0, 0, 0));
  // Centres the map: 100 × 60 points at one pixel each start at x 22, y 42.
  const int x0 = (kSize - f * s.width) / 2, y0 = (kSize - f * s.height) / 2;
  auto terrainColour = [&](int t, int k, int j) {
    const NRXCLandType* land = game->Master().LandType(t);
    const int colour = land ? land->overviewPicture : 0;
    c.Blit(x0 + k * f, y0 + j * f, terrain, colour * f, r, f, f);
  };
  auto sideColour = [&](int owner, int k, int j) {
    // Owners 1 to 8 use columns 0 to 7; any other owner shares column 8.
    const int column = owner >= 1 && owner <= 8 ? owner - 1 : 8;
    c.Blit(x0 + k * f, y0 + j * f, sides, column * f, 0, f, f);
  };
  static const int kBlock[3][2] = {{1, 0}, {0, 1}, {1, 1}};
  for (int j = 0; j < s.height; ++j)
    for (int k = 0; k < s.width; ++k) {
      const int col = k * s.step, row = j * s.step;
      if (fromGame) {
        int t = game->EffectiveTerrain(col, row);
        const NRXCBuilding* b = game->BuildingAt(col, row);
        // At step 2 one point stands for a 2 × 2 block. The first neighbour of kind 12 or above,
        // tried right, below, then diagonal, replaces the corner hex so that buildings survive the
        // halving. Terrain and building change together, which keeps the owner's colour matched to
        // the hex shown.
        if (s.step == 2)
          for (const auto& d : kBlock) {
            const int cc = col + d[0], rr = row + d[1];
            if (!game->Map().IsOnMap(cc, rr)) continue;
            const int other = game->EffectiveTerrain(cc, rr);
            if (KindOf(*game, other) > 11) {
              t = other;
              b = game->BuildingAt(cc, rr);
              break;
            }
          }
        const int kind = KindOf(*game, t);
        // Kinds from 12 up take their owner's colour; without a building there the point stays
        // black.
        if (kind < 12)
          terrainColour(t, k, j);
        else if (b)
          sideColour(b->owner, k, j);
      } else {
        // Cells lie row by row across the full map width, even when only every second one is
        // sampled.
        const NRXCMapFileCell& cell = mapCells[size_t(row) * size_t(w) + size_t(col)];
        int t = FileCellTerrain(cell);
        int owner = cell[1];
        if (s.step == 2 && KindOf(*game, t) <= 10) {
          // Null beyond the right or bottom edge, so a neighbour is never read from the next row
          // or past the array.
          auto at = [&](int dc, int dr) -> const NRXCMapFileCell* {
            if (col + dc >= w || row + dr >= h) return nullptr;
            return &mapCells[size_t(row + dr) * size_t(w) + size_t(col + dc)];
          };
          const NRXCMapFileCell* a = at(1, 0);
          const NRXCMapFileCell* b = at(0, 1);
          const NRXCMapFileCell* d = at(1, 1);
          if (a && KindOf(*game, (*a)[0]) >= 11)
            t = (*a)[0], owner = (*a)[1];
          else if (b && KindOf(*game, (*b)[0]) >= 11)
            t = (*b)[0], owner = (*b)[1];
          else if (d && KindOf(*game, (*d)[0]) >= 12)
            t = (*d)[0], owner = (*d)[1];
        }
        // A file has no building objects, so the cell's own owner byte picks the side colour.
        if (KindOf(*game, t) <= 11)
          terrainColour(t, k, j);
        else
          sideColour(owner, k, j);
      }
    }
}

void NRXCMapPreviewPanel::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (item) CopyPictureTo(item->hDC, item->rcItem, picture, kSize, kSize);
}

// ---- Building table ----

namespace {

constexpr int kTableWidth = 209;
constexpr int kTableHeight = 106;

// Rows do not follow the kind numbers strictly: 18 goes to row 3 and 17 to row 4. The order must
// match the labels in kRows, and -1 means the kind is not counted.
int RowOfKind(int kind) {
  if (kind == 12) return 0;
  if (kind >= 13 && kind <= 15) return 1;
  if (kind == 16) return 2;
  if (kind == 18) return 3;
  if (kind == 17) return 4;
  if (kind >= 19 && kind <= 27) return 5;
  return -1;
}

// Owner 1 starts at 38 and owner 8 at 171, each one pixel right of a grid line; owner 0 takes the
// last column at 190.
int ColumnX(int owner) { return owner == 0 ? 190 : 19 + 19 * owner; }

}  // namespace

NRXCBuildingCountPanel::NRXCBuildingCountPanel(ktCWindow* parent, int id, int x, int y, DWORD controlStyle)
    : ktCControl("Button", parent, id, controlStyle) {
  CreateAt(ktCWindowRect{x, y, kTableWidth, 121});
  if (handle) EnableWindow(handle, FALSE);
  picture = NewPicture(kTableWidth, kTableHeight, RGB(255, 255, 255));
  // Grid, labels and marks are drawn only here. Clear and Draw repaint just the 18 × 14 cell
  // interiors, so a change to the grid spacing must also be made in ColumnX and in their row
  // arithmetic.
  Canvas c(picture);
  for (int gx : {0, 37, 56, 75, 94, 113, 132, 151, 170, 189, 208}) c.Fill(gx, 0, gx + 1, 106, RGB(0, 0, 0));
  for (int gy : {0, 15, 30, 45, 60, 75, 90, 105}) c.Fill(0, gy, 209, gy + 1, RGB(0, 0, 0));
  NRXCGame* game = Game();
  HGDIOBJ oldFont = game ? SelectObject(c.dc, game->GetFont(6)) : nullptr;
  static const char* const kRows[6] = {"首 都", "都 市", "空 港", "工 場", "港", "施 設"};
  SetTextColor(c.dc, RGB(0, 0, 0));
  for (int i = 0; i < 6; ++i) {
    RECT r{1, 16 + 15 * i, 37, 30 + 15 * i};
    DrawTextA(c.dc, kRows[i], -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (oldFont) SelectObject(c.dc, oldFont);
  std::string path;
  BuildDataPath(path, "cmark18_14.bmp", kDataFolderBitmap);
  ktCBitmap marks;
  try {
    marks.LoadFile(path.c_str(), 0);
    // Marks sit in the same columns as the counts: the first eight above owners 1 to 8, the ninth
    // at 190 above owner 0. If loading throws, the top row stays blank and the panel is still
    // usable.
    for (int i = 0; i < 9; ++i) c.Blit(38 + 19 * i, 1, &marks, 18 * i, 0, 18, 14);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
  marks.Delete();
}

NRXCBuildingCountPanel::~NRXCBuildingCountPanel() { FreePicture(picture); }

// Blanks only the picture; counts keeps the values of the last Draw.
void NRXCBuildingCountPanel::Clear() {
  if (!picture) return;
  Canvas c(picture);
  for (int owner = 0; owner <= 8; ++owner)
    for (int row = 0; row < 6; ++row) {
      const int x = ColumnX(owner), y = 16 + 15 * row;
      c.Fill(x, y, x + 18, y + 14, RGB(255, 255, 255));
    }
}

void NRXCBuildingCountPanel::Draw() {
  NRXCGame* game = Game();
  if (!picture || !game) return;
  std::memset(counts, 0, sizeof counts);
  auto count = [&](int owner, int terrain) {
    // Guards the array index: owners outside 0 to 8 are skipped, as are kinds without a row.
    if (owner < 0 || owner > 8) return;
    const int row = RowOfKind(KindOf(*game, terrain));
    if (row >= 0) ++counts[owner][row];
  };
  if (fromGame) {
    for (int i = 0; i < game->GetBuildingCount(); ++i) {
      const NRXCBuilding* b = game->GetBuilding(i);
      count(b->owner, b->terrainType);
    }
  } else {
    int w = 0, h = 0;
    if (!FileCellsComplete(mapHeader, mapCells, mapCellCount, &w, &h)) return;
    // Uses the base terrain in byte 0, so an overlay in byte 5 has no effect on the table.
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) count(mapCells[i][1], mapCells[i][0]);
  }
  Canvas c(picture);
  HGDIOBJ oldFont = SelectObject(c.dc, game->GetFont(6));
  for (int owner = 0; owner <= 8; ++owner)
    for (int row = 0; row < 6; ++row) {
      const int x = ColumnX(owner), y = 16 + 15 * row;
      c.Fill(x, y, x + 18, y + 14, RGB(255, 255, 255));
      const int value = counts[owner][row];
      char text[16];
      // Three digits are all that is shown, so red marks a capped value: 999 prints in black, 1000
      // and more as a red 999.
      if (value >= 1000)
        std::snprintf(text, sizeof text, "999");
      else
        std::snprintf(text, sizeof text, "%3d", value);
      SetTextColor(c.dc, value >= 1000 ? RGB(255, 0, 0) : RGB(0, 0, 0));
      RECT r{x, y, x + 18, y + 14};
      DrawTextA(c.dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  SelectObject(c.dc, oldFont);
}

void NRXCBuildingCountPanel::OnDrawItem(DRAWITEMSTRUCT* item) {
  // The picture is 106 rows; the control's lowest rows stay as they are.
  if (item) CopyPictureTo(item->hDC, item->rcItem, picture, kTableWidth, kTableHeight);
}

// ---- Title plate ----

NRXCTitlePanel::NRXCTitlePanel(ktCWindow* parent, int id, int x, int y, DWORD controlStyle)
    : ktCControl("Button", parent, id, controlStyle) {
  // Unlike the thumbnail and the table, this control is not disabled, so it can hold the focus
  // that OnDrawItem frames.
  CreateAt(ktCWindowRect{x, y, 298, 26});
  picture = NewPicture(298, 26, RGB(0, 0, 0));
}

NRXCTitlePanel::~NRXCTitlePanel() { FreePicture(picture); }

void NRXCTitlePanel::SetStyle(int newStyle, int newShade) {
  // Both values index five-entry tables in Draw, hence the clamp to 0 to 4. Nothing is redrawn
  // until Draw runs.
  style = static_cast<uint8_t>(std::clamp(newStyle, 0, 4));
  shade = static_cast<uint8_t>(std::clamp(newShade, 0, 4));
}

void NRXCTitlePanel::SetText(const char* source) {
  // At most 39 bytes, never ending in the first half of a double-byte
  // character.
  size_t n = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(source ? source : "");
  while (s[n] && n < sizeof text - 1) {
    // These are the Shift-JIS lead byte ranges.
    const bool lead = (s[n] >= 0x81 && s[n] <= 0x9F) || (s[n] >= 0xE0 && s[n] <= 0xFC);
    if (lead) {
      // A pair must fit whole: after 38 single bytes a lead byte would need 40, so the text stops
      // at 38. A lead byte right before the terminator is dropped as well.
      if (n + 2 > sizeof text - 1 || !s[n + 1]) break;
      n += 2;
    } else {
      ++n;
    }
  }
  std::memcpy(text, s, n);
  text[n] = 0;
}

void NRXCTitlePanel::Draw() {
  NRXCGame* game = Game();
  if (!picture) return;
  static constexpr int kPlate[5] = {178, 140, 99, 64, 33};
  static constexpr int kFirst[5] = {231, 231, 32, 32, 0};
  static constexpr int kSecond[5] = {32, 32, 231, 231, 231};
  Canvas c(picture);
  const int p = kPlate[shade % 5];
  c.Fill(0, 0, 298, 26, RGB(p, p, p));
  const int length = int(std::strlen(text));
  HGDIOBJ oldFont = nullptr;
  SIZE size{0, 0};
  static constexpr int kFonts[3] = {3, 5, 4};
  // Tries the fonts in order until the text fits 298 pixels. The last is accepted at any width,
  // and the centring then cuts both ends evenly. Leaving by break keeps fontChoice at 2 or less.
  for (fontChoice = 0; fontChoice < 3; ++fontChoice) {
    HFONT font = game ? game->GetFont(kFonts[fontChoice]) : nullptr;
    if (font) {
      HGDIOBJ previous = SelectObject(c.dc, font);
      // Only the first replaced font is kept, since later ones are this loop's own choices and not
      // the DC's original.
      if (!oldFont) oldFont = previous;
    }
    GetTextExtentPoint32A(c.dc, text, length, &size);
    if (size.cx <= 298 || fontChoice == 2) break;
  }
  const int x = (298 - size.cx) / 2, y = (26 - size.cy) / 2;
  const int first = kFirst[style % 5], second = kSecond[style % 5];
  auto out = [&](int px, int py, int v) {
    SetTextColor(c.dc, RGB(v, v, v));
    TextOutA(c.dc, px, py, text, length);
  };
  // Styles 0 and 2 put a shadow one pixel down and right, 1 and 3 an outline on four sides, and 4
  // has neither. The main text goes last so that it lies on top.
  if (style == 0 || style == 2) {
    out(x + 1, y + 1, first);
  } else if (style == 1 || style == 3) {
    out(x - 1, y, first);
    out(x, y - 1, first);
    out(x + 1, y, first);
    out(x, y + 1, first);
  }
  out(x, y, second);
  if (oldFont) SelectObject(c.dc, oldFont);
}

void NRXCTitlePanel::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item) return;
  CopyPictureTo(item->hDC, item->rcItem, picture, 298, 26);
  // The focus frame goes on the target DC and not into the picture, so a redraw without focus
  // shows the plain plate again.
  if (item->itemState & ODS_FOCUS) {
    ktCDC dc(item->hDC);
    const RECT& r = item->rcItem;
    dc.FrameRect(r.left, r.top, r.right - 1, r.bottom - 1, RGB(255, 0, 0));
    dc.FrameRect(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, RGB(255, 0, 0));
  }
}

// ---- Terrain tile ----

NRXCTerrainTilePanel::NRXCTerrainTilePanel(ktCWindow* parent, int id, int x, int y, int col, int row)
    : ktCButton(parent, id, BS_OWNERDRAW | WS_TABSTOP) {
  style &= ~DWORD(WS_BORDER);
  CreateAt(ktCWindowRect{x, y, 32, 32});
  ktCBitmap* tile = NewPicture(32, 32, RGB(0, 0, 0));
  if (NRXCGame* game = Game(); game && game->Map().IsOnMap(col, row)) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, tile->Handle());
    // Catching here lets the DC be released and the tile still be handed to the button, whatever
    // was drawn so far. A position off the map leaves it black.
    try {
      game->Pictures().DrawTerrainTile32(dc, 0, 0, col, row);
    } catch (ktCError* e) {
      ktCError::Take(e);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  normalPicture = tile;
  pictureRect = RECT{0, 0, 32, 32};
  if (handle) EnableWindow(handle, FALSE);
}
