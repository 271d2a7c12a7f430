/*
 * Checks the hex-grid geometry, the map size limits, the packed data of a map cell and the bit set
 * that holds one mark per hex. Expected values come from hand-worked tables or from a slower
 * second method: a breadth-first search checks the distance formula, and single marks check
 * marking in runs. The geometry tests call the free functions with an explicit map size, while the
 * tests built on NRXCGame go through its map and take the size from there. Directions run from 0
 * to 5, and a neighbour off the map is reported as (-1, -1).
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

#include "game/state/game.h"

using namespace nrxc;

namespace {

// The point starts as (99, 99), which no test expects, so a HexNeighbor that left its output
// unwritten would fail the comparison instead of passing by chance.
NRXCHexPoint Neighbor(int col, int row, int d, int w = 10, int h = 10) {
  NRXCHexPoint p{99, 99};
  HexNeighbor(&p, col, row, d, w, h);
  return p;
}

}  // namespace

// Odd rows sit half a hex further right, so the same direction changes the column differently by
// row parity: direction 2 leads from (4, 4) to (4, 5), but from (4, 5) to (5, 6).
TEST(HexGeometry, NeighborTable) {
  struct Case {
    int col, row, d;
    NRXCHexPoint expected;
  } cases[] = {
      // even row
      {4, 4, 0, {3, 4}}, {4, 4, 1, {3, 5}}, {4, 4, 2, {4, 5}},
      {4, 4, 3, {5, 4}}, {4, 4, 4, {4, 3}}, {4, 4, 5, {3, 3}},
      // odd row
      {4, 5, 0, {3, 5}}, {4, 5, 1, {4, 6}}, {4, 5, 2, {5, 6}},
      {4, 5, 3, {5, 5}}, {4, 5, 4, {5, 4}}, {4, 5, 5, {4, 4}},
      // edges
      {0, 0, 1, {-1, -1}}, {0, 1, 1, {0, 2}}, {0, 0, 4, {-1, -1}},
      {9, 1, 3, {-1, -1}}, {9, 1, 4, {-1, -1}}, {5, 9, 2, {-1, -1}},
      // not a direction: the hex itself
      {3, 3, 6, {3, 3}}, {3, 3, 7, {3, 3}}, {3, 3, -1, {3, 3}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Neighbor(c.col, c.row, c.d), c.expected) << c.col << "," << c.row << " d" << c.d;
}

// The start hexes keep one hex away from the rim of the 10 x 10 map, so each neighbour exists and
// the step back begins from a real hex, not from (-1, -1).
TEST(HexGeometry, OppositeDirectionLeadsBack) {
  for (int row = 1; row < 9; ++row)
    for (int col = 1; col < 9; ++col)
      for (int d = 0; d < 6; ++d) {
        NRXCHexPoint n = Neighbor(col, row, d);
        EXPECT_EQ(Neighbor(n.col, n.row, OppositeDirection(d)), (NRXCHexPoint{col, row}));
      }
}

// Steps down the map also gain a column every second row. From (0, 0) to (254, 254) the 254 row
// steps bring 127 columns, and the other 127 cost a step each: 254 + 127 = 381.
TEST(HexGeometry, DistanceExamples) {
  struct Case {
    NRXCHexPoint a, b;
    int expected;
  } cases[] = {
      {{0, 0}, {1, 1}, 2}, {{1, 1}, {2, 2}, 1}, {{3, 2}, {3, 6}, 4},
      {{0, 0}, {0, 2}, 2}, {{0, 0}, {1, 2}, 2}, {{0, 0}, {2, 2}, 3},
      {{5, 5}, {5, 5}, 0}, {{0, 0}, {254, 254}, 381},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexDistance(c.a, c.b), c.expected);
    EXPECT_EQ(HexDistance(c.b, c.a), c.expected);
  }
}

// Every distance from a sample of start hexes equals a breadth-first search
// over HexNeighbor on a 40 × 40 map.
TEST(HexGeometry, DistanceAgreesWithBreadthFirstSearch) {
  constexpr int kSize = 40;
  const NRXCHexPoint starts[] = {{0, 0}, {39, 39}, {0, 39}, {39, 0}, {20, 20},
                                 {21, 21}, {7, 30}, {33, 8}, {1, 1}, {38, 17}};
  for (const NRXCHexPoint& s : starts) {
    // A distance of -1 marks a hex not reached yet. Each step costs one and the queue is first in,
    // first out, so the first visit already gives the shortest distance and later visits are
    // skipped.
    std::vector<int> dist(kSize * kSize, -1);
    std::deque<NRXCHexPoint> queue{s};
    dist[s.col + s.row * kSize] = 0;
    while (!queue.empty()) {
      NRXCHexPoint p = queue.front();
      queue.pop_front();
      for (int d = 0; d < 6; ++d) {
        NRXCHexPoint n;
        HexNeighbor(&n, p.col, p.row, d, kSize, kSize);
        if (n.col < 0) continue;
        int& nd = dist[n.col + n.row * kSize];
        if (nd >= 0) continue;
        nd = dist[p.col + p.row * kSize] + 1;
        queue.push_back(n);
      }
    }
    for (int row = 0; row < kSize; ++row)
      for (int col = 0; col < kSize; ++col) {
        const NRXCHexPoint b{col, row};
        ASSERT_EQ(HexDistance(s, b), dist[col + row * kSize])
            << "(" << s.col << "," << s.row << ") to (" << col << "," << row << ")";
        ASSERT_EQ(HexDistance(b, s), dist[col + row * kSize]);
      }
  }
}

// On a 5 x 3 map the last column is 4 and the last row is 2, so east of (4, 1) and south-east of
// (3, 2) are both off the map. On the 10 x 10 map used by the tests above, both would exist.
TEST(HexGeometry, GameNeighborUsesTheMapSize) {
  NRXCGame game;
  ASSERT_TRUE(game.Map().SetMapSize(5, 3));
  NRXCHexPoint p;
  game.Map().HexNeighbor(&p, 4, 1, 3);
  EXPECT_EQ(p, (NRXCHexPoint{-1, -1}));
  game.Map().HexNeighbor(&p, 3, 1, 1);
  EXPECT_EQ(p, (NRXCHexPoint{3, 2}));
  game.Map().HexNeighbor(&p, 3, 2, 2);
  EXPECT_EQ(p, (NRXCHexPoint{-1, -1}));
}

TEST(MapSize, MapsBeyond255HexesAreRefused) {
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {{255, 255, true}, {1, 1, true}, {256, 10, false}, {10, 256, false},
               {0, 10, false}, {10, -1, false}, {65536, 1, false}};
  for (const Case& c : cases) {
    NRXCGame game;
    // A valid size is set first, so that a refused call can be shown to leave both dimensions as
    // they were, even when only one of the two was out of range.
    ASSERT_TRUE(game.Map().SetMapSize(20, 20));
    EXPECT_EQ(game.Map().SetMapSize(c.w, c.h), c.ok) << c.w << "x" << c.h;
    if (!c.ok) {
      EXPECT_EQ(game.Map().width, 20);
      EXPECT_EQ(game.Map().height, 20);
    }
  }
}

// Two directions share a byte, the even one in the low four bits. Directions 0 and 1 hold 10 and
// 11, which makes 0xBA; directions 4 and 5 hold 14 and 15, which makes 0xFE.
TEST(MapCell, BorderNibbles) {
  NRXCMapCell cell;
  for (int d = 0; d < 6; ++d) cell.SetDirectionValue(d, d + 10);
  for (int d = 0; d < 6; ++d) EXPECT_EQ(cell.DirectionValue(d), (d + 10) & 0x0F);
  EXPECT_EQ(cell.borders[0], 0xBA);
  EXPECT_EQ(cell.borders[2], 0xFE);
  cell.SetDirectionValue(3, 0x13);  // only the low four bits are kept
  EXPECT_EQ(cell.DirectionValue(3), 3);
  // Direction 2 shares its byte with direction 3, so it must still read 12 after the write to its
  // neighbour.
  EXPECT_EQ(cell.DirectionValue(2), 12);

  // ClearDirections resets the cell's territory along with the six border values.
  cell.territory = 4;
  cell.ClearDirections();
  EXPECT_EQ(cell.territory, 0);
  for (int d = 0; d < 6; ++d) EXPECT_EQ(cell.DirectionValue(d), 0);
}

// The caller supplies the random draw, so the test can fix its result and see the bounds it was
// asked for: 1 to the number of mines. The mine kind goes back to 0 only when the draw removes the
// last mine; a cell that had none keeps its kind.
TEST(MapCell, DetonateMines) {
  struct Case {
    int count, drawn, removed, left;
  } cases[] = {{3, 1, 1, 2}, {3, 2, 2, 1}, {3, 3, 3, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    NRXCMapCell cell;
    cell.mineKind = 1;
    cell.mineCount = static_cast<uint8_t>(c.count);
    cell.minesKnown = 0x05;
    int low = -1, high = -1;
    const int n = cell.DetonateMines([&](int lo, int hi) {
      low = lo;
      high = hi;
      return c.drawn;
    });
    EXPECT_EQ(n, c.removed);
    EXPECT_EQ(cell.mineCount, c.left);
    if (c.count > 0) {
      EXPECT_EQ(low, 1);
      EXPECT_EQ(high, c.count);
    } else {
      EXPECT_EQ(low, -1);  // no draw when there are no mines
    }
    EXPECT_EQ(cell.mineKind, c.left == 0 && c.count > 0 ? 0 : 1);
  }
}

TEST(MapCellBits, OneBitPerHexInRowOrder) {
  NRXCMapCellBits bits(10, 3);
  // 10 x 3 hexes need 30 bits, rounded up to 4 bytes.
  EXPECT_EQ(bits.Bytes().size(), 4u);
  bits.ClearAll();
  bits.Set(3, 1);  // i = 13: byte 1, bit 5
  EXPECT_EQ(bits.Bytes()[1], 0x20);
  EXPECT_TRUE(bits.Test(3, 1));
  EXPECT_FALSE(bits.Test(4, 1));
  bits.Clear(3, 1);
  EXPECT_FALSE(bits.Test(3, 1));
  bits.SetAll();
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 10; ++col) EXPECT_TRUE(bits.Test(col, row));
}

// Off the map Test answers true, while Set and Clear do nothing. Without the range check, (4, 0)
// on this map would give bit 4, which belongs to (0, 1).
TEST(MapCellBits, OffTheMap) {
  NRXCMapCellBits bits(4, 4);
  bits.ClearAll();
  const int off[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {100, 100}};
  for (const auto& h : off) {
    EXPECT_TRUE(bits.Test(h[0], h[1]));
    bits.Set(h[0], h[1]);
    bits.Clear(h[0], h[1]);
  }
  for (uint8_t b : bits.Bytes()) EXPECT_EQ(b, 0);
}

// The phase thread marks hexes while the map window's redraw takes them
// off on its own thread, eight hexes sharing a byte: every mark is taken
// exactly once, none is lost to a neighbour's clear and none taken twice.
TEST(MapCellBits, MarksMadeWhileTheRedrawTakesThemAreNeverLost) {
  constexpr int kWidth = 37, kHeight = 23;
  NRXCMapCellBits bits(kWidth, kHeight);
  EXPECT_TRUE(bits.Take(-1, 0));
  EXPECT_FALSE(bits.Take(0, 0));
  bits.Set(5, 2);
  EXPECT_TRUE(bits.Take(5, 2));
  EXPECT_FALSE(bits.Test(5, 2));
  for (int round = 0; round < 20; ++round) {
    bits.ClearAll();
    std::atomic<bool> done{false};
    std::thread marker([&] {
      for (int row = 0; row < kHeight; ++row)
        for (int col = 0; col < kWidth; ++col) bits.Set(col, row);
      done = true;
    });
    int taken = 0;
    for (bool last = false; !last;) {
      // The flag must be read before the sweep. If it is already set, all marks were made before
      // this sweep starts, so the sweep is sure to find the rest. Read afterwards, it could end
      // the loop while marks made behind the sweep's position were still waiting.
      last = done.load();
      for (int row = 0; row < kHeight; ++row)
        for (int col = 0; col < kWidth; ++col) taken += bits.Take(col, row) ? 1 : 0;
    }
    // The thread is joined before the assertion, because a failed ASSERT returns at once and
    // destroying a thread that is still joinable ends the program.
    marker.join();
    ASSERT_EQ(taken, kWidth * kHeight) << "round " << round;
  }
}

TEST(MapCellBits, GameMakesAFullSetForItsMap) {
  NRXCGame game;
  ASSERT_TRUE(game.Map().SetMapSize(255, 255));
  game.ResetMapCellBits();
  NRXCMapCellBits* bits = game.GetMapCellBits();
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->Width(), 255);
  // 65025 hexes take 8129 bytes, and hex (254, 254) is bit 65024, the only one used in the last
  // byte.
  EXPECT_EQ(bits->Bytes().size(), (255u * 255u + 7) / 8);
  EXPECT_TRUE(bits->Test(254, 254));
}

namespace {

// The range is half open, from included and to excluded. It counts rows when rows is true, and row
// is then ignored; otherwise it counts columns within row.
struct RunCase {
  int width, height;
  bool rows;  // SetRows(from, to) or SetInRow(row, from, to)
  int row, from, to;
};

}  // namespace

// Marking a run at once marks exactly the hexes that marking them one by
// one marks: runs within a byte, across bytes, across rows, clipped at the
// map's edges and empty, on maps whose rows do not end on a byte. Hexes
// already marked and the bits past the map's last hex stay as they were.
TEST(MapCellBits, ARunMarksWhatItsHexesOneByOneMark) {
  const RunCase kCases[] = {
      {13, 5, false, 2, 3, 6},    {13, 5, false, 2, 0, 13},  {13, 5, false, 1, 5, 12},  {13, 5, false, 0, -4, 3},
      {13, 5, false, 4, 9, 40},   {13, 5, false, 3, 7, 7},   {13, 5, false, 3, 9, 2},   {13, 5, false, -1, 0, 13},
      {13, 5, false, 5, 0, 13},   {255, 4, false, 2, 1, 254}, {8, 3, false, 1, 0, 8},   {13, 5, true, 0, 1, 3},
      {13, 5, true, 0, -2, 1},    {13, 5, true, 0, 3, 9},    {13, 5, true, 0, 4, 4},    {13, 5, true, 0, 0, 5},
      {255, 255, true, 0, 0, 98}, {255, 255, true, 0, 153, 255}, {7, 9, true, 0, 2, 7},
  };
  for (const RunCase& k : kCases) {
    NRXCMapCellBits run(k.width, k.height), single(k.width, k.height);
    // A few hexes marked beforehand, inside and outside the run.
    for (NRXCMapCellBits* b : {&run, &single}) {
      b->Set(0, 0);
      b->Set(k.width - 1, k.height - 1);
      b->Set(k.width / 2, k.height / 2);
    }
    if (k.rows) {
      run.SetRows(k.from, k.to);
      // Set ignores hexes off the map, so these plain loops clip the run by themselves and give
      // the expected result for ranges such as [-4, 3).
      for (int r = k.from; r < k.to; ++r)
        for (int c = 0; c < k.width; ++c) single.Set(c, r);
    } else {
      run.SetInRow(k.row, k.from, k.to);
      for (int c = k.from; c < k.to; ++c) single.Set(c, k.row);
    }
    // Comparing whole byte arrays also covers the unused bits at the end: 13 x 5 hexes fill 65
    // bits of 9 bytes, leaving 7 that must match too.
    EXPECT_EQ(run.Bytes(), single.Bytes()) << k.width << " x " << k.height << (k.rows ? " rows " : " row ")
                                           << k.row << " [" << k.from << ", " << k.to << ")";
  }
}
