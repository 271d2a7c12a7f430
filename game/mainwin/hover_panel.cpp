/*
 * Shows a small panel of troops, terrain and label picture for the hex under the mouse. Moving to
 * a new hex hides the old panel, fixes the new position and starts timer 2; ShowQuickPanelNow ends
 * that timer, tests the conditions again and has the pictures built, and DrawOver copies them onto
 * the map. The quick-info mask steers it all: bit 1 is troops, bit 2 terrain and bit 4 the label.
 * The pictures belong to the panel object and stay until they are replaced or freed.
 */
#include "game/mainwin/hover_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/mainwin/map_window.h"
#include "game/state/game.h"
#include "game/state/map/hex_label_table.h"
#include "game/state/map/map_cell.h"
#include "game/state/master/data_path.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/sides/side_colors.h"
#include "game/state/troops/building.h"
#include "game/state/troops/troop.h"

using namespace nrxc;

namespace {

constexpr int kPanelWidth = 226;
constexpr int kPanelHeight = 118;
// DrawOver and the troop icons leave out pixels of this colour, so the map or panel behind shows
// through.
constexpr COLORREF kKey = RGB(255, 0, 255);

// The caller owns the result. A file that cannot be read gives null, not an error, so the panel
// can simply go without that part.
ktCBitmap* Load(const char* name) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  auto b = std::make_unique<ktCBitmap>();
  try {
    b->LoadFile(path.c_str(), 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return nullptr;
  }
  return b->Handle() ? b.release() : nullptr;
}

void Free(ktCBitmap*& b) {
  if (!b) return;
  b->Delete();
  delete b;
  b = nullptr;
}

// A null or empty bitmap counts as size 0.
int Width(const ktCBitmap* b) {
  int s[2] = {0, 0};
  if (b && b->Handle()) b->GetSize(s);
  return s[0];
}
int Height(const ktCBitmap* b) {
  int s[2] = {0, 0};
  if (b && b->Handle()) b->GetSize(s);
  return s[1];
}

ktCBitmap* Copy(const ktCBitmap* from) {
  // The copy must match the screen: a fresh memory DC holds a monochrome bitmap, and a bitmap made
  // compatible with that would lose its colours.
  HDC screen = GetDC(nullptr);
  auto* b = new ktCBitmap;
  b->CreateCompatible(screen, Width(from), Height(from));
  ReleaseDC(nullptr, screen);
  HDC dst = CreateCompatibleDC(nullptr), src = CreateCompatibleDC(nullptr);
  HGDIOBJ oldDst = SelectObject(dst, b->Handle()), oldSrc = SelectObject(src, from->Handle());
  BitBlt(dst, 0, 0, Width(from), Height(from), src, 0, 0, SRCCOPY);
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  return b;
}

void Text(HDC dc, int l, int t, int r, int b, const char* text, COLORREF c, UINT align) {
  SetTextColor(dc, c);
  RECT rect{l, t, r, b};
  // DT_NOPREFIX keeps an ampersand in a name as a character instead of turning it into an
  // underline.
  DrawTextA(dc, text, -1, &rect, align | DT_SINGLELINE | DT_NOPREFIX);
}

// The circle is for land kinds below 12; from 12 up, the rule option chooses between the two other
// marks.
const char* BaseMark(const NRXCGame& game, bool base, int kind) {
  if (!base) return "×";
  if (kind < 12) return "○";
  return game.RuleOption(kRuleAnyBuildingBase) ? "全" : "味";
}

}  // namespace

bool NRXCHoverPanel::Place(int px, int py, int c, int w, int h, int* x, int* y) {
  // A hex partly scrolled off the left or top has a negative origin; the panel is placed as if it
  // began at the edge.
  px = std::max(0, px);
  py = std::max(0, py);
  int nx = px + c + 4, ny = py;
  if (w < nx + kPanelWidth) {
    // Right of the hex is tried first, then left, 230 being the panel's width plus the gap of 4.
    // With a cell of 32 and a width of 800, px 100 gives x 136; px 700 would end at 962, so x
    // becomes 470. If the left does not fit either, the panel goes to the window's edge, below the
    // hex.
    nx = px - 230;
    if (nx < 0) {
      nx = 0;
      ny = py + c;
    }
  }
  if (h < ny + kPanelHeight) {
    // Too low, so it moves above the hex: with a height of 600 and py 500 it lands at 382. If
    // there is no room above either, nothing is shown and x and y stay unwritten.
    ny = py - kPanelHeight;
    if (ny < 0) return false;
  }
  *x = nx;
  *y = ny;
  return true;
}

