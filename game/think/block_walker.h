// Walks the hexes of one 8 × 8 block row by row, each weighted by its
// distance from the block's hex at row 3, column 3; derived scans fill in
// the visit.
#pragma once
#include <cstdint>

#include "game/think/block_hit_list.h"

class NRXCGame;

class NRXCBlockWalker {
 public:
  explicit NRXCBlockWalker(NRXCGame& game) : game_(game) {}
  virtual ~NRXCBlockWalker() = default;
  NRXCBlockWalker(const NRXCBlockWalker&) = delete;
  NRXCBlockWalker& operator=(const NRXCBlockWalker&) = delete;

  virtual void Visit(int col, int row);
  virtual void Begin();
  virtual void End();

  // Stores the block, then Begin, the walk and End.
  void Run(int blockCol, int blockRow);

  static int Weight(int row, int col) { return kWeights[row][col]; }

  NRXCBlockHitList hits;
  int blockCol = 0;
  int blockRow = 0;
  int weight = 0;
  uint8_t stop = 0;

 protected:
  NRXCGame& game_;

 private:
  static const uint8_t kWeights[8][8];
};
