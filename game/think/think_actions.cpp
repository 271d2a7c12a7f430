#include "game/think/think_actions.h"

#include "game/think/think_attack.h"
#include "game/think/think_board_transport.h"
#include "game/think/think_bomb_bridge.h"
#include "game/think/think_build_bridge.h"
#include "game/think/think_build_road.h"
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

namespace {

constexpr int kCodeGarrison = 3;
constexpr int kCodeAttack = 11;
constexpr int kCodeCapture = 25;

void RunGroupStep(NRXCGame& game, int side, int level) { NRXCThinkGroup(game, side, level).Run(); }

void MoveFollowers(NRXCGame& game, int side, int troop, int, int targetCol, int targetRow, int endCol, int endRow) {
  NRXCThinkFollowerMove(game, side, troop, targetCol, targetRow, endCol, endRow).Run();
}

}  // namespace

NRXCThinkProcAction* CreateFamilyAction(NRXCGame& game, int code, int side, int troop, int level) {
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
    case 51: return new NRXCThinkRegionPickUp(game, side, troop, level, 0x04);
    case 52: return new NRXCThinkRegionPickUp(game, side, troop, level, 0x08);
    case 53: return new NRXCThinkRegionPickUp(game, side, troop, level, 0x10);
    default: return nullptr;
  }
}

void RegisterThinkActionClasses() {
  SetThinkActionFactory(&CreateFamilyAction);
  SetThinkGroupStep(&RunGroupStep);
  SetThinkFollowerHook(&MoveFollowers);
}
