// The scans over blocks that the computer's actions use to pick a building,
// a hex or an area: two over the hexes of one block, four over the rings of
// blocks around a centre block.
#pragma once
#include <cstdint>
#include <vector>

#include "game/think/block_ring_walker.h"
#include "game/think/block_walker.h"
#include "game/think/think_constants.h"

class NRXCMoveRange;
class NRXCThinkAreaMap;

// Buildings of the accepted owner relations; value = the hex's weight,
// id = building number + 1; sorted by value.
class NRXCBlockBuildingScan : public NRXCBlockWalker {
 public:
  NRXCBlockBuildingScan(NRXCGame& game, int side) : NRXCBlockWalker(game), side(side) {}
  void Visit(int col, int row) override;
  void End() override { hits.SortByValue(); }

  int side;
  uint8_t acceptUnowned = 0;
  uint8_t acceptOther = 0;
  uint8_t acceptOwn = 0;
  uint8_t acceptAllied = 0;
};

// Reachable hexes of the block, lightest weights first: the walk stops at the
// first hex weighted above the last hit. value = cost + 1000 × weight.
class NRXCBlockReachScan : public NRXCBlockWalker {
 public:
  NRXCBlockReachScan(NRXCGame& game, int side, const NRXCMoveRange& range)
      : NRXCBlockWalker(game), side(side), range(range) {}
  void Visit(int col, int row) override;
  void End() override { hits.SortByValue(); }

  int side;
  const NRXCMoveRange& range;
  int minWeight = 0;
  int lastHitWeight = 100;
  int nearbyType = nrxc::kNoNearbyCheck;
  int nearbyRadius = 0;
  uint8_t requireSetA = 0;
  uint8_t requireSetB = 0;

 private:
  bool HasNearbyTroop(int col, int row) const;
};

// Blocks whose sight density in a layer lies in [minimum, maximum]; id =
// ring (+ 100 outside the buildings' area); sorted by id, ties shuffled.
class NRXCBlockDensityScan : public NRXCBlockRingWalker {
 public:
  NRXCBlockDensityScan(NRXCGame& game, const NRXCThinkAreaMap& area, int minimum, int maximum, int layer)
      : NRXCBlockRingWalker(game), area(area), minimum(minimum), maximum(maximum), layer(layer) {}
  void Visit(int bc, int br) override;
  void End() override;

  const NRXCThinkAreaMap& area;
  int minimum, maximum, layer;
  uint8_t requireShareB = 0;
  uint8_t requireShareA = 0;
};

// Blocks whose ownership share lies in [minimum, maximum]; ties shuffled.
class NRXCBlockOwnershipScan : public NRXCBlockRingWalker {
 public:
  NRXCBlockOwnershipScan(NRXCGame& game, const NRXCThinkAreaMap& area, int minimum, int maximum)
      : NRXCBlockRingWalker(game), area(area), minimum(minimum), maximum(maximum) {}
  void Visit(int bc, int br) override;
  void End() override { hits.ShuffleTies(game_); }

  const NRXCThinkAreaMap& area;
  int minimum, maximum;
};

// Blocks where the visible hostile strength of layer k is above 0 and the
// own and allied strength of weapon group k is at most twice it.
class NRXCBlockThreatScan : public NRXCBlockRingWalker {
 public:
  NRXCBlockThreatScan(NRXCGame& game, const NRXCThinkAreaMap& area, int k)
      : NRXCBlockRingWalker(game), area(area), k(k) {}
  void Visit(int bc, int br) override;
  void End() override { hits.ShuffleTies(game_); }

  const NRXCThinkAreaMap& area;
  int k;
};

// Writes each block's ring number into a byte map (index br × bw + bc).
class NRXCBlockDistanceFill : public NRXCBlockRingWalker {
 public:
  NRXCBlockDistanceFill(NRXCGame& game, uint8_t* map, int bw, int bh)
      : NRXCBlockRingWalker(game), map(map), bw(bw), bh(bh) {}
  void Visit(int bc, int br) override;

  uint8_t* map;
  int bw, bh;
};