bool NRXCHoverPanel::HasQuickInfo(const NRXCGame& game, int col, int row) {
  if (!game.Map().IsOnMap(col, row)) return false;
  const int mask = game.GetQuickInfoMask();
  const int viewer = game.Progress().viewSide;
  // A view side above 7 gets no troop part; Build applies the same test.
  if ((mask & 1) && viewer <= 7 && game.HexHasTroopSeenBy(col, row, viewer)) return true;
  if ((mask & 2) && (game.Map().MapCell(col, row)->overlay != 0 || game.Map().MapCell(col, row)->terrain != 0)) return true;
  return (mask & 4) && game.hexLabels.HasPictureAt(col, row);
}

NRXCHoverPanel::~NRXCHoverPanel() { Free(); }

void NRXCHoverPanel::Free() {
  ::Free(quickPanelPicture);
  ::Free(quickLabelPicture);
}

int NRXCHoverPanel::MouseMoved(const NRXCGame& game, int col, int row, int px, int py, int c, int w, int h) {
  // The result tells three cases apart: -1 for the same hex, 0 for a new hex with nothing to show,
  // and a positive delay in milliseconds.
  if (col == hoverCol && row == hoverRow) return -1;
  hoverTimerOn = false;
  int delay = 0;
  int x = 0, y = 0;
  if (HasQuickInfo(game, col, row) && Place(px, py, c, w, h, &x, &y)) {
    quickPanelX = x;
    quickPanelY = y;
    labelOffset = 0;
    // The setting counts in hundredths of a second, so 50 gives 500 ms. A setting of 0 still gives
    // 1, because the caller starts the timer only for a positive delay.
    delay = std::max(1, game.environment.showTimeQuickInfo * 10);
    hoverTimerOn = true;
  }
  // Remembered even when there is nothing to show, so further moves inside this hex return at
  // once.
  hoverCol = col;
  hoverRow = row;
  return delay;
}

