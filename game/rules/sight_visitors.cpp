#include "game/rules/sight_visitors.h"

#include <algorithm>
#include <vector>

#include "game/state/game.h"

using namespace nrxc;

namespace {

// Outline bit numbers by ring side (north-west, north-east, east, south-east,
// south-west, west).
constexpr int kT0[6] = {27, 22, 23, 24, 25, 26};
constexpr int kT1[6] = {21, 19, 20, 21, 19, 20};
constexpr int kT2[6] = {6, 1, 2, 3, 4, 5};
constexpr int kT3[6] = {7, 8, 9, 10, 11, 12};
constexpr int kT4[6] = {3, 4, 5, 6, 1, 2};
constexpr int kT5[6] = {6, 1, 2, 3, 4, 5};
constexpr int kCornerShift = 12;

uint32_t Bit(int n) { return 1u << n; }

// f(row, c0, c1) for each run of hexes c0..c1 on a row, within
// [0, width) × [0, height), whose distance from the centre is above `inner`
// (-1: the centre too) and at most `outer`.
template <class F>
void ForEachAnnulusRun(const NRXCHexDiskSpans& disks, int col, int row, int inner, int outer, int width, int height,
                       F&& f) {
  if (outer < 0 || inner >= outer) return;
  const int parity = row & 1;
  for (int dr = -outer; dr <= outer; ++dr) {
    const int w = row + dr;
    if (w < 0 || w >= height) continue;
    auto run = [&](int lo, int hi) {
      const int c0 = std::max(col + lo, 0), c1 = std::min(col + hi, width - 1);
      if (c0 <= c1) f(w, c0, c1);
    };
    const NRXCHexDiskSpans::Span& o = disks.At(parity, outer, dr);
    if (inner >= 0 && dr >= -inner && dr <= inner) {
      const NRXCHexDiskSpans::Span& i = disks.At(parity, inner, dr);
      run(o.lo, i.lo - 1);
      run(i.hi + 1, o.hi);
    } else {
      run(o.lo, o.hi);
    }
  }
}

}  // namespace

NRXCCoverView CoverViewOf(const NRXCGame& game, int side, int troop) {
  NRXCCoverView view;
  const int viewer = game.Progress().viewSide;
  if (viewer < kCivilianSide && side == viewer)
    view.relation = 0;
  else if (viewer < kCivilianSide && game.IsAllied(viewer, side))
    view.relation = 1;
  view.visible = viewer < kCivilianSide && game.IsTroopSeenBy(viewer, side, troop);
  return view;
}

NRXCSightMarkVisitor::NRXCSightMarkVisitor(NRXCGame& game, int side_, int layer_, bool redraw_)
    : NRXCHexVisitor(game), side(side_), layer(layer_), redraw(redraw_) {}

void NRXCSightMarkVisitor::Visit(int col, int row) {
  if (NRXCLayerMaskGrid* grid = game_.GetSightGrid()) grid->Mark(side, col, row, layer);
  if (redraw)
    if (NRXCMapCellBits* dirty = game_.GetMapCellBits()) dirty->Set(col, row);
}

NRXCCoverageOutlineVisitor::NRXCCoverageOutlineVisitor(NRXCGame& game, int side_, int coverLayer_, bool visible_,
                                                       bool adjacent_, int relation_)
    : NRXCHexVisitor(game), side(side_), coverLayer(coverLayer_), visible(visible_), adjacent(adjacent_),
      relation(relation_) {}

uint32_t NRXCCoverageOutlineVisitor::OutlineBits(int ring, int radius, int s, int step, bool visible, bool adjacent) {
  if (!visible) return 0;
  s = std::clamp(s, 0, 5);
  const bool last = step == ring - 1;
  if (!adjacent && ring == 2) {
    if (radius == 2) return Bit(last ? kT0[s] : kT1[s]);
    return Bit(last ? kT3[s] : kT4[s]);
  }
  if (ring == radius) return Bit(last ? kT2[s] + kCornerShift : kT2[s]);
  return 1;
}

int NRXCCoverageOutlineVisitor::RunCover(int col, int row, int r) {
  minRadius = adjacent ? 0 : 2;
  return Run(col, row, r);
}

void NRXCCoverageOutlineVisitor::Visit(int col, int row) {
  NRXCSideFlagGrids* grids = game_.GetInterceptGrids();
  if (!grids) return;
  const uint32_t c = OutlineBits(ringIndex, radius, ringSide, ringStep, visible, adjacent);
  grids->Mark(side, col, row, coverLayer, visible ? 1 : 0, c, relation);
}

NRXCCoverageVisitor::NRXCCoverageVisitor(NRXCGame& game, int side_, bool visible_, int relation_)
    : NRXCHexVisitor(game), side(side_), visible(visible_), relation(relation_) {}

uint32_t NRXCCoverageVisitor::OutlineBits(int ring, int radius, int s, int step, bool visible) {
  if (!visible) return 0;
  if (ring != radius) return 1;
  s = std::clamp(s, 0, 5);
  return Bit(step == ring - 1 ? kT5[s] + kCornerShift : kT5[s]);
}

