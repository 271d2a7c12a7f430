/*
 * Spreads path costs hex by hex from a start and records what it reaches, with cost_ holding the
 * steps so far (-1 for unreached) and mark_ the role of each hex. Both public searches flood a
 * connected network first: one uses it as a start where every hex costs 0, the other as the
 * target. They then share Search, whose mode decides what ends it. The constructor alone fills
 * cost_ and mark_ with their starting values, so a second search on the same object begins with
 * the first one's costs and marks.
 */
#include "game/rules/hex_search.h"

#include "game/rules/region_map.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"

using namespace nrxc;

namespace {

constexpr int kSearchOrder[6] = {0, 3, 5, 1, 4, 2};
constexpr uint8_t kRoadFacilityFlag = 0x80;

}  // namespace

NRXCHexSearch::NRXCHexSearch(NRXCGame& game, int side)
    : game_(game), side_(side), width_(game.Map().width), height_(game.Map().height) {
  const size_t n = static_cast<size_t>(width_) * height_;
  cost_.assign(n, -1);
  mark_.assign(n, 0);
}

// Swapping with empty vectors gives the grids' memory back, which clear() would not do. With cost_
// empty, OnMap fails everywhere, so Cost then returns -1 and both searches return without a
// result.
void NRXCHexSearch::Clear() {
  std::vector<int32_t>().swap(cost_);
  std::vector<uint8_t>().swap(mark_);
  queue_.clear();
  goals_.clear();
}

size_t NRXCHexSearch::At(int col, int row) const { return static_cast<size_t>(col) + static_cast<size_t>(row) * width_; }

bool NRXCHexSearch::OnMap(int col, int row) const {
  return col >= 0 && row >= 0 && col < width_ && row < height_ && !cost_.empty();
}

int NRXCHexSearch::Cost(int col, int row) const { return OnMap(col, row) ? cost_[At(col, row)] : -1; }

bool NRXCHexSearch::FriendlyBuilding(int col, int row) const {
  const NRXCBuilding* b = game_.BuildingAt(col, row);
  // Owners count from one and sides from zero: owner 3 is side 2, and owner 0 is nobody.
  return b && b->owner != 0 && b->IsIntact() && game_.IsAllied(side_, b->owner - 1);
}

template <class Take>
void NRXCHexSearch::FloodNetwork(int col, int row, Take take) {
  std::deque<NRXCHexPoint> flood;
  mark_[At(col, row)] |= kVisited;
  take(NRXCHexPoint{col, row});
  flood.push_back(NRXCHexPoint{col, row});
  while (!flood.empty()) {
    const NRXCHexPoint h = flood.front();
    flood.pop_front();
    const uint8_t m = NRXCRegionMap::ConnectionMask(game_, h.col, h.row);
    // A building links to all six neighbours, whatever its connection mask says.
    const bool building = game_.FindBuildingAt(h.col, h.row) >= 0;
    for (int d : kSearchOrder) {
      if (!(m & (1 << d)) && !building) continue;
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, h.col, h.row, d);
      if (!OnMap(n.col, n.row) || (mark_[At(n.col, n.row)] & kVisited)) continue;
      mark_[At(n.col, n.row)] |= kVisited;
      // A road must connect back: leaving by direction 1, the neighbour needs bit 4, the opposite
      // side.
      const bool qualifies =
          game_.FindBuildingAt(n.col, n.row) >= 0
              ? FriendlyBuilding(n.col, n.row)
              : (NRXCRegionMap::ConnectionMask(game_, n.col, n.row) & (1 << ((d + 3) % 6))) != 0;
      if (!qualifies) continue;
      take(n);
      flood.push_back(n);
    }
  }
}

