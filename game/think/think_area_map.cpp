#include "game/think/think_area_map.h"

#include <algorithm>

NRXCThinkAreaMap::NRXCThinkAreaMap()
    : knownHexes_(kSide * kSide / 8), knownHexesWide_(kSide * kSide / 8) {}

bool NRXCThinkAreaMap::IsHexKnown(int col, int row) const {
  if (col < 0 || row < 0 || col >= kSide || row >= kSide) return false;
  const int i = col + kSide * row;
  return (knownHexes_[i / 8] >> (i % 8)) & 1;
}

void NRXCThinkAreaMap::SetHexKnown(int col, int row, bool known) {
  if (col < 0 || row < 0 || col >= kSide || row >= kSide) return;
  const int i = col + kSide * row;
  const uint8_t bit = static_cast<uint8_t>(1u << (i % 8));
  knownHexes_[i / 8] = static_cast<uint8_t>(known ? knownHexes_[i / 8] | bit : knownHexes_[i / 8] & ~bit);
}

void NRXCThinkAreaMap::MarkAllKnown() {
  std::fill(knownHexes_.begin(), knownHexes_.end(), 0xFF);
  std::fill(knownHexesWide_.begin(), knownHexesWide_.end(), 0xFF);
}

void NRXCThinkAreaMap::ClearKnown() {
  std::fill(knownHexes_.begin(), knownHexes_.end(), 0);
  std::fill(knownHexesWide_.begin(), knownHexesWide_.end(), 0);
}
