/*
 * Decides which of two troop references stays first under a chosen sort column, for troops on the
 * map and for carry-over troops. Each reference is first resolved to its record, or to null when
 * it does not count, and null goes behind a record. On a full tie TroopListComparator answers
 * true, so it is not the strict ordering std::sort requires. BuildCarryOverOrder runs its own
 * selection sort over CarryOverComparator and gets descending order by reversing the finished
 * list, not the comparison.
 */
#include "game/windows/troop_list_comparator.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/state/game.h"

namespace {

const NRXCTroop* ListedTroop(const NRXCGame& game, uint32_t ref) {
  const int table = TroopRefTable(ref);
  const int index = TroopRefIndex(ref);
  if (table < 0 || table >= nrxc::kSideCount) return nullptr;
  if (index >= game.Troops().GetTroopCount(table)) return nullptr;
  const NRXCTroop* troop = game.Troops().GetTroop(table, index);
  return troop->IsOnMap() ? troop : nullptr;
}

// State rank: production, building, carried, carrying, free; acted troops
// after the others of their state.
int StateRank(const NRXCTroop& t) {
  // The first matching flag wins, so a building outranks the two cargo flags. The steps of two
  // leave a free number for the acted variant.
  int rank = 0;
  if (t.flags & nrxc::kTroopInProduction)
    rank = 10;
  else if (t.flags & nrxc::kTroopInBuilding)
    rank = 2;
  else if (t.flags & nrxc::kTroopCarried)
    rank = 4;
  else if (t.flags & nrxc::kTroopCarriesCargo)
    rank = 6;
  // An acted troop in a building goes from 2 to 3, but an acted free troop jumps from 0 to 8,
  // behind carrying troops at 6 and 7.
  if (t.flags & nrxc::kTroopActed) rank = rank == 0 ? 8 : rank + 1;
  return rank;
}

int WeaponTypeOf(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w ? w->weaponType : -1;
}

const char* WeaponNameOf(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w ? w->name : "";
}

// Ascending by key, ties by the tie-breaker.
bool Before(long long keyA, long long keyB, long long tieA, long long tieB) {
  if (keyA != keyB) return keyA < keyB;
  return tieA <= tieB;
}

}  // namespace

bool TroopListComparator(const NRXCGame& game, int sort, uint32_t a, uint32_t b) {
  const NRXCTroop* ta = ListedTroop(game, a);
  const NRXCTroop* tb = ListedTroop(game, b);
  // Two unlisted references give true, which leaves the pair as it stands.
  if (!ta || !tb) return ta != nullptr || tb == nullptr;

  const long long na = ta->troopNumber;
  const long long nb = tb->troopNumber;
  switch (sort) {
    case 0:
      return na <= nb;
    case 1:
      return Before(WeaponTypeOf(game, *ta), WeaponTypeOf(game, *tb), na, nb);
    case 2:
      return Before(StateRank(*ta), StateRank(*tb), na, nb);
    case 3:
      if (ta->col != tb->col) return ta->col < tb->col;
      return Before(ta->row, tb->row, na, nb);
    case 4: {
      char nameA[35] = {}, nameB[35] = {};
      // The zeroed buffers supply the terminator for a name that fills its whole field, as long as
      // the field is shorter than 35 bytes.
      std::memcpy(nameA, ta->name, sizeof ta->name);
      std::memcpy(nameB, tb->name, sizeof tb->name);
      const int c = lstrcmpA(nameA, nameB);
      return c != 0 ? c < 0 : na <= nb;
    }
    case 5: {
      const int c = lstrcmpA(WeaponNameOf(game, *ta), WeaponNameOf(game, *tb));
      // Ties go by weapon id here, so two troops with the same weapon give true whichever comes
      // first.
      return c != 0 ? c < 0 : ta->weaponId <= tb->weaponId;
    }
    case 6:
      return Before(ta->LivingUnits(), tb->LivingUnits(), na, nb);
    case 7:
      return Before(ta->ExperienceLevel(), tb->ExperienceLevel(), na, nb);
    case 8:
      return Before(ta->fatigue, tb->fatigue, na, nb);
    case 9:
      return Before(ta->fuel, tb->fuel, na, nb);
    default:
      return true;
  }
}

