/*
 * Turns numeric action codes into heap-allocated action objects and holds two small adapters that
 * run a group step and a follower move. Nothing here calls these functions directly:
 * RegisterThinkActionClasses hands their addresses to three setters, and control comes back
 * through those pointers. The factory keeps no state, so the code alone decides the class and the
 * other arguments pass straight to its constructor. Both adapters build a temporary, run it and
 * drop it, so whatever must last has to live outside them.
 */
#include "game/think/think_actions.h"

#include "game/think/think_advance.h"
#include "game/think/think_approach_enemy_building.h"
#include "game/think/think_attack_area.h"
#include "game/think/think_building_objective.h"
#include "game/think/think_defend_own_building.h"
#include "game/think/think_strategic_target.h"
#include "game/think/think_attack.h"
#include "game/think/think_board_transport.h"
#include "game/think/think_bomb_bridge.h"
#include "game/think/think_build_bridge.h"
#include "game/think/think_build_road.h"
#include "game/think/think_auto_move.h"
#include "game/think/think_civilian_evacuate.h"
#include "game/think/think_civilian_wander.h"
#include "game/think/think_escort_loaded_aircraft.h"
#include "game/think/think_follow_leader.h"
#include "game/think/think_guard_carrier.h"
#include "game/think/think_join_infantry.h"
#include "game/think/think_go_to_friendly_building.h"
#include "game/think/think_go_to_ordered_hex.h"
#include "game/think/think_leave_building.h"
#include "game/think/think_move_to_hex.h"
#include "game/think/think_capture_building.h"
#include "game/think/think_clear_mines_here.h"
#include "game/think/think_destroy_nearby.h"
#include "game/think/think_destroy_target.h"
#include "game/think/think_garrison.h"
#include "game/think/think_group.h"
#include "game/think/think_merge.h"
#include "game/think/think_pick_up_infantry.h"
#include "game/think/think_proc.h"
#include "game/think/think_proc_action.h"
#include "game/think/think_refit_at_building.h"
#include "game/think/think_region_pick_up.h"
#include "game/think/think_repair_building.h"
#include "game/think/think_resupply.h"
#include "game/think/think_supply_neighbours.h"
#include "game/think/think_sweep_mine_field.h"
#include "game/think/think_transform.h"
#include "game/think/think_transform_at_post.h"
#include "game/think/think_transport_deliver.h"
#include "game/think/think_transport_ferry.h"
#include "game/think/think_transport_return.h"
#include "game/think/think_seek_building.h"

namespace {

// The factory mixes these three names with plain numbers in one switch, so a changed value must
// not equal another case there or the switch no longer compiles.
constexpr int kCodeGarrison = 3;
constexpr int kCodeAttack = 11;
constexpr int kCodeCapture = 25;

// The group object lives only for this call; none of its members survive to the next step.
void RunGroupStep(NRXCGame& game, int side, int level) { NRXCThinkGroup(game, side, level).Run(); }

// The unnamed int after troop is accepted to fit the hook's signature and is dropped. The four
// coordinates are plain ints, so swapping the target pair with the end pair would compile
// unnoticed.
void MoveFollowers(NRXCGame& game, int side, int troop, int, int targetCol, int targetRow, int endCol, int endRow) {
  NRXCThinkFollowerMove(game, side, troop, targetCol, targetRow, endCol, endRow).Run();
}

}  // namespace

