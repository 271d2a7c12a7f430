#include "game/rules/hex_visitor.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "game/state/game.h"
#include "game/state/query_fixture.h"

namespace {

class Recorder : public NRXCHexVisitor {
 public:
  using NRXCHexVisitor::NRXCHexVisitor;
  void Visit(int col, int row) override {
    seen.push_back({col, row});
    rings.push_back(ringIndex);
    if (stopAt == static_cast<int>(seen.size())) stop = 1;
    if (hitRings.count(ringIndex)) ringHit = 1;
  }
  int End() override {
    ++ends;
    return 7;
  }
  std::vector<NRXCHexPoint> seen;
  std::vector<int> rings;
  std::set<int> hitRings;
  int stopAt = -1;
  int ends = 0;
};

TEST(HexVisitorTest, RadiusZeroAndMinRadius) {
  qtest::QueryGame q(9, 9);
  Recorder a(*q);
  EXPECT_EQ(a.Run(4, 4, 0), 7);
  ASSERT_EQ(a.seen.size(), 1u);
  EXPECT_EQ(a.seen[0], (NRXCHexPoint{4, 4}));
  Recorder b(*q);
  b.minRadius = 1;
  b.Run(4, 4, 0);
  EXPECT_TRUE(b.seen.empty());
  EXPECT_EQ(b.ends, 1);
}

TEST(HexVisitorTest, FirstRingOrderOnEvenAndOddRows) {
  qtest::QueryGame q(9, 9);
  // West, north-west, north-east, east, south-east, south-west.
  const int directions[6] = {0, 5, 4, 3, 2, 1};
  for (int row : {4, 5}) {
    Recorder v(*q);
    v.Run(4, row, 1);
    ASSERT_EQ(v.seen.size(), 7u);
    for (int i = 0; i < 6; ++i) {
      NRXCHexPoint n;
      q->Map().HexNeighbor(&n, 4, row, directions[i]);
      EXPECT_EQ(v.seen[i + 1], n) << "row " << row << " step " << i;
    }
  }
}

TEST(HexVisitorTest, RingsBetweenMinAndMaxRadius) {
  qtest::QueryGame q(11, 11);
  Recorder v(*q);
  v.minRadius = 2;
  v.Run(5, 5, 3);
  ASSERT_EQ(v.seen.size(), 30u);
  std::set<std::pair<int, int>> unique;
  for (size_t i = 0; i < v.seen.size(); ++i) {
    const int d = HexDistance({5, 5}, v.seen[i]);
    EXPECT_EQ(d, i < 12 ? 2 : 3);
    EXPECT_EQ(v.rings[i], d);
    unique.insert({v.seen[i].col, v.seen[i].row});
  }
  EXPECT_EQ(unique.size(), 30u);
  // A ring ends on its own start, r steps south-west of the centre.
  NRXCHexPoint start{5, 5};
  for (int i = 0; i < 3; ++i) q->Map().HexNeighbor(&start, start.col, start.row, 1);
  EXPECT_EQ(v.seen.back(), start);
}

TEST(HexVisitorTest, CornerVisitsOnlyHexesOnTheMapInTheSameOrder) {
  qtest::QueryGame q(9, 9);
  Recorder mid(*q);
  mid.Run(4, 4, 3);
  Recorder corner(*q);
  corner.Run(0, 0, 3);
  std::vector<NRXCHexPoint> expected;
  for (const NRXCHexPoint& p : mid.seen) {
    // The same offsets shifted to the corner (rows keep their parity).
    const NRXCHexPoint s{p.col - 4, p.row - 4};
    if (s.col >= 0 && s.row >= 0) expected.push_back(s);
  }
  EXPECT_EQ(corner.seen, expected);
  for (const NRXCHexPoint& p : corner.seen) EXPECT_LE(HexDistance({0, 0}, p), 3);
}

TEST(HexVisitorTest, StopEndsTheWalkAndEndStillRuns) {
  qtest::QueryGame q(9, 9);
  Recorder v(*q);
  v.stopAt = 8;  // centre, six of ring 1, first of ring 2
  v.Run(4, 4, 3);
  EXPECT_EQ(v.seen.size(), 8u);
  EXPECT_EQ(v.rings.back(), 2);
  EXPECT_EQ(v.ends, 1);
}

TEST(HexVisitorTest, StopAfterEmptyRing) {
  qtest::QueryGame q(11, 11);
  Recorder v(*q);
  v.stopAfterEmptyRing = 1;
  v.hitRings = {1};
  v.Run(5, 5, 4);
  EXPECT_EQ(v.seen.size(), 1u + 6 + 12);  // ring 2 held no hit: the walk ends after it
}

TEST(HexVisitorTest, ResultsGrowTenAtATime) {
  qtest::QueryGame q;
  NRXCHexVisitor v(*q);
  EXPECT_EQ(v.Capacity(), 10);
  for (int i = 0; i < 11; ++i) v.AddResult({static_cast<int16_t>(i), 0, i, 0});
  EXPECT_EQ(v.Capacity(), 20);
  EXPECT_EQ(v.Count(), 11);
  int c = -1, r = -1;
  EXPECT_TRUE(v.GetResult(9, &c, &r));
  EXPECT_EQ(c, 9);
  EXPECT_FALSE(v.GetResult(11, &c, &r));
}

TEST(HexVisitorTest, SelectionSortsTakeTheLastOfEquals) {
  qtest::QueryGame q;
  NRXCHexVisitor v(*q);
  const int values[] = {5, 3, 3, 9, 5};
  for (int i = 0; i < 5; ++i) v.AddResult({static_cast<int16_t>(i), 0, values[i], 0});
  v.SortAscending();
  std::vector<int> cols;
  for (const auto& e : v.Results()) cols.push_back(e.col);
  EXPECT_EQ(cols, (std::vector<int>{2, 1, 4, 0, 3}));
  v.SortDescending();
  cols.clear();
  for (const auto& e : v.Results()) cols.push_back(e.col);
  EXPECT_EQ(cols[0], 3);
  EXPECT_EQ(v.Results()[1].value, 5);
  EXPECT_EQ(v.Results()[3].value, 3);
}

TEST(HexVisitorTest, ShuffleLeadingTiesDrawsFromThePool) {
  qtest::QueryGame q;
  q->randomPool.Clear();
  q->randomPool.on = 1;
  for (int i = 0; i < NRXCRandomPool::kByteCount; ++i) q->randomPool.bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  NRXCRandomPool copy = q->randomPool;
  NRXCHexVisitor v(*q);
  const int values[] = {1, 1, 1, 1, 2, 1};
  for (int i = 0; i < 6; ++i) v.AddResult({static_cast<int16_t>(i), 0, values[i], 0});
  v.ShuffleLeadingTies();
  // The order of draws: for j = 0..3, k = Random(0, 3), swap j and k.
  std::vector<int> expected = {0, 1, 2, 3, 4, 5};
  for (int j = 0; j <= 3; ++j) std::swap(expected[j], expected[copy.Draw(0, 3)]);
  std::vector<int> cols;
  for (const auto& e : v.Results()) cols.push_back(e.col);
  EXPECT_EQ(cols, expected);
  EXPECT_EQ(q->randomPool, copy);  // exactly four draws
  // A single leading entry draws nothing.
  NRXCHexVisitor w(*q);
  w.AddResult({0, 0, 1, 0});
  w.AddResult({1, 0, 2, 0});
  w.ShuffleLeadingTies();
  EXPECT_EQ(q->randomPool, copy);
}

}  // namespace

