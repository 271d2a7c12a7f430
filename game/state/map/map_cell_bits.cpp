#include "game/state/map/map_cell_bits.h"

#include <algorithm>

NRXCMapCellBits::NRXCMapCellBits(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bits_((static_cast<size_t>(width_) * height_ + 7) / 8) {}

void NRXCMapCellBits::Set(int col, int row) {
  if (!OnMap(col, row)) return;
  const int i = col + row * width_;
  bits_[i / 8] = static_cast<uint8_t>(bits_[i / 8] | (1u << (i % 8)));
}

void NRXCMapCellBits::Clear(int col, int row) {
  if (!OnMap(col, row)) return;
  const int i = col + row * width_;
  bits_[i / 8] = static_cast<uint8_t>(bits_[i / 8] & ~(1u << (i % 8)));
}

bool NRXCMapCellBits::Test(int col, int row) const {
  if (!OnMap(col, row)) return true;
  const int i = col + row * width_;
  return (bits_[i / 8] >> (i % 8)) & 1;
}

void NRXCMapCellBits::SetAll() { std::fill(bits_.begin(), bits_.end(), 0xFF); }

void NRXCMapCellBits::ClearAll() { std::fill(bits_.begin(), bits_.end(), 0); }