void NRXCHexSearch::Search(int mode) {
  while (!queue_.empty()) {
    const NRXCHexPoint h = queue_.front();
    queue_.pop_front();
    const int a = cost_[At(h.col, h.row)] + 1;
    for (int d : kSearchOrder) {
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, h.col, h.row, d);
      if (!OnMap(n.col, n.row)) continue;
      const size_t at = At(n.col, n.row);
      // A reached goal is not queued, so no path runs through it. Goals inside the starting
      // network already cost 0, which no later cost can beat, so they are not listed.
      if (mode == 0 && (mark_[at] & (kGoal | kGoalReached))) {
        if (cost_[at] == -1 || cost_[at] > a) {
          cost_[at] = a;
          mark_[at] = static_cast<uint8_t>((mark_[at] & ~kGoal) | kGoalReached);
          if (static_cast<int>(goals_.size()) < kGoalLimit) goals_.push_back(n);
        }
        continue;
      }
      if (mode == 1 && (mark_[at] & kTargetNetwork)) {
        cost_[at] = a;
        found_ = true;
        foundHex_ = n;
        continue;
      }
      bool passable;
      if (game_.FindBuildingAt(n.col, n.row) >= 0) {
        passable = FriendlyBuilding(n.col, n.row);
      } else {
        const NRXCLandType* land = game_.EffectiveLandType(n.col, n.row);
        passable = land && (land->flags & kRoadFacilityFlag);
      }
      if (passable && (cost_[at] == -1 || cost_[at] > a)) {
        cost_[at] = a;
        queue_.push_back(n);
      }
    }
    // The limit is tested after all six neighbours, so their costs are set even when the list
    // fills midway.
    if (mode == 0 && static_cast<int>(goals_.size()) >= kGoalLimit) return;
    if (mode == 1 && found_) return;
  }
}

void NRXCHexSearch::SearchToMarkedHexes(int col, int row) {
  found_ = false;
  goals_.clear();
  queue_.clear();
  if (!OnMap(col, row)) return;
  for (int r = 0; r < height_; ++r)
    for (int c = 0; c < width_; ++c) {
      const NRXCBuilding* b = game_.BuildingAt(c, r);
      const bool usable = b && b->owner != 0 && game_.IsAllied(side_, b->owner - 1) && (b->linkFlags & 1);
      const NRXCHexOccupancy* o = game_.Map().HexOccupancy(c, r);
      if (usable || (o && o->regionEdge != 0)) mark_[At(c, r)] |= kGoal;
    }
  FloodNetwork(col, row, [&](NRXCHexPoint p) {
    cost_[At(p.col, p.row)] = 0;
    queue_.push_back(p);
  });
  Search(0);
}

void NRXCHexSearch::SearchToHex(int fromCol, int fromRow, int toCol, int toRow, NRXCHexPoint* out) {
  found_ = false;
  goals_.clear();
  queue_.clear();
  out->col = -1;
  out->row = -1;
  if (!OnMap(fromCol, fromRow) || !OnMap(toCol, toRow)) return;
  FloodNetwork(toCol, toRow, [&](NRXCHexPoint p) { mark_[At(p.col, p.row)] |= kTargetNetwork; });
  cost_[At(fromCol, fromRow)] = 0;
  queue_.push_back(NRXCHexPoint{fromCol, fromRow});
  Search(1);
  if (!found_) return;
  // Back from the found hex over falling costs; the scan order alternates.
  static constexpr int kOffsets[6][2] = {{-1, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, -1}, {0, 1}};
  NRXCHexPoint at = foundHex_, last = foundHex_;
  // Walks back until the start's cost of 0. `last` trails one hex behind, so over costs 3, 2, 1, 0
  // it ends on the hex of cost 1, the first step.
  for (int step = 0; cost_[At(at.col, at.row)] > 0; ++step) {
    last = at;
    const int current = cost_[At(at.col, at.row)];
    NRXCHexPoint best{-1, -1};
    int bestCost = current;
    for (int k = 0; k < 6; ++k) {
      // The first of equal costs wins, so reversing the scan on odd steps changes which side ties
      // favour.
      const int i = step % 2 == 0 ? k : 5 - k;
      int dc = kOffsets[i][0];
      const int dr = kOffsets[i][1];
      // The offsets are for even rows; on odd rows the diagonal neighbours lie one column further
      // right.
      if ((at.row & 1) && dr != 0) dc += 1;
      const int c = at.col + dc, r = at.row + dr;
      if (!OnMap(c, r)) continue;
      const int v = cost_[At(c, r)];
      if (v != -1 && v < bestCost) {
        bestCost = v;
        best = NRXCHexPoint{c, r};
      }
    }
    if (best.col < 0) return;
    at = best;
  }
  *out = last;
}
