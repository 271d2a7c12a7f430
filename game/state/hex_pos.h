// A hex of the map by column and row (offset rows, odd rows shifted right
// by half a hex). Light on purpose: files that only pass hexes around need
// nothing else. The records of the files keep their own column and row
// fields; this is the type of the code that works on them.
#pragma once
#include <cstdint>

struct NRXCHexPoint {
  int32_t col = 0;
  int32_t row = 0;

  bool operator==(const NRXCHexPoint&) const = default;

  // Whether the hex lies on a map of width × height.
  constexpr bool IsOn(int width, int height) const { return col >= 0 && row >= 0 && col < width && row < height; }

  // The hex in one 32-bit word as requests and hex lists carry it: the row
  // in the high half, the column in the low half.
  constexpr uint32_t Packed() const { return (static_cast<uint32_t>(row) << 16) | (static_cast<uint32_t>(col) & 0xFFFF); }
  static constexpr NRXCHexPoint FromPacked(uint32_t word) {
    return {static_cast<int32_t>(word & 0xFFFF), static_cast<int32_t>(word >> 16)};
  }
};
