/*
 * Keeps side bits and outline words for each hex of one map, sized once at construction. Marks
 * accumulate by OR until Clear zeroes the layers; a grid without marks skips that work. Queries
 * off the grid answer 0 or false.
 */
#include "game/state/map/coverage_grid.h"

#include <algorithm>

#include "game/state/game.h"

// Hexes() reads width_ and height_, so both must stay declared before the vectors.
NRXCSideFlagGrid::NRXCSideFlagGrid(const NRXCGame& game)
    : width_(std::max(game.Map().width, 0)),
      height_(std::max(game.Map().height, 0)),
      cover_(Hexes(), 0),
      show_(Hexes(), 0),
      outline_(kOutlineLayers * Hexes(), 0) {}

void NRXCSideFlagGrid::Clear() {
  if (!marked_) return;
  marked_ = false;
  std::fill(cover_.begin(), cover_.end(), 0);
  std::fill(show_.begin(), show_.end(), 0);
  std::fill(outline_.begin(), outline_.end(), 0);
}

void NRXCSideFlagGrid::Mark(int s, int col, int row, int show, uint32_t outlineBits, int m) {
  if (s < 0 || s > 7 || !OnGrid(col, row)) return;
  marked_ = true;
  const size_t i = At(col, row);
  cover_[i] = static_cast<uint8_t>(cover_[i] | (1u << s));
  // With show other than 1 the mark reaches HasSide alone; BitsAt and WordAt do not see it.
  if (show != 1) return;
  show_[i] = static_cast<uint8_t>(show_[i] | (1u << s));
  if (m >= 0 && m < kOutlineLayers) outline_[m * Hexes() + i] |= outlineBits;
}

bool NRXCSideFlagGrid::HasSide(int s, int col, int row) const {
  if (s < 0 || s > 7 || !OnGrid(col, row)) return false;
  return (cover_[At(col, row)] >> s) & 1;
}

uint8_t NRXCSideFlagGrid::BitsAt(int col, int row) const { return OnGrid(col, row) ? show_[At(col, row)] : 0; }

uint32_t NRXCSideFlagGrid::WordAt(int col, int row, int m) const {
  if (m < 0 || m >= kOutlineLayers || !OnGrid(col, row)) return 0;
  return outline_[m * Hexes() + At(col, row)];
}