void NRXCCoverageOutlineVisitor::MarkCover(NRXCGame& game, int side, int coverLayer, bool visible, bool adjacent,
                                           int relation, int col, int row, int radius) {
  NRXCSideFlagGrids* grids = game.GetInterceptGrids();
  // The grids keep sides 0-7 and cover layers 0-7 only.
  if (!grids || side < 0 || side > 7 || coverLayer < 0 || coverLayer >= NRXCSideFlagGrids::kCoverLayers) return;
  const int width = std::min(game.Map().width, grids->Width());
  const int height = std::min(game.Map().height, grids->Height());
  const int gridWidth = grids->Width();
  const uint8_t bit = static_cast<uint8_t>(1u << side);
  uint8_t* cover = grids->CoverCells(coverLayer);
  const int minRadius = adjacent ? 0 : 2;
  uint8_t* show = visible ? grids->ShowCells(coverLayer) : nullptr;
  uint32_t* outline = visible && relation >= 0 && relation < NRXCSideFlagGrids::kOutlineLayers
                          ? grids->OutlineCells(relation)
                          : nullptr;
  const NRXCHexDiskSpans& disks = NRXCHexDiskSpans::Get();
  if (!disks.Has(radius)) {
    NRXCForEachRingHex(col, row, minRadius, radius, width, height, [&](int c, int w, int ring, int s, int step) {
      const size_t i = static_cast<size_t>(w) * gridWidth + c;
      cover[i] |= bit;
      if (!visible) return;
      show[i] |= bit;
      if (outline) outline[i] |= OutlineBits(ring, radius, s, step, true, adjacent);
    });
    return;
  }
  // Rings minRadius..radius, a row's run at a time.
  ForEachAnnulusRun(disks, col, row, minRadius - 1, radius, width, height, [&](int w, int c0, int c1) {
    uint8_t* coverRow = cover + static_cast<size_t>(w) * gridWidth;
    for (int c = c0; c <= c1; ++c) coverRow[c] |= bit;
    if (!show) return;
    uint8_t* showRow = show + static_cast<size_t>(w) * gridWidth;
    for (int c = c0; c <= c1; ++c) showRow[c] |= bit;
  });
  if (!outline) return;
  // The outline bits are 1 inside the outer ring, but for ring 2 of a troop
  // that does not fire adjacent; the outer ring and that ring 2 are walked.
  ForEachAnnulusRun(disks, col, row, adjacent ? -1 : 2, radius - 1, width, height, [&](int w, int c0, int c1) {
    uint32_t* outlineRow = outline + static_cast<size_t>(w) * gridWidth;
    for (int c = c0; c <= c1; ++c) outlineRow[c] |= 1u;
  });
  auto walkRing = [&](int r) {
    NRXCForEachRingHex(col, row, r, r, width, height, [&](int c, int w, int ring, int s, int step) {
      outline[static_cast<size_t>(w) * gridWidth + c] |= OutlineBits(ring, radius, s, step, true, adjacent);
    });
  };
  if (radius >= minRadius) walkRing(radius);
  if (!adjacent && radius > 2) walkRing(2);
}

void NRXCCoverageVisitor::MarkCoverage(NRXCGame& game, int side, bool visible, int relation, int col, int row,
                                       int radius) {
  NRXCSideFlagGrid* grid = game.GetCoverageGrid();
  if (!grid) return;
  NRXCForEachRingHex(col, row, 0, radius, game.Map().width, game.Map().height,
                     [&](int c, int w, int ring, int s, int step) {
                       grid->Mark(side, c, w, visible ? 1 : 0, OutlineBits(ring, radius, s, step, visible), relation);
                     });
}

void NRXCCoverageVisitor::Visit(int col, int row) {
  NRXCSideFlagGrid* grid = game_.GetCoverageGrid();
  if (!grid) return;
  grid->Mark(side, col, row, visible ? 1 : 0, OutlineBits(ringIndex, radius, ringSide, ringStep, visible), relation);
}

NRXCDetectorVisitor::NRXCDetectorVisitor(NRXCGame& game, int viewer_, int targetSide_, int targetLayer_)
    : NRXCHexVisitor(game), viewer(viewer_), targetSide(targetSide_), targetLayer(targetLayer_) {}

void NRXCDetectorVisitor::Visit(int col, int row) {
  auto detects = [&](int s) { return game_.IsAllied(viewer, s) && !game_.IsAllied(s, targetSide); };
  std::vector<NRXCHexTroopRef> list;
  game_.ListHexTroops(col, row, &list);
  bool troopThere = false;
  for (const NRXCHexTroopRef& r : list) {
    if (!NRXCTroopTables::IsTroopTable(r.table) || r.index < 0 || r.index >= kTroopSlots || !detects(r.side)) continue;
    troopThere = true;
    if (game_.Troops().GetTroop(r.table, r.index)->GetSightRadius(game_, targetLayer) >= ringIndex) {
      found = 1;
      stop = 1;
      return;
    }
  }
  if (troopThere) return;
  const NRXCBuilding* b = game_.BuildingAt(col, row);
  if (!b || b->owner == 0 || !b->IsIntact() || !detects(b->owner - 1)) return;
  const NRXCLandType* land = game_.Master().LandType(b->terrainType);
  int sight = 0;
  if (land && !game_.RuleOption(kRuleLayeredSearch))
    for (uint8_t v : land->sight) sight = std::max<int>(sight, v);
  if (sight >= ringIndex) {
    found = 1;
    stop = 1;
  }
}
