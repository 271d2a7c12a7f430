// The map's redraw: the full view with reuse of the last picture after a
// scroll, the painters of one hex in their fixed order, the label passes and
// the single-hex redraw.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/direct_draw.h"
#include "classlib/error.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/game.h"
#include "game/state/sides/side_colors.h"

namespace {

using namespace nrxc;

constexpr int kTerrainBridgeRecord = 49;
constexpr int kTerrainPillboxIndex = 50;
constexpr int kTerrainTempBridgeIndex = 53;
constexpr int kKindTempBridge = 10;
constexpr int kKindCapital = 12;
constexpr int kKindBridge = 20;

// Status icons and digits of "exnum.bmp": tiles 10 pixels wide, in the band
// of the cell size.
constexpr int kIconGarrison = 100;
constexpr int kIconActed = 110;
constexpr int kIconAutoMove = 120;
constexpr int kIconMyTroop = 130;
constexpr int kIconLabelPicture = 140;

// Rectangle of column i and row j in a sheet of square cells. Tile(2, 1, 32) is 64, 32 to 96, 64.
RECT Tile(int i, int j, int c) { return RECT{i * c, j * c, (i + 1) * c, (j + 1) * c}; }

// Terrains that share a group other than 0 blend into each other at their common edge. Group 0
// takes no part in blending.
int EdgeGroup(int t) {
  if ((t >= 1 && t <= 27) || (t >= 50 && t <= 52)) return 1;
  if (t >= 28 && t <= 30) return 2;
  return 0;
}

// Maps a text height to a font of the game: 12 gives 6, 14 gives 4, 18 gives 1 and 22 gives 0.
// Heights in between take the next smaller step.
int FontIndexOfHeight(int h) { return h >= 22 ? 0 : h >= 18 ? 1 : h >= 14 ? 4 : 6; }

// The building standing on a hex, through the occupancy (no search).
const NRXCBuilding* HexBuilding(const NRXCGame& game, int col, int row) {
  const NRXCHexOccupancy* o = game.Map().HexOccupancy(col, row);
  // The occupancy counts buildings from 1, with 0 for none, so the number is checked against the
  // count and lowered by one.
  if (!o || o->building == 0 || o->building > game.GetBuildingCount()) return nullptr;
  return game.GetBuilding(o->building - 1);
}

// Whether any layer of a hex holds a troop or a reservation: most hexes
// hold none, and then no slot needs asking for.
bool HexHoldsTroops(const NRXCGame& game, int col, int row) {
  const NRXCHexOccupancy* o = game.Map().HexOccupancy(col, row);
  if (!o) return false;
  for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l)
    if (o->occupantTable[l] != 0 || o->reservedTable[l] != 0) return true;
  return false;
}

// Kept within 0 to 8 because the owner sheets have nine rows. No building counts as neutral.
int OwnerIndex(const NRXCBuilding* b) { return b ? std::min<int>(b->owner, 8) : 0; }

// A bridge's piece (0-8): the building's picture byte less one, or from the
// hex's tile word when that byte is 0.
int BridgePiece(const NRXCGame& game, const NRXCBuilding* b, int tile) {
  return b && b->reload ? b->reload - 1 : tile - game.Master().bridgeTileBase;
}

}  // namespace

bool NRXCMapWindow::HasVisualPicture() const {
  // True means the map is shown as one background image with symbols over it; otherwise it is
  // built from terrain tiles. The painters ask this to choose what to draw.
  return game_ && game_->mapDisplaySwitches[0] && viewport_ && viewport_->backgroundImage;
}

// ---- Full redraw ----

void NRXCMapWindow::RedrawAll(bool lockHeld) {
  if (!surfaces_ || !viewport_ || !game_ || !game_->GetMapCellBits()) return;
  // A caller that already holds the lock passes true, and then the lock is neither taken nor
  // released here.
  if (!lockHeld) Lock();
  if (!TerrainReady()) {
    if (!lockHeld) Unlock();
    return;
  }
  paintEnabled = 0;
  NRXCMapCellBits* bits = game_->GetMapCellBits();
  // Rows overlap by a quarter of a cell, so the step from row to row is p: 36 pixels for a
  // 48-pixel cell.
  const int c = CellSize(), p = 3 * c / 4;
  const int W = clientRect.right, H = clientRect.bottom;
  // Rounded up so a partly shown column or row counts. A client area of 800 by 600 at 48 pixels
  // gives n = 17 and m = 17; the loops add one more before the first.
  const int n = (W + c - 1) / c, m = (H + p - 1) / p;
  const int oc = OriginCol(), orow = OriginRow();
  const int mapW = game_->Map().width, mapH = game_->Map().height;

  if (HasVisualPicture()) {
    // The background blit below wipes out the hexes drawn before, so the visible ones are all
    // marked for drawing again.
    for (int r = orow - 1; r <= orow + m - 1; ++r)
      for (int col = oc - 1; col <= oc + n - 1; ++col) bits->Set(col, r);
    BlitSurface(0, 0, kSurfBackground, RECT{0, 0, W, H});
  } else if (drawnOriginCol != -1 && (oc != drawnOriginCol || orow != drawnOriginRow)) {
    // After a scroll the part of the old picture still in view is moved instead of redrawn. Going
    // from column 10 to 12 at 48 pixels gives dx = 96; with a width of 800, the 704 pixels from x
    // 96 on move to x 0. A negative dx moves the picture to the right instead.
    const int dx = (oc - drawnOriginCol) * c, dy = (orow - drawnOriginRow) * p;
    const int w = W - std::abs(dx), h = H - std::abs(dy);
    if (w > 0 && h > 0) {
      const RECT moved{std::max(dx, 0), std::max(dy, 0), std::max(dx, 0) + w, std::max(dy, 0) + h};
      // The picture goes through a second surface because the old and new places overlap in the
      // back buffer.
      SaveArea(0, 0, kSurfScrollCopy, moved);
      const POINT at{std::max(-dx, 0), std::max(-dy, 0)};
      const RECT copy{0, 0, w, h};
      surfaces_->BltToScreen(0, &at, kSurfScrollCopy, &copy, DDBLTFAST_NOCOLORKEY);
    }
  }

  // Hexes outside the window are marked here and after the loops, so that they are drawn when a
  // later scroll brings them in, where the moved picture has nothing for them.
  bits->SetRows(0, orow - 1);
  tiles_.BeginFrame(surfaces_.get());
  for (int i = -1; i <= m - 1; ++i) {
    const int row = orow + i;
    const int y = i * p;
    for (int j = -1; j <= n - 1; ++j) {
      const int col = oc + j;
      // Odd rows stand half a cell to the right. The map's row decides this, not the window's, so
      // the moved picture still fits after a scroll by an odd number of rows.
      const int x = j * c + (c / 2) * (row & 1);
      // Each hex is laid down as one picture of its layers. A hex cut by the
      // window's edge stays marked for the next redraw; a whole one is taken
      // off before it is drawn, so that a mark the phase thread makes
      // meanwhile is not lost.
      tiles_.BeginHex(x, y);
      if (x < 0 || x + c > W || y < 0 || y + c > H) {
        // DrawCell looks at the mark without removing it. The Set that follows leaves the hex
        // marked even when it was not drawn now.
        DrawCell(x, y, col, row);
        bits->Set(col, row);
      } else if (bits->Take(col, row)) {
        PaintCell(x, y, col, row);
      }
      tiles_.EndHex();
    }
    bits->SetInRow(row, 0, oc - 1);
    bits->SetInRow(row, oc + n, mapW);
  }
  bits->SetRows(orow + m, mapH);
  // The frame of tiles ends before the labels begin, so that the text lies over the hexes.
  tiles_.EndFrame();

  BeginText();
  // Passes are the outer loop because a label spreads over neighbouring hexes: a later kind has to
  // lie over the earlier kinds of all hexes, not just of its own.
  for (int pass = 0; pass < 3; ++pass)
    for (int i = -1; i <= m - 1; ++i) {
      const int row = orow + i;
      for (int j = -1; j <= n - 1; ++j) DrawLabels(j * c + (c / 2) * (row & 1), i * p, oc + j, row, pass);
    }
  EndText();

  if (!lockHeld) Unlock();
  paintEnabled = 1;
  if (oc != drawnOriginCol || orow != drawnOriginRow || c != drawnCellSize) {
    // Called after a lock taken here has been given back, and before the drawn origin is updated,
    // so drawnOriginCol and drawnOriginRow still hold the previous view during the call.
    host_.OnMapViewMoved();
  }
  drawnOriginCol = oc;
  drawnOriginRow = orow;
  drawnCellSize = c;
}

