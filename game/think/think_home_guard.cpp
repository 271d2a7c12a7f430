/*
 * Keeps a troop that already holds the home-guard order close to its side's centre hex.
 * ContinueOrder only recognises the order and nothing here writes it; Execute then looks for the
 * nearest destination outside the radius that MinimumRadius leaves free.
 */
#include "game/think/think_home_guard.h"

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"

using namespace nrxc;

bool NRXCThinkHomeGuard::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  return t && NRXCThinkOrder::Read(*t).orderCode == kOrderHomeGuard;
}

int NRXCThinkHomeGuard::MinimumRadius() const {
  if (game_.RuleOption(kRuleStacking)) return 0;
  if (game_.RuleOption(kRuleProduction) && game_.RuleOption(kRuleCapitalAdjacent)) {
    const NRXCSide* s = side >= 0 && side < kSideCount ? game_.GetSide(side) : nullptr;
    // Once the limit is used up, the inner ring need not stay clear: 5 troops produced of 5 give
    // radius 1, while 4 of 5 give 2.
    const bool limitReached =
        game_.RuleOption(kRuleProductionLimit) && s && s->troopsProduced >= s->productionLimit;
    if (!limitReached) return 2;
  }
  return 1;
}

void NRXCThinkHomeGuard::Execute() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange) return;
  int col, row;
  game_.GetSideCentre(side, &col, &row);
  NRXCNearestTroopDestinationVisitor v(game_, *knownRange, side, troop, w->layer);
  v.minRadius = MinimumRadius();
  // The search is centred on the capital, not the troop, and reaches as far as the troop's move
  // points.
  v.Run(col, row, t->GetMovePoints(game_));
  if (v.best.col >= 0) MoveAndAct(v.best.col, v.best.row, 0, 0, 0);
}
