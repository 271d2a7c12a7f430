// A walk over the rings around a centre hex, from the centre outwards, with a
// per-hex visit that derived searches fill in. Results collect in a list that
// grows ten entries at a time.
#pragma once
#include <cstdint>
#include <vector>

class NRXCGame;

struct NRXCHexVisitResult {
  int16_t col = 0;
  int16_t row = 0;
  int32_t value = 0;
  int32_t value2 = 0;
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
