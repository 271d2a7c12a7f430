// A side's supply region: the hexes of the transport network (connection
// bits, the side's own troops, friendly intact buildings) that link its
// sources, without dead-end spurs. One map per computation and side.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/hex_pos.h"

class NRXCGame;

class NRXCRegionMap {
 public:
  static constexpr uint16_t kOutside = 0xFFFF;

  NRXCRegionMap(NRXCGame& game, int side);
  NRXCRegionMap(const NRXCRegionMap&) = delete;
  NRXCRegionMap& operator=(const NRXCRegionMap&) = delete;

  // Floods the network from the hex (steps from it as marks, a nearer
  // source keeping its smaller mark) and prunes the dead ends it met.
  void FloodFill(int col, int row);
  bool Contains(int col, int row) const;
  // The hex's connection mask as it entered the region, less the pruned
  // branches; the mask as it entered (never pruned).
  uint8_t GetRegionByte(int col, int row) const;
  uint8_t GetEdgeByte(int col, int row) const;
  uint16_t GetMark(int col, int row) const;

  // The connection mask of a hex: its roads, or on a bridge hex its piece's.
  static uint8_t ConnectionMask(const NRXCGame& game, int col, int row);

 private:
  struct Outline {
    int col;
    int row;
    int dir;
  };
  size_t At(int col, int row) const { return static_cast<size_t>(col) + static_cast<size_t>(row) * width_; }
  bool OnMap(int col, int row) const { return NRXCHexPoint{col, row}.IsOn(width_, height_); }
  bool HasSideTroop(int col, int row) const;
  void Prune(const Outline& entry);

  NRXCGame& game_;
  int side_;
  int width_;
  int height_;
  std::vector<uint16_t> mark_;
  std::vector<uint8_t> link_;
  std::vector<uint8_t> edge_;
};