namespace {

const NRXCTroop* CarriedTroop(const NRXCGame& game, uint32_t i) {
  // Compared as 64-bit values so that a large unsigned reference cannot turn into a negative
  // index.
  if (static_cast<int64_t>(i) >= game.GetCarryOverCount()) return nullptr;
  const NRXCTroop* troop = game.GetCarryOverTroop(static_cast<int>(i));
  return troop->IsUsed() ? troop : nullptr;
}

int CarryStateRank(const NRXCTroop& t) {
  if (t.flags & nrxc::kTroopCarried) return 4;
  if (t.flags & nrxc::kTroopCarriesCargo) return 6;
  return 0;
}

// Plain less-than with the troop number deciding ties.
bool Less(long long keyA, long long keyB, long long tieA, long long tieB) {
  if (keyA != keyB) return keyA < keyB;
  return tieA < tieB;
}

std::string NameOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

bool CarryOverComparator(const NRXCGame& game, int sort, uint32_t a, uint32_t b) {
  const NRXCTroop* ta = CarriedTroop(game, a);
  const NRXCTroop* tb = CarriedTroop(game, b);
  if (!ta || !tb) return ta != nullptr || tb == nullptr;
  const long long na = ta->troopNumber;
  const long long nb = tb->troopNumber;
  switch (sort) {
    case 0: return na < nb;
    case 1: return Less(WeaponTypeOf(game, *ta), WeaponTypeOf(game, *tb), na, nb);
    case 2: return Less(CarryStateRank(*ta), CarryStateRank(*tb), na, nb);
    case 3:
      if (ta->col != tb->col) return ta->col < tb->col;
      return Less(ta->row, tb->row, na, nb);
    case 4:
      // The temporary strings live until the whole comparison is done, so the c_str() pointers
      // stay valid.
      return lstrcmpA(NameOf(ta->name, sizeof ta->name).c_str(), NameOf(tb->name, sizeof tb->name).c_str()) < 0;
    case 5: return lstrcmpA(WeaponNameOf(game, *ta), WeaponNameOf(game, *tb)) < 0;
    case 6: return Less(ta->LivingUnits(), tb->LivingUnits(), na, nb);
    case 7: return Less(ta->ExperienceLevel(), tb->ExperienceLevel(), na, nb);
    case 8: return Less(ta->fatigue, tb->fatigue, na, nb);
    case 9: return Less(ta->fuel, tb->fuel, na, nb);
    default: return true;
  }
}

std::vector<uint32_t> BuildCarryOverOrder(const NRXCGame& game, int sort, bool descending) {
  std::vector<uint32_t> list;
  for (int i = 0; i < game.GetCarryOverCount(); ++i) list.push_back(static_cast<uint32_t>(i));
  for (size_t p = 0; p + 1 < list.size(); ++p) {
    size_t choice = p;
    // The choice moves on whenever the comparator says false, so among equal names the last one is
    // taken: entries 0, 1, 2 with one name end up as 2, 0, 1.
    for (size_t j = p + 1; j < list.size(); ++j)
      if (!CarryOverComparator(game, sort, list[choice], list[j])) choice = j;
    std::swap(list[p], list[choice]);
  }
  if (descending) {
    size_t run = list.size();
    // With 2, 0, 1 in use and 3 unused, column 4 descending gives 1, 0, 2, 3, while column 0
    // reverses everything to 3, 1, 0, 2.
    if (sort != 0) {
      run = 0;
      while (run < list.size() && CarriedTroop(game, list[run])) ++run;
    }
    std::reverse(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(run));
  }
  return list;
}
