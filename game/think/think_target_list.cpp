/*
 * Ranks buildings between a side's centre and that of its chosen opponent. Build computes movement
 * ranges from both centres, CollectCandidates sorts the usable buildings into three keyed lists,
 * and MakeOrder drains those lists in turn into one order. An unowned building sits in two lists
 * at once, so place_ serves as the shared record of what is already ordered. CollectOrdered later
 * filters the finished order for callers.
 */
#include "game/think/think_target_list.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "game/rules/move_range.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kCentreMoveType = 14;
constexpr int kCentreLayer = 3;
constexpr int kCentreLimit = 10000;
constexpr int kTerrainFirstOnly = 39;
constexpr int kTerrainPairA = 35;
constexpr int kTerrainPairB = 37;

// Uses one fixed move type and layer, so costs from both centres can be compared with each other.
// The limits must be set before Compute runs.
std::unique_ptr<NRXCMoveRange> CentreRange(NRXCGame& game, int side, int col, int row) {
  auto range = std::make_unique<NRXCMoveRange>(game, side, col, row, kCentreMoveType, kCentreLayer);
  range->movePoints = kCentreLimit;
  range->useMarks = 0;
  range->Compute();
  return range;
}

}  // namespace

void NRXCThinkTargetList::SortCandidates(std::vector<Candidate>& list, bool descending) {
  // Writing p + 1 < size keeps an empty list from wrapping round, as size() - 1 would.
  for (size_t p = 0; p + 1 < list.size(); ++p) {
    size_t choice = p;
    for (size_t j = p + 1; j < list.size(); ++j) {
      // Accepting equal keys makes the result depend on this exact sort. Descending keys A5, B9,
      // C9 become C9, B9, A5; another sort could order ties differently.
      const bool take = descending ? list[j].key >= list[choice].key : list[j].key <= list[choice].key;
      if (take) choice = j;
    }
    if (choice != p) std::swap(list[p], list[choice]);
  }
}

void NRXCThinkTargetList::Clear(int buildingCount) {
  place_.assign(buildingCount, 0);
  order_.clear();
  count35_ = count37_ = 0;
  balance_.clear();
  distance_.clear();
  hostile_.clear();
}

int NRXCThinkTargetList::PlaceOf(int building) const {
  if (building < 0 || building >= static_cast<int>(place_.size())) return 0;
  return place_[building];
}

void NRXCThinkTargetList::Build(NRXCGame& game, int side) {
  side_ = side;
  // Clearing comes before the early returns, so a failed build leaves no order from an earlier
  // one.
  Clear(game.GetBuildingCount());
  if (side < 0 || side >= kSideCount) return;
  const int target = game.GetSide(side)->thinkOpponent;
  if (target >= kSideCount) return;
  int sc, sr, tc, tr;
  game.GetSideCentre(side, &sc, &sr);
  game.GetSideCentre(target, &tc, &tr);
  auto a = CentreRange(game, side, sc, sr);
  // The cost between the centres bounds the search below; a negative cost means the opponent's
  // centre cannot be reached and the order stays empty.
  const int limit = a->GetReachCost(tc, tr, -1);
  if (limit < 0) return;
  auto b = CentreRange(game, side, tc, tr);
  CollectCandidates(game, target, *a, *b, limit);
  MakeOrder(game);
}

void NRXCThinkTargetList::CollectCandidates(const NRXCGame& game, int target, const NRXCMoveRange& a,
                                            const NRXCMoveRange& b, int limit) {
  // pass 0: buildings worth producing at; pass 1, only when the first found
  // no balance candidate: unowned buildings with an income.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && !balance_.empty()) break;
    for (int i = 0; i < game.GetBuildingCount(); ++i) {
      const NRXCBuilding& building = *game.GetBuilding(i);
      const NRXCLandType* land = game.Master().LandType(building.terrainType);
      if (!land) continue;
      // Owners are stored as side + 1 with 0 for none, so this pass admits unowned buildings and
      // those of the target side.
      if (pass == 0 && (land->productionClasses == 0 || (building.owner != 0 && building.owner != target + 1)))
        continue;
      if (pass == 1 && (building.owner != 0 || land->income == 0)) continue;
      const int e = a.GetReachCost(building.col, building.row, -1);
      const int f = b.GetReachCost(building.col, building.row, -1);
      // The bounds differ on purpose of range: e may equal limit, which is the cost at the
      // target's centre itself, while f must stay below it.
      if (e < 0 || f < 0 || e > limit || f >= limit) continue;
      const uint16_t id = static_cast<uint16_t>(i);
      if (building.owner != 0) {
        hostile_.push_back({id, e});
      } else {
        const int hi = std::max(e, f);
        // Balance is the smaller cost as a percentage of the larger: 30 and 40 give 75, equal
        // costs give 100. The test on hi avoids a division by zero.
        const int balance = hi > 0 ? std::min(e, f) * 100 / hi : 100;
        balance_.push_back({id, balance});
        distance_.push_back({id, e});
      }
    }
  }
  SortCandidates(balance_, true);
  SortCandidates(distance_, false);
  SortCandidates(hostile_, false);
}