void NRXCHoverPanel::Build(const NRXCGame& game, int col, int row) {
  int mask = game.GetQuickInfoMask();
  if (mask == 0 || !game.Map().IsOnMap(col, row)) {
    Free();
    return;
  }
  const int viewer = game.Progress().viewSide;
  // Without troops the viewer can see, the troop bit is dropped, and the choice of background
  // below follows the reduced mask.
  if (viewer > 7 || !game.HexHasTroopSeenBy(col, row, viewer)) mask &= ~1;
  const NRXCLandType* land = game.EffectiveLandType(col, row);
  const NRXCBuilding* building = game.BuildingAt(col, row);
  char name[64] = {};
  if (land) {
    // The name field may fill its whole array without a closing zero, so it is copied into a
    // zeroed buffer one byte longer.
    char terrain[sizeof land->name + 1] = {};
    std::memcpy(terrain, land->name, sizeof land->name);
    if (building && building->owner >= 1 && building->owner <= 8) {
      // Owners count from 1 and side colours from 0; only the colour name's first byte goes into
      // the brackets.
      const char* colour = SideColorName(building->owner - 1);
      std::snprintf(name, sizeof name, "%s(%c)", terrain, colour && *colour ? colour[0] : ' ');
    } else if (!building && game.Map().MapCell(col, row)->HasRoad()) {
      std::snprintf(name, sizeof name, "%s（道路）", terrain);
    } else {
      std::snprintf(name, sizeof name, "%s", terrain);
    }
  }

  // The label part.
  const std::vector<uint8_t>* image = (mask & 4) ? game.hexLabels.PictureAt(col, row) : nullptr;
  if (image && !image->empty()) {
    std::unique_ptr<ktCBitmap> picture(new ktCBitmap);
    ktCBitmap* plate = Load("quicklabel.bmp");
    bool made = plate != nullptr;
    try {
      picture->CreateFromImage(image->data(), CLR_INVALID, CLR_INVALID);
    } catch (ktCError* e) {
      ktCError::Take(e);
      made = false;
    }
    if (made && picture->Handle()) {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, plate->Handle());
      SetBkMode(dc, TRANSPARENT);
      HGDIOBJ oldFont = SelectObject(dc, game.GetFont(6));
      const int label = game.hexLabels.FindAt(col, row);
      const char* title = name;
      // The label's own name replaces the terrain name only if the entry is in use and the name is
      // not empty.
      if (label >= 0 && game.hexLabels.GetEntry(label)->InUse() && *game.hexLabels.GetEntry(label)->Name())
        title = game.hexLabels.GetEntry(label)->Name();
      Text(dc, 12, 12, 268, 28, title, RGB(255, 255, 255), DT_CENTER);
      // The picture fitted into the 264 × 160 box, its shape kept.
      const int pw = Width(picture.get()), ph = Height(picture.get());
      if (pw > 0 && ph > 0) {
        // Full width is tried first. A 400 × 300 picture would be 264 × 198, which is too high, so
        // it becomes 213 × 160 and is centred from x 33.
        int fw = 264, fh = ph * 264 / pw;
        if (fh > 160) fh = 160, fw = pw * 160 / ph;
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ oldSrc = SelectObject(src, picture->Handle());
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, 8 + (264 - fw) / 2, 40 + (160 - fh) / 2, fw, fh, src, 0, 0, pw, ph, SRCCOPY);
        SelectObject(src, oldSrc);
        DeleteDC(src);
      }
      SelectObject(dc, oldFont);
      SelectObject(dc, old);
      DeleteDC(dc);
      // The plate is lifted above the panel only if there is a panel; alone it stands at the
      // panel's own position.
      if (mask & 3) labelOffset = -Height(plate);
      ::Free(quickLabelPicture);
      quickLabelPicture = plate;
      // The member owns the plate now, and clearing the local keeps the line below from freeing
      // it.
      plate = nullptr;
    }
    if (plate) ::Free(plate);
    picture->Delete();
  } else {
    ::Free(quickLabelPicture);
    labelOffset = 0;
  }

  if (!(mask & 3)) {
    ::Free(quickPanelPicture);
    return;
  }
  const char* file = (mask & 3) == 3 ? "quicktroopland.bmp" : (mask & 1) ? "quicktroop.bmp" : "quickland.bmp";
  // With both parts the terrain rows go under the troop list, whose sixth row ends at 131; alone
  // they start at the top.
  const int t = (mask & 3) == 3 ? 145 : 9;
  ktCBitmap* source = Load(file);
  if (!source) {
    ::Free(quickPanelPicture);
    return;
  }
  ktCBitmap* main = Copy(source);
  ::Free(source);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, main->Handle());
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, game.GetFont(6));
  if (mask & 1) {
    const ktCBitmap* icons = game.Pictures().Get(NRXCGamePictures::kPictureCategory);
    const bool stacking = game.RuleOption(kRuleStacking) != 0;
    const int side = game.Progress().currentSide;
    for (int layer = 0; layer < 6; ++layer) {
      NRXCHexTroopRef ref;
      if (!game.GetHexTroop(col, row, layer, &ref) && !game.GetHexTroop2(col, row, layer, &ref)) continue;
      // Troops hidden from the viewing side are passed over, so the panel does not give them away.
      if (ref.table < 0 || !game.IsTroopSeenBy(viewer, ref.table, ref.index)) continue;
      const NRXCTroop* troop = game.Troops().GetTroop(ref.table, ref.index);
      const NRXCWeapon* w = troop ? game.Master().WeaponById(troop->weaponId) : nullptr;
      if (!w) continue;
      // With stacking the row is the troop's place in the hex; without it, the weapon's layer held
      // within the six rows.
      const int u = stacking ? layer : std::clamp(w->Layer(), 0, 5);
      const int g = w->IconIndex(game, 0);
      // The icon sheet has a row of 16 pixels per table: table 8 uses the top row, table 0 starts
      // at 16 and table 7 at 128.
      const int iconY = ref.table == 8 ? 0 : (ref.table + 1) * 16;
      if (icons && icons->Handle()) {
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ oldSrc = SelectObject(src, icons->Handle());
        TransparentBlt(dc, 11, 21 * u + 10, 16, 16, src, 16 * g, iconY, 16, 16, kKey);
        SelectObject(src, oldSrc);
        DeleteDC(src);
      }
      COLORREF colour = RGB(255, 255, 255);
      if (ref.table == side) {
        if (troop->distinction > 0) colour = RGB(0, 255, 255);
        // Tested last, so green wins over cyan when both apply.
        if (troop->autoMoveSet || game.IsSelectedTroop(ref.table, ref.index)) colour = RGB(0, 255, 0);
      }
      Text(dc, 28, 21 * u + 10, 268, 21 * u + 26, troop->name, colour, DT_LEFT | DT_END_ELLIPSIS);
      // Without stacking, the first troop that passes the tests above is the only one listed.
      if (!stacking) break;
    }
  }
  if ((mask & 2) && land) {
    game.Pictures().DrawTerrainIcon16(dc, 88, t, game.EffectiveTerrain(col, row), building ? building->owner : 0, 0, 16);
    Text(dc, 108, t, 268, t + 16, name, RGB(255, 255, 255), DT_LEFT);
    Text(dc, 88, t + 22, 104, t + 38, game.HexHasTerrainFlag10(col, row) ? "○" : "×", RGB(255, 255, 255), DT_CENTER);
    bool base2 = false, base1 = false;
    // The marks ask whether the hex is a base for at least one of the eight sides, not for the
    // viewer in particular.
    for (int s = 0; s < 8; ++s) {
      base2 = base2 || game.IsBaseHexClass2(col, row, s);
      base1 = base1 || game.IsBaseHexClass1(col, row, s);
    }
    Text(dc, 156, t + 22, 172, t + 38, BaseMark(game, base2, land->kind), RGB(255, 255, 255), DT_CENTER);
    Text(dc, 248, t + 22, 264, t + 38, BaseMark(game, base1, land->kind), RGB(255, 255, 255), DT_CENTER);
  }
  // The bitmap must leave this DC before DrawOver can select it into another.
  SelectObject(dc, oldFont);
  SelectObject(dc, old);
  DeleteDC(dc);
  ::Free(quickPanelPicture);
  quickPanelPicture = main;
}

