// Fixed values of the computer player: action codes of the think table,
// order codes of the troop order record, families and the area map's sizes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace nrxc {

// Action codes 1-54 of the think table; 36 makes no object.
inline constexpr int kThinkActionFirst = 1;
inline constexpr int kThinkActionLast = 54;
inline constexpr int kThinkActionNone = 36;
inline constexpr int kThinkActionHomeGuard = 49;

// What the think table's walk keeps of the troops' last plain and known
// floods, at most, to flood again only where they changed.
inline constexpr size_t kThinkFloodRecordBytes = size_t{32} << 20;

// The missile-target visitor's mode that lists every struck building or
// pillbox the missile reaches (bombing rule), not just the nearest hex it
// could land on; troop launchers and missile sites both choose from it.
inline constexpr int kMissileTargetsListed = 1;

// Order codes kept in a troop's order record (0 = none).
enum NRXCThinkOrderCode : uint8_t {
  kOrderNone = 0,
  kOrderAreaObjective = 1,
  kOrderBuildingObjective = 2,
  kOrderGarrison = 3,
  kOrderRideCarrier = 4,
  kOrderPickUpInfantry = 5,
  kOrderEscortInfantry = 6,
  kOrderAttackArea = 7,
  kOrderResupplyAtBuilding = 8,
  kOrderDefendOwnBuilding = 10,
  kOrderAirRaidBuilding = 11,
  kOrderHoldBuilding = 12,
  kOrderMoveToHex = 13,
  kOrderGuardCarrier = 14,
  kOrderEscortAircraft = 15,
  kOrderFollowLeader = 16,
  kOrderGoToFriendlyBuilding = 17,
  kOrderRefitAtBuilding = 18,
  kOrderSensorPost = 19,
  kOrderTransformPost = 20,
  kOrderBuildBridge = 21,
  kOrderDeliverCargo = 22,
  kOrderBoardTransport = 23,
  kOrderJamming = 24,
  kOrderSupplyTroop = 25,
  kOrderAirDrop = 26,
  kOrderDestroyTarget = 27,
  kOrderRepairBuilding = 28,
  kOrderBuildRoad = 29,
  kOrderResupplyFromTroop = 30,
  kOrderSweepMineField = 31,
  kOrderCargoDelivered = 32,
  kOrderApproachEnemyBuilding = 33,
  kOrderHomeGuard = 34,
  kOrderRegionPickUp = 35,
};

// Families of action classes.
enum NRXCThinkFamily : uint8_t {
  kFamilyNone = 0,
  kFamilyStrategic,
  kFamilyMovement,
  kFamilyBuilding,
  kFamilyAttack,
  kFamilyEscort,
  kFamilyTransport,
  kFamilyEngineering,
  kFamilySupply,
  kFamilyTurn,
};

// Area map: blocks of 8 × 8 hexes, at most 32 × 32 of them.
inline constexpr int kBlockSize = 8;
inline constexpr int kBlockGridMax = 32;
inline constexpr int kAreaLayers = 6;
inline constexpr int kAreaGroups = 6;
inline constexpr int kAreaRelations = 3;  // own, own and allied, hostile
inline constexpr int kRelationOwn = 0;
inline constexpr int kRelationOwnAllied = 1;
inline constexpr int kRelationHostile = 2;
inline constexpr int kCentreOutside = 100;

// Walker result lists start with ten entries and grow by ten.
inline constexpr int kWalkerCapacity = 10;
inline constexpr int kWalkerGrowth = 10;
// The block reach scan's troop type meaning "no nearby check".
inline constexpr int kNoNearbyCheck = 57;

// Layers: the three air layers come first, the two sea layers from 4.
inline constexpr int kLastAirLayer = 2;
inline constexpr int kFirstSeaLayer = 4;
// A move cost that no hex reaches, and the ring that stands for "far".
inline constexpr int kNoCost = 10000;
inline constexpr int kFarRing = 100;
// Weapon types the computer player looks for.
inline constexpr int kInfantryType = 37;
inline constexpr int kLandingShipType = 50;
// Land levels of the area map: the side's own land, land not hostile to it.
inline constexpr int kLevelOwnLand = 1;
inline constexpr int kLevelNotHostileLand = 2;

}  // namespace nrxc

// Modes of a move with an action at its end (MoveAndAct): where the troop
// goes and the command it gives there.
namespace think_mode {
inline constexpr int kMove = 0;
inline constexpr int kMoveNear = 1;
inline constexpr int kCapture = 2;
inline constexpr int kLoad = 3;
inline constexpr int kStore = 4;
inline constexpr int kAirRaid = 5;  // destroys, as kDestroy
inline constexpr int kArmsExchange = 6;
inline constexpr int kTransform = 7;
inline constexpr int kBridge = 8;
inline constexpr int kJam = 9;
inline constexpr int kDestroy = 10;
inline constexpr int kRepair = 11;
inline constexpr int kRoad = 12;
inline constexpr int kMerge = 13;
inline constexpr int kClearMines = 14;
inline constexpr int kSweepMines = 15;
inline constexpr int kMineField = 16;
inline constexpr int kResupply = 17;
inline constexpr int kDeliver = 18;
}  // namespace think_mode
