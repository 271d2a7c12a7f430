// The troop list's orders 0-9 over 32-bit troop references (table in the low
// 16 bits, slot index in the high 16 bits).
#pragma once
#include <cstdint>
#include <vector>

class NRXCGame;

// Whether a stays before b under order `sort`: listed troops (tables 0-7,
// within the table's count, on the map) come first; equal keys go by troop
// number, smaller first.
bool TroopListComparator(const NRXCGame& game, int sort, uint32_t a, uint32_t b);

// Whether carry-over troop a stays before b under order `sort` (deployment
// window): troops in use (below the carry-over count, record not free)
// first; equal names have no tie-break.
bool CarryOverComparator(const NRXCGame& game, int sort, uint32_t a, uint32_t b);

// The deployment window's order of the carry-over troops: 0 … count − 1
// sorted by `sort`; descending reverses the whole list for column 0 and the
// leading run of troops in use for the others.
std::vector<uint32_t> BuildCarryOverOrder(const NRXCGame& game, int sort, bool descending);
