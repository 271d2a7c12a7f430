// One bit per hex: the hexes that the map window has to redraw.
#pragma once
#include <cstdint>
#include <vector>

#include "game/state/hex_pos.h"

class NRXCMapCellBits {
 public:
  // Starts empty; the game fills a new set with SetAll.
  NRXCMapCellBits(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // A hex off the map changes nothing.
  void Set(int col, int row);
  void Clear(int col, int row);
  // A hex off the map answers true.
  bool Test(int col, int row) const;
  void SetAll();
  void ClearAll();

  const std::vector<uint8_t>& Bytes() const { return bits_; }

 private:
  bool OnMap(int col, int row) const { return NRXCHexPoint{col, row}.IsOn(width_, height_); }
  int width_;
  int height_;
  std::vector<uint8_t> bits_;
};
