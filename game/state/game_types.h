// The game's small types: sides, troop and hex references, the legs of a
// route, and (through state_constants.h) the side, table, layer and phase
// numbers. A file that names these, or passes the game and its records on
// by reference, includes this rather than game.h.
#pragma once
#include <cstdint>

#include "game/state/map/hex.h"
#include "game/state/state_constants.h"

class NRXCGame;
class NRXCTroop;
class NRXCBuilding;
class NRXCSide;
struct NRXCWeapon;

// A troop as the occupancy names it.
struct NRXCHexTroopRef {
  int16_t table = -1;
  int16_t index = -1;
  int16_t side = -1;
};

// The troop named by an occupancy entry: tableRef t + 1 for tables 0-8, the
// missile table number itself.
inline NRXCHexTroopRef HexTroopRefOf(int tableRef, int index) {
  NRXCHexTroopRef r;
  const int table = tableRef >= 100 ? tableRef : tableRef - 1;
  r.table = static_cast<int16_t>(table);
  r.side = static_cast<int16_t>(tableRef >= 100 ? tableRef - 100 : table);
  r.index = static_cast<int16_t>(index);
  return r;
}

// The reference stored for a troop of table t: t + 1 for tables 0-8, the
// table number itself for missiles.
constexpr int OccupancyTableRef(int table) { return table >= 100 ? table : table + 1; }

// A leg of the selected troop's route: its way point, the total cost from
// the troop's hex to it, and the number of route cells before its own.
struct NRXCRouteLeg {
  int32_t col = 0;
  int32_t row = 0;
  int16_t cost = 0;
  int16_t firstCell = 0;
};

// A source the arms-exchange and boarding searches return: table (250 a
// building), index (a building: row × 256 + column), side.
struct NRXCSourceEntry {
  int16_t table = 0;
  int16_t index = 0;
  int16_t side = 0;
};
