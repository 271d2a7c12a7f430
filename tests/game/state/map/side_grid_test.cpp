/*
 * Checks the grids that record, per hex and layer, which sides see or cover it. Marks are made for
 * one side and then read back either raw, as the bits of a layer, or through the alliance rules,
 * where a side also gets what its allies have marked. The sight grid depends on the layered search
 * rule, so tests that need separate layers switch it on before marking. Sides are numbered 0 to 8
 * and each owns the bit of its number.
 */
#include <gtest/gtest.h>

#include "game/state/query_fixture.h"

using namespace nrxc;
using qtest::QueryGame;

TEST(SideGrids, WithoutLayeredSearchEveryLayerIsLayerZero) {
  QueryGame q;
  NRXCLayerMaskGrid& grid = *q->GetSightGrid();
  grid.Mark(2, 3, 4, 5);
  EXPECT_TRUE(grid.IsSeenBy(2, 3, 4, 3));
  EXPECT_TRUE(grid.TestBit(2, 3, 4, 0));
  EXPECT_FALSE(grid.TestBit(2, 3, 4, 5));
  // Switching the rule on moves no marks: the earlier one stays in layer 0, so layer 3 now reads
  // as unseen until something is marked there.
  q->SetRuleOption(kRuleLayeredSearch, 1);
  EXPECT_FALSE(grid.IsSeenBy(2, 3, 4, 3));
  grid.Mark(2, 3, 4, 5);
  EXPECT_TRUE(grid.TestBit(2, 3, 4, 5));
  EXPECT_TRUE(grid.IsSeenInLayers(2, 3, 4, 1 << 5));
  EXPECT_FALSE(grid.IsSeenInLayers(2, 3, 4, 1 << 4));
}

TEST(SideGrids, ASideSeesWhatItsAlliesSee) {
  QueryGame q;
  NRXCLayerMaskGrid& grid = *q->GetSightGrid();
  grid.Mark(1, 0, 0, 0);
  EXPECT_FALSE(grid.IsSeenBy(4, 0, 0, 0));
  q->GetSide(4)->allianceMask = 0x02;
  EXPECT_TRUE(grid.IsSeenBy(4, 0, 0, 0));
  grid.Mark(8, 1, 0, 0);
  EXPECT_FALSE(grid.IsSeenBy(4, 1, 0, 0));
  // Side 8 keeps its alliances in the civilian block instead of a side record; 0x10 is bit 4,
  // which allies it with side 4.
  q->CivilianBlock()[0] = 0x10;
  EXPECT_TRUE(grid.IsSeenBy(4, 1, 0, 0));
}

TEST(SideGrids, KeepOnlySideAndClearNonAllied) {
  QueryGame q;
  q->SetRuleOption(kRuleLayeredSearch, 1);
  NRXCLayerMaskGrid& grid = *q->GetSightGrid();
  for (int s = 0; s <= 8; ++s) grid.Mark(s, 2, 2, 4);
  q->GetSide(3)->allianceMask = 0x41;  // sides 0 and 6
  grid.ClearNonAllied(3);
  // Side 3 keeps its own mark although 0x41 holds only bits 0 and 6, so a side need not be listed
  // in its own alliance mask.
  for (int s = 0; s <= 8; ++s) EXPECT_EQ(grid.TestBit(s, 2, 2, 4), s == 0 || s == 3 || s == 6) << s;
  grid.KeepOnlySide(6);
  for (int s = 0; s <= 8; ++s) EXPECT_EQ(grid.TestBit(s, 2, 2, 4), s == 6) << s;
  grid.KeepOnlySide(8);
  EXPECT_FALSE(grid.TestBit(6, 2, 2, 4));
}

TEST(SideGrids, FillAndClearOneLayer) {
  QueryGame q(5, 4);
  q->SetRuleOption(kRuleLayeredSearch, 1);
  NRXCLayerMaskGrid& grid = *q->GetSightGrid();
  grid.FillLayer(2);
  EXPECT_TRUE(grid.TestBit(8, 4, 3, 2));
  EXPECT_FALSE(grid.TestBit(0, 4, 3, 1));
  grid.ClearLayer(2);
  EXPECT_FALSE(grid.TestBit(8, 4, 3, 2));
  // Off the grid and out of range: nothing changes, nothing is seen.
  grid.Mark(0, 5, 0, 0);
  grid.Mark(0, 0, 0, 6);
  EXPECT_FALSE(grid.IsSeenBy(0, 5, 0, 0));
  EXPECT_FALSE(grid.IsSeenBy(0, -1, 0, 0));
}

