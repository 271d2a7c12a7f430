/*
 * Checks the walkers that go over the map in blocks of 8 by 8 hexes, the hit list they fill and
 * the scans built on them. Run() drives a walk and calls the virtual Visit() for each hex or
 * block, so the recording subclasses override Visit() to log the order. The scan tests then look
 * at which hits were collected and how they were sorted.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/think/block_scans.h"
#include "game/think/think_area_map.h"
#include "../rules/known_pool.h"

using namespace nrxc;

namespace {

struct RecordingBlockWalker : NRXCBlockWalker {
  using NRXCBlockWalker::NRXCBlockWalker;
  // The weight belongs to the walker and changes from hex to hex, so it is copied at the moment of
  // the visit.
  void Visit(int col, int row) override { seen.push_back({col, row, weight}); }
  struct Seen {
    int col, row, weight;
  };
  std::vector<Seen> seen;
};

struct RecordingRingWalker : NRXCBlockRingWalker {
  using NRXCBlockRingWalker::NRXCBlockRingWalker;
  // Logs first and compares afterwards, so hitAt is a zero-based visit number: 0 adds a hit on the
  // first block. The default of -1 adds none.
  void Visit(int bc, int br) override {
    seen.push_back({bc, br, ring});
    if (hitAt >= 0 && static_cast<int>(seen.size()) == hitAt + 1) hits.Add(bc, br, 0, 0);
  }
  struct Seen {
    int bc, br, ring;
    // Lets a whole walk be compared with the expected vector in one check.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  int hitAt = -1;
};

// A 16 by 16 map has four blocks, and block (1, 1) starts at hex (8, 8). Entry 3 * 8 + 3 is the
// hex (11, 11), where the weight is 0; the last entry is the corner (15, 15).
TEST(BlockWalkerTest, FullBlockRowsInOrderWithTheWeightTable) {
  qtest::QueryGame q(16, 16);
  RecordingBlockWalker w(*q);
  w.Run(1, 1);
  ASSERT_EQ(w.seen.size(), 64u);
  EXPECT_EQ(w.seen[0].col, 8);
  EXPECT_EQ(w.seen[0].row, 8);
  EXPECT_EQ(w.seen[1].col, 9);
  EXPECT_EQ(w.seen[3 * 8 + 3].weight, 0);
  EXPECT_EQ(w.seen[63].weight, 6);
  EXPECT_EQ(w.seen[63].col, 15);
}

// On a map nine wide, block 1 holds column 8 alone. Its weights are those of the block's middle
// column, the distance of the row from row 3: 3 for row 0, 4 for row 7.
TEST(BlockWalkerTest, OneColumnEdgeBlockUsesTheMiddleColumn) {
  qtest::QueryGame q(9, 8);
  RecordingBlockWalker w(*q);
  w.Run(1, 0);
  ASSERT_EQ(w.seen.size(), 8u);
  const int expected[8] = {3, 2, 1, 0, 1, 2, 3, 4};
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(w.seen[r].col, 8);
    EXPECT_EQ(w.seen[r].row, r);
    EXPECT_EQ(w.seen[r].weight, expected[r]);
  }
}

TEST(BlockWalkerTest, RingOrderTopBottomLeftRight) {
  qtest::QueryGame q(24, 24);
  using S = RecordingRingWalker::Seen;
  // Centre block, then the smallest and largest ring to walk; the map has 3 by 3 blocks.
  struct Case {
    int cc, cr, minR, maxR;
    std::vector<S> expected;
  } cases[] = {
      {1, 1, 0, 5,
       {{1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {0, 1, 1}, {2, 1, 1}}},
      // From a corner: only the blocks inside the grid, rings up to the far edge.
      {0, 0, 1, 9, {{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 2, 2}, {1, 2, 2}, {2, 2, 2}, {2, 0, 2}, {2, 1, 2}}},
      {2, 2, 2, 2, {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {0, 1, 2}, {0, 2, 2}}},
      // A minimum ring above the maximum: nothing.
      {1, 1, 3, 2, {}},
  };
  for (const Case& c : cases) {
    RecordingRingWalker w(*q);
    w.Run(c.cc, c.cr, c.minR, c.maxR);
    EXPECT_EQ(w.seen, c.expected) << c.cc << "," << c.cr;
  }
  RecordingRingWalker stopper(*q);
  // The hit on the centre block ends the walk before ring 1, so one visit is logged.
  stopper.stopAfterCentre = 1;
  stopper.hitAt = 0;
  stopper.Run(1, 1, 0, 5);
  EXPECT_EQ(stopper.seen.size(), 1u);
}

TEST(BlockWalkerTest, SortsTakeTheLaterOfEqualKeysAndTiesShuffleFromThePool) {
  qtest::QueryGame q(8, 8);
  NRXCBlockHitList list;
  const int values[] = {5, 3, 5, 1, 3};
  for (int i = 0; i < 5; ++i) list.Add(i, 0, values[i], 0);
  list.SortByValue();
  // Value 1 is at column 3, value 3 at columns 1 and 4, value 5 at 0 and 2; within each pair the
  // later entry comes first.
  const int order[] = {3, 4, 1, 2, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i].col(), order[i]) << i;
  // Growth by ten keeps earlier entries.
  for (int i = 0; i < 15; ++i) list.Add(i, 1, i, 0);
  EXPECT_EQ(list.Capacity(), 20);
  EXPECT_EQ(list[0].col(), 3);

  // All four entries have value 0, so it is the last argument that sets the run of three 7s apart
  // from the single 8.
  NRXCBlockHitList ties;
  for (int i = 0; i < 3; ++i) ties.Add(i, 0, 0, 7);
  ties.Add(9, 0, 0, 8);
  rtest::SetKnownDraws(*q, {2, 0, 0});
  ties.ShuffleTies(*q);
  // l=0 r=2: swap 0,2 -> 2 1 0; l=1 r=0: swap -> 1 2 0; l=2 r=0 -> 0 2 1.
  EXPECT_EQ(rtest::DrawsTaken(*q), 3);  // a run of one draws nothing
  EXPECT_EQ(ties[0].col(), 0);
  EXPECT_EQ(ties[1].col(), 2);
  EXPECT_EQ(ties[2].col(), 1);
  EXPECT_EQ(ties[3].col(), 9);
}

// Building ids count from 1 in the order of adding. The own building, id 2, has the lowest weight
// of all but is not listed, since none of the three switches set below covers it.
TEST(BlockScanTest, BuildingScanByOwnerRelationSortedByWeight) {
  qtest::QueryGame q(8, 8);
  q.PlaySide(0);
  q.PlaySide(1);
  q->GetSide(0)->allianceMask = 2;
  q.AddBuilding(0, 0, 0, 0);  // unowned, weight 5
  q.AddBuilding(0, 1, 3, 3);  // own, weight 0
  q.AddBuilding(0, 2, 4, 3);  // allied, weight 1
  q.AddBuilding(0, 3, 2, 2);  // other, weight 2
  NRXCBlockBuildingScan s(*q, 0);
  s.acceptUnowned = 1;
  s.acceptOther = 1;
  s.acceptAllied = 1;
  s.Run(0, 0);
  ASSERT_EQ(s.hits.Count(), 3);
  EXPECT_EQ(s.hits[0].id, 3);  // allied at weight 1
  EXPECT_EQ(s.hits[0].value, 1);
  EXPECT_EQ(s.hits[1].id, 4);
  EXPECT_EQ(s.hits[2].id, 1);
  EXPECT_EQ(s.hits[2].value, 5);
}

TEST(BlockScanTest, ReachScanStopsAtTheFirstHeavierHexAfterAHit) {
  qtest::QueryGame q(8, 8);
  q.AddWeapon(1);
  q.PlaySide(0);
  q.AddTroop(0, 0, 1, 3, 3);
  q->RebuildOccupancy(true);
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 20;
  range.Compute();
  struct Counting : NRXCBlockReachScan {
    using NRXCBlockReachScan::NRXCBlockReachScan;
    // Counts the visit and passes it on, so the scan works as usual.
    void Visit(int col, int row) override {
      ++visits;
      NRXCBlockReachScan::Visit(col, row);
    }
    int visits = 0;
  } s(*q, 0, range);
  s.Run(0, 0);
  // Row 0 weighs 5 4 3 3 3 3 4: each hit lowers the bar, and the first
  // heavier hex, (6, 0), ends the walk.
  EXPECT_EQ(s.visits, 7);
  ASSERT_EQ(s.hits.Count(), 6);
  for (int i = 1; i < s.hits.Count(); ++i) EXPECT_LE(s.hits[i - 1].value, s.hits[i].value);
  // A hit's value is its weight times 1000 plus the reach cost, so weight decides before cost.
  EXPECT_EQ(s.hits[0].value, 3000 + range.GetReachCost(s.hits[0].col(), 0, -1));
  EXPECT_EQ(s.hits[5].value, 5000 + range.GetReachCost(0, 0, -1));  // (0, 0) weighs 5

  NRXCBlockReachScan limited(*q, 0, range);
  // The stop at a heavier hex needs an earlier hit; with none, the walk goes on to the block's
  // last hex.
  limited.minWeight = 6;
  limited.Run(0, 0);
  EXPECT_EQ(limited.hits.Count(), 1);  // only the weight-6 corner
  EXPECT_EQ(limited.hits[0].col(), 7);
  EXPECT_EQ(limited.hits[0].row(), 7);
}

TEST(BlockScanTest, RingScansReadTheAreaMap) {
  qtest::QueryGame q(24, 24);
  q.PlaySide(0);
  NRXCThinkAreaMap area;
  area.Update(*q, 0);
  // Set after Update(), so that the scans read these numbers and not what Update() left there.
  area.SetSightDensity(0, 0, 0, 2);
  area.SetSightDensity(2, 2, 0, 3);
  area.SetOwnershipShare(1, 0, 9);
  area.SetLayerStrength(kRelationHostile, 2, 1, 3, 10);
  area.SetGroupStrength(kRelationOwnAllied, 2, 1, 3, 20);
  area.SetLayerStrength(kRelationHostile, 0, 1, 3, 10);
  area.SetGroupStrength(kRelationOwnAllied, 0, 1, 3, 21);

  NRXCBlockDensityScan d(*q, area, 1, 3, 0);
  d.Run(1, 1, 0, 5);
  ASSERT_EQ(d.hits.Count(), 2);
  NRXCBlockOwnershipScan o(*q, area, 5, 15);
  o.Run(1, 1, 0, 5);
  ASSERT_EQ(o.hits.Count(), 1);
  EXPECT_EQ(o.hits[0].col(), 1);
  EXPECT_EQ(o.hits[0].id, 1);
  // The two blocks differ by one point: hostile strength 10 against 20 is listed, against 21 it is
  // not.
  NRXCBlockThreatScan t(*q, area, 3);
  t.Run(1, 1, 0, 5);
  ASSERT_EQ(t.hits.Count(), 1);
  EXPECT_EQ(t.hits[0].col(), 2);
  EXPECT_EQ(t.hits[0].value, 10);
}

}  // namespace
