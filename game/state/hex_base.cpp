// Terrain-based hex tests the queries share: the building of a hex, the
// effective terrain, base hexes and whether a platform class may enter.
#include "game/state/game.h"
#include "game/state/weapon_queries.h"

using namespace nrxc;

int NRXCGame::FindBuildingIndexAt(int col, int row) const {
  if (!IsOnMap(col, row)) return -1;
  if (const NRXCHexOccupancy* o = HexOccupancy(col, row); o && o->building != 0) {
    const int i = o->building - 1;
    if (i < GetBuildingCount() && buildings_[i].col == col && buildings_[i].row == row) return i;
  }
  for (int i = 0; i < GetBuildingCount(); ++i)
    if (buildings_[i].col == col && buildings_[i].row == row) return i;
  return -1;
}

const NRXCBuilding* NRXCGame::FindBuildingAt(int col, int row) const {
  const int i = FindBuildingIndexAt(col, row);
  return i < 0 ? nullptr : &buildings_[i];
}

int NRXCGame::EffectiveTerrainIndex(int col, int row) const {
  if (!IsOnMap(col, row)) return -1;
  const NRXCMapCell& cell = *MapCell(col, row);
  if (!cell.HasRiver()) return cell.terrain;
  switch (cell.RiverForm()) {
    case 1: return deepRiverTerrain;
    case 2: return frozenRiverTerrain;
    default: return riverTerrain;
  }
}

const NRXCLandType* NRXCGame::EffectiveLandType(int col, int row) const {
  return LandType(EffectiveTerrainIndex(col, row));
}

namespace {

// The base test shared by both classes; flag is the terrain flag bit.
bool IsBaseHex(const NRXCGame& game, int col, int row, int side, uint8_t flag) {
  if (!game.IsOnMap(col, row)) return false;
  auto has = [&](int terrain) {
    const NRXCLandType* land = game.LandType(terrain);
    return land && land->HasFlag(flag);
  };
  bool base = has(game.EffectiveTerrainIndex(col, row));
  if (!base && game.FindKind7Hex(col, row) >= 0) base = has(game.pillboxTerrain);
  if (!base && game.MapCell(col, row)->HasRoad()) base = has(game.roadTerrain);
  if (!base) return false;
  if (side == -1) return true;
  if (game.RuleOption(kRuleAnyBuildingBase)) return true;
  const NRXCBuilding* b = game.FindBuildingAt(col, row);
  if (!b) return true;
  if (b->owner == 0) return false;
  return game.IsAllied(b->owner - 1, side);
}

}  // namespace

bool NRXCGame::IsBaseHexClass1(int col, int row, int side) const {
  return IsBaseHex(*this, col, row, side, kTerrainFlagVtolLanding);
}

bool NRXCGame::IsBaseHexClass2(int col, int row, int side) const {
  return IsBaseHex(*this, col, row, side, kTerrainFlagHeliLanding);
}

bool NRXCGame::CanMoveClassEnterHex(int platform, int col, int row, int side) const {
  if (!IsOnMap(col, row)) return false;
  const NRXCLandType* e = EffectiveLandType(col, row);
  switch (platform) {
    case kPlatformFixedWing:
      if (!e || !e->HasFlag(kTerrainFlagAircraftBase)) return false;
      break;
    case kPlatformVtol:
      return IsBaseHexClass1(col, row, -1);
    case kPlatformHelicopter:
      return IsBaseHexClass2(col, row, -1);
    case kPlatformGround:
      break;
    case kPlatformShip:
      if (!e || e->kind != kTerrainPort) return false;
      break;
    case kPlatformHovercraft: {
      // Infantry (movement type 14) can walk it, on a road where the terrain
      // is natural.
      constexpr int kInfantryMove = 14;
      const NRXCLandType* road = LandType(roadTerrain);
      const bool passable = (e && e->moveCost[kInfantryMove] > 0) ||
                            (e && e->kind <= kTerrainKindLastNatural && MapCell(col, row)->HasRoad() && road &&
                             road->moveCost[kInfantryMove] > 0);
      if (!e || (e->kind != kTerrainPort && e->kind != kTerrainShallows && !passable)) return false;
      break;
    }
    default:
      return false;
  }
  if (!RuleOption(kRuleStorage) && RuleOption(kRuleAnyBuildingBase)) return true;
  const NRXCBuilding* b = FindBuildingAt(col, row);
  if (!b) return true;
  if (b->owner == 0) return false;
  return IsAllied(b->owner - 1, side);
}

bool NRXCGame::CanMoveClassEnter(const NRXCWeapon* weapon, int col, int row, int side) const {
  if (!weapon) return false;
  if (CanMoveClassEnterHex(WeaponPlatformClass(*weapon), col, row, side)) return true;
  if (!weapon->HasAttribute(kWeaponLandingShip)) return false;
  const NRXCLandType* e = EffectiveLandType(col, row);
  return e && e->kind == kTerrainShallows && CanMoveClassEnterHex(kPlatformGround, col, row, side);
}
