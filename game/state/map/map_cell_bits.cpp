/*
 * Holds the redraw bits in atomic bytes, with the rows packed end to end, so one byte can hold the
 * end of a row and the start of the next. Calls for one hex change their byte in a single atomic
 * step. Range calls clip to the map and hand SetIndices one run of indices. No lock spans several
 * bytes, so a bulk call can interleave with other threads between bytes.
 */
#include "game/state/map/map_cell_bits.h"

#include <algorithm>

// The byte count is rounded up: 10 by 3 hexes are 30 bits, and 37 / 8 gives 4 bytes. It is
// computed from the clamped sizes, which are declared, and so initialised, before it.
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
  // Index 13 is bit 5 of byte 1.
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
  // fetch_and returns the byte as it was before, so when two threads take the same mark only one
  // of them gets true.
  return (bits_[i / 8].fetch_and(static_cast<uint8_t>(~bit), std::memory_order_acq_rel) & bit) != 0;
}

void NRXCMapCellBits::SetAll() {
  // The spare bits after the last hex are set too, and Bytes shows them.
  for (size_t i = 0; i < size_; ++i) bits_[i].store(0xFF, std::memory_order_release);
}

void NRXCMapCellBits::SetInRow(int row, int fromCol, int toCol) {
  if (row < 0 || row >= height_) return;
  fromCol = std::max(fromCol, 0), toCol = std::min(toCol, width_);
  // SetIndices needs at least one hex, as it works from end - 1.
  if (fromCol >= toCol) return;
  const size_t base = size_t(row) * size_t(width_);
  SetIndices(base + size_t(fromCol), base + size_t(toCol));
}

void NRXCMapCellBits::SetRows(int fromRow, int toRow) {
  fromRow = std::max(fromRow, 0), toRow = std::min(toRow, height_);
  if (fromRow >= toRow) return;
  SetIndices(size_t(fromRow) * size_t(width_), size_t(toRow) * size_t(width_));
}

void NRXCMapCellBits::SetIndices(size_t begin, size_t end) {
  // The partial bytes at either end are or-ed in, as another thread may be
  // marking or taking their other hexes; a whole byte ends all set whatever
  // else happens to it meanwhile, so it is simply stored.
  auto bitsOf = [](size_t from, size_t to) { return uint8_t(((1u << (to - from)) - 1u) << from); };
  // The end is exclusive. Indices 5 to 18 touch bytes 0 to 2: 0xE0 is or-ed into byte 0, byte 1 is
  // stored as 0xFF and 0x03 is or-ed into byte 2.
  const size_t firstByte = begin / 8, lastByte = (end - 1) / 8;
  if (firstByte == lastByte) {
    bits_[firstByte].fetch_or(bitsOf(begin % 8, (end - 1) % 8 + 1), std::memory_order_acq_rel);
    return;
  }
  bits_[firstByte].fetch_or(bitsOf(begin % 8, 8), std::memory_order_acq_rel);
  for (size_t i = firstByte + 1; i < lastByte; ++i) bits_[i].store(0xFF, std::memory_order_release);
  bits_[lastByte].fetch_or(bitsOf(0, (end - 1) % 8 + 1), std::memory_order_acq_rel);
}

void NRXCMapCellBits::ClearAll() {
  for (size_t i = 0; i < size_; ++i) bits_[i].store(0, std::memory_order_release);
}

std::vector<uint8_t> NRXCMapCellBits::Bytes() const {
  std::vector<uint8_t> out(size_);
  // Each byte is read on its own, so marks made during the copy may be in it or not.
  for (size_t i = 0; i < size_; ++i) out[i] = bits_[i].load(std::memory_order_acquire);
  return out;
}
