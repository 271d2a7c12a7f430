/*
 * Checks which buildings the target list of a side holds and in what order. Build fills the list
 * from the map, the capitals and the opponent; CollectOrdered then returns building indexes,
 * filtered by mode. The capitals sit at the two ends of a map 16 wide, so a building's column
 * decides its balance.
 */
#include "game/think/think_target_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

class TargetListTest : public ::testing::Test {
 protected:
  TargetListTest() : q(16, 4) {
    q.AddLand(kTerrainFactory, "工場").productionClasses = 1;
    factory = q.LastLand();
    q.PlaySide(0);
    q.PlaySide(1);
    q->GetSide(0)->capitalCol = 0;
    q->GetSide(0)->capitalRow = 1;
    q->GetSide(1)->capitalCol = 15;
    q->GetSide(1)->capitalRow = 1;
    q->GetSide(0)->thinkOpponent = 1;
  }
  std::vector<int> Ordered(int mode) {
    std::vector<int> out;
    list.CollectOrdered(*q, &out, mode);
    return out;
  }
  qtest::QueryGame q;
  int factory = 0;
  NRXCThinkTargetList list;
};

TEST_F(TargetListTest, BalanceDistanceThenHostileInTurn) {
  // Balance is 100 times the smaller distance over the larger, rounded down: 400 / 11 = 36, 700 /
  // 8 = 87, 300 / 12 = 25. The most even one comes first.
  q.AddBuilding(factory, 0, 4, 1);   // 0: e 4, f 11 -> balance 36
  q.AddBuilding(factory, 0, 8, 1);   // 1: e 8, f 7 -> 87
  q.AddBuilding(factory, 0, 12, 1);  // 2: e 12, f 3 -> 25
  q.AddBuilding(factory, 2, 10, 1);  // 3: the target side's
  q.AddBuilding(factory, 3, 9, 1);   // 4: a third side's: never
  q.AddBuilding(0, 0, 6, 1);         // 5: no production, no income: never
  list.Build(*q, 0);
  ASSERT_EQ(list.BalanceList().empty(), true);  // taken apart by the order
  EXPECT_EQ(Ordered(0), (std::vector<int>{1, 0, 2, 3}));
  // Places count from 1, and 0 means the building is not in the list.
  EXPECT_EQ(list.PlaceOf(1), 1);
  EXPECT_EQ(list.PlaceOf(3), 4);
  EXPECT_EQ(list.PlaceOf(4), 0);
  // Mode 1: only unowned buildings on nobody's or own land.
  q->Map().MapCell(4, 1)->territory = 2;
  EXPECT_EQ(Ordered(1), (std::vector<int>{1, 2}));
}

TEST_F(TargetListTest, IncomeBuildingsWhenNoProductionSiteIsBetween) {
  q.AddLand(kTerrainSmallCity, "町").income = 50;
  const int town = q.LastLand();
  q.AddBuilding(town, 0, 5, 1);
  q.AddBuilding(town, 2, 11, 1);  // owned: not taken by the income pass
  list.Build(*q, 0);
  EXPECT_EQ(Ordered(0), (std::vector<int>{0}));
}

TEST_F(TargetListTest, UnreachableTargetSideLeavesTheListEmpty) {
  q.AddBuilding(factory, 0, 4, 1);
  NRXCLandType& wall = q.AddLand(kTerrainBasic, "壁");
  wall.moveCost[14] = 0;
  // The wall fills column 7 in all four rows, so there is no way round it.
  for (int r = 0; r < 4; ++r) q->Map().MapCell(7, r)->terrain = static_cast<uint8_t>(q.LastLand());
  list.Build(*q, 0);
  EXPECT_EQ(list.OrderCount(), 0);
  q->GetSide(0)->thinkOpponent = 8;
  list.Build(*q, 0);
  EXPECT_EQ(list.OrderCount(), 0);
}

TEST(TargetListSortTest, ExtremeKeyFirstLaterEntryOnTies) {
  std::vector<NRXCThinkTargetList::Candidate> v = {{0, 5}, {1, 7}, {2, 5}, {3, 7}};
  NRXCThinkTargetList::SortCandidates(v, true);
  // Buildings 1 and 3 tie at 7, and the later entry wins.
  EXPECT_EQ(v[0].building, 3);
  EXPECT_EQ(v[1].building, 1);
  NRXCThinkTargetList::SortCandidates(v, false);
  EXPECT_EQ(v[0].key, 5);
  EXPECT_EQ(v[2].key, 7);
}

}  // namespace
