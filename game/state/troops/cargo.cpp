// Cargo and carriers: cargo words, slot assignment, room and load tests with
// the nesting limit, loading, unloading and the walks over nested cargo.
//
// A damaged saved game can make a troop carry itself or its own carrier, so
// every walk over nested cargo is bounded: it visits at most one troop more
// than the nesting limit allows in a tree, whatever the shape of the loop.
#include <algorithm>

#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kBoardAnywhere = 0xE1;

// Troops a recursive search may still visit; shared by all its branches so
// that eight words pointing back up a loop cannot multiply the work.
constexpr int kCargoVisitBudget = kCargoNestingLimit + 1;

bool ValidTroop(const NRXCGame& game, int table, int index) {
  return NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots && index < game.Troops().GetTroopCount(table);
}

const NRXCTroop* TroopAt(const NRXCGame& game, int table, int index) {
  if (!ValidTroop(game, table, index)) return nullptr;
  const NRXCTroop* t = game.Troops().GetTroop(table, index);
  return t->IsUsed() ? t : nullptr;
}

int CarryClassOf(const NRXCGame& game, const NRXCTroop& troop) {
  const NRXCWeapon* w = game.Master().WeaponById(troop.weaponId);
  return w ? w->carryClass : 0;
}

// Calls visit(table, index, troop) for the troops aboard `carrier` (of table
// `side`), depth-first in word order, nested cargo included unless
// directOnly; stops when visit returns true (the answer is then true) or
// when the budget of troops is spent.
template <class Visit>
bool WalkCargo(const NRXCGame& game, const NRXCTroop& carrier, int side, bool directOnly, int& budget,
               Visit&& visit) {
  for (int k = 0; k < kCargoWords; ++k) {
    int table = side;
    const int index = carrier.CarriedTroop(k, &table) - 1;
    const NRXCTroop* q = index >= 0 ? TroopAt(game, table, index) : nullptr;
    if (!q) continue;
    if (--budget < 0) return false;
    if (visit(table, index, *q)) return true;
    if (!directOnly && WalkCargo(game, *q, table, false, budget, visit)) return true;
  }
  return false;
}

// Free carry slots after the present cargo has taken the best-fitting ones.
void FreeSlots(const NRXCGame& game, const NRXCTroop& carrier, const NRXCWeapon& w, int side, bool free[8]) {
  for (int i = 0; i < 8; ++i) free[i] = true;
  for (int k = 0; k < kCargoWords; ++k) {
    int table = side;
    const int index = carrier.CarriedTroop(k, &table) - 1;
    const NRXCTroop* q = index >= 0 ? TroopAt(game, table, index) : nullptr;
    if (!q) continue;
    const int cls = CarryClassOf(game, *q);
    const int units = q->LivingUnits();
    int best = -1;
    for (int i = 0; i < 8; ++i) {
      if (!free[i] || !(w.carryAccept[i] & cls) || w.carryCapacity[i] < units) continue;
      if (best < 0 || w.carryAccept[i] < w.carryAccept[best] ||
          (w.carryAccept[i] == w.carryAccept[best] && w.carryCapacity[i] < w.carryCapacity[best]))
        best = i;
    }
    if (best >= 0) free[best] = false;
  }
}

// The outermost carrier above (table, index), the troop itself when it is
// not carried.
void Outermost(const NRXCGame& game, int* table, int* index) {
  for (int step = 0; step <= kCargoNestingLimit; ++step) {
    const NRXCTroop* t = TroopAt(game, *table, *index);
    if (!t || !(t->flags & kTroopCarried) || t->carrierTable == 0 || t->carrierIndex == 0) return;
    const int ct = t->carrierTable - 1, ci = t->carrierIndex - 1;
    if (!TroopAt(game, ct, ci)) return;
    *table = ct;
    *index = ci;
  }
}

