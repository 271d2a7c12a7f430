/*
 * Takes a loaded transport to the hex in its order. ContinueOrder decides whether the order still
 * makes sense and may turn it into an air drop; Execute holds the transport back for passengers,
 * then moves it. For a delivery the order record carries the state from turn to turn: the packed
 * hex, the turns left to wait and the turn last counted. Reaching the hex changes a delivery into
 * the delivered order that the return action works from.
 */
#include "game/think/think_transport_ferry.h"

#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_constants.h"
#include "game/think/think_destinations.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kAnyType = 57;

}  // namespace

bool NRXCThinkTransportFerry::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w) return false;
  NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode == kOrderDeliverCargo) {
    const int col = NRXCThinkOrder::PackedCol(o.orderArg1), row = NRXCThinkOrder::PackedRow(o.orderArg1);
    int destCol = -1, destRow = -1;
    const bool hasDest = t.FindTransportTarget(game_, &destCol, &destRow, side);
    // An order that matches the cargo's own destination skips these tests. A different hex must be
    // enterable, not yet reached, and in a region that is active or that also holds the cargo's
    // destination.
    if (!hasDest || destCol != col || destRow != row) {
      if (!game_.CanMoveClassEnter(*w, col, row, side) || (t.col == col && t.row == row)) return false;
      const int region = ThinkRegionAt(game_, *this, col, row);
      const NRXCThinkRegionRecord* rec = ThinkRegionRecord(game_, *this, region);
      if (!rec) return false;
      if (!IsRegionActive(*rec) && !(hasDest && ThinkRegionAt(game_, *this, destCol, destRow) == region))
        return false;
    }
  } else {
    if (o.orderCode != kOrderAirDrop && w->layer <= kLastAirLayer && (t.flags & kTroopCarriesCargo)) {
      for (int k = 0; k < kWeaponCarrySlotCount; ++k) {
        int table = side;
        // Carry slots give the troop index plus one, so an empty slot becomes -1 and is skipped.
        const int idx = t.CarriedTroop(k, &table) - 1;
        if (idx < 0 || table != side) continue;
        NRXCTroop& cargo = *game_.Troops().GetTroop(side, idx);
        const NRXCWeapon* cw = game_.Master().WeaponById(cargo.weaponId);
        if (!cw || !cw->HasAttribute(kWeaponAirborne)) continue;
        // One airborne passenger of the own side is enough to turn the whole trip into an air
        // drop. The zero arguments leave the hex to be chosen further down.
        NRXCThinkOrder::Write(t, kOrderAirDrop, 0, 0, 0, 0, 0);
        const NRXCThinkOrder co = NRXCThinkOrder::Read(cargo);
        // The passenger is booked on this transport, and an existing booking is left alone so its
        // other arguments survive.
        if (co.orderCode != kOrderBoardTransport || co.orderArg1 != troop)
          NRXCThinkOrder::Write(cargo, kOrderBoardTransport, 0, 0, troop, NRXCThinkOrder::PackHex(t.col, t.row), 0);
        break;
      }
      o = NRXCThinkOrder::Read(t);
    }
    if (o.orderCode != kOrderAirDrop) return false;
    if (o.orderArg2 == 0) {
      ChooseDropHex(game_, *this);
      o = NRXCThinkOrder::Read(t);
    }
    const int col = NRXCThinkOrder::PackedCol(o.orderArg1), row = NRXCThinkOrder::PackedRow(o.orderArg1);
    if (!game_.HexHasTerrainFlag10(col, row) || (t.col == col && t.row == row)) return false;
  }
  // An empty transport keeps its order as long as some troop is still booked to board it.
  return (t.flags & kTroopCarriesCargo) || CountBoardingOrders(troop, kAnyType) > 0;
}

void NRXCThinkTransportFerry::Execute() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !(t.flags & kTroopCarriesCargo)) {
    done = 1;
    return;
  }
  // A booked passenger not yet aboard is waited for.
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    // Only living troops count, so a passenger lost on the way or still in production does not
    // hold the transport back.
    if (i == troop || !ThinkTroopAlive(game_, side, i)) continue;
    const NRXCThinkOrder po = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, i));
    if (po.orderCode == kOrderBoardTransport && po.orderArg1 == troop &&
        !t.HoldsInCargo(game_, side, i, side, 0)) {
      done = 1;
      return;
    }
  }
  NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  // Waiting applies to a delivery that has no infantry aboard but has room for some, and only on a
  // hex where the transport's class can stay.
  if (o.orderCode == kOrderDeliverCargo && game_.CanMoveClassEnter(*w, t.col, t.row, side) &&
      t.FindCargoOfType(game_, side, kInfantryType) == 0 && t.FreeSlotsFor(game_, kCarryInfantry, side) > 0) {
    const int turn = game_.Progress().turn;
    // Zero starts the wait. With one call a turn, turn 10 sets 3, turns 11 and 12 count down to 2
    // and 1 and stay, and turn 13 reaches 0 and moves.
    if (o.orderArg2 == 0) {
      NRXCThinkOrder::SetArg2(t, kWaitTurns);
      done = 1;
      return;
    }
    // The stored turn number keeps a second call in the same turn from counting down twice.
    if (o.orderArg3 != turn) {
      NRXCThinkOrder::SetArg3(t, turn);
      NRXCThinkOrder::SetArg2(t, o.orderArg2 - 1);
      o = NRXCThinkOrder::Read(t);
    }
    if (o.orderArg2 > 0) {
      done = 1;
      return;
    }
  }
  const int col = NRXCThinkOrder::PackedCol(o.orderArg1), row = NRXCThinkOrder::PackedRow(o.orderArg1);
  int mode = think_mode::kDeliver;
  const int b = game_.FindBuildingAt(col, row);
  // Storing needs the storage rule, a building on the hex and a garrison place for this platform
  // class; otherwise the move ends as a plain delivery.
  if (game_.RuleOption(kRuleStorage) && b >= 0 &&
      game_.GetBuilding(b)->CanGarrison(game_, side, WeaponPlatformClass(*w)))
    mode = think_mode::kStore;
  MoveAndAct(col, row, mode, 0, 0);
  // The troop is looked up again because the move can stop short or cost it its life; the delivery
  // is marked done only when it really stands on the hex.
  const NRXCTroop* after = game_.Troops().GetTroop(side, troop);
  if (o.orderCode == kOrderDeliverCargo && after && after->IsUsed() && after->col == col && after->row == row)
    NRXCThinkOrder::Write(*game_.Troops().GetTroop(side, troop), kOrderCargoDelivered, 0, 0, 0, 0, 0);
  done = 1;
}
