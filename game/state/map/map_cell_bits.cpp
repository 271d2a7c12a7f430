#include "game/state/map/map_cell_bits.h"

#include <algorithm>

NRXCMapCellBits::NRXCMapCellBits(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      size_((static_cast<size_t>(width_) * height_ + 7) / 8),
      bits_(std::make_unique<std::atomic<uint8_t>[]>(size_)) {
  ClearAll();
}

void NRXCMapCellBits::Set(int col, int row) {
  if (!OnMap(col, row)) return;
  const int i = col + row * width_;
  bits_[i / 8].fetch_or(static_cast<uint8_t>(1u << (i % 8)), std::memory_order_acq_rel);
}

void NRXCMapCellBits::Clear(int col, int row) {
  if (!OnMap(col, row)) return;
  const int i = col + row * width_;
  bits_[i / 8].fetch_and(static_cast<uint8_t>(~(1u << (i % 8))), std::memory_order_acq_rel);
}

bool NRXCMapCellBits::Test(int col, int row) const {
  if (!OnMap(col, row)) return true;
  const int i = col + row * width_;
  return (bits_[i / 8].load(std::memory_order_acquire) >> (i % 8)) & 1;
}

bool NRXCMapCellBits::Take(int col, int row) {
  if (!OnMap(col, row)) return true;
  const int i = col + row * width_;
  const uint8_t bit = static_cast<uint8_t>(1u << (i % 8));
  return (bits_[i / 8].fetch_and(static_cast<uint8_t>(~bit), std::memory_order_acq_rel) & bit) != 0;
}

void NRXCMapCellBits::SetAll() {
  for (size_t i = 0; i < size_; ++i) bits_[i].store(0xFF, std::memory_order_release);
}

void NRXCMapCellBits::ClearAll() {
  for (size_t i = 0; i < size_; ++i) bits_[i].store(0, std::memory_order_release);
}

std::vector<uint8_t> NRXCMapCellBits::Bytes() const {
  std::vector<uint8_t> out(size_);
  for (size_t i = 0; i < size_; ++i) out[i] = bits_[i].load(std::memory_order_acquire);
  return out;
}
