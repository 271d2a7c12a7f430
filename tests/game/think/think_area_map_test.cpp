/*
 * Checks the figures the computer player plans from, built out of small hand-made games. The area
 * map cuts the map into blocks of 8 × 8 hexes and fills them for one side in Update; queries
 * answer from that last update, so a test that changes the game updates again before it looks.
 * MoveTroopStrength is the exception, correcting the strengths in place. The region map labels
 * connected hexes of one terrain, keeps a record per region and can flood from a hex in scratch
 * space. Sides count from 0, but building owners and territory hold the side plus one, with 0 for
 * nobody.
 */
#include "game/think/think_area_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/query_fixture.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;
constexpr int kSetBTerrain = 1;  // terrain index 1 belongs to set B, 0 does not

// Sides 0 and 1 are allied and side 2 is hostile to both. The default map of 20 × 12 is no
// multiple of 8 in either direction, so the last block column is 4 wide and the last block row 4
// high.
class AreaMapTest : public ::testing::Test {
 protected:
  explicit AreaMapTest(int w = 20, int h = 12) : q(w, h) {
    q.AddLand(kTerrainBasic, "草原");  // index 1
    q.AddWeapon(kTankId);
    q.PlaySide(0);
    q.PlaySide(1);
    q.PlaySide(2);
    // Bits of the mask count sides from 0, and the alliance is entered on both sides so that it
    // holds whichever way it is asked.
    q->GetSide(0)->allianceMask = 1 << 1;
    q->GetSide(1)->allianceMask = 1 << 0;
  }
  qtest::QueryGame q;
  NRXCThinkAreaMap area;
};

TEST_F(AreaMapTest, BlockGridAndRectanglesAreClippedAtTheEdges) {
  int bw, bh;
  // Part blocks count: 20 columns give 8 + 8 + 4, so 3 blocks, and 12 rows give 8 + 4, so 2.
  NRXCThinkAreaMap::BlockGridSize(*q, &bw, &bh);
  EXPECT_EQ(bw, 3);
  EXPECT_EQ(bh, 2);
  int l, t, r, b;
  // The right and bottom edges are inclusive. Block (2, 1) would run to column 23 and row 15, but
  // stops at 19 and 11, the last hex of the map.
  ASSERT_TRUE(NRXCThinkAreaMap::BlockRect(*q, 2, 1, &l, &t, &r, &b));
  EXPECT_EQ(l, 16);
  EXPECT_EQ(t, 8);
  EXPECT_EQ(r, 19);
  EXPECT_EQ(b, 11);
  EXPECT_FALSE(NRXCThinkAreaMap::BlockRect(*q, 3, 0, &l, &t, &r, &b));
}

TEST_F(AreaMapTest, NibblesOfAnOddGridWidthStaySeparate) {
  // Three blocks a row: the last of row 0 and the first of row 1 must not
  // share a byte.
  area.Update(*q, 0);
  // The shares run from 1 to 6 and from 14 down to 9, each block with its own pair, so a write
  // that spilled into a neighbour's half byte would show up in the second loop.
  int v = 1;
  for (int br = 0; br < 2; ++br)
    for (int bc = 0; bc < 3; ++bc) {
      area.SetSightDensity(bc, br, 2, v);
      area.SetOwnershipShare(bc, br, 15 - v);
      ++v;
    }
  v = 1;
  for (int br = 0; br < 2; ++br)
    for (int bc = 0; bc < 3; ++bc) {
      EXPECT_EQ(area.SightDensity(bc, br, 2), v) << bc << "," << br;
      EXPECT_EQ(area.OwnershipShare(bc, br), 15 - v);
      // Layer 1 was never written, so it must still be 0 beside the values set for layer 2.
      EXPECT_EQ(area.SightDensity(bc, br, 1), 0);
      ++v;
    }
}

TEST_F(AreaMapTest, DensityOfAnEdgeBlockUsesItsSmallerArea) {
  // The right-hand blocks are 4 columns wide: all 32 hexes seen is full.
  for (int r = 0; r < 8; ++r)
    for (int c = 16; c < 20; ++c) q->GetSightGrid()->Mark(0, c, r, 0);
  // Half of a full block.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) q->GetSightGrid()->Mark(0, c, r, 0);
  // Marks made in the sight grid reach the densities only through this update.
  area.Update(*q, 0);
  EXPECT_EQ(area.SightDensity(2, 0, 0), 15);
  EXPECT_EQ(area.SightDensity(0, 0, 0), 7);  // 32 × 15 / 64
  EXPECT_EQ(area.SightDensity(1, 0, 0), 0);
  EXPECT_EQ(area.SightDensity(2, 1, 0), 0);
}