bool OccupiesWord(const NRXCTroop& carrier, int side, int cargoTable, int cargoIndex) {
  for (int k = 0; k < kCargoWords; ++k) {
    int table = side;
    if (carrier.CarriedTroop(k, &table) - 1 == cargoIndex && table == cargoTable) return true;
  }
  return false;
}

bool TenthsAllow(const NRXCGame& game, const NRXCTroop& carrier, const NRXCTroop& cargo) {
  return !game.RuleOption(kRuleCarryStrength) || carrier.StrengthTenths(game) >= cargo.StrengthTenths(game);
}

bool HasCargoWords(const NRXCTroop& carrier) {
  for (uint16_t w : carrier.cargo)
    if (w != 0) return true;
  return false;
}

// Whether some carry slot of the carrier's weapon takes the class and the
// units when nothing else is aboard.
bool SomeSlotTakes(const NRXCGame& game, const NRXCTroop& carrier, int classBits, int units) {
  const NRXCWeapon* w = game.Master().WeaponById(carrier.weaponId);
  if (!w) return false;
  for (int i = 0; i < 8; ++i)
    if ((w->carryAccept[i] & classBits) && w->carryCapacity[i] >= units) return true;
  return false;
}

// One troop (cargoTable, cargoIndex) to be loaded, with what every carrier
// asked about it needs: looked up once per question, not once per carrier.
class LoadQuery {
 public:
  LoadQuery(const NRXCGame& game, int cargoTable, int cargoIndex)
      : game(game), cargoTable(cargoTable), cargoIndex(cargoIndex), cargo(TroopAt(game, cargoTable, cargoIndex)) {}

  int CarryClass() {
    if (carryClass_ < 0) carryClass_ = cargo ? CarryClassOf(game, *cargo) : 0;
    return carryClass_;
  }
  int Units() {
    if (units_ < 0) units_ = cargo ? cargo->LivingUnits() : 0;
    return units_;
  }
  // The troops nested in the cargo (bounded as CountCargoDeep).
  int CargoDeep() {
    if (cargoDeep_ < 0) cargoDeep_ = cargo ? cargo->CountCargoDeep(game, cargoTable) : 0;
    return cargoDeep_;
  }

  const NRXCGame& game;
  const int cargoTable;
  const int cargoIndex;
  const NRXCTroop* const cargo;

 private:
  int carryClass_ = -1;
  int units_ = -1;
  int cargoDeep_ = -1;
};

// CargoDepthAllows in one walk: the walk that counts the carrier's nested
// cargo visits the same troops, under the same budget, as the one looking
// for the cargo, so a cargo found on the way answers at once.
bool DepthAllows(LoadQuery& q, const NRXCTroop& carrier, int side) {
  int budget = kCargoVisitBudget;
  int n = 0;
  const bool holds = WalkCargo(q.game, carrier, side, false, budget, [&](int t, int i, const NRXCTroop&) {
    if (t == q.cargoTable && i == q.cargoIndex) return true;
    ++n;
    return false;
  });
  return holds || n + 1 + q.CargoDeep() <= kCargoNestingLimit;
}

bool LoadDirect(LoadQuery& q, const NRXCTroop& carrier, int side, int carrierIndex) {
  if (side < 0 || side >= kCivilianSide || (carrier.flags & kTroopInProduction)) return false;
  if (!q.cargo || q.cargo == &carrier) return false;
  if (!OccupiesWord(carrier, side, q.cargoTable, q.cargoIndex) &&
      !carrier.HasRoomFor(q.game, q.CarryClass(), q.Units(), side))
    return false;
  if (!CanBoardAt(q.game, side, carrierIndex, q.cargoTable, q.cargoIndex, -1, -1, 0)) return false;
  return TenthsAllow(q.game, carrier, *q.cargo);
}

}  // namespace

bool NRXCTroop::CarriesCivilians() const {
  for (uint16_t w : cargo)
    if (w != 0 && (w & 0x8000)) return true;
  return false;
}