namespace {

// Every hex the visitor walk visits, with its ring, ring side and ring step.
struct RingHex {
  int col, row, ring, side, step;
  bool operator==(const RingHex&) const = default;
};

class RingRecorder : public NRXCHexVisitor {
 public:
  using NRXCHexVisitor::NRXCHexVisitor;
  void Visit(int col, int row) override { seen.push_back({col, row, ringIndex, ringSide, ringStep}); }
  std::vector<RingHex> seen;
};

}  // namespace

// The visitor-free ring walk gives the visitor's hexes, in its order and
// with its ring positions: centres in the middle, on every edge and corner,
// off the map, on even and odd rows, rings reaching past the map or far
// beyond it, with and without inner rings left out.
TEST(HexVisitorTest, RingHexWalkMatchesTheVisitorWalk) {
  struct Case {
    int width, height, col, row, minRadius, maxRadius;
  };
  const Case cases[] = {
      {9, 9, 4, 4, 0, 0},     {9, 9, 4, 4, 0, 3},     {9, 9, 4, 5, 0, 4},    {9, 9, 4, 4, 2, 4},
      {9, 9, 4, 4, 1, 2},     {9, 9, 0, 0, 0, 5},     {9, 9, 8, 8, 0, 5},    {9, 9, 0, 8, 2, 6},
      {9, 9, 8, 0, 2, 6},     {9, 9, 8, 3, 0, 3},     {9, 9, 0, 3, 0, 3},    {10, 7, 5, 0, 0, 4},
      {10, 7, 5, 6, 0, 4},    {10, 7, 9, 6, 1, 30},   {12, 11, 6, 5, 0, 40}, {12, 11, 3, 4, 3, 3},
      {12, 11, -2, 4, 0, 5},  {12, 11, 14, 13, 0, 6}, {5, 20, 2, 10, 0, 8},  {1, 1, 0, 0, 0, 3},
      {12, 11, 6, 5, 7, 4},   {12, 11, 6, 6, 0, 5},   {12, 11, 5, 5, 2, 5},  {7, 7, 3, 3, 0, 3},
      // The farthest hex of a one-row or one-column map ends the walk.
      {12, 1, 0, 0, 0, 15},   {1, 12, 0, 0, 0, 15},   {1, 12, 0, 11, 3, 15}, {12, 1, 11, 0, 0, 11},
  };
  for (const Case& k : cases) {
    qtest::QueryGame q(k.width, k.height);
    RingRecorder v(*q);
    v.minRadius = k.minRadius;
    v.Run(k.col, k.row, k.maxRadius);
    std::vector<RingHex> fast;
    NRXCForEachRingHex(k.col, k.row, k.minRadius, k.maxRadius, k.width, k.height,
                       [&](int c, int w, int ring, int side, int step) { fast.push_back({c, w, ring, side, step}); });
    ASSERT_EQ(fast.size(), v.seen.size()) << k.width << "x" << k.height << " at " << k.col << "," << k.row << " rings "
                                          << k.minRadius << "-" << k.maxRadius;
    for (size_t i = 0; i < fast.size(); ++i)
      ASSERT_TRUE(fast[i] == v.seen[i]) << "hex " << i << " of " << k.col << "," << k.row << " rings " << k.minRadius
                                        << "-" << k.maxRadius << ": " << fast[i].col << "," << fast[i].row
                                        << " ring " << fast[i].ring << " against " << v.seen[i].col << ","
                                        << v.seen[i].row << " ring " << v.seen[i].ring;
  }
}
