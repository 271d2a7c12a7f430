/*
 * Runs a troop's preset automatic move as a computer action while its autoMoveSet is 1.
 */
#include "game/think/think_auto_move.h"

#include "game/rules/auto_moves.h"
#include "game/rules/automatic_actions.h"
#include "game/state/game.h"

using namespace nrxc;

bool NRXCThinkAutoMove::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  return t && t->autoMoveSet == 1;
}

void NRXCThinkAutoMove::Execute() {
  if (!game_.CanTroopAct(side, troop, 0)) return;
  game_.SetCurrentTroop(side, troop);
  MarkAutomaticAction(game_);
  ExecuteAutoMove(game_, 1);
  game_.EndTroopAction();
  // Looked up afresh, because the move may have changed or removed the troop; progress then steps
  // only if it is gone or has acted.
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t || !t->IsUsed() || (t->flags & kTroopActed)) game_.ThinkProgress().StepThinkProgress();
}
