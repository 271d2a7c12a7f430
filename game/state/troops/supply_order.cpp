// Supply orders: needs and prices of fuel and ammunition, carrying them out
// against the side's funds, and the suppliers among the troops.
#include "game/state/troops/supply_order.h"

#include <algorithm>

#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

namespace {

// Units per troop as a divisor: a weapon without units counts one.
int64_t UnitsDivisor(const NRXCWeapon& w) { return std::max<int64_t>(w.unitsPerTroop, 1); }

// Rounds up, so a started unit of money is charged in full: 105 over 10 gives 11. A divisor of
// zero or less gives 0 instead of dividing.
int64_t CeilDiv(int64_t a, int64_t b) { return b > 0 ? (a + b - 1) / b : 0; }

// Kinds other than engineering and supply all fall into the ammunition entry, so several slots can
// share one entry.
int EntryOfKind(int kind) {
  if (kind == kArmamentEngineering) return NRXCSupplyOrder::kEngineering;
  if (kind == kArmamentSupply) return NRXCSupplyOrder::kSupply;
  return NRXCSupplyOrder::kAmmo;
}

// The 0 for other weapon types fails the mask test in CanSupplyTroop, so such troops are refused
// as suppliers.
int SupplierBit(int weaponType) {
  switch (weaponType) {
    case kWeaponTypeSupplyTruck: return kSupplierVehicle;
    case kWeaponTypeTanker: return kSupplierTanker;
    case kWeaponTypeSupplyShip: return kSupplierShip;
    default: return 0;
  }
}

}  // namespace

// Takes the dearer of the troop's own weapon and its base weapon. The estimate and the payment
// both use this price, so they agree.
int NRXCTroop::SlotSupplyPrice(const NRXCGame& game, int s) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return 0;
  const NRXCWeapon* base = w->BaseWeapon(game);
  return std::max(w->SlotArmamentShotPrice(game, s), base ? base->SlotArmamentShotPrice(game, s) : 0);
}

// order->side must be set before the call, because the funds are looked up from it. Fuel and
// ammunition are each held against the full funds, so both can be offered when the money covers
// only one of them; Execute then limits each purchase to the funds it finds.
void NRXCTroop::FillSupplyOrder(const NRXCGame& game, NRXCSupplyOrder* order) const {
  for (auto& item : order->items) item = {};
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || w->weaponType == kWeaponTypeHeadquarters) return;
  const bool priced = game.RuleOption(kRuleSupplyCosts) != 0;
  const int64_t units = LivingUnits();
  const int64_t divisor = UnitsDivisor(*w);
  const int64_t funds = order->side >= 0 && order->side < kSideCount ? game.GetSide(order->side)->funds : 0;

  NRXCSupplyOrder::Item& fuelItem = order->items[NRXCSupplyOrder::kFuel];
  fuelItem.needed = NeedsFuel(game);
  // Seven living units of a ten-unit weapon that lack 15 fuel cost 7 * 15 / 10, rounded up to 11.
  // Without the supply-cost rule the cost stays 0.
  if (fuelItem.needed && priced) fuelItem.cost = CeilDiv(units * (w->packs[pack % kWeaponPackCount].fuel - fuel), divisor);
  fuelItem.offered = fuelItem.chosen = fuelItem.needed;
  if (fuelItem.needed && funds < fuelItem.cost) fuelItem.offered = fuelItem.chosen = false;

  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->SlotHasArmament(game, s)) continue;
    const int missing = FullSlotAmmo(game, s) - ammo[s];
    if (missing <= 0) continue;
    NRXCSupplyOrder::Item& item = order->items[EntryOfKind(w->SlotArmamentKindInherited(game, s))];
    item.needed = true;
    // Adds up because slots of the same kind share an entry. Each slot is rounded up by itself, as
    // Execute does when paying.
    if (priced) item.cost += CeilDiv(int64_t{SlotSupplyPrice(game, s)} * units * missing, divisor);
  }
  int64_t total = 0;
  bool any = false;
  for (int e = NRXCSupplyOrder::kAmmo; e < NRXCSupplyOrder::kEntryCount; ++e) {
    NRXCSupplyOrder::Item& item = order->items[e];
    item.offered = item.chosen = item.needed;
    any = any || item.needed;
    total += item.cost;
  }
  // The ammunition entries stand or fall together: when the funds miss their sum, even an entry
  // affordable alone is withdrawn.
  if (!any || funds >= total) return;
  for (int e = NRXCSupplyOrder::kAmmo; e < NRXCSupplyOrder::kEntryCount; ++e)
    order->items[e].offered = order->items[e].chosen = false;
}

