/*
 * Keeps, for each hex, which sides cover it in each layer, one bit per side, with further planes
 * for the shown marks and the outlines. Mark sets the bits and notes the planes it touched, so
 * that Clear wipes those alone; the queries read single cells. A plane's cells lie row by row, one
 * plane after another. The size is fixed at construction, so ResetSideGrids makes new grids when
 * the map's size differs.
 */
#include "game/state/map/interception_grid.h"

#include <algorithm>

#include "game/state/game.h"
#include "game/state/map/coverage_grid.h"

// The planes are sized through Hexes(), so width_ and height_ must stay declared before them.
// Negative map sizes become 0 and give empty planes.
NRXCSideFlagGrids::NRXCSideFlagGrids(const NRXCGame& game)
    : game_(game),
      width_(std::max(game.Map().width, 0)),
      height_(std::max(game.Map().height, 0)),
      cover_(kCoverLayers * Hexes(), 0),
      show_(kCoverLayers * Hexes(), 0),
      outline_(kOutlineLayers * Hexes(), 0) {}

void NRXCSideFlagGrids::Clear() {
  const size_t n = Hexes();
  for (int k = 0; k < kCoverLayers; ++k)
    if (dirtyLayers_ & (1u << k)) {
      std::fill_n(cover_.begin() + k * n, n, 0);
      std::fill_n(show_.begin() + k * n, n, 0);
    }
  for (int m = 0; m < kOutlineLayers; ++m)
    if (dirtyOutlines_ & (1u << m)) std::fill_n(outline_.begin() + m * n, n, 0);
  dirtyLayers_ = 0;
  dirtyOutlines_ = 0;
}

void NRXCSideFlagGrids::Mark(int s, int col, int row, int k, int show, uint32_t outlineBits, int m) {
  // A cell has eight bits, which limits s to 0-7; side 2 sets the value 4.
  if (k < 0 || k >= kCoverLayers || s < 0 || s > 7 || !OnGrid(col, row)) return;
  const size_t i = k * Hexes() + At(col, row);
  dirtyLayers_ = static_cast<uint8_t>(dirtyLayers_ | (1u << k));
  cover_[i] = static_cast<uint8_t>(cover_[i] | (1u << s));
  // Any show value but 1 records the cover alone, without a shown mark or an outline.
  if (show != 1) return;
  show_[i] = static_cast<uint8_t>(show_[i] | (1u << s));
  if (m >= 0 && m < kOutlineLayers) {
    dirtyOutlines_ = static_cast<uint8_t>(dirtyOutlines_ | (1u << m));
    outline_[m * Hexes() + At(col, row)] |= outlineBits;
  }
}

bool NRXCSideFlagGrids::CoveredByOthers(int s, int col, int row, int k) const {
  uint32_t friends = game_.SharedViewMask(s);
  // The side's own bit is added in case the shared mask lacks it. With cover bits 6 (sides 1 and
  // 2) and friends 2 (side 1), side 2 remains and the answer is true.
  if (s >= 0 && s < 16) friends |= 1u << s;
  return (LayerBits(col, row, k) & ~friends) != 0;
}

uint8_t NRXCSideFlagGrids::LayerBits(int col, int row, int k) const {
  if (k < 0 || k >= kCoverLayers || !OnGrid(col, row)) return 0;
  return cover_[k * Hexes() + At(col, row)];
}

uint8_t NRXCSideFlagGrids::AnyLayerBits(int col, int row) const {
  if (!OnGrid(col, row)) return 0;
  uint8_t bits = 0;
  // Gathers the shown marks, not the cover, so cover marked without show is left out.
  for (int k = 0; k < kCoverLayers; ++k) bits = static_cast<uint8_t>(bits | show_[k * Hexes() + At(col, row)]);
  return bits;
}

uint32_t NRXCSideFlagGrids::WordAt(int col, int row, int m) const {
  if (m < 0 || m >= kOutlineLayers || !OnGrid(col, row)) return 0;
  return outline_[m * Hexes() + At(col, row)];
}


// The game object starts its three grids anew for every map it loads.
// Grids of the map's size already are cleared in place, which spares
// their megabytes fresh pages.
void NRXCGame::ResetSideGrids() {
  // Clamped as the constructors clamp, or a negative map size would never match the existing
  // grids.
  const int w = std::max(map_.width, 0), h = std::max(map_.height, 0);
  if (map_.sightGrid && map_.sightGrid->Width() == w && map_.sightGrid->Height() == h)
    map_.sightGrid->Clear();
  else
    map_.sightGrid = std::make_unique<NRXCLayerMaskGrid>(*this);
  if (map_.interceptGrids && map_.interceptGrids->Width() == w && map_.interceptGrids->Height() == h)
    map_.interceptGrids->Reset();
  else
    map_.interceptGrids = std::make_unique<NRXCSideFlagGrids>(*this);
  if (map_.coverageGrid && map_.coverageGrid->Width() == w && map_.coverageGrid->Height() == h)
    map_.coverageGrid->Clear();
  else
    map_.coverageGrid = std::make_unique<NRXCSideFlagGrid>(*this);
}