void NRXCMapWindow::RedrawAndPresent() {
  UpdateScrollBars();
  paintEnabled = 0;
  RedrawAll(false);
  InvalidateMap(false);
  // RedrawAll can leave early without touching the flag, so it is set back here too.
  paintEnabled = 1;
}

// Takes the same steps in the same order as RedrawAndPresent.
void NRXCMapWindow::Refresh() {
  UpdateScrollBars();
  paintEnabled = 0;
  RedrawAll(false);
  InvalidateMap(false);
  paintEnabled = 1;
}

// ---- One hex ----

void NRXCMapWindow::DrawCell(int x, int y, int col, int row) {
  // Test leaves the mark in place; a caller that wants it cleared uses Take and then PaintCell.
  if (game_->GetMapCellBits()->Test(col, row)) PaintCell(x, y, col, row);
}

// Paints one hex from the ground up, without looking at its mark. The order matters because later
// layers cover earlier ones: troops lie over mines and ranges, the reach and cursor marks over
// troops, and the borders over everything.
void NRXCMapWindow::PaintCell(int x, int y, int col, int row) {
  const int c = CellSize();
  if (!game_->Map().IsOnMap(col, row)) {
    // Outside the map a filler tile is laid down, except over a background image, which stays as
    // it is.
    if (!HasVisualPicture()) BlitSurface(x, y, kSurfEffects, Tile(8, 2, c));
    return;
  }
  const NRXCMapCell* cell = game_->Map().MapCell(col, row);
  const bool dim = viewport_->IsHexDim(col, row);
  const int f = game_->mapDisplaySwitches[1] ? 1 : 0;
  if (HasVisualPicture())
    DrawSymbols(x, y, col, row, dim);
  else
    DrawTerrain(x, y, col, row, dim, f);
  // The low six bits of overlay are the edges the river crosses and the top two its kind: 0x43
  // means edges 0 and 1, kind 1. A temporary bridge is left out, since DrawTerrain draws its river
  // from the hex's record, beneath the bridge.
  if (cell->terrain != kTerrainTempBridgeIndex) DrawRiver(x, y, cell->overlay & 0x3F, cell->overlay >> 6, dim, f);
  DrawLinks(x, y, col, row, dim, f);
  DrawBuildingMarks(x, y, col, row, dim);
  DrawMines(x, y, col, row);
  DrawRanges(x, y, col, row);
  DrawHexTroop(x, y, col, row);
  DrawHexFlags(x, y, col, row);
  DrawBorders(x, y, col, row);
}

// Picks the ground picture by the kind of the terrain in effect, then adds blended edges and
// coast. A building kind without a building on the hex falls through to the plain land tile.
void NRXCMapWindow::DrawTerrain(int x, int y, int col, int row, bool dim, int f) {
  const int c = CellSize();
  const NRXCMapCell* cell = game_->Map().MapCell(col, row);
  const int t = game_->EffectiveTerrain(col, row);
  const int k = cell->tile;
  const NRXCLandType* land = game_->Master().LandType(t);
  // With no land entry the kind is 0, which leads to the plain tile. The building branch can thus
  // use land without another test.
  const int kind = land ? land->kind : 0;
  const NRXCBuilding* b = HexBuilding(*game_, col, row);
  // Matches the rows composed for buildings and bridges: nine owners intact, then nine not intact.
  const int ownerRow = OwnerIndex(b) + (b && !b->IsIntact() ? 9 : 0);
  if (kind == kKindTempBridge) {
    const int rec = game_->FindKind10Hex(col, row);
    // The record keeps what lies beneath the bridge: the ground tile in extra[1] and the river
    // edges in extra[2]. If no record is found, the bridge is still drawn, without them.
    if (rec >= 0) {
      const NRXCHexRecord* r = game_->GetKind10Hex(rec);
      BlitSurface(x, y, dim ? kSurfLandDim : kSurfLand, Tile(r->extra[1], f, c));
      DrawRiver(x, y, r->extra[2] & 0x3F, 0, dim, f);
    }
    BlitSurface(x, y, dim ? kSurfTempBridgesDim : kSurfTempBridges, Tile(k, f, c));
  } else if (kind == kKindBridge && b) {
    const NRXCLandType* bridgeLand = game_->Master().LandType(kTerrainBridgeRecord);
    // The building part is drawn first and the bridge piece over it, both from the same owner row.
    // The other order would hide the bridge under the building tile.
    BlitSurface(x, y, dim ? kSurfBuildingsDim : kSurfBuildings,
                Tile(bridgeLand ? bridgeLand->tilePicture : 0, ownerRow, c));
    BlitSurface(x, y, dim ? kSurfBridgesDim : kSurfBridges, Tile(BridgePiece(*game_, b, k), ownerRow, c));
  } else if (kind > kKindTempBridge && b) {
    // The maps store the terrain index in a building hex's tile word; the
    // column of the building sheets is the terrain's own tile picture.
    BlitSurface(x, y, dim ? kSurfBuildingsDim : kSurfBuildings, Tile(land->tilePicture, ownerRow, c));
  } else {
    BlitSurface(x, y, dim ? kSurfLandDim : kSurfLand, Tile(k, f, c));
  }
  if (c == 48) {
    const int group = EdgeGroup(t);
    if (group != 0) {
      for (int d = 0; d < 6; ++d) {
        NRXCHexPoint nb;
        game_->Map().HexNeighbor(&nb, col, row, d);
        if (!game_->Map().IsOnMap(nb.col, nb.row) || EdgeGroup(game_->EffectiveTerrain(nb.col, nb.row)) != group) continue;
        // The neighbour's tile selects the column, the direction the row, and f moves down by six
        // rows. Tile 5 in direction 2 with f = 1 reads from x 240, y 384.
        const int nx = 48 * game_->Map().MapCell(nb.col, nb.row)->tile;
        BlitSurface(x, y, dim ? kSurfBlendMasksDim : kSurfBlendMasks, RECT{nx, 48 * d + 6 * f * c, nx + 48, 48 * d + 6 * f * c + 48});
      }
    }
  }
  const NRXCHexOccupancy* o = game_->Map().HexOccupancy(col, row);
  if (o && o->coastMask)
    for (int d = 0; d < 6; ++d)
      if (o->coastMask & (1 << d)) BlitSurface(x, y, dim ? kSurfCoastDim : kSurfCoast, Tile(d, f, c));
}

