/*
 * Keeps the troop slots of the sides, the civilians and the missiles, and maps one table number
 * onto two sets of vectors, with missile tables offset by kMissileTableBase. Clear must run first,
 * since it gives the vectors their slots. Counts are stored apart from the slots, so RecountTroops
 * has to follow changes that use or free the highest slot.
 */
#include "game/state/troops/troop_tables.h"

#include <algorithm>

using namespace nrxc;

void NRXCTroopTables::Clear() {
  for (int t = 0; t < kTroopTableCount; ++t) {
    tables[t].assign(kTroopSlots, NRXCTroop{});
    counts[t] = 0;
    order[t].clear();
  }
  for (int s = 0; s < kSideCount; ++s) {
    missiles[s].assign(kTroopSlots, NRXCTroop{});
    missileCounts[s] = 0;
    destroyed[s].assign(kDestroyedTroopSlots, NRXCDestroyedTroop{});
  }
  carryOver.assign(kTroopSlots, NRXCTroop{});
  carryOverCount = 0;
}

bool NRXCTroopTables::IsTroopTable(int table) {
  return (table >= 0 && table < kTroopTableCount) ||
         (table >= kMissileTableBase && table < kMissileTableBase + kSideCount);
}

// Nothing is checked here: callers test the table with IsTroopTable and keep the index below
// kTroopSlots.
NRXCTroop* NRXCTroopTables::GetTroop(int table, int index) {
  if (table >= kMissileTableBase) return &missiles[table - kMissileTableBase][index];
  return &tables[table][index];
}

const NRXCTroop* NRXCTroopTables::GetTroop(int table, int index) const {
  if (table >= kMissileTableBase) return &missiles[table - kMissileTableBase][index];
  return &tables[table][index];
}

int NRXCTroopTables::GetTroopCount(int table) const {
  if (table >= 0 && table < kTroopTableCount) return counts[table];
  if (table >= kMissileTableBase && table < kMissileTableBase + kSideCount)
    return missileCounts[table - kMissileTableBase];
  return 0;
}

void NRXCTroopTables::SetTroopCount(int table, int count) {
  count = std::clamp(count, 0, kTroopSlots);
  if (table >= 0 && table < kTroopTableCount)
    counts[table] = count;
  else if (table >= kMissileTableBase && table < kMissileTableBase + kSideCount)
    missileCounts[table - kMissileTableBase] = count;
}

// Trims unused slots from the end only, so gaps below stay counted: with slots 0 and 4 used, the
// count is 5.
void NRXCTroopTables::RecountTroops(int table) {
  if (!IsTroopTable(table)) return;
  const auto& slots = table >= kMissileTableBase ? missiles[table - kMissileTableBase] : tables[table];
  int count = static_cast<int>(slots.size());
  while (count > 0 && !slots[count - 1].IsUsed()) --count;
  SetTroopCount(table, count);
}
