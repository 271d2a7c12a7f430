/*
 * Lets a troop travel as a passenger. FindTarget gathers the own transports that AcceptsTransport
 * admits, draws one at random and books it by writing the transport's index and present hex into
 * the troop's order. Execute moves to that hex and loads, and on later tries ContinueOrder holds
 * the passenger still until the ride is over. The finished flag carries that result to Execute,
 * which then does nothing.
 */
#include "game/think/think_board_transport.h"

#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kAnyType = 57;
constexpr int kHeavyCarryBits = 0x1E;
constexpr int kInfantrySeats = 2;

// The ride is over: the transport stands on its delivery hex, or it has
// already marked the delivery done (the ferry does so the moment it
// arrives, so a passenger would otherwise never see the delivery hex).
bool OnDeliveryHex(const NRXCTroop& transport) {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(transport);
  if (o.orderCode == kOrderCargoDelivered) return true;
  // Only under these two orders is orderArg1 read as the delivery hex.
  if (o.orderCode != kOrderDeliverCargo && o.orderCode != kOrderAirDrop) return false;
  return transport.col == NRXCThinkOrder::PackedCol(o.orderArg1) &&
         transport.row == NRXCThinkOrder::PackedRow(o.orderArg1);
}

}  // namespace

bool NRXCThinkBoardTransport::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderBoardTransport) return false;
  NRXCTroop* transport = o.orderArg1 < kTroopSlots ? game_.Troops().GetTroop(side, o.orderArg1) : nullptr;
  // Being aboard is tested before the booked hex, since a transport under way has left that hex
  // and would otherwise lose its passenger's order.
  if (transport && o.orderArg1 != troop && transport->IsUsed() &&
      transport->HoldsInCargo(game_, side, troop, side, 0)) {
    if (OnDeliveryHex(*transport))
      NRXCThinkOrder::Clear(t);
    else
      StandStill();
    finished = 1;
    return true;
  }
  // Before boarding, the booking holds only while the transport stands where it was booked and
  // still has room.
  if (transport && o.orderArg1 != troop && ThinkTroopAlive(game_, side, o.orderArg1) &&
      transport->col == NRXCThinkOrder::PackedCol(o.orderArg2) &&
      transport->row == NRXCThinkOrder::PackedRow(o.orderArg2) &&
      transport->CanTakeAboard(game_, side, troop, side, o.orderArg1, -1, -1, 0))
    return true;
  // Only a stale booking is dropped; another family's order stays.
  NRXCThinkOrder::Clear(t);
  return false;
}

bool NRXCThinkBoardTransport::AcceptsTransport(int i, int budget) const {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCTroop& c = *game_.Troops().GetTroop(side, i);
  const NRXCWeapon* cw = game_.Master().WeaponById(c.weaponId);
  if (!w || !cw || !knownRange) return false;
  const NRXCThinkOrder co = NRXCThinkOrder::Read(c);
  const int cls = WeaponPlatformClass(*cw);
  if (cls == kPlatformFixedWing && !ThinkFarBases().air) return false;
  if (cls == kPlatformShip && !ThinkFarBases().sea) return false;
  // A transport already delivering cargo skips the carry class test here; CanTakeAboard below
  // still has the final word.
  if (co.orderCode != kOrderDeliverCargo && !cw->CarriesClass(w->carryClass)) {
    // An airborne troop may still take an empty, faster aircraft.
    const bool empty = !(c.flags & kTroopCarriesCargo);
    const bool faster = ThinkPackMove(game_, c) > ThinkPackMove(game_, t);
    if (!(w->HasAttribute(kWeaponAirborne) && empty && faster)) return false;
  }
  const int cost = knownRange->GetReachCost(c.col, c.row, -1);
  if (cost < 0 || cost > budget) return false;
  if (!c.CanTakeAboard(game_, side, troop, side, i, -1, -1, 0)) return false;
  const int booked = CountBoardingOrders(i, w->weaponType);
  // Infantry may share a transport up to two bookings, so a third is refused; for other weapon
  // types a single booking of the same type closes it.
  if (w->weaponType == kInfantryType ? booked >= kInfantrySeats : booked > 0) return false;
  // A heavier load is refused when at most one infantry slot is free, so it does not take the last
  // one: 1 slot fails, 2 pass.
  if ((w->carryClass & kHeavyCarryBits) && w->weaponType != kInfantryType &&
      c.FreeSlotsFor(game_, kCarryInfantry, side) <= 1)
    return false;
  return true;
}

bool NRXCThinkBoardTransport::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || (t.flags & kTroopCarried)) return false;
  const int region = ThinkRegionAt(game_, *this, t.col, t.row);
  const NRXCThinkRegionRecord* rec = ThinkRegionRecord(game_, *this, region);
  const bool active = rec && IsRegionActive(*rec);
  // In an active region a troop looks for a ride only if the side's centre lies in the same
  // region.
  if (active) {
    int capCol, capRow;
    game_.GetSideCentre(side, &capCol, &capRow);
    if (region != ThinkRegionAt(game_, *this, capCol, capRow)) return false;
  }
  // In an active region the transport must be within two turns' movement, 12 for a troop with 6
  // points; elsewhere the fuel sets the limit.
  const int budget = active ? 2 * t.GetMovePoints(game_) : ThinkPackFuel(game_, t);
  std::vector<int> candidates;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (i == troop || !ThinkTroopAlive(game_, side, i)) continue;
    // A transport marked as delivered would count as having arrived, so a passenger's order would
    // be cleared as soon as it boarded.
    if (NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, i)).orderCode == kOrderCargoDelivered) continue;
    if (AcceptsTransport(i, budget)) candidates.push_back(i);
  }
  if (candidates.empty()) return false;
  const int pick = candidates[game_.Random(0, static_cast<int>(candidates.size()) - 1)];
  NRXCTroop& c = *game_.Troops().GetTroop(side, pick);
  NRXCThinkOrder::Write(t, kOrderBoardTransport, 0, 0, pick, NRXCThinkOrder::PackHex(c.col, c.row), 0);
  const NRXCWeapon* cw = game_.Master().WeaponById(c.weaponId);
  if (w->HasAttribute(kWeaponAirborne) && cw && cw->layer <= kLastAirLayer && !(c.flags & kTroopCarriesCargo) &&
      CountBoardingOrders(pick, kAnyType) == 0)
    NRXCThinkOrder::Write(c, kOrderAirDrop, 0, 0, 0, 0, 0);
  return true;
}

void NRXCThinkBoardTransport::Execute() {
  if (finished) return;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  if (o.orderCode != kOrderBoardTransport || !ThinkTroopAlive(game_, side, o.orderArg1)) return;
  const NRXCTroop& c = *game_.Troops().GetTroop(side, o.orderArg1);
  // If loading is not possible at this moment, the troop still closes in on the transport's hex.
  if (c.CanTakeAboard(game_, side, troop, side, o.orderArg1, -1, -1, 0))
    MoveAndAct(c.col, c.row, think_mode::kLoad, side, o.orderArg1);
  else
    MoveAndAct(c.col, c.row, think_mode::kMove, 0, 0);
}
