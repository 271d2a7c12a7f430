// The troop list's orders 0-9 over 32-bit troop references (table in the low
// 16 bits, slot index in the high 16 bits).
#pragma once
#include <cstdint>

class NRXCGame;

// Whether a stays before b under order `sort`: listed troops (tables 0-7,
// within the table's count, on the map) come first; equal keys go by troop
// number, smaller first.
bool TroopListComparator(const NRXCGame& game, int sort, uint32_t a, uint32_t b);
