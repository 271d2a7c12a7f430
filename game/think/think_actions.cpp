#include "game/think/think_actions.h"

#include "game/think/think_attack.h"
#include "game/think/think_group.h"
#include "game/think/think_proc.h"

namespace {

constexpr int kCodeAttack = 11;

void RunGroupStep(NRXCGame& game, int side, int level) { NRXCThinkGroup(game, side, level).Run(); }

}  // namespace

NRXCThinkProcAction* CreateFamilyAction(NRXCGame& game, int code, int side, int troop, int level) {
  switch (code) {
    case kCodeAttack: return new NRXCThinkAttack(game, side, troop, level);
    default: return nullptr;
  }
}

void RegisterThinkActionClasses() {
  SetThinkActionFactory(&CreateFamilyAction);
  SetThinkGroupStep(&RunGroupStep);
}
