// The troop list order of each troop table.
#include <algorithm>

#include "game/state/game.h"
#include "game/windows/troop_list_comparator.h"

using namespace nrxc;

bool NRXCGame::BuildTroopOrder(int table, int sort, int reverse) {
  if (table < 0 || table >= kTroopTableCount) return false;
  std::vector<uint32_t>& list = troops_.order[table];
  list.clear();
  const int limit = std::min(SideTroopLimit(table), static_cast<int>(troops_.tables[table].size()));
  for (int i = 0; i < limit; ++i) list.push_back(MakeTroopRef(table, i));

  if (sort >= 0 && sort < kTroopSortCount) {
    // Selection sort: a later entry takes the choice whenever the comparator
    // says the choice does not stay before it.
    for (size_t p = 0; p + 1 < list.size(); ++p) {
      size_t choice = p;
      for (size_t j = p + 1; j < list.size(); ++j)
        if (!TroopListComparator(*this, sort, list[choice], list[j])) choice = j;
      std::swap(list[p], list[choice]);
    }
  }

  if (reverse == 1) {
    const int count = troops_.GetTroopCount(table);
    size_t run = 0;
    while (run < list.size()) {
      const int index = TroopRefIndex(list[run]);
      if (index >= count || !troops_.GetTroop(table, index)->IsOnMap()) break;
      ++run;
    }
    std::reverse(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(run));
  }
  return true;
}
