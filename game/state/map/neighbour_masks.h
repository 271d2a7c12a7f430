// Six-neighbour masks over a byte per hex: for every hex, bit d set when its
// neighbour in direction d is on the map and `differs(neighbour, own)`
// says so. Hexes off the rim take the same index step to each neighbour on
// every row of one parity, so a row's inner hexes run without HexNeighbor;
// the rim hexes ask it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/map/hex.h"

template <class Differs, class Out>
void ForEachNeighbourMask(const uint8_t* grid, int width, int height, Differs&& differs, Out&& out) {
  int step[2][6];
  for (int odd = 0; odd < 2; ++odd)
    for (int d = 0; d < 6; ++d) {
      NRXCHexPoint n;
      ::HexNeighbor(&n, 1, 2 + odd, d, 3, 5);
      step[odd][d] = (n.row - 2 - odd) * width + (n.col - 1);
    }
  auto rimHex = [&](int col, int row) {
    const size_t at = static_cast<size_t>(row) * width + col;
    uint8_t mask = 0;
    for (int d = 0; d < 6; ++d) {
      NRXCHexPoint n;
      ::HexNeighbor(&n, col, row, d, width, height);
      if (n.col >= 0 && differs(grid[static_cast<size_t>(n.row) * width + n.col], grid[at]))
        mask = static_cast<uint8_t>(mask | (1u << d));
    }
    out(at, mask);
  };
  for (int row = 0; row < height; ++row) {
    if (row == 0 || row + 1 == height || width < 3) {
      for (int col = 0; col < width; ++col) rimHex(col, row);
      continue;
    }
    rimHex(0, row);
    const int* s = step[row & 1];
    const uint8_t* here = grid + static_cast<size_t>(row) * width;
    for (int col = 1; col + 1 < width; ++col) {
      const uint8_t own = here[col];
      const uint8_t mask = static_cast<uint8_t>(
          (differs(here[col + s[0]], own) ? 1u : 0u) | (differs(here[col + s[1]], own) ? 2u : 0u) |
          (differs(here[col + s[2]], own) ? 4u : 0u) | (differs(here[col + s[3]], own) ? 8u : 0u) |
          (differs(here[col + s[4]], own) ? 16u : 0u) | (differs(here[col + s[5]], own) ? 32u : 0u));
      out(static_cast<size_t>(row) * width + col, mask);
    }
    rimHex(width - 1, row);
  }
}