void NRXCMapWindow::DrawRiver(int x, int y, int mask, int kind, bool dim, int f) {
  // A background image takes the place of drawn rivers, and a mask of 0 means that no river
  // crosses the hex.
  if (HasVisualPicture() || mask == 0) return;
  const int c = CellSize();
  // The road sheet is built of blocks of four rows, with the road itself in the first and river
  // kinds after it. Kind 1 with f = 1 on a dim hex is row 1 + 1 + 4 + 8 = 14.
  BlitSurface(x, y, kSurfRoads, Tile(mask, 1 + kind + 4 * f + (dim ? 8 : 0), c));
}

void NRXCMapWindow::DrawLinks(int x, int y, int col, int row, bool dim, int f) {
  const int c = CellSize();
  const NRXCMapCell* cell = game_->Map().MapCell(col, row);
  const NRXCBuilding* b = HexBuilding(*game_, col, row);
  const int t = game_->EffectiveTerrain(col, row);
  // A building or a pillbox fills the hex, so no road is laid over it.
  if (cell->roadMask && !b && t != game_->Master().pillboxTerrain)
    BlitSurface(x, y, kSurfRoads, Tile(cell->roadMask, 4 * f + (dim ? 8 : 0), c));
  if (game_->RuleOption(38) && game_->mapDisplaySwitches[2]) {
    const NRXCHexOccupancy* o = game_->Map().HexOccupancy(col, row);
    if (o && o->region && !b) BlitSurface(x, y, kSurfSupplyLines, Tile(o->region & 0x3F, 0, c));
    if (t == kTerrainPillboxIndex) {
      // The pillbox file has the cell sizes side by side: 48 pixels at x 0, 32 at 48 and 16 at 80.
      // Down the file come day and night, then normal and dim, then f: at 32 pixels, a dim night
      // hex with f = 0 starts at y 192.
      const int px = c == 16 ? 80 : c == 32 ? 48 : 0;
      const int py = 4 * c * viewport_->night + (dim ? 2 * c : 0) + f * c;
      BlitSurface(x, y, kSurfPillbox, RECT{px, py, px + c, py + c});
    }
  }
  // The link is drawn on the hexes around a building that has bit 2 in linkFlags, each towards
  // that building. A hex whose own building has the bit gets none.
  if (!(b && (b->linkFlags & 2))) {
    for (int d = 0; d < 6; ++d) {
      NRXCHexPoint nb;
      game_->Map().HexNeighbor(&nb, col, row, d);
      if (!game_->Map().IsOnMap(nb.col, nb.row)) continue;
      const NRXCBuilding* other = HexBuilding(*game_, nb.col, nb.row);
      if (other && (other->linkFlags & 2)) BlitSurface(x, y, kSurfSupplyLinks, Tile(d, 0, c));
    }
  }
}

// iconX is a pixel position in the strip, not an index. Cells of 32 use the 10-pixel-high band and
// cells of 48 the 12-pixel-high band below it; at 16 pixels nothing is drawn.
void NRXCMapWindow::DrawStatusIcon(int x, int y, int iconX) {
  const int c = CellSize();
  if (c == 32) BlitSurface(x, y, kSurfDigits, RECT{iconX, 0, iconX + 10, 10});
  if (c == 48) BlitSurface(x, y, kSurfDigits, RECT{iconX, 10, iconX + 10, 22});
}

void NRXCMapWindow::DrawDigit(int x, int y, int digit) {
  if (digit < 1) return;
  // Tiles start with 1, so 7 is at x 60. Counts above 10 use the tenth tile, and anything below 1
  // has been turned away.
  DrawStatusIcon(x, y, 10 * (std::min(digit, 10) - 1));
}

void NRXCMapWindow::DrawBuildingMarks(int x, int y, int col, int row, bool dim) {
  const NRXCBuilding* b = HexBuilding(*game_, col, row);
  if (!b) return;
  const int c = CellSize();
  const int ix = c == 32 ? x + 12 : x + 19;
  // A dim hex does not show that its building holds a garrison.
  if (c >= 32 && !dim && b->GarrisonCount() > 0) DrawStatusIcon(ix, y + 2, kIconGarrison);
  if (!b->IsIntact()) {
    if (HasVisualPicture())
      BlitSurface(x, y, kSurfSymbolsExtra, Tile(2, 0, c));
    else
      BlitSurface(x, y, kSurfEffects, Tile(5, 0, c));
  }
}

