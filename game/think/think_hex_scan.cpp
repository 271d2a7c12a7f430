/*
 * Gives hex scans their shared state: the scanning troop and its weapon, a movement range, and a
 * list of scored hexes. Each constructor runs Init, then sets reach, then calls MakeRange, and
 * that order matters because each step uses what the one before it set. A walk then fills the list
 * through Add, and the sort, shuffle and pick methods work on that list in place.
 */
#include "game/think/think_hex_scan.h"

#include <utility>

#include "game/rules/move_range.h"
#include "game/think/selection_order.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kMoveTypeFallback = 9;
constexpr int kMoveTypeLastOwn = 16;

}  // namespace

NRXCThinkHexScan::NRXCThinkHexScan(NRXCGame& game, int side_, int troop_, NRXCMoveRange* given)
    : NRXCHexVisitor(game) {
  Init(side_, troop_);
  reach = troopRecord ? troopRecord->GetMovePoints(game) : 0;
  MakeRange(given, false, 0, 0);
}

NRXCThinkHexScan::NRXCThinkHexScan(NRXCGame& game, int side_, int troop_, int col, int row, int reach_)
    : NRXCHexVisitor(game) {
  Init(side_, troop_);
  reach = reach_;
  MakeRange(nullptr, true, col, row);
}

NRXCThinkHexScan::NRXCThinkHexScan(NRXCGame& game, int side_, int troop_, int reach_, NRXCMoveRange* given)
    : NRXCHexVisitor(game) {
  Init(side_, troop_);
  // A reach of -1 asks for the troop's move points; without a troop record that becomes 0.
  reach = reach_ != -1 ? reach_ : troopRecord ? troopRecord->GetMovePoints(game) : 0;
  MakeRange(given, false, 0, 0);
}

NRXCThinkHexScan::~NRXCThinkHexScan() = default;

void NRXCThinkHexScan::Init(int side_, int troop_) {
  side = side_;
  troop = troop_;
  items_.reserve(kInitialCapacity);
  capacity_ = kInitialCapacity;
  // The table and slot are checked before the lookup, so a bad index leaves troopRecord and
  // weaponRecord null. Later code has to test for that.
  troopRecord = NRXCTroopTables::IsTroopTable(side_) && troop_ >= 0 && troop_ < kTroopSlots ? game_.Troops().GetTroop(side_, troop_)
                                                                                      : nullptr;
  weaponRecord = troopRecord ? game_.Master().WeaponById(troopRecord->weaponId) : nullptr;
  capitalSide = side_;
  capitalMoveType = weaponRecord ? weaponRecord->moveType : 0;
  // Movement types up to 16 are kept for capital distances; a higher one, such as 17, is measured
  // as type 9.
  if (capitalMoveType > kMoveTypeLastOwn) capitalMoveType = kMoveTypeFallback;
}

void NRXCThinkHexScan::MakeRange(NRXCMoveRange* given, bool atHex, int col, int row) {
  // A given range stays the caller's property and must outlive the scan; ownsRange remains false.
  if (given) {
    range = given;
    return;
  }
  ownRange_ = std::make_unique<NRXCMoveRange>(game_, side, troop);
  // Position, move points and marks are set before Compute, which works from them, and
  // destinations are marked only on the computed range. The scan owns this range, so the range
  // pointer dies with it.
  if (atHex) {
    ownRange_->col = col;
    ownRange_->row = row;
  }
  ownRange_->movePoints = reach;
  ownRange_->useMarks = 1;
  ownRange_->Compute();
  ownRange_->MarkDestinations(false);
  range = ownRange_.get();
  ownsRange = true;
}

int NRXCThinkHexScan::RunFromTroop() {
  // Without a troop there is no centre to walk from, but End is still called so that the end hook
  // runs.
  if (!troopRecord) return End();
  return Run(troopRecord->col, troopRecord->row, reach);
}

int NRXCThinkHexScan::Cost(int col, int row) const { return range ? range->GetReachCost(col, row, -1) : -1; }

int NRXCThinkHexScan::CapitalDistance(int col, int row, int moveType) const {
  return game_.GetCapitalDistance(capitalSide, moveType < 0 ? capitalMoveType : moveType, col, row);
}

void NRXCThinkHexScan::Add(int col, int row, int score, int id) {
  // This only keeps the counted room in step with the list; the vector manages its own storage.
  // After FreeItems the room is 0, so the next Add raises it again.
  if (Count() == capacity_) capacity_ += kGrowth;
  items_.push_back({static_cast<int16_t>(col), static_cast<int16_t>(row), score, id});
}

void NRXCThinkHexScan::SwapItems(int a, int b) { std::swap(items_[a], items_[b]); }

template <class Key>
void NRXCThinkHexScan::SelectionSort(Key key, bool descending) {
  SelectionOrder(items_, key, descending);
}

void NRXCThinkHexScan::SortByScore() {
  SelectionSort([](const NRXCHexVisitResult& e) { return e.value; }, false);
}

void NRXCThinkHexScan::SortByScoreDescending() {
  SelectionSort([](const NRXCHexVisitResult& e) { return e.value; }, true);
}

void NRXCThinkHexScan::SortBySecondValue() {
  SelectionSort([](const NRXCHexVisitResult& e) { return e.value2; }, false);
}

void NRXCThinkHexScan::SortAndShuffleTies(bool descending) {
  if (descending)
    SortByScoreDescending();
  else
    SortByScore();
  // After sorting, equal best scores stand at the front, and only they are shuffled. Ascending
  // scores 2, 2, 5 give last = 1, so the first two may change places and the 5 stays third.
  int last = 0;
  while (last + 1 < Count() && items_[last + 1].value == items_[0].value) ++last;
  if (last < 1) return;
  for (int j = 0; j <= last; ++j) {
    const int k = game_.Random(0, last);
    if (k != j) std::swap(items_[j], items_[k]);
  }
}

void NRXCThinkHexScan::SortAndSwapSome() {
  SortByScore();
  if (Count() < 2) return;
  // Each position has a one in four chance of swapping with a random one, which leaves the list
  // roughly but not strictly in score order.
  for (int k = 0; k < Count(); ++k)
    if (game_.Random(0, 3) == 0) std::swap(items_[k], items_[game_.Random(0, Count() - 1)]);
}

void NRXCThinkHexScan::ShuffleAll() {
  for (int i = 0; i < Count(); ++i) {
    const int k = game_.Random(0, Count() - 1);
    if (k != i) std::swap(items_[i], items_[k]);
  }
}

void NRXCThinkHexScan::PickRandom() {
  // An empty list leaves resultCol and resultRow as they were, -1 unless something set them
  // earlier.
  if (items_.empty()) return;
  const NRXCHexVisitResult& e = items_[game_.Random(0, Count() - 1)];
  resultCol = e.col;
  resultRow = e.row;
}
