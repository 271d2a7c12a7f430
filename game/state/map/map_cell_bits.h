// One bit per hex: the hexes that the map window has to redraw. Whoever
// changes the game marks hexes (the user-interface thread in a person's
// play, the phase thread in the computer's), while the map window's redraw
// tests and clears them on its own thread: every operation is atomic on its
// byte, and Take tests and clears in one step so that a mark made while a
// hex is being drawn is kept for the next redraw.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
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
  // Test and Clear at once; true for a hex off the map.
  bool Take(int col, int row);
  void SetAll();
  void ClearAll();
  // Set for the hexes of columns [fromCol, toCol) of one row, and for the
  // whole rows [fromRow, toRow); the parts off the map change nothing.
  // Whole bytes are written at once, so marking what a view leaves out
  // costs a byte per eight hexes.
  void SetInRow(int row, int fromCol, int toCol);
  void SetRows(int fromRow, int toRow);

  // A copy of the bits, eight hexes a byte, row by row.
  std::vector<uint8_t> Bytes() const;

 private:
  bool OnMap(int col, int row) const { return NRXCHexPoint{col, row}.IsOn(width_, height_); }
  // Set for the hexes of indices [begin, end) (col + row * width).
  void SetIndices(size_t begin, size_t end);
  int width_;
  int height_;
  size_t size_;
  std::unique_ptr<std::atomic<uint8_t>[]> bits_;
};
