// Whether a platform class may enter a hex, and the building and effective
// terrain record of a hex.
#include "game/state/game.h"
#include "game/state/weapon_queries.h"

using namespace nrxc;

// The pointer refers into the game's building list, so it must not be kept across a change to that
// list.
const NRXCBuilding* NRXCGame::BuildingAt(int col, int row) const {
  const int i = FindBuildingAt(col, row);
  return i < 0 ? nullptr : &buildings_[i];
}

const NRXCLandType* NRXCGame::EffectiveLandType(int col, int row) const {
  return IsOnMap(col, row) ? LandType(EffectiveTerrain(col, row)) : nullptr;
}

// Works in two stages: the switch tests whether the terrain suits the platform, then the code
// after it tests who owns the building. The VTOL and helicopter cases return directly and so never
// reach the ownership test.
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
      // Infantry (movement type 14) can walk it.
      constexpr int kInfantryMove = 14;
      const bool passable = MoveCost(col, row, kInfantryMove) > 0;
      if (!e || (e->kind != kTerrainPort && e->kind != kTerrainShallows && !passable)) return false;
      break;
    }
    default:
      return false;
  }
  // With the storage rule off and the any-building rule on, suitable terrain is enough and
  // ownership is not looked at.
  if (!RuleOption(kRuleStorage) && RuleOption(kRuleAnyBuildingBase)) return true;
  const NRXCBuilding* b = BuildingAt(col, row);
  if (!b) return true;
  if (b->owner == 0) return false;
  // Building owners count from 1 and sides from 0, so owner 3 is compared as side 2. Owner 0 was
  // turned away above, or this would pass side -1.
  return IsAllied(b->owner - 1, side);
}

bool NRXCGame::CanMoveClassEnter(const NRXCWeapon* weapon, int col, int row, int side) const {
  if (!weapon) return false;
  if (CanMoveClassEnterHex(WeaponPlatformClass(*weapon), col, row, side)) return true;
  // Second chance for a landing ship: a shallows hex counts if a ground platform could enter it,
  // which brings the ownership test with it.
  if (!weapon->HasAttribute(kWeaponLandingShip)) return false;
  const NRXCLandType* e = EffectiveLandType(col, row);
  return e && e->kind == kTerrainShallows && CanMoveClassEnterHex(kPlatformGround, col, row, side);
}
