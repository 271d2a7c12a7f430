// Visits whole blocks in square rings around a centre block, from ring 0
// outwards; derived scans fill in the visit.
#pragma once
#include <cstdint>

#include "game/think/block_hit_list.h"

class NRXCGame;

class NRXCBlockRingWalker {
 public:
  explicit NRXCBlockRingWalker(NRXCGame& game) : game_(game) {}
  virtual ~NRXCBlockRingWalker() = default;
  NRXCBlockRingWalker(const NRXCBlockRingWalker&) = delete;
  NRXCBlockRingWalker& operator=(const NRXCBlockRingWalker&) = delete;

  virtual void Visit(int blockCol, int blockRow);
  virtual void Begin();
  virtual void End();

  // Stores the centre and rings, current ring 0, then Begin, the walk, End.
  void Run(int centreCol, int centreRow, int minRing, int maxRing);

  NRXCBlockHitList hits;
  int centreCol = 0;
  int centreRow = 0;
  int minRing = 0;
  int maxRing = 0;
  int ring = 0;
  uint8_t stopAfterCentre = 0;

 protected:
  NRXCGame& game_;

 private:
  void VisitIfInGrid(int bc, int br, int bw, int bh);
};
