/*
 * Ties one troop to a charge of its own side through a standing order whose orderArg1 holds the
 * charge's troop index. FindTarget chooses the charge and writes that order, ContinueOrder accepts
 * it again while the charge still qualifies, and Execute reads it back to decide where to go.
 * Order code, charge test and duplicate test are virtual, so a derived class can reuse the same
 * flow for another kind of charge.
 */
#include "game/think/think_guard_carrier.h"

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/attack_choice.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_troop_queries.h"

using namespace nrxc;

namespace {

constexpr int kHighestCost = 1;
constexpr int kNearCharge = 3;

}  // namespace

int NRXCThinkGuardCarrier::OrderCode() const { return kOrderGuardCarrier; }

bool NRXCThinkGuardCarrier::IsCharge(int index) const {
  return AliveTroop(game_, side, index) && IsCarrierLeader(game_, side, index);
}

bool NRXCThinkGuardCarrier::HasEscortOfMyType(int charge, int weaponType) const {
  return HasGuardCarrierOrder(charge, weaponType);
}

bool NRXCThinkGuardCarrier::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  return o.orderCode == OrderCode() && IsCharge(o.orderArg1);
}

bool NRXCThinkGuardCarrier::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange) return false;
  int best = -1, bestCost = 0x7FFFFFFF;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (i == troop || !IsCharge(i) || HasEscortOfMyType(i, w->weaponType)) continue;
    const NRXCTroop& c = *game_.Troops().GetTroop(side, i);
    const int cost = knownRange->GetReachCost(c.col, c.row, -1);
    // A negative cost rules the charge out. The strict comparison keeps the lower index on a tie:
    // costs 5, 3, 3 choose the second charge.
    if (cost < 0 || cost >= bestCost) continue;
    best = i;
    bestCost = cost;
  }
  if (best < 0) return false;
  NRXCThinkOrder::Write(*t, OrderCode(), 0, 0, best, 0, 0);
  return true;
}

void NRXCThinkGuardCarrier::Execute() {
  // An attack takes precedence; once one is chosen, the escort move is skipped for this run.
  if (AttackIfChosen(game_, *this)) return;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t || !knownRange) return;
  const NRXCTroop* charge = AliveTroop(game_, side, NRXCThinkOrder::Read(*t).orderArg1);
  if (!charge) return;
  if (!(charge->flags & kTroopActed)) {
    // Waits for its charge to move first; a later row tries again.
    done = 1;
    return;
  }
  NRXCExtremeCostHexVisitor far(game_, *knownRange, kHighestCost);
  far.Run(charge->col, charge->row, kNearCharge);
  // Without a hex found within 3 of the charge, the move aims at the charge's own hex instead.
  if (far.best.col >= 0)
    MoveAndAct(far.best.col, far.best.row, 0, 0, 0);
  else
    MoveAndAct(charge->col, charge->row, 0, 0, 0);
}