int64_t NRXCSupplyOrder::GetFuelCost() const { return items[kFuel].chosen ? items[kFuel].cost : 0; }

int64_t NRXCSupplyOrder::GetAmmoCost() const {
  int64_t sum = 0;
  for (int e = kAmmo; e < kEntryCount; ++e)
    if (items[e].chosen) sum += items[e].cost;
  return sum;
}

bool NRXCSupplyOrder::AnyNeeded() const {
  return std::any_of(std::begin(items), std::end(items), [](const Item& i) { return i.needed; });
}

bool NRXCSupplyOrder::AnyOffered() const {
  return std::any_of(std::begin(items), std::end(items), [](const Item& i) { return i.offered; });
}

// Works out the amounts again from the troop's present state and does not use the stored costs.
// Fuel is bought first, then the slots in ascending order, so the order decides who gets scarce
// money.
void NRXCSupplyOrder::Execute(NRXCGame& game) {
  if (side < 0 || side >= kTroopTableCount || troop < 0 || troop >= kTroopSlots) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w) return;
  const bool priced = game.RuleOption(kRuleSupplyCosts) != 0;
  const int64_t units = t.LivingUnits();
  const int64_t divisor = UnitsDivisor(*w);
  auto funds = [&]() -> int64_t { return side < kSideCount ? game.GetSide(side)->funds : 0; };
  bool given = false;

  const NRXCWeaponPack& pack = w->packs[t.pack % kWeaponPackCount];
  if (items[kFuel].chosen && items[kFuel].offered) {
    // The floor of 0 keeps a troop holding more than its pack's fuel from being drained.
    const int64_t missing = std::max<int64_t>(pack.fuel - t.fuel, 0);
    int64_t amount = missing;
    if (priced && units > 0) {
      // Rounding the amount down keeps the rounded-up payment within the funds: with funds 8,
      // divisor 10 and 7 units, 80 / 7 allows 11 fuel, and 77 / 10 is paid as 8.
      amount = std::min(missing, funds() * divisor / units);
      game.PayFunds(side, CeilDiv(units * amount, divisor));
    }
    t.fuel = static_cast<uint16_t>(t.fuel + amount);
    given = given || amount > 0;
  }

  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->SlotHasArmament(game, s)) continue;
    const int e = EntryOfKind(w->SlotArmamentKindInherited(game, s));
    if (!items[e].chosen) continue;
    const int64_t missing = std::max<int64_t>(t.FullSlotAmmo(game, s) - t.ammo[s], 0);
    int64_t n = missing;
    const int64_t price = t.SlotSupplyPrice(game, s);
    // A slot priced below 1 is filled without payment; this test and the one on units also keep
    // the division below from dividing by zero.
    if (priced && price >= 1 && units > 0) {
      n = std::min(missing, funds() * divisor / (price * units));
      game.PayFunds(side, CeilDiv(price * units * n, divisor));
    }
    t.ammo[s] = static_cast<uint8_t>(t.ammo[s] + n);
    given = given || n > 0;
  }
  if (given) game.History().LogSupply(side, troop, true);
}

