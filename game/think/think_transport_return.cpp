/*
 * Settles what a transport does after its delivery. ContinueOrder keeps it in place while it has
 * cargo in an active region; otherwise it clears the order and reports false, leaving FindTarget
 * to book a trip to a friendly building and Execute to make it.
 */
#include "game/think/think_transport_return.h"

#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

bool NRXCThinkTransportReturn::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  // Any other order ends this action: finished makes Execute return without a move.
  if (NRXCThinkOrder::Read(t).orderCode != kOrderCargoDelivered) {
    finished = 1;
    return true;
  }
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkRegionRecord* rec = ThinkRegionRecord(game_, *this, ThinkRegionAt(game_, *this, t.col, t.row));
  if (w && game_.CanMoveClassEnter(*w, t.col, t.row, side) && (t.flags & kTroopCarriesCargo) && rec &&
      IsRegionActive(*rec)) {
    StandStill();
    finished = 1;
    return true;
  }
  NRXCThinkOrder::Clear(t);
  return false;
}

bool NRXCThinkTransportReturn::FindTarget() { return FindFriendlyBuildingOrder(game_, *this); }

void NRXCThinkTransportReturn::Execute() {
  if (finished || !ThinkTroopAlive(game_, side, troop)) return;
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  // A troop that has acted, or whose delivered order still stands, is not sent off.
  if ((t.flags & kTroopActed) || NRXCThinkOrder::Read(t).orderCode == kOrderCargoDelivered) return;
  GoToFriendlyBuilding(game_, *this);
}
