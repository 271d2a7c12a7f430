// Supply regions: which buildings the transport network links to a side's
// capital, without dead-end spurs, and the searches along it.
#include "game/rules/region_map.h"

#include <gtest/gtest.h>

#include "game/rules/hex_search.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr uint8_t kWest = 1 << 0;
constexpr uint8_t kEast = 1 << 3;

// Row 1 of a 10 × 3 map: side 0's capital at column 0, a road east to its
// town at column 5, and a spur on to column 7 that ends in the open.
class RegionTest : public ::testing::Test {
 protected:
  RegionTest() : q(10, 3) {
    capital = q.LastLand() + 1;
    q.AddLand(kTerrainCapital, "首都");
    town = q.LastLand() + 1;
    q.AddLand(kTerrainSmallCity, "町");
    q.PlaySide(0, kControllerUser);
    q.PlaySide(1);
    q->SetRuleOption(kRuleSupplyLines, 1);
    q.AddBuilding(capital, 1, 0, 1);
    q.AddBuilding(town, 1, 5, 1).linkFlags = 0;
    for (int c = 1; c <= 7; ++c) q->Map().MapCell(c, 1)->roadMask = c == 7 ? kWest : (kWest | kEast);
    q->Map().MapCell(5, 1)->roadMask = 0;
  }
  const NRXCBuilding& Town() { return q->Buildings()[1]; }
  qtest::QueryGame q;
  int capital = 0;
  int town = 0;
};

}  // namespace

TEST_F(RegionTest, ATownOnTheCapitalsRoadIsUsableAndTheSpurIsCutOff) {
  q->UpdateBuildingLinks(0);
  EXPECT_EQ(Town().linkFlags & 3, 3);
  NRXCRegionMap region(*q, 0);
  region.FloodFill(0, 1);
  for (int c = 0; c <= 5; ++c) EXPECT_TRUE(region.Contains(c, 1)) << c;
  EXPECT_FALSE(region.Contains(6, 1));
  EXPECT_FALSE(region.Contains(7, 1));
  EXPECT_EQ(region.GetMark(5, 1), 5);
  // The viewing side's network marks: the road bytes inside the region.
  EXPECT_EQ(q->Map().HexOccupancy(2, 1)->region, kWest | kEast);
  EXPECT_EQ(q->Map().HexOccupancy(7, 1)->region, 0);
  EXPECT_EQ(q->Map().HexOccupancy(7, 1)->regionEdge, kWest);
}

TEST_F(RegionTest, AHostileBuildingOnTheRoadCutsTheTownOff) {
  q.AddBuilding(town, 2, 3, 1);
  q->UpdateBuildingLinks(0);
  EXPECT_EQ(Town().linkFlags & 1, 0);
  EXPECT_EQ(q->Buildings()[0].linkFlags & 1, 1);  // the capital itself
}

TEST_F(RegionTest, WithoutSupplyLinesOrWithoutSourcesTheAnswerFollowsTheRule) {
  q->Buildings()[0].owner = 2;  // side 0 has no capital left
  q->UpdateBuildingLinks(0);
  EXPECT_EQ(Town().linkFlags & 1, 0);
  q->SetRuleOption(kRuleSupplyLines, 0);
  q->UpdateBuildingLinks(0);
  EXPECT_EQ(Town().linkFlags & 1, 1);
}

TEST_F(RegionTest, SearchToHexOnTheSameNetworkFindsItAtTheFirstStep) {
  NRXCHexSearch search(*q, 0);
  NRXCHexPoint out;
  search.SearchToHex(2, 1, 5, 1, &out);
  EXPECT_TRUE(search.Found());
  EXPECT_NE(out.col, -1);
  EXPECT_EQ(search.Cost(out.col, out.row), 1);
}