// This troop is the supplier and (table, index) the receiver, whose weapon must accept the
// supplier's class. A col of -1 skips the base-hex test, which applies only when a supply truck
// serves a VTOL or helicopter.
bool NRXCTroop::CanSupplyTroop(const NRXCGame& game, int table, int index, int col, int row) const {
  const NRXCWeapon* own = game.Master().WeaponById(weaponId);
  if (!own || !NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return false;
  const NRXCWeapon* other = game.Master().WeaponById(game.Troops().GetTroop(table, index)->weaponId);
  if (!other || !(other->supplierClasses & SupplierBit(own->weaponType))) return false;
  if (GetSupplyStock(game) <= 0) return false;
  if (own->weaponType == kWeaponTypeSupplyTruck && col != -1) {
    const int platform = WeaponPlatformClass(*other);
    if (platform == kPlatformVtol) return game.IsBaseHexClass1(col, row, -1);
    if (platform == kPlatformHelicopter) return game.IsBaseHexClass2(col, row, -1);
  }
  return true;
}

int NRXCTroop::GetSupplyStock(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  int stock = 0;
  for (int s = 0; w && s < kWeaponSlotCount; ++s)
    if (w->SlotArmament(game, s) && w->SlotArmamentKind(game, s) == kArmamentSupply) stock += ammo[s];
  return stock;
}

// Drains the slots in ascending order: taking 5 from slots holding 3 and 4 leaves 0 and 2. A
// demand beyond the stock empties the slots and the rest is dropped, so check GetSupplyStock
// first.
void NRXCTroop::UseSupplyStock(const NRXCGame& game, int n) {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  for (int s = 0; w && s < kWeaponSlotCount && n > 0; ++s) {
    if (!w->SlotArmament(game, s) || w->SlotArmamentKind(game, s) != kArmamentSupply) continue;
    const int take = std::min<int>(n, ammo[s]);
    ammo[s] = static_cast<uint8_t>(ammo[s] - take);
    n -= take;
  }
}

bool NRXCTroop::CarrierHasSupply(const NRXCGame& game) const {
  // Both carrier fields are stored plus one, so 0, meaning no carrier, becomes -1 and is refused
  // below.
  const int table = carrierTable - 1, index = carrierIndex - 1;
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return false;
  return game.Troops().GetTroop(table, index)->GetSupplyStock(game) > 0;
}

bool NRXCTroop::CanRefuelOnCarrier(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || w->weaponType == kWeaponTypeHeadquarters) return false;
  const int table = carrierTable - 1, index = carrierIndex - 1;
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return false;
  const NRXCTroop& carrier = *game.Troops().GetTroop(table, index);
  const NRXCWeapon* cw = game.Master().WeaponById(carrier.weaponId);
  if (!cw || (cw->weaponType != kWeaponTypeCarrier && cw->weaponType != kWeaponTypeHeliCarrier)) return false;
  return carrier.GetSupplyStock(game) >= 1 && w->layer <= 2;
}

// Returns the first match in direction order, not the best stocked one. Candidates must be in the
// side's own table, and the troop itself is skipped. The receiver's hex, not the supplier's, is
// passed on for the base test.
int NRXCTroop::FindSupplier(const NRXCGame& game, int side, int index, int col, int row) const {
  auto search = [&](int c, int r) {
    std::vector<NRXCHexTroopRef> list;
    game.ListHexTroops(c, r, &list);
    for (const NRXCHexTroopRef& ref : list) {
      if (ref.table != side || ref.index == index) continue;
      if (game.Troops().GetTroop(ref.table, ref.index)->CanSupplyTroop(game, side, index, col, row)) return int{ref.index};
    }
    return -1;
  };
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    game.Map().HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    if (const int found = search(n.col, n.row); found >= 0) return found;
  }
  if (game.RuleOption(kRuleStacking)) return search(col, row);
  return -1;
}

// Charges a share of the full troop's price: 10 units at price 50 and rate 120 make 600, so 3 of
// 10 units cost 180. Units beyond fullUnits are not charged, and even a refill of 0 units costs 1.
int TroopRefillCost(const NRXCWeapon& weapon, const NRXCSide& side, int unitsToAdd, int fullUnits) {
  const int b = fullUnits == 0 ? 1 : fullUnits;
  const int m = std::min(unitsToAdd, b);
  // 64-bit products: prices come from the weapon file.
  int64_t c = int64_t(weapon.unitsPerTroop) * side.priceRate * weapon.price / 100;
  if (c < 1) c = 1;
  int64_t cost = int64_t(m) * c / b;
  return int(std::clamp<int64_t>(cost, 1, INT32_MAX));
}
