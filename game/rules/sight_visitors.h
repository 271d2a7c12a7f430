// Ring searches that fill the sight grid and the coverage grids, and the
// detector search of hard-to-detect troops.
#pragma once
#include <cstdint>

#include "game/rules/hex_visitor.h"

// Marks the side's bit in one layer of the sight grid; with redraw the hex
// is also marked for the map window's next redraw.
class NRXCSightMarkVisitor : public NRXCHexVisitor {
 public:
  NRXCSightMarkVisitor(NRXCGame& game, int side, int layer, bool redraw);
  void Visit(int col, int row) override;
  int side;
  int layer;
  bool redraw;
};

// Interception cover of one troop on one cover layer, with the outline bits
// the map window draws the border of a covered area from.
class NRXCCoverageOutlineVisitor : public NRXCHexVisitor {
 public:
  NRXCCoverageOutlineVisitor(NRXCGame& game, int side, int coverLayer, bool visible, bool adjacent, int relation);
  void Visit(int col, int row) override;
  // The outline bits of a hex at `ring` on side `ringSide`, step `ringStep`.
  static uint32_t OutlineBits(int ring, int radius, int ringSide, int ringStep, bool visible, bool adjacent);
  // Runs around the troop; rings 0 and 1 only when it fires adjacent.
  int RunCover(int col, int row, int radius);
  // The marks of RunCover by a fresh visitor, written straight into the
  // interception grids without a visitor.
  static void MarkCover(NRXCGame& game, int side, int coverLayer, bool visible, bool adjacent, int relation, int col,
                        int row, int radius);
  int side;
  int coverLayer;
  bool visible;
  bool adjacent;
  int relation;
};

// The coverage radius of one troop on the single coverage grid.
class NRXCCoverageVisitor : public NRXCHexVisitor {
 public:
  NRXCCoverageVisitor(NRXCGame& game, int side, bool visible, int relation);
  void Visit(int col, int row) override;
  static uint32_t OutlineBits(int ring, int radius, int ringSide, int ringStep, bool visible);
  // The marks of Run by a fresh visitor, without a visitor.
  static void MarkCoverage(NRXCGame& game, int side, bool visible, int relation, int col, int row, int radius);
  int side;
  bool visible;
  int relation;
};

// How the viewing side sees a troop's cover: the troop's side as the
// viewer's own (0), allied (1) or other (2), and whether the viewer sees the
// troop (only then are the cover's outlines drawn).
struct NRXCCoverView {
  int relation = 2;
  bool visible = false;
};
NRXCCoverView CoverViewOf(const NRXCGame& game, int side, int troop);

// A detector of a troop of `targetSide` in `targetLayer` for `viewer`: a
// troop of the viewer's camp (not of the target's) whose sight in the layer
// reaches the ring, or failing a troop on the hex, such a building.
class NRXCDetectorVisitor : public NRXCHexVisitor {
 public:
  NRXCDetectorVisitor(NRXCGame& game, int viewer, int targetSide, int targetLayer);
  void Visit(int col, int row) override;
  int viewer;
  int targetSide;
  int targetLayer;
  uint8_t found = 0;
};
