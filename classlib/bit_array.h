// A resizable array of bits; bit i is bit (i mod 8) of byte i / 8.
#pragma once
#include <cstdint>

class ktCBitArray {
 public:
  explicit ktCBitArray(int count = 0);
  ~ktCBitArray();
  ktCBitArray(const ktCBitArray& other);
  ktCBitArray& operator=(const ktCBitArray& other);

  // Replaces the bits with `count` cleared bits.
  void Resize(int count);
  void ClearAll();
  // Indices are not checked: callers stay within 0 .. Count() - 1.
  void Set(int i) { bits_[i >> 3] |= static_cast<uint8_t>(1u << (i & 7)); }
  void Reset(int i) { bits_[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7))); }
  bool Test(int i) const { return (bits_[i >> 3] >> (i & 7)) & 1u; }

  int Count() const { return count_; }
  int ByteCount() const { return (count_ + 7) / 8; }
  bool IsValid() const { return valid_; }
  const uint8_t* Bytes() const { return bits_; }
  uint8_t* Bytes() { return bits_; }

 private:
  void Free();

  uint8_t* bits_ = nullptr;
  int count_ = 0;
  bool valid_ = false;
};