// Terrain 39 may not open the order, and 35 and 37 are kept in step. With one 35 and no 37
// ordered, another 35 has to wait while a 37 may come; at equal counts both may.
bool NRXCThinkTargetList::MayTake(const NRXCGame& game, int building) const {
  switch (game.GetBuilding(building)->terrainType) {
    case kTerrainFirstOnly:
      return !order_.empty();
    case kTerrainPairA:
      return count37_ >= count35_;
    case kTerrainPairB:
      return count35_ >= count37_;
    default:
      return true;
  }
}

void NRXCThinkTargetList::OrderBuilding(const NRXCGame& game, int building) {
  order_.push_back(static_cast<uint16_t>(building + 1));
  // The size after the push is the 1-based place, which leaves 0 free to mean not ordered.
  place_[building] = static_cast<uint16_t>(order_.size());
  const int terrain = game.GetBuilding(building)->terrainType;
  if (terrain == kTerrainPairA) ++count35_;
  if (terrain == kTerrainPairB) ++count37_;
}

// Takes the first entry MayTake accepts and drops entries already ordered through another list.
// The accepted entry stays in the list and is erased on a later call, when its place is no longer
// 0.
bool NRXCThinkTargetList::TakeFrom(const NRXCGame& game, std::vector<Candidate>& list) {
  size_t i = 0;
  while (i < list.size()) {
    if (place_[list[i].building] != 0) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (MayTake(game, list[i].building)) {
      OrderBuilding(game, list[i].building);
      return true;
    }
    ++i;
  }
  if (list.empty()) return false;
  // When MayTake refuses all that is left, the front entry is taken anyway; without this MakeOrder
  // would loop forever.
  OrderBuilding(game, list.front().building);
  list.erase(list.begin());
  return true;
}

void NRXCThinkTargetList::MakeOrder(const NRXCGame& game) {
  // A round takes up to two balanced, two near and one hostile building. With balance A, B, C,
  // distance B, A, C, hostile H and no terrain limits, the order becomes A, B, C, H.
  while (!balance_.empty() || !distance_.empty() || !hostile_.empty()) {
    TakeFrom(game, balance_);
    TakeFrom(game, distance_);
    TakeFrom(game, balance_);
    TakeFrom(game, distance_);
    while (!hostile_.empty() && place_[hostile_.front().building] != 0) hostile_.erase(hostile_.begin());
    // The hostile entry is not erased here; the next round removes it because its place is now
    // set. MayTake is not asked for hostile buildings.
    if (!hostile_.empty()) OrderBuilding(game, hostile_.front().building);
  }
}

void NRXCThinkTargetList::CollectOrdered(const NRXCGame& game, std::vector<int>* out, int mode) const {
  for (uint16_t number : order_) {
    const int i = number - 1;
    if (i < 0 || i >= game.GetBuildingCount()) continue;
    const NRXCBuilding& b = *game.GetBuilding(i);
    if (mode == 1) {
      if (b.owner != 0 || !game.Map().IsOnMap(b.col, b.row)) continue;
      const int territory = game.Map().MapCell(b.col, b.row)->territory;
      // Territory uses the same side + 1 numbering: for side 2, values 0, 3 and those above
      // kSideCount pass, while 4 is skipped.
      if (territory != 0 && territory != side_ + 1 && territory <= kSideCount) continue;
    } else if (mode == 2) {
      // The game names its hostile-territory test "friend".
      if (game.IsSideTerritoryFriend(side_, b.col, b.row)) continue;
    }
    out->push_back(i);
  }
}
