#include "game/think/think_actions.h"

#include "game/think/think_air_raid_building.h"
#include "game/think/think_attack.h"
#include "game/think/think_capture_building.h"
#include "game/think/think_garrison.h"
#include "game/think/think_ground_strike.h"
#include "game/think/think_group.h"
#include "game/think/think_indirect_fire.h"
#include "game/think/think_jamming.h"
#include "game/think/think_launch_missile.h"
#include "game/think/think_proc.h"
#include "game/think/think_proc_action.h"

namespace {

constexpr int kCodeGarrison = 3;
constexpr int kCodeAttack = 11;
constexpr int kCodeAirRaidBuilding = 12;
constexpr int kCodeCapture = 25;
constexpr int kCodeJamming = 31;
constexpr int kCodeLaunchMissile = 39;
constexpr int kCodeIndirectFire = 42;
constexpr int kCodeGroundStrike = 45;

void RunGroupStep(NRXCGame& game, int side, int level) { NRXCThinkGroup(game, side, level).Run(); }

void MoveFollowers(NRXCGame& game, int side, int troop, int, int targetCol, int targetRow, int endCol, int endRow) {
  NRXCThinkFollowerMove(game, side, troop, targetCol, targetRow, endCol, endRow).Run();
}

}  // namespace

NRXCThinkProcAction* CreateFamilyAction(NRXCGame& game, int code, int side, int troop, int level) {
  switch (code) {
    case kCodeGarrison: return new NRXCThinkGarrison(game, side, troop, level);
    case kCodeAttack: return new NRXCThinkAttack(game, side, troop, level);
    case kCodeAirRaidBuilding: return new NRXCThinkAirRaidBuilding(game, side, troop, level);
    case kCodeCapture: return new NRXCThinkCaptureBuilding(game, side, troop, level);
    case kCodeJamming: return new NRXCThinkJamming(game, side, troop, level);
    case kCodeLaunchMissile: return new NRXCThinkLaunchMissile(game, side, troop, level);
    case kCodeIndirectFire: return new NRXCThinkIndirectFire(game, side, troop, level);
    case kCodeGroundStrike: return new NRXCThinkGroundStrike(game, side, troop, level);
    default: return nullptr;
  }
}

void RegisterThinkActionClasses() {
  SetThinkActionFactory(&CreateFamilyAction);
  SetThinkGroupStep(&RunGroupStep);
  SetThinkFollowerHook(&MoveFollowers);
}