void NRXCHoverPanel::DrawOver(HDC dc) const {
  if (!quickPanelShown || (!quickPanelPicture && !quickLabelPicture)) return;
  int y = quickPanelY;
  // Keeps the label plate inside the window: with a plate 200 high and the panel at 150, the panel
  // moves down to 200 and the plate starts at 0.
  if (y + labelOffset < 0) y = -labelOffset;
  HDC src = CreateCompatibleDC(dc);
  if (quickLabelPicture) {
    HGDIOBJ old = SelectObject(src, quickLabelPicture->Handle());
    BitBlt(dc, quickPanelX, y + labelOffset, Width(quickLabelPicture), Height(quickLabelPicture), src, 0, 0, SRCCOPY);
    SelectObject(src, old);
  }
  if (quickPanelPicture) {
    HGDIOBJ old = SelectObject(src, quickPanelPicture->Handle());
    TransparentBlt(dc, quickPanelX, y, Width(quickPanelPicture), Height(quickPanelPicture), src, 0, 0,
                   Width(quickPanelPicture), Height(quickPanelPicture), kKey);
    SelectObject(src, old);
  }
  DeleteDC(src);
}

// ---- The map window's side ----

void NRXCMapWindow::HideQuickPanel() {
  if (!hover.quickPanelShown) return;
  hover.quickPanelShown = false;
  if (!handle || !game_) return;
  // The panel was drawn over the map's cells, so they are all redrawn to remove it.
  MarkAllDirty();
  RedrawAll(false);
  InvalidateMap(false);
}

void NRXCMapWindow::OnMouseMove(int x, int y) {
  if (!game_ || game_->IsCurrentSideNonUser()) return;
  int col = 0, row = 0;
  ClientToHex(x, y, &col, &row);
  if (col == hover.hoverCol && row == hover.hoverRow) return;
  // The old timer is stopped before MouseMoved clears or sets the flag; otherwise it could fire
  // for the hex just left.
  if (hover.hoverTimerOn) KillTimer(handle, 2);
  int px = 0, py = 0;
  HexToClient(col, row, &px, &py);
  const int delay = hover.MouseMoved(*game_, col, row, px, py, CellSize(), clientRect.right, clientRect.bottom);
  HideQuickPanel();
  if (delay > 0) SetTimer(handle, 2, UINT(delay), nullptr);
}

void NRXCMapWindow::ShowQuickPanelNow() {
  // A Windows timer repeats until it is killed, and the panel needs it just once.
  KillTimer(handle, 2);
  hover.hoverTimerOn = false;
  if (!game_ || !game_->gameRunning || !game_->humanWaiting || !game_->mapInputFlag || !game_->mapHoverFlag ||
      AnyWeaponMenu())
    return;
  // The troops or the settings may have changed during the delay, so the hex is asked again.
  if (!NRXCHoverPanel::HasQuickInfo(*game_, hover.hoverCol, hover.hoverRow)) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // The mouse may have left the map, or another window may cover it, without a further move
  // message arriving here.
  if (WindowFromPoint(cursor) != handle) return;
  hover.Build(*game_, hover.hoverCol, hover.hoverRow);
  hover.quickPanelShown = true;
  InvalidateMap(false);
}