void NRXCMapWindow::DrawMines(int x, int y, int col, int row) {
  if (!game_->mapDisplaySwitches[4]) return;
  const NRXCMapCell* cell = game_->Map().MapCell(col, row);
  // The cast turns a stored 255 into -1, no viewing side, and then no mines are shown. Otherwise
  // the viewer's bit in minesKnown must be set.
  const int side = static_cast<int8_t>(game_->Progress().viewSide);
  if (cell->mineCount == 0 || side < 0 || side >= 8 || !(cell->minesKnown & (1 << side))) return;
  const int c = CellSize();
  BlitSurface(x, y, kSurfMines, Tile(cell->mineKind == 2 ? 1 : 0, 0, c));
}

// Draws ECM and intercept coverage as seen by the viewing side, then the route mark, which does
// not depend on a side. DrawHexTroop calls it a second time where a bridge has been laid over the
// ranges.
void NRXCMapWindow::DrawRanges(int x, int y, int col, int row) {
  const int c = CellSize();
  const int s = static_cast<int8_t>(game_->Progress().viewSide);
  // Bit i of the word selects column i of the range sheet, 28 in all.
  auto tiles = [&](uint32_t word, int tileRow) {
    for (int i = 0; i < 28 && word; ++i)
      if (word & (1u << i)) BlitSurface(x, y, kSurfRanges, Tile(i, tileRow, c));
  };
  if (s >= 0 && s < 8) {
    // The side counts itself as part of its alliance. Side 1 allied with side 3 gives 0b1010, and
    // taking itself out leaves 0b1000 for the allies.
    const int alliance = game_->GetSide(s)->allianceMask | (1 << s);
    const int allies = alliance & ~(1 << s);
    // In the display bits, 1 asks for the side's own coverage, 2 for its allies' and 4 for all
    // others'. sideMask tells whose coverage reaches the hex, so the word for a group is fetched
    // just when that group is present.
    auto show = [&](int b, int sideMask, auto word, int othersRow, int ownRow) {
      if ((b & 4) && (sideMask & ~alliance)) tiles(word(2), othersRow);
      if (b & 3) {
        const int mask = ((b & 2) ? allies : 0) | ((b & 1) ? (1 << s) : 0);
        // Own and allied words are joined before drawing, so a tile that both need is drawn once.
        if (sideMask & mask) tiles(((b & 2) ? word(1) : 0u) | ((b & 1) ? word(0) : 0u), ownRow);
      }
    };
    if (const NRXCSideFlagGrid* ecm = game_->GetCoverageGrid())
      show(game_->ecmDisplayBits, ecm->BitsAt(col, row), [&](int m) { return ecm->WordAt(col, row, m); }, 3, 2);
    if (game_->RuleOption(31))
      if (const NRXCSideFlagGrids* grids = game_->GetInterceptGrids())
        show(game_->interceptDisplayBits, grids->AnyLayerBits(col, row),
             [&](int m) { return grids->WordAt(col, row, m); }, 1, 0);
  }
  if (game_->DisplayFlags()[col + row * game_->Map().width] & kHexRoute) BlitSurface(x, y, kSurfEffects, Tile(8, 0, c));
}

void NRXCMapWindow::DrawLayerPips(int x, int y, int pips) {
  const int c = CellSize();
  // Layers 0 to 2 form the left column of dots and 3 to 5 the right. At 48 pixels layer 4 lands at
  // x + 42, y + 25. At 16 pixels nothing is drawn.
  for (int L = 0; L < 6; ++L) {
    if (!(pips & (1 << L))) continue;
    if (c == 32)
      BlitSurface(x + 4 * (L / 3) + 24, y + 4 * (L % 3) + 12, kSurfLayerPips, RECT{4 * L, 0, 4 * L + 4, 4});
    else if (c == 48)
      BlitSurface(x + 6 * (L / 3) + 36, y + 6 * (L % 3) + 19, kSurfLayerPips, RECT{5 * L, 4, 5 * L + 5, 9});
  }
}

// Chooses at most one troop whose picture stands for the hex and gathers a dot for each layer with
// a troop to show. The moving troop at the end of its route takes precedence over those the hex
// really holds.
void NRXCMapWindow::DrawHexTroop(int x, int y, int col, int row) {
  const uint16_t flags = game_->DisplayFlags()[col + row * game_->Map().width];
  const bool stacking = game_->RuleOption(17) != 0;
  const int viewer = static_cast<int8_t>(game_->Progress().viewSide);
  const bool bombed = (flags & kHexBombing) != 0;
  // The troop marked as bombing is left out as the hex's picture, but in the search below it still
  // gets its layer dot.
  auto isBombingTroop = [&](int table, int index) {
    return bombed && table == game_->bombingMarkTable && index == game_->bombingMarkIndex;
  };
  int pips = 0;
  int table = -1, index = -1;
  const int curTable = game_->currentTroopTable, curIndex = game_->currentTroopIndex;
  if ((flags & (kHexRouteEnd | kHexMissileShown)) && curTable >= 0) {
    // When its missile is shown, a normal troop table is shifted to the matching missile table. A
    // table already in that range stays.
    const int t = (flags & kHexMissileShown) && curTable < kMissileTableBase ? curTable + kMissileTableBase : curTable;
    if (!isBombingTroop(t, curIndex)) table = t, index = curIndex;
    if (stacking)
      for (int L = 0; L < 6; ++L)
        if ((game_->troopLayerMask & (1 << L)) && game_->IsHexLayerOtherSeen(col, row, L, t, curIndex)) pips |= 1 << L;
  } else if (HexHoldsTroops(*game_, col, row)) {
    // Without stacking one layer slot is asked for, and the dot then comes from the weapon's own
    // layer instead of the slot number.
    const int layers = stacking ? 6 : 1;
    for (int L = 0; L < layers; ++L)
      for (int set = 0; set < 2; ++set) {
        NRXCHexTroopRef ref;
        if (!(set == 0 ? game_->GetHexTroop(col, row, L, &ref) : game_->GetHexTroop2(col, row, L, &ref))) continue;
        // The acting troop is passed over with its dot as well.
        if ((flags & kHexActor) && ref.table == curTable && ref.index == curIndex) continue;
        const NRXCTroop* troop = game_->Troops().GetTroop(ref.table, ref.index);
        const NRXCWeapon* weapon = troop ? game_->Master().WeaponById(troop->weaponId) : nullptr;
        if (!weapon) continue;
        const int wl = weapon->Layer();
        // Without rule 3 all troops are seen. With it there must be a valid viewing side that sees
        // this one.
        const bool seen = !game_->RuleOption(3) ||
                          (viewer >= 0 && viewer < 8 && game_->IsTroopSeenBy(viewer, ref.table, ref.index));
        if (!seen || wl < 0 || wl > 5 || !(game_->troopLayerMask & (1 << wl))) continue;
        // The first troop that qualifies gives the picture; later ones add their dots.
        if (table < 0 && !isBombingTroop(ref.table, ref.index)) table = ref.table, index = ref.index;
        pips |= 1 << (stacking ? L : wl);
      }
  }
  const int c = CellSize();
  if (table >= 0) {
    DrawTroopPicture(x, y, table, index, true);
    const NRXCTroop* troop = game_->Troops().GetTroop(table, index);
    const NRXCWeapon* weapon = troop ? game_->Master().WeaponById(troop->weaponId) : nullptr;
    const NRXCLandType* land = game_->EffectiveLandType(col, row);
    const NRXCBuilding* b = HexBuilding(*game_, col, row);
    if (weapon && (weapon->Layer() == 4 || weapon->Layer() == 5) && land && land->kind == kKindBridge && b) {
      // Ships and submarines pass under the bridge.
      const bool dim = viewport_->IsHexDim(col, row);
      const int ownerRow = OwnerIndex(b) + (b->IsIntact() ? 0 : 9);
      // The bridge piece is laid again over a vessel of layer 4 or 5, through the mask so that
      // part of the vessel stays in view. This also covers the ranges, which are therefore drawn
      // once more.
      BlitThroughMask(x, y, dim ? kSurfBridgesDim : kSurfBridges,
                      Tile(BridgePiece(*game_, b, game_->Map().MapCell(col, row)->tile), ownerRow, c));
      DrawRanges(x, y, col, row);
    }
  }
  if (c >= 32) DrawLayerPips(x, y, pips);
}

