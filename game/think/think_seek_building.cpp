/*
 * Picks a building for a capture-capable troop and brings it there by itself or aboard an own
 * carrier. FindTarget writes a garrison order or a ride order. ContinueOrder may turn the first
 * into the second through SwitchToCarrier, and Execute turns the second back into the first once
 * the troop can leave its carrier. In both orders the building is held as index plus one, with 0
 * for none; the ride order keeps it in the third argument.
 */
#include "game/think/think_seek_building.h"

#include <algorithm>
#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/action_codes.h"
#include "game/think/block_scans.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_destinations.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_rendezvous.h"
#include "game/think/think_troop_queries.h"

using namespace nrxc;

namespace {

constexpr int kNoMoveTurns = 999;
constexpr int kOwnershipMin = 1;
constexpr int kOwnershipMax = 14;
constexpr int kCarrierLayerLow = 2;
constexpr int kCarrierLayerHigh = 3;

// A carrier and its own range over its fuel.
struct CarrierPlan {
  int index = -1;
  std::unique_ptr<NRXCMoveRange> range;
};

}  // namespace

bool NRXCThinkSeekBuilding::Eligible() const {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  return w && t->fuel > 0 && w->HasAttribute(kWeaponCaptures);
}

int NRXCThinkSeekBuilding::Turns(int who, int cost) const {
  if (cost < 0) return -1;
  const int turns = ThinkTurnsFor(game_, side, who, cost);
  // A route exists but the troop has no moves for it. The large number makes it lose to a usual
  // turn count without passing for unreachable, which is -1.
  return turns < 0 ? kNoMoveTurns : turns;
}

// The asking troop is counted too, so a garrison order to its own post also ends in ContinueOrder;
// FindTarget is what writes that order anew. Troops off the map or in production do not hold a
// post.
bool NRXCThinkSeekBuilding::HasPostAt(int buildingRef) const {
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop* t = game_.Troops().GetTroop(side, i);
    if (t && t->IsOnMap() && !(t->flags & kTroopInProduction) && t->thinkLink == buildingRef) return true;
  }
  return false;
}

// Each early return leaves the garrison order as it was. The carrier must stand where the troop
// can board it with this turn's move, and it must be able to move itself.
void NRXCThinkSeekBuilding::SwitchToCarrier(int buildingRef) {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const int pick = FindPickUpCarrierFor(game_, side, troop);
  if (pick <= 0 || !knownRange || buildingRef <= 0 || buildingRef > game_.GetBuildingCount()) return;
  const int carrier = pick - 1;
  const NRXCTroop* c = AliveTroop(game_, side, carrier);
  if (!c || !knownRange->IsDestination(c->col, c->row)) return;
  const int reach = knownRange->GetReachCost(c->col, c->row, -1);
  if (reach < 0 || reach > t->GetMovePoints(game_)) return;
  if (!c->CanTakeAboard(game_, side, troop, side, carrier, c->col, c->row, 1) || c->GetMovePoints(game_) <= 0) return;
  const NRXCBuilding& b = *game_.GetBuilding(buildingRef - 1);
  auto carrierRange = MakeThinkFuelRange(game_, side, carrier, c->col, c->row, true, false, false, false);
  const int own = Turns(troop, knownRange->GetReachCost(b.col, b.row, -1));
  const int by = Turns(carrier, carrierRange->GetReachCost(b.col, b.row, -1));
  // The carrier has to be strictly faster, or the only way there. Own 4 turns against 4 keeps the
  // order, while own -1 against 6 changes to riding.
  if (by >= 0 && (own < 0 || by < own)) NRXCThinkOrder::Write(*t, kOrderRideCarrier, c->col, c->row, carrier, 0, buildingRef);
}

bool NRXCThinkSeekBuilding::ContinueOrder() {
  if (!Eligible()) return false;
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderCode == kOrderGarrison) {
    if (o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount() || HasPostAt(o.orderArg1)) return false;
    NRXCThinkArrivalEstimate estimate(game_, side, troop);
    int turns, cost;
    if (!estimate.Estimate(o.orderArg1 - 1, &turns, &cost)) return false;
    if (!ArrivesBeforeOthers(game_, *this, o.orderArg1, turns, cost)) return false;
    const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
    if (b.owner != 0 && game_.IsAllied(side, b.owner - 1)) return false;
    // The change to a carrier comes after the target has passed its tests, so no ride is ordered
    // to a building already given up. Either order leads to the same building, so the result is
    // true in both cases.
    SwitchToCarrier(o.orderArg1);
    return true;
  }
  if (o.orderCode == kOrderRideCarrier) {
    // Once the troop is aboard, the ride lasts until the building becomes own or allied. Before
    // that, the question is only whether the carrier is alive and still has room for the troop.
    if (IsCarriedByTroop(game_, side, troop, side, o.orderArg1)) {
      if (o.orderArg3 == 0 || o.orderArg3 > game_.GetBuildingCount()) return false;
      const NRXCBuilding& b = *game_.GetBuilding(o.orderArg3 - 1);
      return b.owner == 0 || !game_.IsAllied(side, b.owner - 1);
    }
    const NRXCTroop* c = AliveTroop(game_, side, o.orderArg1);
    const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
    return c && w && c->CanLoad(game_, side, t->weaponId) && c->HasRoomFor(game_, w->carryClass, t->LivingUnits(), side);
  }
  return false;
}