TEST_F(AreaMapTest, OwnershipCountsTheCampsBuildings) {
  q.AddBuilding(0, 1, 1, 1);  // own
  q.AddBuilding(0, 3, 2, 1);  // hostile
  q.AddBuilding(0, 2, 9, 1);  // allied
  q.AddBuilding(0, 0, 17, 9);  // unowned
  area.Update(*q, 0);
  // The share runs from 1 to 15 where a block has buildings: the camp's count × 14 / all buildings
  // + 1, here 8. An ally's building counts for the camp, so 1 of 1 gives 15, and an unowned one
  // alone gives 1. The value 0 is left for a block without buildings.
  EXPECT_EQ(area.OwnershipShare(0, 0), 1 * 14 / 2 + 1);
  EXPECT_EQ(area.OwnershipShare(1, 0), 15);
  EXPECT_EQ(area.OwnershipShare(2, 1), 1);
  EXPECT_EQ(area.OwnershipShare(2, 0), 0);
}

TEST_F(AreaMapTest, StrengthsByRelationWithUnseenEnemiesLeftOut) {
  q.AddTroop(0, 0, kTankId, 1, 1);   // own, 10 tenths -> 5
  q.AddTroop(1, 0, kTankId, 2, 2);   // allied
  q.AddTroop(2, 0, kTankId, 3, 3);   // hostile, seen below
  q.AddTroop(2, 1, kTankId, 12, 3);  // hostile, unseen
  // This troop stands in block (0, 0) too; were it counted, the own strength there would be 10 and
  // not 5.
  q.AddTroop(0, 1, kTankId, 4, 4).flags |= kTroopInProduction;
  // With this rule on, a hostile troop counts only where the side sees it: the one at (3, 3) does,
  // the one at (12, 3) leaves its block at 0.
  q->SetRuleOption(kRuleSearch, 1);
  q->GetSightGrid()->Mark(0, 3, 3, 0);
  area.Update(*q, 0);
  EXPECT_EQ(area.LayerStrength(kRelationOwn, 0, 0, kLayerGround), 5);
  EXPECT_EQ(area.LayerStrength(kRelationOwnAllied, 0, 0, kLayerGround), 10);
  EXPECT_EQ(area.LayerStrength(kRelationHostile, 0, 0, kLayerGround), 5);
  EXPECT_EQ(area.LayerStrength(kRelationHostile, 1, 0, kLayerGround), 0);
  // This query takes a hex, not a block: (7, 7) is the last hex of block (0, 0).
  EXPECT_EQ(area.LayerStrengthAt(kRelationOwnAllied, 7, 7, kLayerGround), 10);

  // The own troop moves to the next block and loses half its units.
  NRXCTroop& t = *q->Troops().GetTroop(0, 0);
  const int group = WeaponTypeGroup(*q->Master().WeaponById(kTankId));
  t.col = 9;
  // Five units remain. Strength is half the units rounded up, so the troop now weighs 3 instead of
  // 5.
  for (int j = 5; j < 10; ++j) t.units[j] = 0;
  // The troop record already holds the new place and units, so the old ones, (1, 1) and 10, must
  // be passed in. The old 5 leaves both the own and the camp's sum of block (0, 0), where the
  // ally's 5 stays, and 3 enters block (1, 0).
  area.MoveTroopStrength(*q, 0, 0, 1, 1, 10, kLayerGround, group);
  EXPECT_EQ(area.LayerStrength(kRelationOwn, 0, 0, kLayerGround), 0);
  EXPECT_EQ(area.LayerStrength(kRelationOwnAllied, 0, 0, kLayerGround), 5);
  EXPECT_EQ(area.LayerStrength(kRelationOwn, 1, 0, kLayerGround), 3);
  EXPECT_EQ(area.LayerStrength(kRelationOwnAllied, 1, 0, kLayerGround), 3);
}

TEST_F(AreaMapTest, StrengthsStopAt255) {
  // All 60 troops fit into block (0, 0), rows 0 to 7. Their sum would be 60 × 5 = 300, which in a
  // byte would wrap round to 44.
  for (int i = 0; i < 60; ++i) q.AddTroop(0, i, kTankId, i % 8, i / 8);
  area.Update(*q, 0);
  EXPECT_EQ(area.LayerStrength(kRelationOwn, 0, 0, kLayerGround), 255);
}

TEST_F(AreaMapTest, CentreDistancesAddOneHundredOutsideTheBuildings) {
  q->GetSide(0)->capitalCol = 1;
  q->GetSide(0)->capitalRow = 1;
  q.AddBuilding(0, 1, 1, 1);
  q.AddBuilding(0, 0, 9, 1);
  area.Update(*q, 0);
  EXPECT_EQ(area.CentreDistance(0, 0), 0);
  EXPECT_EQ(area.CentreDistance(1, 0), 1);
  // Two blocks from the capital's block and without a building: 2 + 100. Block (1, 0) has only an
  // unowned building, and that is enough to spare it the 100.
  EXPECT_EQ(area.CentreDistance(2, 0), 102);
  EXPECT_EQ(area.CentreDistance(1, 1), 101);
}