// Draws a troop's picture and, from 32 pixels up, its status marks. normal is true for the troop
// standing on a hex; false leaves out the acted look and adds the dot for the weapon's layer,
// which DrawHexTroop otherwise draws.
void NRXCMapWindow::DrawTroopPicture(int x, int y, int table, int index, bool normal) {
  const NRXCTroop* troop = game_->Troops().GetTroop(table, index);
  const NRXCWeapon* weapon = troop ? game_->Master().WeaponById(troop->weaponId) : nullptr;
  if (!weapon) return;
  // Missile tables follow the side tables at a fixed distance, so taking the base away gives the
  // side whose colours apply.
  const int s = table >= kMissileTableBase ? table - kMissileTableBase : table;
  const int c = CellSize();
  const bool unitIcons = game_->environment.showUnitIcon != 0;
  const bool acted = (troop->flags & kTroopActed) != 0;
  const bool production = (troop->flags & kTroopInProduction) != 0;
  const uint16_t* ids = weapon->displayIds;  // [1] icon 32, [2] icon 16, [3] picture 32, [4] icon 48, [5] icon 16 alt, [6] picture 48
  int surface = -1;
  RECT source{};
  if (unitIcons && c != 16 && ids[1] < 100) {
    const int w = c == 32 ? ids[3] : ids[6];
    // The number joins sheet and column, the column counted from 1: 1203 is sheet 12, cell 2. If
    // that sheet was not loaded, surface stays -1 and there is no icon instead, though the marks
    // below are still drawn.
    const int sheet = w / 100, cellCol = w % 100 - 1;
    if (s >= 0 && s < 8 && sheet >= 1 && sheet <= 99 && cellCol >= 0 && unitSheet_[s][sheet]) {
      surface = kSurfUnitPictures + 99 * s + sheet - 1;
      source = Tile(cellCol, 0, c);
    }
  } else {
    const int n = c == 16 ? (unitIcons ? ids[5] : ids[2]) : c == 32 ? ids[1] : ids[4];
    // The acted sheets exist for 16 pixels. Larger cells show the same state with an icon further
    // down.
    const bool actedSheet = c == 16 && normal && acted;
    // Numbers from 100 up belong to the civilian sheet, which is not split by side, and 100 is its
    // column 0.
    if (n >= 100) {
      surface = actedSheet ? kSurfCiviliansActed : kSurfCivilians;
      source = Tile(n - 100, c >= 32 && unitIcons ? 1 : 0, c);
    } else if (s >= 0 && s < 8 && n / 16 < 4) {
      // A number past the side's four columns would show a neighbour's icon.
      surface = actedSheet ? kSurfUnitsActed : kSurfUnits;
      // Icons run down 16 rows and then to the next column, four columns to a side. Number 37 for
      // side 2 is column 2 + 8 = 10, row 5.
      source = Tile(n / 16 + 4 * s, n % 16, c);
    }
  }
  if (surface >= 0) {
    if (production)
      BlitThroughMask(x, y, surface, source);
    else
      BlitSurface(x, y, surface, source);
  }
  if (c < 32) return;
  const int ix = c == 32 ? x + 12 : x + 19;
  if (production) {
    BlitSurface(x, y + (c - 10) / 2, kSurfProductionMark, RECT{0, 0, 12, 12});
    char text[8];
    std::snprintf(text, sizeof text, "%d", troop->productionTurns);
    // The pair may be nested in an outer one. Then the DC stays open after EndText here and is
    // released by the outermost.
    BeginText();
    if (TextDC()) {
      HGDIOBJ old = SelectObject(backDC, game_->GetFont(8));
      SIZE size{};
      GetTextExtentPoint32A(backDC, text, int(std::strlen(text)), &size);
      const int tx = x + (c - size.cx) / 2, ty = y + (c - 12) / 2;
      SetTextColor(backDC, RGB(0, 0, 0));
      // Four black copies, one pixel off to each side, give the white number an outline that stays
      // readable on any ground.
      for (int d = -1; d <= 1; d += 2) {
        TextOutA(backDC, tx + d, ty, text, int(std::strlen(text)));
        TextOutA(backDC, tx, ty + d, text, int(std::strlen(text)));
      }
      SetTextColor(backDC, RGB(255, 255, 255));
      TextOutA(backDC, tx, ty, text, int(std::strlen(text)));
      SelectObject(backDC, old);
    }
    EndText();
  } else if (game_->environment.mapOnTroopNum) {
    // Counts the units that still have strength, not their total.
    int units = 0;
    for (uint8_t u : troop->units) units += u > 0 ? 1 : 0;
    if (units >= 1) DrawDigit(x, y + (c == 32 ? 14 : 24), units);
  }
  // These three marks share one place, so the first that applies wins: acted, then automatic
  // movement, then distinction.
  if (normal && acted && !production)
    DrawStatusIcon(ix, y + (c == 32 ? 20 : 34), kIconActed);
  else if (troop->autoMoveSet && s < 8 && game_->IsUserSide(s))
    DrawStatusIcon(ix, y + (c == 32 ? 19 : 34), kIconAutoMove);
  else if (troop->distinction > 0)
    DrawStatusIcon(ix, y + (c == 32 ? 20 : 34), kIconMyTroop);
  if (troop->flags & kTroopCarriesCargo) DrawStatusIcon(ix, y + 2, kIconGarrison);
  if (!normal) {
    const int wl = weapon->Layer();
    if (wl >= 0 && wl < 6) DrawLayerPips(x, y, 1 << wl);
  }
}

