/*
 * Walks the block grid in growing square rings and calls Visit for the blocks inside it. Derived
 * scans read ring and fill hits, while Begin and End frame the walk.
 */
#include "game/think/block_ring_walker.h"

#include <algorithm>

#include "game/think/think_area_map.h"

void NRXCBlockRingWalker::Visit(int, int) {}
void NRXCBlockRingWalker::Begin() {}
void NRXCBlockRingWalker::End() {}

void NRXCBlockRingWalker::VisitIfInGrid(int bc, int br, int bw, int bh) {
  if (bc >= 0 && br >= 0 && bc < bw && br < bh) Visit(bc, br);
}

void NRXCBlockRingWalker::Run(int cc, int cr, int minR, int maxR) {
  centreCol = cc;
  centreRow = cr;
  minRing = minR;
  maxRing = maxR;
  ring = 0;
  Begin();
  int bw, bh;
  NRXCThinkAreaMap::BlockGridSize(game_, &bw, &bh);
  bool done = false;
  if (minRing == 0) {
    VisitIfInGrid(cc, cr, bw, bh);
    // With stopAfterCentre set, a hit in the centre block ends the search; End still runs.
    done = stopAfterCentre == 1 && hits.Count() > 0;
  }
  if (!done) {
    // The farthest ring that still touches the grid: centre column 2 of 10 needs 7 rings sideways.
    const int r = std::max({cc, bw - cc - 1, cr, bh - cr - 1});
    const int last = std::min(r, maxRing);
    for (int h = 1; h <= last; ++h) {
      ring = h;
      if (h < minRing) continue;
      if (cr - h >= 0)
        for (int c = cc - h; c <= cc + h; ++c) VisitIfInGrid(c, cr - h, bw, bh);
      if (cr + h < bh)
        for (int c = cc - h; c <= cc + h; ++c) VisitIfInGrid(c, cr + h, bw, bh);
      // The side columns leave out the corners, which the rows above have visited.
      if (cc - h >= 0)
        for (int rr = cr - h + 1; rr <= cr + h - 1; ++rr) VisitIfInGrid(cc - h, rr, bw, bh);
      if (cc + h < bw)
        for (int rr = cr - h + 1; rr <= cr + h - 1; ++rr) VisitIfInGrid(cc + h, rr, bw, bh);
    }
  }
  End();
}