TEST_F(AreaMapTest, TerrainSharesInPercent) {
  for (int r = 0; r < 8; ++r)
    for (int c = 16; c < 20; ++c)
      if (c < 18) q->Map().MapCell(c, r)->terrain = kSetBTerrain;
  area.Update(*q, 0);
  // Two of the block's four columns are painted: 16 of its 32 hexes. Measured against a full block
  // of 64 it would be 25.
  EXPECT_EQ(area.TerrainShareB(2, 0), 50);
  EXPECT_EQ(area.TerrainShareB(0, 0), 0);
  EXPECT_EQ(area.TerrainShareA(2, 0), 0);
}

TEST_F(AreaMapTest, KnownHexesByLevelAndTerritory) {
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 20; ++c) q->Map().MapCell(c, r)->territory = c < 5 ? 1 : c < 10 ? 2 : c < 15 ? 3 : 0;
  // The territory stripes, from the left, are side 0, its ally side 1, the hostile side 2 and
  // nobody, five columns each. At level 0 none of this matters, and the wide query even says yes
  // to a hex far off the map.
  q->GetSide(0)->thinkLevel = 0;
  area.Update(*q, 0);
  EXPECT_TRUE(area.IsHexKnown(12, 3));
  EXPECT_TRUE(area.IsHexKnownWide(200, 200));
  area.Update(*q, 8);  // the civilians know every hex
  EXPECT_TRUE(area.IsHexKnown(12, 3));

  q->GetSide(0)->thinkLevel = 1;
  area.Update(*q, 0);
  EXPECT_TRUE(area.IsHexKnown(2, 3));    // own
  EXPECT_FALSE(area.IsHexKnown(7, 3));   // allied at level 1
  EXPECT_FALSE(area.IsHexKnown(12, 3));  // hostile, computer side
  EXPECT_TRUE(area.IsHexKnown(17, 3));   // nobody's
  EXPECT_FALSE(area.IsHexKnown(-1, 3));

  q->GetSide(0)->controller = kControllerUser;  // a person counts as level 1
  area.Update(*q, 0);
  // At the same level 1 a computer side knew neither of these two hexes, so the controller alone
  // makes the difference.
  EXPECT_TRUE(area.IsHexKnown(7, 3));
  EXPECT_TRUE(area.IsHexKnown(12, 3));

  q->GetSide(0)->controller = kControllerComputer;
  q->GetSide(0)->thinkLevel = 2;
  // The wide mask grows from the borders, and the territory was painted straight into the cells,
  // so the borders are refreshed before the update.
  q->RefreshBorders();
  area.Update(*q, 0);
  EXPECT_TRUE(area.IsHexKnown(7, 3));
  EXPECT_FALSE(area.IsHexKnown(12, 3));
  // The allied border at column 9/10 widens the wide mask by five hexes.
  EXPECT_TRUE(area.IsHexKnownWide(13, 3));
  // Column 14 is 9 + 5, as far as the widening goes; the plain mask still ends at the border.
  EXPECT_TRUE(area.IsHexKnownWide(14, 3));
  EXPECT_FALSE(area.IsHexKnown(13, 3));
}

TEST_F(AreaMapTest, OwnTerritorySeenOnceTheSideOwnsLand) {
  area.Update(*q, 0);
  EXPECT_FALSE(area.OwnTerritorySeen());
  // Territory 1 is side 0's land; a single hex is enough.
  q->Map().MapCell(3, 3)->territory = 1;
  area.Update(*q, 0);
  EXPECT_TRUE(area.OwnTerritorySeen());
  // It describes the side of the last update alone: side 1 owns nothing,
  // as a new area map (a game loaded at this point) would find.
  area.Update(*q, 1);
  EXPECT_FALSE(area.OwnTerritorySeen());
  NRXCThinkAreaMap fresh;
  fresh.Update(*q, 1);
  EXPECT_EQ(area.OwnTerritorySeen(), fresh.OwnTerritorySeen());
}

class RegionMapTest : public ::testing::Test {
 protected:
  RegionMapTest() : q(6, 4) { q.AddLand(kTerrainShallows, "浅瀬"); }
  // A '#' becomes the land added by the constructor, index 1, and every other character index 0,
  // so each call repaints the whole map.
  void Paint(const char* rows[4]) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 6; ++c) q->Map().MapCell(c, r)->terrain = rows[r][c] == '#' ? kSetBTerrain : 0;
  }
  qtest::QueryGame q;
  NRXCThinkRegionMap regions;
};