void NRXCMapWindow::DrawHexFlags(int x, int y, int col, int row) {
  const int c = CellSize();
  const uint16_t f = game_->DisplayFlags()[col + row * game_->Map().width];
  // The three kinds of reach exclude each other and the nearest test wins. The marks below are
  // independent and may all appear, later entries of the table over earlier ones.
  if (f & kHexReach)
    BlitSurface(x, y, kSurfEffects, Tile(0, 0, c));
  else if (f & kHexReachSecond)
    BlitSurface(x, y, kSurfEffects, Tile(1, 0, c));
  else if (f & kHexReachFurther)
    BlitSurface(x, y, kSurfEffects, Tile(6, 0, c));
  struct Mark {
    uint16_t bit;
    int i, j;
  };
  static constexpr Mark kMarks[] = {{kHexTarget, 2, 0},   {kHexAllyTarget, 3, 0}, {kHexSupportTarget, 1, 3},
                                    {kHexChoice, 0, 3},   {kHexCursor, 4, 0},     {kHexWayPointA, 9, 0},
                                    {kHexWayPointB, 9, 1}, {kHexAutoMove, 8, 0}};
  for (const Mark& m : kMarks)
    if (f & m.bit) BlitSurface(x, y, kSurfEffects, Tile(m.i, m.j, c));
  if (game_->environment.showQuickLabelBitmap && game_->GetHexLabelRef(col, row) != 0 &&
      game_->hexLabels.HasPictureAt(col, row)) {
    if (c == 48) BlitSurface(x + 1, y + 11, kSurfDigits, RECT{kIconLabelPicture, 10, kIconLabelPicture + 10, 22});
    if (c == 32) BlitSurface(x, y + 7, kSurfDigits, RECT{kIconLabelPicture, 0, kIconLabelPicture + 10, 10});
  }
}

void NRXCMapWindow::DrawBorders(int x, int y, int col, int row) {
  if (!game_->mapDisplaySwitches[3]) return;
  const NRXCMapCell* cell = game_->Map().MapCell(col, row);
  const uint8_t border = game_->Map().HexBorderByte(col, row);
  if (!border || cell->territory == 0) return;
  const int c = CellSize();
  // All territories from 9 up share the last block of the border sheet. Territory 3 with direction
  // value 2 reads row 4 * 2 + 2 = 10.
  const int o = std::min<int>(cell->territory, 9);
  for (int d = 0; d < 6; ++d)
    if (border & (1 << d)) BlitSurface(x, y, kSurfBorders, Tile(d, 4 * (o - 1) + cell->DirectionValue(d), c));
}

// Stands in for DrawTerrain over a background image: it adds the hex frame, the dim shade and a
// symbol for what stands on the hex, and leaves the ground to the image.
void NRXCMapWindow::DrawSymbols(int x, int y, int col, int row, bool dim) {
  const int c = CellSize();
  if (game_->mapDisplaySwitches[1]) {
    // The frame picture has the three sizes one below the other, so 16 starts at y 0, 32 at 16 and
    // 48 at 48.
    const int fy = c == 16 ? 0 : c == 32 ? 16 : 48;
    BlitSurface(x, y, kSurfHexFrame, RECT{0, fy, c, fy + c});
  }
  if (dim) BlitSurface(x, y, kSurfMarkHex, Tile(viewport_->night ? 5 : 4, 0, c));
  const NRXCBuilding* b = HexBuilding(*game_, col, row);
  const int t = game_->Map().MapCell(col, row)->terrain;
  if (b) {
    const int owner = OwnerIndex(b);
    // Stays -1 for a terrain without a symbol, and then nothing is drawn for the building.
    int column = -1;
    if (t == kTerrainBridgeRecord) {
      BlitSurface(x, y, kSurfSymbolsBridgeBuildings, Tile(0, owner, c));
      return;
    }
    // The columns do not follow the terrain order: 31 to 36 give 0 to 5, 37 and 38 give 8 and 9,
    // 39 and 40 give 6 and 7, and the table covers the rest.
    if (t >= 31 && t <= 36) column = t - 31;
    else if (t >= 37 && t <= 38) column = t - 29;
    else if (t >= 39 && t <= 40) column = t - 33;
    else {
      static constexpr int kColumns[] = {10, 14, 18, 15, 13, 12, 16, 17};  // terrain 41-48
      if (t >= 41 && t <= 48) column = kColumns[t - 41];
    }
    if (column >= 0) BlitSurface(x, y, kSurfSymbols, Tile(column, owner, c));
    return;
  }
  if (t == kTerrainPillboxIndex) BlitSurface(x, y, kSurfSymbolsExtra, Tile(1, 0, c));
  if (t == kTerrainTempBridgeIndex && game_->FindKind10Hex(col, row) >= 0)
    BlitSurface(x, y, kSurfSymbolsBridges, Tile(game_->Map().MapCell(col, row)->tile, 0, c));
}

// ---- Labels ----

void NRXCMapWindow::BeginText() { ++textDepth; }

// The back buffer's DC is opened on the first text of a nesting, so that a
// redraw without labels does not pay for it.
HDC NRXCMapWindow::TextDC() {
  // Needs a BeginText before it; outside such a pair no DC is opened.
  if (!backDC && textDepth > 0 && surfaces_) {
    // Tiles are suspended first, because the back buffer is locked for other drawing while its DC
    // is out.
    tiles_.Suspend();
    backDC = surfaces_->GetScreenDC(0);
    if (backDC) savedBkMode = SetBkMode(backDC, TRANSPARENT);
  }
  return backDC;
}

void NRXCMapWindow::EndText() {
  // An EndText without a BeginText does nothing, and an inner one merely lowers the depth.
  if (textDepth <= 0 || --textDepth > 0) return;
  if (backDC) {
    SetBkMode(backDC, savedBkMode);
    surfaces_->ReleaseScreenDC(0, backDC);
  }
  backDC = nullptr;
}