bool NRXCTroop::HasRoomFor(const NRXCGame& game, int classBits, int units, int side) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return false;
  bool free[8];
  FreeSlots(game, *this, *w, side, free);
  for (int i = 0; i < 8; ++i)
    if (free[i] && (w->carryAccept[i] & classBits) && w->carryCapacity[i] >= units) return true;
  return false;
}

int NRXCTroop::FreeSlotsFor(const NRXCGame& game, int classBits, int side) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return 0;
  bool free[8];
  FreeSlots(game, *this, *w, side, free);
  int n = 0;
  for (int i = 0; i < 8; ++i) n += free[i] && (w->carryAccept[i] & classBits);
  return n;
}

bool NRXCTroop::CanLoad(const NRXCGame& game, int side, int weaponId) const {
  const NRXCWeapon* other = game.Master().WeaponById(weaponId);
  return other && HasRoomFor(game, other->carryClass, LivingUnits(), side);
}

bool NRXCTroop::CanCarry(const NRXCGame& game, int table, int index) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  const NRXCTroop* other = TroopAt(game, table, index);
  if (!w || !other) return false;
  const int cls = CarryClassOf(game, *other);
  const int units = other->LivingUnits();
  for (int i = 0; i < 8; ++i)
    if ((w->carryAccept[i] & cls) && w->carryCapacity[i] >= units) return true;
  return false;
}

int NRXCTroop::CountCargoDeep(const NRXCGame& game, int side) const {
  // One more than the limit is enough to refuse any load.
  int budget = kCargoVisitBudget;
  int n = 0;
  WalkCargo(game, *this, side, false, budget, [&](int, int, const NRXCTroop&) {
    ++n;
    return false;
  });
  return n;
}

bool NRXCTroop::HoldsInCargo(const NRXCGame& game, int table, int index, int side, int directOnly) const {
  int budget = kCargoVisitBudget;
  return WalkCargo(game, *this, side, directOnly != 0, budget,
                   [&](int t, int i, const NRXCTroop&) { return t == table && i == index; });
}

bool NRXCTroop::CargoDepthAllows(const NRXCGame& game, int table, int index, int side) const {
  LoadQuery q(game, table, index);
  return DepthAllows(q, *this, side);
}

bool CanBoardAt(const NRXCGame& game, int carrierSide, int carrierIndex, int cargoTable, int cargoIndex, int col,
                int row, int moveTest) {
  const NRXCTroop* cargo = TroopAt(game, cargoTable, cargoIndex);
  if (cargo && (CarryClassOf(game, *cargo) & kBoardAnywhere)) return true;
  int ot = carrierSide, oi = carrierIndex;
  Outermost(game, &ot, &oi);
  const NRXCTroop* outer = TroopAt(game, ot, oi);
  if (!outer) return false;
  if (col == -1) {
    col = outer->col;
    row = outer->row;
  }
  const NRXCWeapon* outerWeapon = game.Master().WeaponById(outer->weaponId);
  const bool ok = moveTest == 1 ? outerWeapon && game.CanMoveClassEnter(*outerWeapon, col, row, carrierSide)
                                : outer->CanStopAt(game, col, row, carrierSide);
  if (ok) return true;
  if (cargo && (cargo->flags & kTroopCarried)) {
    int ct = cargoTable, ci = cargoIndex;
    Outermost(game, &ct, &ci);
    if (ct == carrierSide && ci == carrierIndex) return true;
  }
  return false;
}

bool NRXCTroop::CanLoadDirect(const NRXCGame& game, int cargoTable, int cargoIndex, int side, int carrierIndex) const {
  LoadQuery q(game, cargoTable, cargoIndex);
  return LoadDirect(q, *this, side, carrierIndex);
}

