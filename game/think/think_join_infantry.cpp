/*
 * Makes a troop the escort of one infantry troop of its side, whose index is kept in orderArg1 of
 * the escort order. FindTarget chooses the cheapest infantry to reach that has no escort of this
 * weapon type yet, and ContinueOrder drops the tie when the infantry is lost or goes off to
 * resupply or refit. Execute tries an attack first, then guarding a threatened building, then
 * boarding the infantry's carrier, and only then follows on the map.
 */
#include "game/think/think_join_infantry.h"

#include <algorithm>

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/attack_choice.h"
#include "game/think/think_area_map.h"
#include "game/think/think_guard_step.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_troop_queries.h"

using namespace nrxc;

namespace {

constexpr int kHeldStrength = 20;

bool IsBusyElsewhere(const NRXCTroop& t) {
  const int code = NRXCThinkOrder::Read(t).orderCode;
  return code == kOrderResupplyAtBuilding || code == kOrderRefitAtBuilding;
}

}  // namespace

bool NRXCThinkJoinInfantry::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderCode != kOrderEscortInfantry) return false;
  const NRXCTroop* inf = AliveTroop(game_, side, o.orderArg1);
  const NRXCWeapon* w = inf ? game_.Master().WeaponById(inf->weaponId) : nullptr;
  return w && w->weaponType == kInfantryType && !IsBusyElsewhere(*inf);
}

bool NRXCThinkJoinInfantry::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange) return false;
  // The search stops at three turns of movement or the fuel left, whichever is less. With 20 fuel
  // and 6 move points the limit is 18; as the comparison below is strict, cost 17 passes and 18
  // does not.
  const int limit = std::min<int>(t->fuel, 3 * t->GetMovePoints(game_));
  int best = -1, bestCost = limit;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (i == troop) continue;
    const NRXCTroop* inf = AliveTroop(game_, side, i);
    const NRXCWeapon* iw = inf ? game_.Master().WeaponById(inf->weaponId) : nullptr;
    if (!iw || iw->weaponType != kInfantryType || !iw->HasAttribute(kWeaponCaptures) || IsBusyElsewhere(*inf)) continue;
    if (FindJoinInfantryOrder(i, w->weaponType) != 0) continue;
    const int c = knownRange->GetReachCost(inf->col, inf->row, -1);
    if (c < 0 || c >= bestCost) continue;
    // Infantry riding in this very troop cannot be its charge.
    if (IsCarriedByTroop(game_, side, troop, side, i)) continue;
    best = i;
    bestCost = c;
  }
  if (best < 0) return false;
  NRXCThinkOrder::Write(*t, kOrderEscortInfantry, 0, 0, best, 0, 0);
  return true;
}

void NRXCThinkJoinInfantry::Execute() {
  if (AttackIfChosen(game_, *this)) return;
  if (NRXCThinkGuardStep(game_, side, troop, knownRange).Run()) return;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange) return;
  const int infIndex = NRXCThinkOrder::Read(*t).orderArg1;
  const NRXCTroop* inf = AliveTroop(game_, side, infIndex);
  if (!inf) return;
  // Carried infantry is followed by boarding the same carrier, if it has room for this troop and
  // its hex is a valid destination. Otherwise the normal steps below apply. carrierIndex is stored
  // as index + 1.
  if (inf->flags & kTroopCarried) {
    const int carrier = inf->carrierIndex - 1;
    const NRXCTroop* c = AliveTroop(game_, side, carrier);
    if (c && c->CanTakeAboard(game_, side, troop, side, carrier, c->col, c->row, 1) &&
        knownRange->IsDestination(c->col, c->row)) {
      MoveAndAct(c->col, c->row, think_mode::kLoad, side, carrier);
      return;
    }
  }
  if (!(inf->flags & kTroopActed)) {
    // The infantry's own move takes its escorts along.
    done = 1;
    return;
  }
  const NRXCThinkOrder io = NRXCThinkOrder::Read(*inf);
  int tc = inf->col, tr = inf->row;
  // Infantry under a garrison order is met at its building rather than at its present hex.
  // orderArg1 is the building number + 1, hence the range check and the - 1.
  if (io.orderCode == kOrderGarrison && io.orderArg1 > 0 && io.orderArg1 <= game_.GetBuildingCount()) {
    const NRXCBuilding& b = *game_.GetBuilding(io.orderArg1 - 1);
    tc = b.col;
    tr = b.row;
  }
  if (io.orderCode != kOrderGarrison) {
    const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
    if (map) {
      const int g = WeaponTypeGroup(*w);
      const int own = map->GroupStrengthAt(kRelationOwn, tc, tr, g);
      const int enemy = map->LayerStrengthAt(kRelationHostile, tc, tr, g);
      // The escort stays where it is when its own side already holds the area firmly: a strength
      // of at least 20 and twice the enemy's. Own 30 against 15 stays, against 16 it moves on.
      // Garrison escorts skip this test.
      if (own >= kHeldStrength && own >= 2 * enemy) return;
    }
  }
  const int mp = t->GetMovePoints(game_);
  // A troop inside a building and closer to the goal than its move points looks for the nearest
  // hex it can actually end on. If none is found, the goal itself is kept.
  if ((t->flags & kTroopInBuilding) && HexDistance({t->col, t->row}, {tc, tr}) < mp) {
    NRXCNearestTroopDestinationVisitor near(game_, *knownRange, side, troop, w->layer);
    near.Run(tc, tr, mp);
    if (near.best.col >= 0) {
      tc = near.best.col;
      tr = near.best.row;
    }
  }
  MoveAndAct(tc, tr, think_mode::kMove, 0, 0);
}