// Centres a text on the hex and draws it with a dark shadow, in one of three forms: type 0 plain,
// type 1 between stars, any other type the fixed transport text. The DC comes from TextDC, so a
// caller must be inside BeginText and EndText.
void NRXCMapWindow::DrawLabelText(int x, int y, int col, int /*row*/, const char* text, int type, int size,
                                  int colorIndex, COLORREF mainColor) {
  if (!TextDC()) return;
  const int c = CellSize();
  // Sizes are given for small cells. At 48 pixels 12 becomes 18 and anything else 22.
  if (c == 48) size = size == 12 ? 18 : 22;
  char mark[80] = {}, main[80] = {};
  if (type == 0) {
    std::snprintf(main, sizeof main, "%s", text);
  } else if (type == 1) {
    // mark and main have the same layout, with wide spaces in main where mark has its signs. main
    // is drawn last and covers the words of mark, so that the signs alone keep the side's colour.
    std::snprintf(mark, sizeof mark, "★%s★", text);
    std::snprintf(main, sizeof main, "　%s　", text);
  } else {
    std::snprintf(mark, sizeof mark, "■輸送目標■");
    std::snprintf(main, sizeof main, "　輸送目標　");
  }
  // Width is reckoned as half the text height per byte: 8 bytes at size 12 take 48 pixels.
  const int w = int(std::strlen(main)) * size / 2;
  int x0 = x + c / 2 - w / 2;
  // The label is pushed back inside the map, not the window. The left edge is tested last, so a
  // label wider than the map starts at the left edge and runs over on the right.
  const int rightEdge = x + (game_->Map().width - col) * c;
  if (x0 + w > rightEdge) x0 = rightEdge - w;
  const int leftEdge = x - col * c;
  if (x0 < leftEdge) x0 = leftEdge;
  const int y0 = y + c / 2 - size / 2;
  HGDIOBJ old = SelectObject(backDC, game_->GetFont(FontIndexOfHeight(size)));
  const int mainLength = int(std::strlen(main));
  SetTextColor(backDC, RGB(32, 32, 32));
  TextOutA(backDC, x0 + 1, y0 + 1, main, mainLength);
  TextOutA(backDC, x0 - 1, y0 - 1, main, mainLength);
  if (*mark) {
    const COLORREF* side = SideColor(colorIndex);
    SetTextColor(backDC, side ? *side : RGB(128, 128, 128));
    TextOutA(backDC, x0, y0, mark, int(std::strlen(mark)));
  }
  SetTextColor(backDC, mainColor);
  TextOutA(backDC, x0, y0, main, mainLength);
  SelectObject(backDC, old);
}

// Pass 0 draws ordinary labels, pass 1 victory labels, and pass 2 capitals, troops with goal marks
// and transport targets. A hex without anything for the pass returns early.
void NRXCMapWindow::DrawLabels(int x, int y, int col, int row, int pass) {
  const NRXCEnvironment& env = game_->environment;
  if ((!env.mapOnLabel && !env.mapOnWinLabel) || !game_->Map().IsOnMap(col, row)) return;
  const NRXCBuilding* b = HexBuilding(*game_, col, row);
  const NRXCLandType* land = b ? game_->Master().LandType(b->terrainType) : nullptr;
  if (b && land && land->kind == kKindCapital && b->owner >= 1 && b->owner <= 8) {
    // An owned capital shows its side's name in the last pass. This branch returns in the other
    // passes too, so the hex's own label, goal troops and transport marks are not drawn there.
    if (pass != 2 || !env.mapOnWinLabel) return;
    const COLORREF* colour = SideColor(b->owner);
    DrawLabelText(x, y, col, row, game_->GetSide(b->owner - 1)->name, 0, env.mapOnWinLabelSize == 1 ? 12 : 14,
                  b->owner, colour ? *colour : RGB(255, 255, 255));
    return;
  }
  if (pass < 2) {
    // The occupancy names the hex's label, so no search of the table.
    const int label = game_->GetHexLabelRef(col, row) - 1;
    if (label < 0 || label >= NRXCHexLabelTable::kCapacity) return;
    const NRXCHexLabelTable::Entry* e = game_->hexLabels.GetEntry(label);
    const bool win = e->bytes[37] != 0;
    // Byte 37 of the entry marks a victory label, which belongs to pass 1; the others belong to
    // pass 0.
    if (win != (pass == 1)) return;
    if (win ? !env.mapOnWinLabel : !env.mapOnLabel) return;
    const int size = (win ? env.mapOnWinLabelSize : env.mapOnLabelSize) == 1 ? 12 : 14;
    if (e->Name()[0]) DrawLabelText(x, y, col, row, e->Name(), win ? 1 : 0, size, OwnerIndex(b), RGB(255, 255, 255));
    return;
  }
  if (!env.mapOnWinLabel) return;
  const int size = env.mapOnWinLabelSize == 1 ? 12 : 14;
  const uint16_t flags = game_->DisplayFlags()[col + row * game_->Map().width];
  const int viewer = static_cast<int8_t>(game_->Progress().viewSide);
  // Room for two troops in each of six layers.
  NRXCHexTroopRef refs[12];
  int count = 0;
  if (HexHoldsTroops(*game_, col, row))
    for (int L = 0; L < 6; ++L) {
      // The count rises just when a troop was found; otherwise the next call writes to the same
      // entry.
      if (game_->GetHexTroop(col, row, L, &refs[count])) ++count;
      if (game_->GetHexTroop2(col, row, L, &refs[count])) ++count;
    }
  // Drawn from the last to the first, so that the troop found first ends on top where names
  // overlap.
  for (int i = count - 1; i >= 0; --i) {
    const NRXCTroop* troop = game_->Troops().GetTroop(refs[i].table, refs[i].index);
    if (!troop || !(troop->goalMarks & 0x07)) continue;
    if ((flags & kHexActor) && refs[i].table == game_->currentTroopTable && refs[i].index == game_->currentTroopIndex)
      continue;
    // The same rule as in DrawHexTroop, so a name does not give away a troop whose picture is
    // hidden.
    if (game_->RuleOption(3) && !(viewer >= 0 && viewer < 8 && game_->IsTroopSeenBy(viewer, refs[i].table, refs[i].index)))
      continue;
    const int side = refs[i].side;
    // Side numbers start at 0 and colour numbers at 1, with 0 for no side.
    const COLORREF* colour = SideColor(side >= 0 && side < 8 ? side + 1 : 0);
    DrawLabelText(x, y, col, row, troop->name, 1, size, side >= 0 && side < 8 ? side + 1 : 0,
                  colour ? *colour : RGB(255, 255, 255));
  }
  const NRXCHexOccupancy* o = game_->Map().HexOccupancy(col, row);
  if (o && o->transportTargets)
    for (int i = 0; i <= 8; ++i)
      if (o->transportTargets & (1 << i)) DrawLabelText(x, y, col, row, "", 2, size, i < 8 ? i + 1 : 0, RGB(255, 255, 255));
}

