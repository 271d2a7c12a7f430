/*
 * Answers read-only questions about single troops from the troop tables and the weapon master. The
 * lookups check table and index first and give null, false or 0 when a record is missing, so
 * callers can pass unchecked indexes to those.
 */
#include "game/think/think_troop_queries.h"

#include "game/state/game.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

constexpr int kNoMoveTurns = 999;

}  // namespace

const NRXCTroop* AliveTroop(const NRXCGame& game, int side, int index) {
  if (!NRXCTroopTables::IsTroopTable(side) || index < 0 || index >= kTroopSlots) return nullptr;
  const NRXCTroop* t = game.Troops().GetTroop(side, index);
  if (!t || !t->IsOnMap() || (t->flags & kTroopInProduction)) return nullptr;
  return t;
}

NRXCTroop* AliveTroop(NRXCGame& game, int side, int index) {
  // The cast only takes off the const added for the shared lookup; the caller's game is not const.
  return const_cast<NRXCTroop*>(AliveTroop(static_cast<const NRXCGame&>(game), side, index));
}

// Unlike AliveTroop this does not ask whether the troop is on the map, so a troop in production
// also gives its weapon.
const NRXCWeapon* TroopWeapon(const NRXCGame& game, int side, int index) {
  if (!NRXCTroopTables::IsTroopTable(side) || index < 0 || index >= kTroopSlots) return nullptr;
  const NRXCTroop* t = game.Troops().GetTroop(side, index);
  return t ? game.Master().WeaponById(t->weaponId) : nullptr;
}

bool IsCarriedByTroop(const NRXCGame& game, int side, int troop, int carrierSide, int carrier) {
  if (!NRXCTroopTables::IsTroopTable(carrierSide) || carrier < 0 || carrier >= kTroopSlots) return false;
  const NRXCTroop* c = game.Troops().GetTroop(carrierSide, carrier);
  return c && c->IsUsed() && c->HoldsInCargo(game, side, troop, carrierSide, 0);
}

int TurnsForCost(int cost, int movePoints) {
  if (movePoints <= 0) return kNoMoveTurns;
  // Rounds up: cost 7 with 3 points is 9 / 3 = 3 turns, cost 6 is 2, and cost 0 is 0.
  return (cost + movePoints - 1) / movePoints;
}

int MainSightRadius(const NRXCWeapon& weapon) {
  const int layer = weapon.MainSightLayer();
  // A layer outside 0 to 5 gives radius 0 and is not used as an index.
  return layer >= 0 && layer < 6 ? weapon.sight[layer] : 0;
}

int CargoRoom(const NRXCGame& game, const NRXCTroop& troop, int side) {
  const NRXCWeapon* w = game.Master().WeaponById(troop.weaponId);
  if (!w) return 0;
  // The two results are in different units, supply stock and carry slots, so they should not be
  // compared with each other.
  if (w->HasSupplySlot(game)) return troop.GetSupplyStock(game);
  return troop.FreeSlotsFor(game, 0xFFFF, side);
}

bool CanTakeIn(const NRXCGame& game, const NRXCTroop& supplier, int side, int index) {
  return supplier.CanSupplyTroop(game, side, index, -1, -1);
}