bool NRXCThinkSeekBuilding::FindTarget() {
  if (!Eligible() || !knownRange) return false;
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  // A post goes before any search and is ordered without a test of reach or owner.
  if (t->thinkLink != 0 && t->thinkLink <= game_.GetBuildingCount()) {
    const NRXCBuilding& post = *game_.GetBuilding(t->thinkLink - 1);
    NRXCThinkOrder::Write(*t, kOrderGarrison, post.col, post.row, t->thinkLink, 0, 0);
    return true;
  }
  // The carrier coming for the troop, or the one it rides in the air or on
  // the ground.
  CarrierPlan carrier;
  int candidate = FindPickUpCarrierFor(game_, side, troop) - 1;
  if (candidate < 0 && (t->flags & kTroopCarried)) {
    // A carrierTable of 0 stands for the own side, other values are the side plus one. A carrier
    // of another side gets no weapon here and so is not considered.
    const int ct = t->carrierTable ? t->carrierTable - 1 : side;
    const NRXCWeapon* cw = ct == side ? TroopWeapon(game_, side, t->carrierIndex - 1) : nullptr;
    if (cw && (cw->layer == kCarrierLayerLow || cw->layer == kCarrierLayerHigh)) candidate = t->carrierIndex - 1;
  }
  if (const NRXCTroop* c = candidate >= 0 ? AliveTroop(game_, side, candidate) : nullptr) {
    const int reach = knownRange->GetReachCost(c->col, c->row, -1);
    if (knownRange->IsDestination(c->col, c->row) && reach >= 0 && reach <= t->GetMovePoints(game_) &&
        c->CanTakeAboard(game_, side, troop, side, candidate, c->col, c->row, 1)) {
      carrier.index = candidate;
      // Index and range are set together, so an empty range tells carrierTurns that there is no
      // carrier to ride.
      carrier.range = MakeThinkFuelRange(game_, side, candidate, c->col, c->row, true, false, false, false);
    }
  }
  auto write = [&](int ref, bool byCarrier) {
    const NRXCBuilding& b = *game_.GetBuilding(ref - 1);
    if (byCarrier) {
      const NRXCTroop& c = *game_.Troops().GetTroop(side, carrier.index);
      // The hex of a ride order is the carrier's, because the troop has to go there first. The
      // building travels along in the last argument.
      NRXCThinkOrder::Write(*t, kOrderRideCarrier, c.col, c.row, carrier.index, 0, ref);
    } else {
      NRXCThinkOrder::Write(*t, kOrderGarrison, b.col, b.row, ref, 0, 0);
    }
  };
  auto carrierTurns = [&](const NRXCBuilding& b, int* cost) {
    *cost = carrier.range ? carrier.range->GetReachCost(b.col, b.row, -1) : -1;
    return carrier.range ? Turns(carrier.index, *cost) : -1;
  };
  bool written = false;
  NRXCBuildingValueScan values(game_, side, troop, t->fuel / 3, knownRange);
  values.RunFromTroop();
  for (const NRXCHexVisitResult& r : values.Items()) {
    const int ref = r.value2;
    if (IsBuildingClaimed(ref) || !MayStrikeBuildingHex(game_, ref, side, delegated)) continue;
    const NRXCBuilding& b = *game_.GetBuilding(ref - 1);
    const int alone = Turns(troop, knownRange->GetReachCost(b.col, b.row, -1));
    int carrierCost;
    const int byCarrier = carrierTurns(b, &carrierCost);
    // The loop does not stop at a hit: each accepted building overwrites the order before it, so
    // the last accepted one in the scan's list is kept.
    write(ref, byCarrier >= 0 && (alone < 0 || byCarrier < alone));
    written = true;
  }
  if (written) return true;
  // The wider search over map blocks runs only when the scan around the troop gave no order.
  const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
  if (!map) return false;
  int bc, br;
  NRXCThinkAreaMap::HexToBlock(t->col, t->row, &bc, &br);
  NRXCBlockOwnershipScan blocks(game_, *map, kOwnershipMin, kOwnershipMax);
  blocks.Run(bc, br, 0, kFarRing);
  struct Entry {
    int ref;
    int value;
    bool byCarrier;
  };
  // Blocks are taken in the order of the scan, and the first one with an acceptable building ends
  // the search, even if a later block has a quicker one.
  for (const NRXCBlockHit& block : blocks.hits.Items()) {
    NRXCBlockBuildingScan buildings(game_, side);
    buildings.acceptUnowned = 1;
    buildings.acceptOther = 1;
    buildings.Run(block.col(), block.row());
    std::vector<Entry> entries;
    for (const NRXCBlockHit& hit : buildings.hits.Items()) {
      const NRXCBuilding& b = *game_.GetBuilding(hit.id - 1);
      int cost = knownRange->GetReachCost(b.col, b.row, -1);
      int f = Turns(troop, cost);
      bool byCarrier = false;
      int carrierCost;
      const int e = carrierTurns(b, &carrierCost);
      // As in SwitchToCarrier, a tie goes to the troop's own way.
      if (e >= 0 && (f < 0 || e < f)) {
        byCarrier = true;
        f = e;
        cost = carrierCost;
      }
      // Turns weigh more than cost while costs stay below 1000: 2 turns at cost 15 give 2015 and
      // go before 3 turns at cost 4 with 3004. Less than one turn is marked -1.
      entries.push_back({hit.id, f < 1 ? -1 : cost + 1000 * f, byCarrier});
    }
    // Entries marked -1 sort to the front and are skipped below. The stable sort keeps equal
    // values in the order of the scan.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
    for (const Entry& e : entries) {
      if (e.value == -1 || IsBuildingClaimed(e.ref) || !MayStrikeBuildingHex(game_, e.ref, side, delegated)) continue;
      write(e.ref, e.byCarrier);
      return true;
    }
  }
  return false;
}