TEST(SideGrids, CoverageByOthersAndTheShowLayers) {
  QueryGame q;
  NRXCSideFlagGrids& grids = *q->GetInterceptGrids();
  q->GetSide(1)->allianceMask = 0x04;
  // The fifth argument decides whether the mark is shown. Side 1's mark is only covered, side 2's
  // is also shown, so the layer holds bits 1 and 2 (0x06) while the shown bits hold just bit 2
  // (0x04). The word 0x21 goes to outline layer 1.
  grids.Mark(1, 3, 3, 2, 0, 0, 0);
  grids.Mark(2, 3, 3, 2, 1, 0x21, 1);
  EXPECT_FALSE(grids.CoveredByOthers(1, 3, 3, 2));  // only itself and an ally
  EXPECT_TRUE(grids.CoveredByOthers(4, 3, 3, 2));
  EXPECT_EQ(grids.LayerBits(3, 3, 2), 0x06);
  EXPECT_EQ(grids.AnyLayerBits(3, 3), 0x04);
  EXPECT_EQ(grids.WordAt(3, 3, 1), 0x21u);
  grids.Mark(5, 3, 3, 8, 1, 0xFF, 0);  // layer 8 does not exist
  EXPECT_EQ(grids.AnyLayerBits(3, 3), 0x04);
  EXPECT_EQ(grids.WordAt(3, 3, 0), 0u);
  grids.Clear();
  EXPECT_EQ(grids.LayerBits(3, 3, 2), 0);

  NRXCSideFlagGrid& cover = *q->GetCoverageGrid();
  cover.Mark(6, 1, 2, 1, 0x3, 2);
  // A mark that is not shown still registers its side, but adds neither a shown bit nor its word:
  // BitsAt stays 0x40 and the word stays 0x3.
  cover.Mark(7, 1, 2, 0, 0x4, 2);
  EXPECT_TRUE(cover.HasSide(7, 1, 2));
  EXPECT_EQ(cover.BitsAt(1, 2), 0x40);
  EXPECT_EQ(cover.WordAt(1, 2, 2), 0x3u);
  cover.Clear();
  EXPECT_FALSE(cover.HasSide(6, 1, 2));
}

// Clear empties every layer however it was marked (one by one, in bulk, with
// and without showing) and again after a Clear that found it empty.
TEST(SideGrids, ClearEmptiesEveryMarkedLayer) {
  QueryGame q;
  NRXCSideFlagGrids& grids = *q->GetInterceptGrids();
  auto empty = [&] {
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        if (grids.AnyLayerBits(c, r) != 0) return false;
        for (int k = 0; k < NRXCSideFlagGrids::kCoverLayers; ++k)
          if (grids.LayerBits(c, r, k) != 0) return false;
        for (int m = 0; m < NRXCSideFlagGrids::kOutlineLayers; ++m)
          if (grids.WordAt(c, r, m) != 0) return false;
      }
    return true;
  };
  for (int round = 0; round < 3; ++round) {
    grids.Mark(0, 1, 1, 0, 0, 0x5, 0);  // covered, not shown
    grids.Mark(3, 7, 7, 7, 1, 0x9, 2);
    // These writes go straight into the cells and bypass Mark, so Clear has to find them too.
    // Cells are indexed col + row * 8: 10 is (2, 1) and 63 is (7, 7).
    grids.CoverCells(4)[10] |= 0x10;
    grids.ShowCells(5)[20] |= 0x20;
    grids.OutlineCells(1)[63] |= 0x40;
    EXPECT_EQ(grids.LayerBits(1, 1, 0), 0x01);
    EXPECT_EQ(grids.LayerBits(2, 1, 4), 0x10);
    EXPECT_EQ(grids.WordAt(7, 7, 1), 0x40u);
    EXPECT_EQ(grids.WordAt(7, 7, 2), 0x9u);
    grids.Clear();
    EXPECT_TRUE(empty()) << "round " << round;
    grids.Clear();
    EXPECT_TRUE(empty());
  }
}
