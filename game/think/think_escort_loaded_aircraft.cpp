/*
 * Supplies the tests that turn the carrier guard search of the base class into an escort search
 * for loaded aircraft. The base FindTarget calls back into IsCharge, which narrows IsEscortable by
 * heliOnly_. That flag is set only around the search made for a helicopter, so it is state shared
 * between FindTarget and IsCharge.
 */
#include "game/think/think_escort_loaded_aircraft.h"

#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/think_constants.h"
#include "game/think/think_troop_queries.h"

using namespace nrxc;

namespace {

bool IsFighterType(int type) { return type == 0 || type == 1 || type == 2 || type == 13; }

}  // namespace

int NRXCThinkEscortLoadedAircraft::OrderCode() const { return kOrderEscortAircraft; }

bool NRXCThinkEscortLoadedAircraft::IsEscortable(int index) const {
  const NRXCTroop* t = AliveTroop(game_, side, index);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  return w && (t->flags & kTroopCarriesCargo) && w->layer <= kLastAirLayer && !IsFighterType(w->weaponType);
}

// With heliOnly_ clear, each escortable aircraft passes; with it set, a loaded transport plane is
// refused and a loaded helicopter still passes.
bool NRXCThinkEscortLoadedAircraft::IsCharge(int index) const {
  if (!IsEscortable(index)) return false;
  const NRXCWeapon* w = TroopWeapon(game_, side, index);
  return !heliOnly_ || (w && WeaponPlatformClass(*w) == kPlatformHelicopter);
}

bool NRXCThinkEscortLoadedAircraft::HasEscortOfMyType(int charge, int weaponType) const {
  return HasEscortAircraftOrder(charge, weaponType);
}

bool NRXCThinkEscortLoadedAircraft::FindTarget() {
  const NRXCWeapon* w = TroopWeapon(game_, side, troop);
  if (!w) return false;
  if (WeaponPlatformClass(*w) != kPlatformHelicopter) return NRXCThinkGuardCarrier::FindTarget();
  // A helicopter escorts helicopters only: the others are hidden from the
  // search by a filter on the charge test.
  heliOnly_ = true;
  const bool found = NRXCThinkGuardCarrier::FindTarget();
  // Cleared again so that later charge tests on this object are not narrowed.
  heliOnly_ = false;
  return found;
}
