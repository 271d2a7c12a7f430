/*
 * Turns troops and buildings into marks on the shared sight grid, one pass for each sight layer.
 * Each pass takes a radius for the layer and marks the hexes within it, so calls add to what a
 * side sees. Only the hostile rebuild takes marks away: it clears first, then runs the building
 * and troop functions again.
 */
#include "game/rules/command_links.h"

#include <algorithm>

#include "game/state/game.h"
#include "game/state/master/land_type.h"

namespace nrxc {

namespace {

constexpr int kSightLayers = 6;

// The box scanned is clipped to the map and one column wider than the radius on both sides;
// HexDistance then decides which hexes count. A negative radius marks nothing.
void MarkAround(NRXCGame& game, int side, int col, int row, int layer, int radius, bool redraw) {
  NRXCLayerMaskGrid* grid = game.GetSightGrid();
  if (!grid || radius < 0) return;
  const NRXCHexPoint centre{col, row};
  for (int r = std::max(0, row - radius); r <= std::min(game.MapHeight() - 1, row + radius); ++r) {
    for (int c = std::max(0, col - radius - 1); c <= std::min(game.MapWidth() - 1, col + radius + 1); ++c) {
      if (HexDistance(centre, {c, r}) > radius) continue;
      grid->Mark(side, c, r, layer);
      if (redraw)
        if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(c, r);
    }
  }
}

}  // namespace

void AddTroopSightAt(NRXCGame& game, int col, int row, int table, int index, bool redraw) {
  if (!NRXCGame::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return;
  const NRXCTroop& t = *game.GetTroop(table, index);
  const int side = table >= kMissileTableBase ? table - kMissileTableBase : table;
  for (int l = 0; l < kSightLayers; ++l) MarkAround(game, side, col, row, l, t.GetSightRadius(game, l), redraw);
}

void AddBuildingSightOf(NRXCGame& game, int building) {
  if (building < 0 || building >= game.GetBuildingCount()) return;
  const NRXCBuilding& b = *game.GetBuilding(building);
  const NRXCLandType* land = game.LandType(b.terrainType);
  if (b.owner == 0 || !b.IsIntact() || !land) return;
  for (int l = 0; l < kSightLayers; ++l) MarkAround(game, b.owner - 1, b.col, b.row, l, land->sight[l], false);
}

void MarkHexSeen(NRXCGame& game, int side, int col, int row) {
  NRXCLayerMaskGrid* grid = game.GetSightGrid();
  if (!grid) return;
  for (int l = 0; l < kSightLayers; ++l) grid->Mark(side, col, row, l);
}

void RefreshHostileSightOf(NRXCGame& game) {
  NRXCLayerMaskGrid* grid = game.GetSightGrid();
  const int current = game.Progress().currentSide;
  if (!grid || !game.RuleOption(kRuleSearch) || current < 0 || current > kCivilianSide) return;
  // Clearing has to come first, or it would wipe the new marks. Buildings of every owner are
  // marked again, while troops are taken just from sides not allied with the current one.
  grid->ClearNonAllied(current);
  for (int b = 0; b < game.GetBuildingCount(); ++b) AddBuildingSightOf(game, b);
  for (int s = 0; s <= kCivilianSide; ++s) {
    if (game.IsAllied(current, s)) continue;
    for (int i = 0; i < game.GetTroopCount(s); ++i) {
      const NRXCTroop& t = *game.GetTroop(s, i);
      if (!t.IsOnMap() || (t.flags & (kTroopInProduction | kTroopOffMapMask))) continue;
      AddTroopSightAt(game, t.col, t.row, s, i, false);
    }
  }
}

}  // namespace nrxc