bool NRXCTroop::CanTakeAboard(const NRXCGame& game, int cargoTable, int cargoIndex, int side, int carrierIndex,
                              int col, int row, int moveTest) const {
  if (side < 0 || side >= kCivilianSide || (flags & kTroopInProduction)) return false;
  const NRXCTroop* cargo = TroopAt(game, cargoTable, cargoIndex);
  if (!cargo || cargo == this) return false;
  if (!CargoDepthAllows(game, cargoTable, cargoIndex, side)) return false;
  const int cls = CarryClassOf(game, *cargo);
  if (!HasRoomFor(game, cls, cargo->LivingUnits(), side)) return false;
  if (!(cls & kBoardAnywhere) && !CanBoardAt(game, side, carrierIndex, cargoTable, cargoIndex, col, row, moveTest))
    return false;
  return TenthsAllow(game, *this, *cargo);
}

namespace {

// The depth test, then the carrier itself, then the carriers nested in it
// (the budget shared by the whole search). Every test is a pure question,
// so only the cost of asking differs from one order to another; the budget
// is spent by the nested carriers alone, in the same order as ever.
bool CanLoadIntoAt(LoadQuery& q, const NRXCTroop& carrier, int carrierSide, int carrierIndex, int excludedTable,
                   int excludedIndex, int& budget) {
  if (carrierSide < 0 || carrierSide >= kCivilianSide || (carrier.flags & kTroopInProduction)) return false;
  if (carrierSide == excludedTable && carrierIndex == excludedIndex) return false;
  if (!HasCargoWords(carrier)) {
    // Nothing aboard: no nested carrier to ask, the cargo holds no word of
    // this carrier, every slot is free and the depth is the cargo's own;
    // the weapon's slots answer for most troops before anything is walked.
    if (!q.cargo || q.cargo == &carrier) return false;
    if (!SomeSlotTakes(q.game, carrier, q.CarryClass(), q.Units())) return false;
    if (1 + q.CargoDeep() > kCargoNestingLimit) return false;
    return LoadDirect(q, carrier, carrierSide, carrierIndex);
  }
  if (!DepthAllows(q, carrier, carrierSide)) return false;
  if (LoadDirect(q, carrier, carrierSide, carrierIndex)) return true;
  for (int k = 0; k < kCargoWords; ++k) {
    int table = carrierSide;
    const int index = carrier.CarriedTroop(k, &table) - 1;
    const NRXCTroop* t = index >= 0 ? TroopAt(q.game, table, index) : nullptr;
    if (!t || (table == q.cargoTable && index == q.cargoIndex)) continue;
    if (--budget < 0) return false;
    if (CanLoadIntoAt(q, *t, table, index, -1, -1, budget)) return true;
  }
  return false;
}

void CollectLoadTargetsAt(const NRXCGame& game, const NRXCTroop& carrier, std::vector<uint32_t>* list, int cargoTable,
                          int cargoIndex, int carrierTable, int carrierIndex, int& budget) {
  if (carrierTable < 0 || carrierTable >= kCivilianSide || (carrier.flags & kTroopInProduction)) return;
  if (carrierTable == cargoTable && carrierIndex == cargoIndex) return;
  if (carrier.CanLoadDirect(game, cargoTable, cargoIndex, carrierTable, carrierIndex))
    list->push_back(MakeTroopRef(carrierTable, carrierIndex));
  for (int k = 0; k < kCargoWords; ++k) {
    int table = carrierTable;
    const int index = carrier.CarriedTroop(k, &table) - 1;
    const NRXCTroop* q = index >= 0 ? TroopAt(game, table, index) : nullptr;
    if (!q) continue;
    if (--budget < 0) return;
    CollectLoadTargetsAt(game, *q, list, cargoTable, cargoIndex, table, index, budget);
  }
}

bool FindTransportTargetAt(const NRXCGame& game, const NRXCTroop& carrier, int side, int* col, int* row,
                           int& budget) {
  for (int k = 0; k < kCargoWords; ++k) {
    int table = side;
    const int index = carrier.CarriedTroop(k, &table) - 1;
    const NRXCTroop* q = index >= 0 ? TroopAt(game, table, index) : nullptr;
    if (!q) continue;
    if (--budget < 0) return false;
    if (q->IsTransportTroop()) {
      *col = q->transportCol;
      *row = q->transportRow;
      return true;
    }
    if ((q->flags & kTroopCarriesCargo) && FindTransportTargetAt(game, *q, table, col, row, budget))
      return true;
  }
  return false;
}

}  // namespace

