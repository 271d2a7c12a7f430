/*
 * Sets and clears hexes in two bit masks, eight hexes to a byte. SetHexKnown changes only the
 * narrower mask, while MarkAllKnown and ClearKnown act on both.
 */
#include "game/state/map/known_hexes.h"

#include <algorithm>

// Does no range check, so col and row must be within 0-255. Hex (3, 1) is bit 259: byte 32, bit 3.
void NRXCKnownHexes::SetBit(std::vector<uint8_t>& mask, int col, int row) {
  const int i = col + kSide * row;
  mask[i / 8] = static_cast<uint8_t>(mask[i / 8] | (1u << (i % 8)));
}

void NRXCKnownHexes::SetHexKnown(int col, int row, bool known) {
  if (col < 0 || row < 0 || col >= kSide || row >= kSide) return;
  const int i = col + kSide * row;
  const uint8_t bit = static_cast<uint8_t>(1u << (i % 8));
  knownHexes_[i / 8] = static_cast<uint8_t>(known ? knownHexes_[i / 8] | bit : knownHexes_[i / 8] & ~bit);
}

void NRXCKnownHexes::MarkAllKnown() {
  std::fill(knownHexes_.begin(), knownHexes_.end(), 0xFF);
  std::fill(knownHexesWide_.begin(), knownHexesWide_.end(), 0xFF);
}

void NRXCKnownHexes::ClearKnown() {
  std::fill(knownHexes_.begin(), knownHexes_.end(), 0);
  std::fill(knownHexesWide_.begin(), knownHexesWide_.end(), 0);
}
