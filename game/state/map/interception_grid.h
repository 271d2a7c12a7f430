// Interception coverage: per hex, which sides cover it in each of the eight
// cover layers (0-5 the altitude layers, 6 ballistic and 7 cruise missiles),
// which of those marks are shown, and outline bits by relation to the
// viewing side (0 own, 1 allied, 2 other).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class NRXCGame;

class NRXCSideFlagGrids {
 public:
  static constexpr int kCoverLayers = 8;
  static constexpr int kOutlineLayers = 3;

  explicit NRXCSideFlagGrids(const NRXCGame& game);

  // Hexes off the grid and layer numbers out of range change nothing and
  // read as 0.
  void Clear();
  // Clear, and the transport list no longer known whole: the grids as new.
  void Reset() {
    Clear();
    transportList_.clear();
    transportListWhole_ = false;
  }
  void Mark(int s, int col, int row, int k, int show, uint32_t outlineBits, int m);
  bool CoveredByOthers(int s, int col, int row, int k) const;
  uint8_t LayerBits(int col, int row, int k) const;
  uint8_t AnyLayerBits(int col, int row) const;
  uint32_t WordAt(int col, int row, int m) const;

  // Bulk marking: what Mark(s, col, row, k, show, outlineBits, m) does for a
  // hex on the grid, with the checks of s, k and m left to the caller (s in
  // 0-7, k in 0-7, m in 0-2). Cells are row-major, Width() to a row.
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint8_t* CoverCells(int k) {
    dirtyLayers_ = static_cast<uint8_t>(dirtyLayers_ | (1u << k));
    return cover_.data() + k * Hexes();
  }
  uint8_t* ShowCells(int k) {
    dirtyLayers_ = static_cast<uint8_t>(dirtyLayers_ | (1u << k));
    return show_.data() + k * Hexes();
  }
  uint32_t* OutlineCells(int m) {
    dirtyOutlines_ = static_cast<uint8_t>(dirtyOutlines_ | (1u << m));
    return outline_.data() + m * Hexes();
  }

  // The hexes whose transport mark (in the occupancy table) the rebuilds
  // set, so that the next rebuild clears those alone. Only the rebuild and
  // a troop's cover set the marks, and every load empties them and makes
  // new grids; until a rebuild has cleared every hex of a map of this size
  // (StartTransportList), the list is not known to be whole.
  bool TransportListWhole(int mapWidth, int mapHeight) const {
    return transportListWhole_ && mapWidth == transportWidth_ && mapHeight == transportHeight_;
  }
  const std::vector<uint32_t>& TransportList() const { return transportList_; }
  void StartTransportList(int mapWidth, int mapHeight) {
    transportList_.clear();
    transportListWhole_ = true;
    transportWidth_ = mapWidth;
    transportHeight_ = mapHeight;
  }
  void NoteTransportMark(int col, int row, int mapWidth) {
    if (mapWidth != transportWidth_) transportListWhole_ = false;
    transportList_.push_back(static_cast<uint32_t>(row) * static_cast<uint32_t>(mapWidth) + static_cast<uint32_t>(col));
  }

 private:
  bool OnGrid(int col, int row) const { return col >= 0 && row >= 0 && col < width_ && row < height_; }
  size_t At(int col, int row) const { return static_cast<size_t>(row) * width_ + col; }
  size_t Hexes() const { return static_cast<size_t>(width_) * height_; }

  const NRXCGame& game_;
  int width_;
  int height_;
  std::vector<uint8_t> cover_;    // kCoverLayers × hexes
  std::vector<uint8_t> show_;     // kCoverLayers × hexes
  std::vector<uint32_t> outline_;  // kOutlineLayers × hexes
  // The layers that may hold a mark since the last Clear (by bit), so that
  // Clear leaves the others alone.
  uint8_t dirtyLayers_ = 0;
  uint8_t dirtyOutlines_ = 0;
  std::vector<uint32_t> transportList_;  // row-major at transportWidth_
  bool transportListWhole_ = false;
  int transportWidth_ = 0;
  int transportHeight_ = 0;
};
