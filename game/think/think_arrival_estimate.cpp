/*
 * Estimates the turns and cost for a troop to reach a building, on its own or with a carrier
 * already ordered to fetch it. The constructor computes the fuel ranges of the troop and of that
 * carrier once, and Estimate reads them for each building asked about, so an object serves many
 * buildings but only while both troops stay put. The walk is worked out first, and a rendezvous
 * plan replaces it only when it is faster.
 */
#include "game/think/think_arrival_estimate.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_order.h"
#include "game/think/think_rendezvous.h"

using namespace nrxc;

namespace {

constexpr int kPickUpOrder = 5;

}  // namespace

std::unique_ptr<NRXCMoveRange> MakeThinkFuelRange(NRXCGame& game, int side, int troop, int col, int row, bool marks,
                                                  bool safe, bool knownArea, bool avoidMines) {
  auto r = std::make_unique<NRXCMoveRange>(game, side, troop);
  r->col = col;
  r->row = row;
  // The range is bounded by the whole fuel rather than one turn's movement, so costs can span
  // several turns; ThinkTurnsFor converts them.
  r->movePoints = game.Troops().GetTroop(side, troop)->fuel;
  r->useMarks = marks;
  r->safe = safe;
  r->knownAreaOnly = knownArea;
  r->avoidMines = avoidMines;
  r->Compute();
  r->MarkDestinations(false);
  return r;
}

int ThinkTurnsFor(const NRXCGame& game, int side, int troop, int cost) {
  const NRXCTroop* t = game.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  const int move = w && t->pack < kWeaponPackCount ? w->packs[t->pack].movePoints : 0;
  if (move <= 0) return -1;
  // Rounds up, since a started turn counts in full: cost 7 at 3 points a turn gives (7 + 2) / 3 =
  // 3 turns. Cost 0 gives 0.
  return (cost + move - 1) / move;
}

int FindPickUpCarrierFor(const NRXCGame& game, int side, int troop) {
  const NRXCTroop* cargo = game.Troops().GetTroop(side, troop);
  if (!cargo) return 0;
  for (int i = 0; i < game.Troops().GetTroopCount(side); ++i) {
    if (i == troop) continue;
    const NRXCTroop* c = game.Troops().GetTroop(side, i);
    if (!c->IsOnMap()) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(*c);
    if (o.orderCode != kPickUpOrder || o.orderArg1 != troop) continue;
    const NRXCWeapon* w = game.Master().WeaponById(cargo->weaponId);
    // Cargo already aboard is tested first, because a carrier filled by this very troop may have
    // no room left for it.
    if (c->HoldsInCargo(game, side, troop, side, 0) ||
        (w && c->HasRoomFor(game, w->carryClass, cargo->LivingUnits(), side)))
      return i + 1;
  }
  return 0;
}

NRXCThinkArrivalEstimate::NRXCThinkArrivalEstimate(NRXCGame& game, int s, int t) : side(s), troop(t), game_(game) {
  const NRXCTroop* tr = game_.Troops().GetTroop(side, troop);
  troopRange = MakeThinkFuelRange(game_, side, troop, tr->col, tr->row, true, false, true, true);
  carrier = FindPickUpCarrierFor(game_, side, troop);
  if (carrier > 0) {
    const NRXCTroop* c = game_.Troops().GetTroop(side, carrier - 1);
    carrierRange = MakeThinkFuelRange(game_, side, carrier - 1, c->col, c->row, true, true, true, true);
  }
}

NRXCThinkArrivalEstimate::~NRXCThinkArrivalEstimate() = default;

bool NRXCThinkArrivalEstimate::Estimate(int building, int* turns, int* cost) {
  *turns = -1;
  *cost = -1;
  if (building < 0 || building >= game_.GetBuildingCount()) return false;
  const NRXCBuilding& b = *game_.GetBuilding(building);
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  int d = troopRange->GetReachCost(b.col, b.row, -1);
  // A troop that cannot move counts as unable to get there alone.
  const int own = d >= 0 ? ThinkTurnsFor(game_, side, troop, d) : -1;
  if (own < 0) d = -1;
  // Out of its own reach and not carried, a troop still arrives by the
  // carrier coming for it (the carrier is sent for troops far from their
  // buildings); only with no carrier coming is there no estimate.
  if (d < 0 && !(t->flags & kTroopCarried) && carrier == 0) return false;
  if (d >= 0) {
    *turns = own;
    *cost = d;
  }
  // With the walk done in one turn or less, a ride cannot gain anything worth planning for.
  if (carrier == 0 || (d >= 0 && own <= 1)) return d >= 0 || carrier > 0;
  NRXCThinkRendezvous plan(game_, side, carrier - 1, side, troop, building, carrierRange.get(), troopRange.get());
  plan.Compute();
  // A tie goes to the walk: against 3 turns alone, a ride of 2 is reported but a ride of 3 is not.
  if (plan.turns != -1 && (d < 0 || plan.turns < own)) {
    *turns = plan.turns;
    *cost = plan.cost;
    return true;
  }
  return d >= 0;
}
