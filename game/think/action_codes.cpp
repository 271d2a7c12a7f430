/*
 * Holds a fixed table that maps an action code to its class name, family, written order codes and
 * variant, plus a rule for striking buildings. FindThinkAction searches the table, and
 * MayStrikeBuildingHex asks the game about ownership, treaties and hostility. The two functions
 * share no state and change nothing in the game.
 */
#include "game/think/action_codes.h"

#include <iterator>

#include "game/state/game.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

// Look entries up by code, not by position: code 36 has no row, so from code 37 on the index is
// the code minus 2 (code 37 sits at index 35). Rows that repeat a class name are told apart by
// variant, as codes 18 to 20 are with 0, 1 and 2.
constexpr NRXCThinkActionInfo kActions[] = {
    {1, "NRXCThinkStrategicTarget", kFamilyStrategic, {1, 2, 0}, 0},
    {2, "NRXCThinkSeekBuilding", kFamilyBuilding, {3, 4, 0}, 0},
    {3, "NRXCThinkGarrison", kFamilyBuilding, {3, 0, 0}, 0},
    {4, "NRXCThinkPickUpInfantry", kFamilyTransport, {5, 0, 0}, 0},
    {5, "NRXCThinkPickUpInfantryOrder", kFamilyTransport, {5, 0, 0}, 0},
    {6, "NRXCThinkJoinInfantry", kFamilyEscort, {6, 0, 0}, 0},
    {7, "NRXCThinkAttackArea", kFamilyStrategic, {7, 0, 0}, 0},
    {8, "NRXCThinkResupply", kFamilySupply, {8, 30, 0}, 0},
    {9, "NRXCThinkAutoMove", kFamilyMovement, {0, 0, 0}, 0},
    {10, "NRXCThinkDefendOwnBuilding", kFamilyStrategic, {10, 0, 0}, 0},
    {11, "NRXCThinkAttack", kFamilyAttack, {0, 0, 0}, 0},
    {12, "NRXCThinkAirRaidBuilding", kFamilyAttack, {11, 0, 0}, 0},
    {13, "NRXCThinkBuildingObjective", kFamilyStrategic, {12, 0, 0}, 0},
    {14, "NRXCThinkAdvance", kFamilyStrategic, {0, 0, 0}, 0},
    {15, "NRXCThinkMoveToHex", kFamilyMovement, {13, 0, 0}, 0},
    {16, "NRXCThinkGuardCarrier", kFamilyEscort, {14, 0, 0}, 0},
    {17, "NRXCThinkEscortLoadedAircraft", kFamilyEscort, {15, 0, 0}, 0},
    {18, "NRXCThinkFollowLeader", kFamilyEscort, {16, 0, 0}, 0},  // fighter leaders
    {19, "NRXCThinkFollowLeader", kFamilyEscort, {16, 0, 0}, 1},  // tank leaders
    {20, "NRXCThinkFollowLeader", kFamilyEscort, {16, 0, 0}, 2},  // warship leaders
    {21, "NRXCThinkGoToFriendlyBuilding", kFamilyMovement, {17, 0, 0}, 0},
    {22, "NRXCThinkRefitAtBuilding", kFamilySupply, {18, 0, 0}, 0},
    {23, "NRXCThinkTransformAtPost", kFamilySupply, {19, 0, 0}, 0},
    {24, "NRXCThinkTransform", kFamilySupply, {20, 0, 0}, 0},
    {25, "NRXCThinkCaptureBuilding", kFamilyBuilding, {0, 0, 0}, 0},
    {26, "NRXCThinkBuildBridge", kFamilyEngineering, {21, 0, 0}, 0},
    {27, "NRXCThinkTransportDeliver", kFamilyTransport, {22, 26, 0}, 0},
    {28, "NRXCThinkBoardTransport", kFamilyTransport, {23, 0, 0}, 0},
    {29, "NRXCThinkTransportFerry", kFamilyTransport, {22, 26, 32}, 0},
    {30, "NRXCThinkTransportReturn", kFamilyTransport, {17, 32, 0}, 0},
    {31, "NRXCThinkJamming", kFamilyAttack, {24, 0, 0}, 0},
    {32, "NRXCThinkSupplyNeighbours", kFamilySupply, {25, 0, 0}, 0},
    {33, "NRXCThinkDestroyTarget", kFamilyEngineering, {27, 0, 0}, 0},
    {34, "NRXCThinkRepairBuilding", kFamilyEngineering, {28, 0, 0}, 0},
    {35, "NRXCThinkBuildRoad", kFamilyEngineering, {29, 0, 0}, 0},
    {37, "NRXCThinkMergeFar", kFamilySupply, {0, 0, 0}, 0},
    {38, "NRXCThinkMergeNear", kFamilySupply, {0, 0, 0}, 0},
    {39, "NRXCThinkLaunchMissile", kFamilyAttack, {0, 0, 0}, 0},
    {40, "NRXCThinkClearMinesHere", kFamilyEngineering, {0, 0, 0}, 0},
    {41, "NRXCThinkSweepMineField", kFamilyEngineering, {31, 0, 0}, 0},
    {42, "NRXCThinkIndirectFire", kFamilyAttack, {0, 0, 0}, 0},
    {43, "NRXCThinkCivilianEvacuate", kFamilyMovement, {0, 0, 0}, 0},
    {44, "NRXCThinkCivilianWander", kFamilyMovement, {0, 0, 0}, 0},
    {45, "NRXCThinkGroundStrike", kFamilyAttack, {0, 0, 0}, 0},
    {46, "NRXCThinkDestroyNearby", kFamilyEngineering, {0, 0, 0}, 0},
    {47, "NRXCThinkBombBridge", kFamilyEngineering, {0, 0, 0}, 0},
    {48, "NRXCThinkApproachEnemyBuilding", kFamilyMovement, {33, 0, 0}, 0},
    {49, "NRXCThinkHomeGuard", kFamilyTurn, {34, 0, 0}, 0},
    {50, "NRXCThinkLeaveBuilding", kFamilyMovement, {0, 0, 0}, 0},
    {51, "NRXCThinkRegionPickUp", kFamilyTransport, {35, 0, 0}, 4},
    {52, "NRXCThinkRegionPickUp", kFamilyTransport, {35, 0, 0}, 8},
    {53, "NRXCThinkRegionPickUp", kFamilyTransport, {35, 0, 0}, 16},
    {54, "NRXCThinkGoToOrderedHex", kFamilyMovement, {0, 0, 0}, 0},
};

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const NRXCThinkActionInfo* FindThinkAction(int code) {
  for (const NRXCThinkActionInfo& a : kActions)
    if (a.code == code) return &a;
  return nullptr;
}

// The cases are tested in order: no building, unowned, treaty partner, then everyone else by
// hostility.
bool MayStrikeBuildingHex(const NRXCGame& game, int buildingRef, int side, int strict) {
  // A reference outside 1 to the building count names no building, so nothing forbids the strike.
  // The test also keeps the index below in range.
  if (buildingRef <= 0 || buildingRef > game.GetBuildingCount()) return true;
  const NRXCBuilding& b = *game.GetBuilding(buildingRef - 1);
  // Unowned buildings must be settled here, because owner - 1 below would give side -1. Without
  // strict they may be struck wherever they stand.
  if (b.owner == 0) return !(strict && game.IsSideTerritoryAllied(side, b.col, b.row));
  const int owner = b.owner - 1;
  // Owners are stored as side + 1, so owner 3 means side 2. The treaty is tested before hostility,
  // so for a treaty partner strict alone decides and IsHostile is not asked.
  if (game.HasTreaty(owner, side)) return !strict;
  return game.IsHostile(side, owner);
}
