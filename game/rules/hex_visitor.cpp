/*
 * Walks the hexes around a centre ring by ring and hands those on the map to a virtual Visit,
 * between Begin and End. Visits steer the walk through stop and ringHit and can store results,
 * which the sorts and the tie shuffle then put in order. The same ring geometry, walked once for
 * each row parity, also yields a table of column runs for whole disks.
 */
#include "game/rules/hex_visitor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/state/game.h"

NRXCHexVisitor::NRXCHexVisitor(NRXCGame& game) : game_(game) { entries_.reserve(kInitialCapacity); }

void NRXCHexVisitor::Visit(int, int) {}
void NRXCHexVisitor::Begin() {}
int NRXCHexVisitor::End() { return 0; }

int NRXCHexVisitor::Run(int col, int row, int r) {
  centreCol = col;
  centreRow = row;
  radius = r;
  Begin();
  WalkRings(col, row, r);
  return End();
}

void NRXCHexVisitor::WalkRings(int col, int row, int maxRadius) {
  stop = 0;
  if (minRadius == 0 && game_.Map().IsOnMap(col, row)) Visit(col, row);
  if (stop) return;
  int startCol = col, startRow = row;
  for (int r = 1; r <= maxRadius; ++r) {
    ++ringIndex;
    // Moves to the south-west corner of ring r. Each hex is visited after its step, so this corner
    // comes last of the ring's 6 * r hexes.
    NRXCRingStep(4, &startCol, &startRow);
    int c = startCol, w = startRow;
    for (int side = 0; side < 6; ++side) {
      ringSide = side;
      for (int step = 0; step < r; ++step) {
        ringStep = step;
        NRXCRingStep(side, &c, &w);
        if (r >= minRadius && game_.Map().IsOnMap(c, w)) {
          Visit(c, w);
          if (stop) return;
        }
      }
    }
    if (stopAfterEmptyRing && !ringHit) return;
    // Cleared after the ring, so a hit set while visiting the centre still counts for ring 1.
    ringHit = 0;
  }
}

bool NRXCHexVisitor::GetResult(int index, int* col, int* row) const {
  if (index < 0 || index >= Count()) return false;
  *col = entries_[index].col;
  *row = entries_[index].row;
  return true;
}

void NRXCHexVisitor::AddResult(const NRXCHexVisitResult& entry) {
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.capacity() + kGrowth);
  entries_.push_back(entry);
}

void NRXCHexVisitor::ShuffleLeadingTies() {
  if (Count() < 2) return;
  // Expects a sorted list: values 5, 5, 5, 7 give last = 2 and three draws. A unique first value
  // draws nothing.
  int last = 0;
  while (last + 1 < Count() && entries_[last + 1].value == entries_[0].value) ++last;
  if (last < 1) return;
  for (int j = 0; j <= last; ++j) {
    const int k = game_.Random(0, last);
    if (k != j) std::swap(entries_[j], entries_[k]);
  }
}

// `less` must be strict. Ascending values 2a, 1b, 1c end as 1c, 1b, 2a; another sort would order
// ties differently.
template <class Less>
void NRXCHexVisitor::SelectionSort(Less less) {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    int pick = i;
    // "<=" keeps moving to later equal entries: the last of equals is taken.
    for (int j = i + 1; j < n; ++j)
      if (!less(entries_[pick], entries_[j])) pick = j;
    if (pick != i) std::swap(entries_[i], entries_[pick]);
  }
}

void NRXCHexVisitor::SortAscending() {
  SelectionSort([](const NRXCHexVisitResult& a, const NRXCHexVisitResult& b) { return a.value < b.value; });
}

void NRXCHexVisitor::SortDescending() {
  SelectionSort([](const NRXCHexVisitResult& a, const NRXCHexVisitResult& b) { return b.value < a.value; });
}

void NRXCHexVisitor::SortSecondAscending() {
  SelectionSort([](const NRXCHexVisitResult& a, const NRXCHexVisitResult& b) { return a.value2 < b.value2; });
}

NRXCHexDiskSpans::NRXCHexDiskSpans() {
  // The rings walked around a centre far from any bound, one for each
  // parity of the centre's row; after ring R the spans of disk R are read.
  constexpr int kFar = 4 * kMaxRadius;
  for (int parity = 0; parity < 2; ++parity) {
    std::vector<Span> acc(2 * kMaxRadius + 1, Span{1, -1});
    std::vector<int> count(2 * kMaxRadius + 1, 0);
    auto add = [&](int c, int w) {
      const int dr = w - (kFar + parity) + kMaxRadius, dc = c - kFar;
      Span& s = acc[dr];
      if (s.lo > s.hi) {
        s = Span{dc, dc};
      } else {
        s.lo = std::min(s.lo, dc);
        s.hi = std::max(s.hi, dc);
      }
      ++count[dr];
    };
    add(kFar, kFar + parity);
    for (int r = 0; r <= kMaxRadius; ++r) {
      if (r > 0)
        NRXCForEachRingHex(kFar, kFar + parity, r, r, 2 * kFar, 2 * kFar,
                           [&](int c, int w, int, int, int) { add(c, w); });
      // Disk r starts at index r * r, since each smaller disk k added 2k + 1 rows. The runs in acc
      // are never reset between radii, so they cover rings 0 to r.
      offsets_[parity][r] = spans_[parity].size();
      for (int dr = -r; dr <= r; ++dr) {
        const Span& s = acc[dr + kMaxRadius];
        // A row of a disk is one run of hexes; should it not be, the disk
        // is left to the ring walk.
        if (s.lo > s.hi || count[dr + kMaxRadius] != s.hi - s.lo + 1) ok_ = false;
        // On an even centre row, disk 1 stores -1..0, -1..1 and -1..0. A single broken row turns
        // ok_ off for every radius.
        spans_[parity].push_back(s);
      }
    }
  }
}

const NRXCHexDiskSpans& NRXCHexDiskSpans::Get() {
  // Built on the first call and shared from then on.
  static const NRXCHexDiskSpans spans;
  return spans;
}
