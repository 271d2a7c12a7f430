// The sight grid: per altitude layer and hex, one bit per side (0-8) that
// sees the hex in that layer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class NRXCGame;

class NRXCLayerMaskGrid {
 public:
  static constexpr int kLayers = 6;

  // Takes the game's map size; every cell starts clear.
  explicit NRXCLayerMaskGrid(const NRXCGame& game);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // While rule option 4 is off every layer below 6 stands for layer 0. Hexes
  // off the grid, layers outside 0-5 and sides outside 0-15 change nothing
  // and are seen by nobody.
  void Mark(int s, int col, int row, int layer);
  // Every cell clear again, as a new grid starts.
  void Clear();
  void FillLayer(int layer);
  void ClearLayer(int layer);
  void KeepOnlySide(int s);
  void ClearNonAllied(int s);
  bool IsSeenBy(int s, int col, int row, int layer) const;
  bool IsSeenInLayers(int s, int col, int row, int layerBits) const;
  // Bit s of exactly that layer: no collapse, no shared view.
  bool TestBit(int s, int col, int row, int layer) const;

  // The raw cells of one layer (row order), for saving and drawing.
  int16_t* LayerCells(int layer) { return &cells_[static_cast<size_t>(layer) * width_ * height_]; }

 private:
  int Collapse(int layer) const;
  bool Valid(int col, int row, int layer) const {
    return col >= 0 && row >= 0 && col < width_ && row < height_ && layer >= 0 && layer < kLayers;
  }
  int16_t& Cell(int col, int row, int layer) {
    return cells_[(static_cast<size_t>(layer) * height_ + row) * width_ + col];
  }
  int16_t Cell(int col, int row, int layer) const {
    return cells_[(static_cast<size_t>(layer) * height_ + row) * width_ + col];
  }

  const NRXCGame& game_;
  int width_;
  int height_;
  std::vector<int16_t> cells_;
};