bool NRXCTroop::CanLoadInto(const NRXCGame& game, int cargoTable, int cargoIndex, int carrierSide, int carrierIndex,
                            int excludedTable, int excludedIndex) const {
  int budget = kCargoVisitBudget;
  LoadQuery q(game, cargoTable, cargoIndex);
  return CanLoadIntoAt(q, *this, carrierSide, carrierIndex, excludedTable, excludedIndex, budget);
}

void NRXCTroop::CollectLoadTargets(const NRXCGame& game, std::vector<uint32_t>* list, int cargoTable, int cargoIndex,
                                   int carrierTable, int carrierIndex) const {
  int budget = kCargoVisitBudget;
  if (list) CollectLoadTargetsAt(game, *this, list, cargoTable, cargoIndex, carrierTable, carrierIndex, budget);
}

bool NRXCTroop::LoadTroop(const NRXCGame& game, int table, int index, int side) {
  const NRXCTroop* cargo = TroopAt(game, table, index);
  if (!cargo || !HasRoomFor(game, CarryClassOf(game, *cargo), cargo->LivingUnits(), side)) return false;
  for (int k = 0; k < kCargoWords; ++k) {
    if (this->cargo[k] != 0) continue;
    if (table == kCivilianSide)
      SetCarriedCivilian(k, index);
    else
      SetCarried(k, index);
    flags = static_cast<uint16_t>(flags | kTroopCarriesCargo);
    return true;
  }
  return false;
}

void NRXCTroop::UnloadTroop(int table, int index) {
  const uint16_t word = static_cast<uint16_t>(((index + 1) & 0x7FFF) | (table == kCivilianSide ? 0x8000 : 0));
  bool any = false;
  for (uint16_t& w : cargo) {
    if (w == word) w = 0;
    any = any || w != 0;
  }
  if (!any) flags = static_cast<uint16_t>(flags & ~kTroopCarriesCargo);
}

void NRXCTroop::MoveCargoWith(NRXCGame& game, int table) {
  int budget = kCargoVisitBudget;
  std::vector<std::pair<int, int>> aboard;
  WalkCargo(game, *this, table, false, budget, [&](int t, int i, const NRXCTroop&) {
    aboard.emplace_back(t, i);
    return false;
  });
  for (const auto& [t, i] : aboard) {
    NRXCTroop* q = game.Troops().GetTroop(t, i);
    q->col = col;
    q->row = row;
  }
}

int NRXCTroop::FindCargoOfType(const NRXCGame& game, int side, int weaponType) const {
  for (int k = 0; k < kCargoWords; ++k) {
    int table = side;
    const int index = CarriedTroop(k, &table) - 1;
    const NRXCTroop* q = index >= 0 ? TroopAt(game, table, index) : nullptr;
    if (!q) continue;
    const NRXCWeapon* w = game.Master().WeaponById(q->weaponId);
    if (w && w->weaponType == weaponType) return index + 1;
  }
  return 0;
}

bool NRXCTroop::FindTransportTarget(const NRXCGame& game, int* col, int* row, int side) const {
  int budget = kCargoVisitBudget;
  return FindTransportTargetAt(game, *this, side, col, row, budget);
}

bool NRXCTroop::CarrierLostStrength(const NRXCGame& game) {
  if (!(flags & kTroopCarried) || carrierTable == 0 || carrierIndex == 0) return false;
  const NRXCTroop* carrier = TroopAt(game, carrierTable - 1, carrierIndex - 1);
  if (!carrier) return false;
  const int total = carrier->TotalStrength();
  if (carrierStrengthSeen != 0 && total < carrierStrengthSeen) return true;
  carrierStrengthSeen = static_cast<uint16_t>(total);
  return false;
}
