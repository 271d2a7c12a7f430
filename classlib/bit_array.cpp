/*
 * Keeps the bits in one owned heap buffer. Construction, copying and resizing all pass through
 * Resize, which frees the old buffer first, so a failed allocation leaves the array empty and
 * IsValid() false.
 */
#include "classlib/bit_array.h"

#include <cstring>
#include <new>

ktCBitArray::ktCBitArray(int count) { Resize(count); }

ktCBitArray::~ktCBitArray() { Free(); }

ktCBitArray::ktCBitArray(const ktCBitArray& other) { *this = other; }

ktCBitArray& ktCBitArray::operator=(const ktCBitArray& other) {
  if (this == &other) return *this;
  Resize(other.count_);
  if (bits_ && other.bits_) std::memcpy(bits_, other.bits_, static_cast<size_t>(ByteCount()));
  valid_ = other.valid_ && (other.count_ == 0 || bits_ != nullptr);
  return *this;
}

void ktCBitArray::Free() {
  delete[] bits_;
  bits_ = nullptr;
  count_ = 0;
  valid_ = false;
}

void ktCBitArray::Resize(int count) {
  Free();
  if (count > 0) {
    // Rounded up to whole bytes: 9 bits take (9 + 7) / 8 = 2.
    bits_ = new (std::nothrow) uint8_t[(static_cast<size_t>(count) + 7) / 8];
    if (!bits_) return;  // stays empty and invalid
    count_ = count;
  }
  ClearAll();
  valid_ = true;
}

void ktCBitArray::ClearAll() {
  if (bits_) std::memset(bits_, 0, static_cast<size_t>(ByteCount()));
}
