// Coverage of the weapons with a coverage radius: one cover layer, one show
// layer and three outline layers, as in NRXCSideFlagGrids.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class NRXCGame;

class NRXCSideFlagGrid {
 public:
  static constexpr int kOutlineLayers = 3;

  explicit NRXCSideFlagGrid(const NRXCGame& game);

  int Width() const { return width_; }
  int Height() const { return height_; }
  void Clear();
  void Mark(int s, int col, int row, int show, uint32_t outlineBits, int m);
  bool HasSide(int s, int col, int row) const;
  uint8_t BitsAt(int col, int row) const;
  uint32_t WordAt(int col, int row, int m) const;

 private:
  bool OnGrid(int col, int row) const { return col >= 0 && row >= 0 && col < width_ && row < height_; }
  size_t At(int col, int row) const { return static_cast<size_t>(row) * width_ + col; }
  size_t Hexes() const { return static_cast<size_t>(width_) * height_; }

  int width_;
  int height_;
  std::vector<uint8_t> cover_;
  std::vector<uint8_t> show_;
  std::vector<uint32_t> outline_;
  bool marked_ = false;  // a mark since the last Clear
};
