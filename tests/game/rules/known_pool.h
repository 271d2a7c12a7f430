// A random pool whose next draws are given: draw k of Random(lo, hi) yields
// lo + values[k] (each value below the span it is drawn in).
#pragma once
#include <cstdint>
#include <initializer_list>

#include "game/state/game.h"

namespace rtest {

inline void SetKnownDraws(NRXCGame& game, std::initializer_list<uint32_t> values) {
  NRXCRandomPool& pool = game.randomPool;
  pool.Clear();
  pool.on = 1;
  int g = 0;
  for (uint32_t v : values) {
    uint8_t* b = pool.bytes + 4 * g++;
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
  }
}

// How many draws were taken since SetKnownDraws.
inline int DrawsTaken(const NRXCGame& game) { return game.randomPool.group; }

}  // namespace rtest