// ---- Single hex ----

void NRXCMapWindow::RedrawCellArea(int col, int row, bool lockHeld) {
  if (!surfaces_ || !game_ || !game_->GetMapCellBits()) return;
  // The former value is put back at the end instead of 1, because RedrawCell has switched painting
  // off around this call and must stay in charge of it.
  const uint8_t wasEnabled = paintEnabled;
  paintEnabled = 0;
  if (!lockHeld) Lock();
  if (!TerrainReady()) {
    if (!lockHeld) Unlock();
    paintEnabled = wasEnabled;
    return;
  }
  const int c = CellSize();
  int x, y;
  HexToClient(col, row, &x, &y);
  if (x > -c && y > -c && x < clientRect.right + c && y < clientRect.bottom + c) {
    // Over a background image the hex's square of the image is put back first, which removes the
    // old symbols. This also marks the hex, so that the painting below goes ahead.
    if (HasVisualPicture()) DrawVisualHex(x, y, col, row);
    tiles_.BeginFrame(surfaces_.get());
    // As in the full redraw, a hex that is not in view as a whole is drawn without losing its
    // mark.
    if (!IsHexInView(col, row))
      DrawCell(x, y, col, row);
    else if (game_->GetMapCellBits()->Take(col, row))
      PaintCell(x, y, col, row);
    tiles_.EndFrame();
  }
  const int n = (clientRect.right + c - 1) / c;
  const int p = 3 * c / 4;
  // The hex's square reaches into the label bands of the rows above and
  // below (at 16 pixels a label is taller than the row pitch leaves free):
  // their labels are laid over it again, as after a full redraw.
  BeginText();
  // The three rows are gone through at full width, since a long label from a distant column can
  // reach into the redrawn square.
  for (int pass = 0; pass < 3; ++pass)
    for (int r = row - 1; r <= row + 1; ++r)
      for (int j = -1; j <= n - 1; ++j)
        DrawLabels(j * c + (c / 2) * (r & 1), (r - OriginRow()) * p, OriginCol() + j, r, pass);
  EndText();
  if (!lockHeld) Unlock();
  paintEnabled = wasEnabled;
}

void NRXCMapWindow::RedrawCell(int col, int row) {
  paintEnabled = 0;
  // Held across both the drawing and the invalidation, so RedrawCellArea is told not to take the
  // lock itself.
  Lock();
  RedrawCellArea(col, row, true);
  InvalidateMap(true);
  Unlock();
  paintEnabled = 1;
}

// Restores the background under one hex by building it in the scratch square: first the piece of
// the image, then the mask that hides what is outside the hexagon, then the result onto the map.
void NRXCMapWindow::DrawVisualHex(int x, int y, int col, int row) {
  if (!HasVisualPicture()) return;
  const int c = CellSize();
  RECT square{x, y, x + c, y + c};
  RECT clipped{std::max<LONG>(square.left, 0), std::max<LONG>(square.top, 0), std::min<LONG>(square.right, clientRect.right),
               std::min<LONG>(square.bottom, clientRect.bottom)};
  if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return;
  // A hex cut off at the left or top is placed further into the scratch square by the part cut
  // off: x = -10 gives 10, so the mask still fits the piece.
  const POINT at{clipped.left - x, clipped.top - y};
  surfaces_->BltSurfaceToSurface(kSurfScratch, &at, kSurfBackground, &clipped, DDBLTFAST_NOCOLORKEY);
  const int my = c == 16 ? 0 : c == 32 ? 16 : 48;
  const RECT mask{0, my, c, my + c};
  const POINT origin{0, 0};
  const ktCDDSurface* maskSheet = surfaces_->SurfaceById(kSurfHexMask);
  // The mask is used just when its sheet is large enough for this cell size; without it the whole
  // square is copied.
  if (maskSheet && mask.right <= maskSheet->width && mask.bottom <= maskSheet->height)
    surfaces_->BltSurfaceToSurface(kSurfScratch, &origin, kSurfHexMask, &mask, kDDKeyedCopyFlags);
  BlitSurface(x, y, kSurfScratch, RECT{0, 0, c, c});
  MarkDirty(col, row);
}

void NRXCMapWindow::BlitThroughMask(int x, int y, int id, const RECT& source) {
  const int w = source.right - source.left, h = source.bottom - source.top;
  // The scratch square is 48 by 48, and a larger source would not fit.
  if (w <= 0 || h <= 0 || w > 48 || h > 48) return;
  // Whole in view and both sheets indexed: straight into the back buffer.
  if (x >= 0 && y >= 0 && x + w <= clientRect.right && y + h <= clientRect.bottom &&
      tiles_.DrawMasked(id, x, y, source, kSurfProductionMask))
    return;
  // Otherwise through the scratch square; a failed copy leaves the hex as it is.
  const ktCDDSurface* from = surfaces_->SurfaceById(id);
  // The source must lie wholly inside its sheet, since a blit from outside a surface's bounds
  // fails in DirectDraw.
  if (!from || source.left < 0 || source.top < 0 || source.right > from->width || source.bottom > from->height) return;
  tiles_.Suspend();
  if (HDC dc = surfaces_->GetSurfaceDC(kSurfScratch)) {
    // Filling with the key colour removes what the previous use left behind. The keyed copy that
    // follows skips magenta pixels, so old ones would otherwise show through the gaps.
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    RECT all{0, 0, 48, 48};
    FillRect(dc, &all, key);
    DeleteObject(key);
    surfaces_->ReleaseSurfaceDC(kSurfScratch, dc);
  }
  const POINT origin{0, 0};
  try {
    surfaces_->BltSurfaceToSurface(kSurfScratch, &origin, id, &source, kDDKeyedCopyFlags);
    const RECT mask{0, 0, w, h};
    const ktCDDSurface* maskSheet = surfaces_->SurfaceById(kSurfProductionMask);
    // If the mask cannot cover the picture, the picture is drawn unmasked.
    if (maskSheet && mask.right <= maskSheet->width && mask.bottom <= maskSheet->height)
      surfaces_->BltSurfaceToSurface(kSurfScratch, &origin, kSurfProductionMask, &mask, kDDKeyedCopyFlags);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return;
  }
  BlitSurface(x, y, kSurfScratch, RECT{0, 0, w, h});
}
