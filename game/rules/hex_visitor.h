// A walk over the rings around a centre hex, from the centre outwards, with a
// per-hex visit that derived searches fill in. Results collect in a list that
// grows ten entries at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class NRXCGame;

// One step from (*c, *w) toward ring side `side` (0-5: north-west,
// north-east, east, south-east, south-west, west; 4 also leads from one
// ring's start to the next one's).
inline void NRXCRingStep(int side, int* c, int* w) {
  const int odd = *w & 1;
  switch (side) {
    case 0: *c += odd - 1; --*w; break;
    case 1: *c += odd; --*w; break;
    case 2: ++*c; break;
    case 3: *c += odd; ++*w; break;
    case 4: *c += odd - 1; ++*w; break;
    default: --*c; break;
  }
}

// The hexes of rings `minRadius`..`maxRadius` around (col, row) that lie in
// [0, width) × [0, height), in the order of NRXCHexVisitor's walk and with
// its ring, ring side and ring step: f(col, row, ring, side, step). The centre
// (ring 0, side 0, step 0) comes first when minRadius is 0. For searches that
// never stop early and keep no results; rings wholly inside the bounds are
// walked without a test per hex.
template <class F>
void NRXCForEachRingHex(int col, int row, int minRadius, int maxRadius, int width, int height, F&& f) {
  auto inBounds = [&](int c, int w) { return c >= 0 && w >= 0 && c < width && w < height; };
  if (minRadius == 0 && inBounds(col, row)) f(col, row, 0, 0, 0);
  // No hex of a ring farther than this from the centre lies in the bounds.
  const int farCol = col < width - 1 - col ? width - 1 - col : col;
  const int farRow = row < height - 1 - row ? height - 1 - row : row;
  const int farthest = farCol + farRow;
  int startCol = col, startRow = row;
  for (int r = 1; r <= maxRadius; ++r) {
    NRXCRingStep(4, &startCol, &startRow);
    if (r < minRadius) continue;
    if (r > farthest + 1) return;
    const bool inside = col - r >= 0 && col + r < width && row - r >= 0 && row + r < height;
    int c = startCol, w = startRow;
    for (int side = 0; side < 6; ++side)
      for (int step = 0; step < r; ++step) {
        NRXCRingStep(side, &c, &w);
        if (inside || inBounds(c, w)) f(c, w, r, side, step);
      }
  }
}

struct NRXCHexVisitResult {
  int16_t col = 0;
  int16_t row = 0;
  int32_t value = 0;
  int32_t value2 = 0;
};

// The hexes within distance R of a centre, row by row: on each of the rows
// -R..R from the centre's, one run of columns from the centre's. They
// depend on the parity of the centre's row only, and are taken once from
// the ring walk itself.
class NRXCHexDiskSpans {
 public:
  static constexpr int kMaxRadius = 48;
  struct Span {
    int lo, hi;
  };

  static const NRXCHexDiskSpans& Get();
  // Whether the spans are there for radius R (every row a single run).
  bool Has(int radius) const { return ok_ && radius >= 0 && radius <= kMaxRadius; }
  // The columns (from the centre's) of the disk of `radius` on row offset dr
  // (-radius..radius) around a centre on a row of `parity`.
  const Span& At(int parity, int radius, int dr) const { return spans_[parity][offsets_[parity][radius] + dr + radius]; }

 private:
  NRXCHexDiskSpans();
  bool ok_ = true;
  size_t offsets_[2][kMaxRadius + 1] = {};
  std::vector<Span> spans_[2];
};

class NRXCHexVisitor {
 public:
  static constexpr int kInitialCapacity = 10;
  static constexpr int kGrowth = 10;

  explicit NRXCHexVisitor(NRXCGame& game);
  virtual ~NRXCHexVisitor() = default;
  NRXCHexVisitor(const NRXCHexVisitor&) = delete;
  NRXCHexVisitor& operator=(const NRXCHexVisitor&) = delete;

  virtual void Visit(int col, int row);
  virtual void Begin();
  // Several searches sort their results here; the value is what Run returns.
  virtual int End();
  // Kept for the shape of the family; no search uses it.
  virtual void Reserved(int, int) {}

  // Stores the centre and radius, then Begin, the walk and End.
  int Run(int col, int row, int radius);

  const std::vector<NRXCHexVisitResult>& Results() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  int Capacity() const { return static_cast<int>(entries_.capacity()); }
  bool GetResult(int index, int* col, int* row) const;
  void AddResult(const NRXCHexVisitResult& entry);
  // Among the leading entries whose value equals the first one's, a random
  // order drawn from the game's pool.
  void ShuffleLeadingTies();
  // Selection sorts (not stable): among equal values the last one is taken
  // first.
  void SortAscending();
  void SortDescending();
  void SortSecondAscending();

  static bool CompareValueAscending(const NRXCHexVisitResult& a, const NRXCHexVisitResult& b) {
    return a.value < b.value;
  }
  static bool CompareValueDescending(const NRXCHexVisitResult& a, const NRXCHexVisitResult& b) {
    return b.value < a.value;
  }
  static bool CompareSecondValueAscending(const NRXCHexVisitResult& a, const NRXCHexVisitResult& b) {
    return a.value2 < b.value2;
  }

  int centreCol = 0;
  int centreRow = 0;
  int radius = 0;
  // The ring being walked (its distance from the centre during the first run).
  int ringIndex = 0;
  // Side of the ring (0-5: north-west, north-east, east, south-east,
  // south-west, west) and step on that side.
  int ringSide = 0;
  int ringStep = 0;
  uint8_t stop = 0;
  int minRadius = 0;
  uint8_t stopAfterEmptyRing = 0;
  uint8_t ringHit = 0;

 protected:
  NRXCGame& game_;

 private:
  void WalkRings(int col, int row, int radius);
  template <class Less>
  void SelectionSort(Less less);

  std::vector<NRXCHexVisitResult> entries_;
};