void NRXCThinkSeekBuilding::Execute() {
  if (!Eligible() || !knownRange) return;
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  const int mp = t->GetMovePoints(game_);
  if (o.orderCode == kOrderRideCarrier) {
    if (IsCarriedByTroop(game_, side, troop, side, o.orderArg1)) {
      if (o.orderArg3 == 0 || o.orderArg3 > game_.GetBuildingCount()) {
        StandStill();
        return;
      }
      const NRXCBuilding& b = *game_.GetBuilding(o.orderArg3 - 1);
      const int cost = knownRange->GetReachCost(b.col, b.row, -1);
      // The troop stays aboard until the building is within one move, unless orderArg2 is 1, which
      // lets it leave regardless of the distance.
      if (o.orderArg2 != 1 && (cost < 0 || cost > mp)) {
        StandStill();
        return;
      }
      // The order is rewritten before the move, so if the troop does not arrive now, the garrison
      // branches handle it from here on.
      NRXCThinkOrder::Write(*t, kOrderGarrison, b.col, b.row, o.orderArg3, 0, 0);
      MoveAndAct(b.col, b.row, think_mode::kCapture, 0, 0);
      return;
    }
    // Loading is tried only if the carrier still stands on the hex the order names. Otherwise the
    // troop just moves towards that hex.
    const NRXCTroop* c = AliveTroop(game_, side, o.orderArg1);
    if (c && c->col == o.orderCol && c->row == o.orderRow &&
        c->CanTakeAboard(game_, side, troop, side, o.orderArg1, c->col, c->row, 1))
      MoveAndAct(o.orderCol, o.orderRow, think_mode::kLoad, side, o.orderArg1);
    else
      MoveAndAct(o.orderCol, o.orderRow, think_mode::kMove, 0, 0);
    return;
  }
  const int tc = o.orderCol, tr = o.orderRow;
  if (t->flags & kTroopCarried) {
    const int cost = knownRange->GetReachCost(tc, tr, -1);
    const int building = game_.Map().IsOnMap(tc, tr) ? game_.FindBuildingAt(tc, tr) : -1;
    // A carried troop that cannot reach the building with this move gets off only at the drop hex
    // planned for it.
    if (!(knownRange->IsDestination(tc, tr) && cost >= 0 && cost <= mp) && building >= 0) {
      const int carrier = t->carrierIndex - 1;
      const NRXCTroop* c = AliveTroop(game_, side, carrier);
      if (c) {
        auto carrierRange = MakeThinkFuelRange(game_, side, carrier, c->col, c->row, true, true, true, true);
        // The plan takes the plain building index from FindBuildingAt, not the index plus one of
        // the orders.
        NRXCThinkRendezvous plan(game_, side, carrier, side, troop, building, carrierRange.get(), knownRange);
        plan.Compute();
        // If no drop hex is found, dropCol stays -1 and matches no position on the map, so the
        // troop stays aboard then as well.
        if (!(plan.dropCol == t->col && plan.dropRow == t->row)) {
          StandStill();
          return;
        }
      }
    }
  }
  // Capture is asked for even when the building is farther than this move.
  MoveAndAct(tc, tr, think_mode::kCapture, 0, 0);
}
