#include "game/windows/troop_list_comparator.h"

#include <cstring>

#include "game/state/game.h"

namespace {

const NRXCTroop* ListedTroop(const NRXCGame& game, uint32_t ref) {
  const int table = TroopRefTable(ref);
  const int index = TroopRefIndex(ref);
  if (table < 0 || table >= nrxc::kSideCount) return nullptr;
  if (index >= game.GetTroopCount(table)) return nullptr;
  const NRXCTroop* troop = game.GetTroop(table, index);
  return troop->IsOnMap() ? troop : nullptr;
}

// State rank: production, building, carried, carrying, free; acted troops
// after the others of their state.
int StateRank(const NRXCTroop& t) {
  int rank = 0;
  if (t.flags & nrxc::kTroopInProduction)
    rank = 10;
  else if (t.flags & nrxc::kTroopInBuilding)
    rank = 2;
  else if (t.flags & nrxc::kTroopCarried)
    rank = 4;
  else if (t.flags & nrxc::kTroopCarriesCargo)
    rank = 6;
  if (t.flags & nrxc::kTroopActed) rank = rank == 0 ? 8 : rank + 1;
  return rank;
}

int WeaponTypeOf(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.WeaponById(t.weaponId);
  return w ? w->weaponType : -1;
}

const char* WeaponNameOf(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.WeaponById(t.weaponId);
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
      std::memcpy(nameA, ta->name, sizeof ta->name);
      std::memcpy(nameB, tb->name, sizeof tb->name);
      const int c = lstrcmpA(nameA, nameB);
      return c != 0 ? c < 0 : na <= nb;
    }
    case 5: {
      const int c = lstrcmpA(WeaponNameOf(game, *ta), WeaponNameOf(game, *tb));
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