// Odd rows lie half a hex to the right: a hex there touches its own column and the next one in the
// rows above and below. So (0, 1) joins (1, 0), while (1, 1) does not touch (0, 0).
TEST_F(RegionMapTest, LabelsFollowTheOffsetRows) {
  struct Case {
    const char* rows[4];
    int count;
    const char* labels[4];
  } cases[] = {
      // Two columns apart: two regions, numbered in scan order.
      {{"#..#..", "#..#..", "#..#..", "#..#.."}, 2, {"100200", "100200", "100200", "100200"}},
      // An odd row's hex touches column + 1 above: one region.
      {{".#....", "#.....", "......", "....#."}, 2, {"010000", "100000", "000000", "000020"}},
      {{"#.....", ".#....", "......", "......"}, 2, {"100000", "020000", "000000", "000000"}},
      {{"......", "......", "......", "......"}, 0, {"000000", "000000", "000000", "000000"}},
  };
  for (const Case& c : cases) {
    // The case is const, so its array of pointers cannot be passed to Paint, which takes pointers
    // it could change; hence the copy.
    const char* rows[4] = {c.rows[0], c.rows[1], c.rows[2], c.rows[3]};
    Paint(rows);
    // One region map serves all cases. The last one, without a region, therefore also proves that
    // earlier labels are wiped.
    regions.LabelRegions(*q, 0);
    EXPECT_EQ(regions.RegionCount(), c.count) << c.rows[0];
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 6; ++col) EXPECT_EQ(regions.RegionAt(col, r), c.labels[r][col] - '0') << col << "," << r;
  }
  // Outside the map the answer is 0, the same as for a hex in no region.
  EXPECT_EQ(regions.RegionAt(-1, 0), 0);
  EXPECT_EQ(regions.RegionAt(6, 0), 0);
}

TEST_F(RegionMapTest, RecordsCountBuildingsTroopsAndKinds) {
  const char* rows[4] = {"###...", "###...", "......", "......"};
  Paint(rows);
  q.AddWeapon(kTankId);
  q.PlaySide(0);
  q.PlaySide(1);
  q.AddBuilding(kSetBTerrain, 1, 0, 0);
  q.AddBuilding(kSetBTerrain, 0, 1, 0);
  q.AddBuilding(kSetBTerrain, 2, 2, 0);
  q.AddTroop(0, 0, kTankId, 1, 1);
  q.AddTroop(1, 0, kTankId, 2, 1);
  // The troops were just placed, so the occupancy is rebuilt before the regions are counted.
  q->RebuildOccupancy(true);
  // A bridging terrain next to the region counts each touching hex.
  NRXCLandType& ford = q.AddLand(kTerrainBasic, "渡");
  ford.flags = kTerrainFlagBridging;
  // A hex of an even row touches its own column and the one before it in the next row, so (3, 0)
  // meets the region at (2, 0) and (2, 1).
  q->Map().MapCell(3, 0)->terrain = static_cast<uint8_t>(q.LastLand());
  regions.LabelRegions(*q, 0);
  ASSERT_EQ(regions.RegionCount(), 1);
  // Records count from 0 while labels count from 1: this is the region labelled 1.
  const NRXCThinkRegionRecord& rec = regions.Region(0);
  EXPECT_EQ(rec.ownBuildings(), 1);
  EXPECT_EQ(rec.unownedBuildings(), 1);
  EXPECT_EQ(rec.otherBuildings(), 1);
  EXPECT_EQ(rec.ownTroops(), 1);
  EXPECT_EQ(rec.hostileTroops(), 1);
  EXPECT_EQ(rec.bridgingEdges(), 2);  // (2, 0) and (2, 1) touch it
}

TEST_F(RegionMapTest, FloodWithAClosedHexFindsCutRegions) {
  const char* rows[4] = {"######", "......", "......", "......"};
  Paint(rows);
  regions.LabelRegions(*q, 0);
  // The flood starts at (0, 0) with (3, 0) closed. The region is a single row, so there is no way
  // round, and columns 4 and 5 stay cut off.
  regions.FloodFrom(*q, 0, 0, 3, 0);
  EXPECT_TRUE(regions.Reached(2, 0));
  EXPECT_FALSE(regions.Reached(3, 0));
  EXPECT_FALSE(regions.Reached(4, 0));
  EXPECT_EQ(regions.RegionAt(4, 0), 1);  // labels unchanged
  regions.FreeScratch();
  EXPECT_FALSE(regions.HasScratch());
  // Without scratch space no hex counts as reached, not even the start of the last flood.
  EXPECT_FALSE(regions.Reached(0, 0));
}

}  // namespace
