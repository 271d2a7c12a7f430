// Whether a side sees a troop: own and allied troops always, others through
// the sight grid and, for weapons hard to detect, a detector close enough.
#include "game/state/game.h"

using namespace nrxc;

namespace {

// Missile table kMissileTableBase + 3 belongs to side 3; the other table numbers are returned
// unchanged.
int TableSide(int table) { return table >= kMissileTableBase ? table - kMissileTableBase : table; }

bool ValidTroop(int table, int index) { return NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots; }

// A troop or building of the viewer's camp, not of the target's, that sees
// `distance` hexes far into layer `layer` from (col, row).
bool HasDetectorAt(const NRXCGame& game, int viewer, int target, int layer, int col, int row, int distance) {
  auto detects = [&](int side) { return game.IsAllied(viewer, side) && !game.IsAllied(side, target); };
  std::vector<NRXCHexTroopRef> list;
  game.ListHexTroops(col, row, &list);
  bool troopThere = false;
  for (const NRXCHexTroopRef& r : list) {
    if (!ValidTroop(r.table, r.index) || !detects(r.side)) continue;
    troopThere = true;
    if (game.Troops().GetTroop(r.table, r.index)->GetSightRadius(game, layer) >= distance) return true;
  }
  // A building is asked only when no detecting troop stands on the hex, so a troop with too little
  // sight hides the building's own.
  if (troopThere) return false;
  const NRXCBuilding* b = game.BuildingAt(col, row);
  if (!b || b->owner == 0 || !b->IsIntact() || !detects(b->owner - 1)) return false;
  const NRXCLandType* land = game.Master().LandType(b->terrainType);
  int sight = 0;
  // Under layered search the building's sight stays 0, so it detects only on its own hex.
  if (land && !game.RuleOption(kRuleLayeredSearch))
    for (uint8_t v : land->sight) sight = std::max<int>(sight, v);
  return sight >= distance;
}

bool DetectedWithin(const NRXCGame& game, int viewer, int target, int layer, int col, int row, int radius) {
  const NRXCHexPoint centre{col, row};
  // The loops cover a box cut to the map's edges, one column wider than the radius on both sides,
  // and HexDistance then drops what lies too far. The exact distance is passed on, as each
  // detector's sight must reach it.
  for (int r = std::max(0, row - radius); r <= row + radius && r < game.Map().height; ++r)
    for (int c = std::max(0, col - radius - 1); c <= col + radius + 1 && c < game.Map().width; ++c) {
      const int d = HexDistance(centre, {c, r});
      if (d <= radius && HasDetectorAt(game, viewer, target, layer, c, r, d)) return true;
    }
  return false;
}

}  // namespace

bool NRXCGame::IsTroopSeenBy(int viewer, int table, int index) const {
  if (!ValidTroop(table, index)) return false;
  const NRXCTroop& troop = *troops_.GetTroop(table, index);
  const int side = TableSide(table);
  // Troops off the map are settled by camp alone, before the search rule and the sight grid, which
  // need a hex.
  if (troop.flags & kTroopOffMapMask) return viewer == side || IsAllied(viewer, side);
  return IsTroopSeenAt(viewer, table, index, troop.col, troop.row);
}

// The checks run from cheap to costly: the rule, the camp, the sight grid, and the scan for
// detectors last. The hex is an argument, so a place other than the troop's present one can be
// tested.
bool NRXCGame::IsTroopSeenAt(int viewer, int table, int index, int col, int row) const {
  if (!RuleOption(kRuleSearch)) return true;
  if (!ValidTroop(table, index)) return false;
  const int side = TableSide(table);
  if (viewer == side || IsAllied(viewer, side)) return true;
  const NRXCWeapon* w = master_.WeaponById(troops_.GetTroop(table, index)->weaponId);
  const int layer = w ? w->layer : 0;
  if (!map_.sightGrid || !map_.sightGrid->IsSeenBy(viewer, col, row, layer)) return false;
  if (!w) return true;
  // The first detection value above 0 wins, so concealing terrain matters only for weapons without
  // the other two. A radius still 0 afterwards means that the sight grid alone decides.
  int radius = 0;
  if (w->detection > 0) {
    radius = w->detection;
  } else if (w->secondDetection > 0) {
    radius = w->secondDetection;
  } else if (RuleOption(kRuleConcealment) && w->concealedDetection > 0) {
    const NRXCLandType* land = EffectiveLandType(col, row);
    if (land && land->HasFlag(kTerrainFlagConceal)) radius = w->concealedDetection;
  }
  if (radius == 0) return true;
  return DetectedWithin(*this, viewer, side, layer, col, row, radius);
}