// The object comes from a plain new, so whoever receives the pointer has to delete it. Two calls
// with the same arguments give two separate objects.
NRXCThinkProcAction* CreateFamilyAction(NRXCGame& game, int code, int side, int troop, int level) {
  // Case order has no effect on the result. The codes have gaps: 12, 31, 36, 39, 42, 45 and 49
  // have no case and reach the default.
  switch (code) {
    case kCodeGarrison: return new NRXCThinkGarrison(game, side, troop, level);
    case kCodeAttack: return new NRXCThinkAttack(game, side, troop, level);
    case kCodeCapture: return new NRXCThinkCaptureBuilding(game, side, troop, level);
    case 4: return new NRXCThinkPickUpInfantry(game, side, troop, level);
    case 5: return new NRXCThinkPickUpInfantryOrder(game, side, troop, level);
    case 26: return new NRXCThinkBuildBridge(game, side, troop, level);
    case 27: return new NRXCThinkTransportDeliver(game, side, troop, level);
    case 28: return new NRXCThinkBoardTransport(game, side, troop, level);
    case 29: return new NRXCThinkTransportFerry(game, side, troop, level);
    case 30: return new NRXCThinkTransportReturn(game, side, troop, level);
    case 8: return new NRXCThinkResupply(game, side, troop, level);
    case 22: return new NRXCThinkRefitAtBuilding(game, side, troop, level);
    case 23: return new NRXCThinkTransformAtPost(game, side, troop, level);
    case 24: return new NRXCThinkTransform(game, side, troop, level);
    case 32: return new NRXCThinkSupplyNeighbours(game, side, troop, level);
    case 33: return new NRXCThinkDestroyTarget(game, side, troop, level);
    case 34: return new NRXCThinkRepairBuilding(game, side, troop, level);
    case 35: return new NRXCThinkBuildRoad(game, side, troop, level);
    case 37: return new NRXCThinkMergeFar(game, side, troop, level);
    case 38: return new NRXCThinkMergeNear(game, side, troop, level);
    case 40: return new NRXCThinkClearMinesHere(game, side, troop, level);
    case 41: return new NRXCThinkSweepMineField(game, side, troop, level);
    case 46: return new NRXCThinkDestroyNearby(game, side, troop, level);
    case 47: return new NRXCThinkBombBridge(game, side, troop, level);
    // Three codes share one class and differ in the last argument, a single bit equal to 1 <<
    // (code - 49): code 52 gives 1 << 3, which is 0x08.
    case 51: return new NRXCThinkRegionPickUp(game, side, troop, level, 0x04);
    case 52: return new NRXCThinkRegionPickUp(game, side, troop, level, 0x08);
    case 53: return new NRXCThinkRegionPickUp(game, side, troop, level, 0x10);
    case 1: return new NRXCThinkStrategicTarget(game, side, troop, level);
    case 2: return new NRXCThinkSeekBuilding(game, side, troop, level);
    case 6: return new NRXCThinkJoinInfantry(game, side, troop, level);
    case 7: return new NRXCThinkAttackArea(game, side, troop, level);
    case 9: return new NRXCThinkAutoMove(game, side, troop, level);
    case 10: return new NRXCThinkDefendOwnBuilding(game, side, troop, level);
    case 13: return new NRXCThinkBuildingObjective(game, side, troop, level);
    case 14: return new NRXCThinkAdvance(game, side, troop, level);
    case 15: return new NRXCThinkMoveToHex(game, side, troop, level);
    case 16: return new NRXCThinkGuardCarrier(game, side, troop, level);
    case 17: return new NRXCThinkEscortLoadedAircraft(game, side, troop, level);
    case 18: return new NRXCThinkFollowFighter(game, side, troop, level);
    case 19: return new NRXCThinkFollowTank(game, side, troop, level);
    case 20: return new NRXCThinkFollowWarship(game, side, troop, level);
    case 21: return new NRXCThinkGoToFriendlyBuilding(game, side, troop, level);
    case 43: return new NRXCThinkCivilianEvacuate(game, side, troop, level);
    case 44: return new NRXCThinkCivilianWander(game, side, troop, level);
    case 48: return new NRXCThinkApproachEnemyBuilding(game, side, troop, level);
    case 50: return new NRXCThinkLeaveBuilding(game, side, troop, level);
    case 54: return new NRXCThinkGoToOrderedHex(game, side, troop, level);
    // An unlisted code is not treated as an error here, so the result has to be tested for null
    // before it is used.
    default: return nullptr;
  }
}

// RunGroupStep and MoveFollowers have internal linkage, so other code can reach them only through
// the pointers handed over here. Changing the parameters of one of the three functions also means
// changing the pointer type its setter takes.
void RegisterThinkActionClasses() {
  SetThinkActionFactory(&CreateFamilyAction);
  SetThinkGroupStep(&RunGroupStep);
  SetThinkFollowerHook(&MoveFollowers);
}
