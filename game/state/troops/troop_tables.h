// The troop tables of a game: tables 0-8 (sides 0-7 and the civilians), the
// missile tables of sides 0-7 (numbered 100-107), their counts and list
// orders, the destroyed-troop lists and the campaign's carry-over table.
// The game object owns one and offers its operations under their
// established names.
#pragma once
#include <cstdint>
#include <vector>

#include "game/state/state_constants.h"
#include "game/state/troops/destroyed_troop.h"
#include "game/state/troops/troop.h"

class NRXCTroopTables {
 public:
  // Every table at its full number of slots, cleared.
  void Clear();

  // Whether the table number names a troop or missile table.
  static bool IsTroopTable(int table);
  // Tables 0-8 by side, 100-107 the missiles of sides 0-7; index below 1,000.
  NRXCTroop* GetTroop(int table, int index);
  const NRXCTroop* GetTroop(int table, int index) const;
  // Slots up to and including the highest used one; 0 for a table that does
  // not exist.
  int GetTroopCount(int table) const;
  void SetTroopCount(int table, int count);
  // Sets the count after the highest used slot of the table.
  void RecountTroops(int table);

  std::vector<NRXCTroop> tables[nrxc::kTroopTableCount];
  std::vector<NRXCTroop> missiles[nrxc::kSideCount];
  int counts[nrxc::kTroopTableCount] = {};
  int missileCounts[nrxc::kSideCount] = {};
  // The troop list's order of each table (see NRXCGame::BuildTroopOrder).
  std::vector<uint32_t> order[nrxc::kTroopTableCount];
  std::vector<NRXCDestroyedTroop> destroyed[nrxc::kSideCount];
  std::vector<NRXCTroop> carryOver;
  int carryOverCount = 0;
};
