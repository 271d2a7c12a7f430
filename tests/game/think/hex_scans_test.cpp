#include "game/think/hex_scans.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "../rules/known_pool.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;

class HexScanTest : public ::testing::Test {
 protected:
  HexScanTest() : q(12, 12) {
    NRXCWeapon& tank = q.AddWeapon(kTankId);
    tank.packs[0].movePoints = 4;
    tank.price = 100;
    q.AddLand(kTerrainSmallCity, "町").income = 30;  // index 1
    town = q.LastLand();
    q.AddLand(kTerrainBridge, "橋");
    bridge = q.LastLand();
    q.PlaySide(0);
    q.PlaySide(1);
    q->GetSide(0)->capitalCol = 0;
    q->GetSide(0)->capitalRow = 5;
    q->GetSide(1)->capitalCol = 11;
    q->GetSide(1)->capitalRow = 5;
  }
  NRXCTroop& Tank(int side, int index, int col, int row) {
    NRXCTroop& t = q.AddTroop(side, index, kTankId, col, row);
    t.fuel = 100;
    q->RebuildOccupancy(true);
    return t;
  }
  static std::vector<std::pair<int, int>> Hexes(const NRXCThinkHexScan& s) {
    std::vector<std::pair<int, int>> v;
    for (const auto& e : s.Items()) v.push_back({e.col, e.row});
    return v;
  }
  qtest::QueryGame q;
  int town = 0;
  int bridge = 0;
};

TEST_F(HexScanTest, BaseTakesMovePointsAndMakesItsOwnRange) {
  Tank(0, 0, 5, 5);
  NRXCReachableHexScan s(*q, 0, 0, nullptr);
  EXPECT_EQ(s.reach, 4);
  EXPECT_TRUE(s.ownsRange);
  EXPECT_EQ(s.capitalMoveType, 3);
  s.RunFromTroop();
  // Radius 4 around the troop: 61 hexes, all within cost 4. The list grew
  // past ten by tens and kept the walk order: the centre first.
  EXPECT_EQ(s.Count(), 61);
  EXPECT_EQ(s.Capacity(), 70);
  EXPECT_EQ(s.Item(0).col, 5);
  EXPECT_EQ(s.Item(0).value2, 0);
  EXPECT_EQ(s.Item(1).value2, 1);
  // The second constructor places the range elsewhere.
  NRXCReachableHexScan at(*q, 0, 0, 0, 0, 1);
  at.Run(0, 0, 3);
  EXPECT_EQ(at.Count(), 3);  // the corner and its two neighbours on the map
}

TEST_F(HexScanTest, BuildingValueScoresTypeAndLabelAndSkipsFriends) {
  Tank(0, 0, 5, 5);
  q.AddBuilding(town, 0, 6, 5);  // unowned
  q.AddBuilding(town, 2, 4, 5);  // hostile side 1
  q.AddBuilding(town, 1, 5, 4);  // own: no
  NRXCLandType& t = q->landTypes[town];
  t.productionClasses = 1;
  t.storage = 2;
  t.sight[0] = 1;
  // A goal label on the unowned town.
  q->hexLabels.GetEntry(0)->Set("目標", 6, 5);
  q->hexLabels.GetEntry(0)->SetGoal(true);
  q->HexOccupancy(6, 5)->label = 1;
  NRXCBuildingValueScan s(*q, 0, 0, -1, nullptr);
  s.RunFromTroop();
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).col, 6);
  EXPECT_EQ(s.Item(0).value, 30 + 400 + 300 + 1000);
  EXPECT_EQ(s.Item(0).value2, 1);
  EXPECT_EQ(s.Item(1).value, 730);
  EXPECT_EQ(s.Item(1).value2, 2);
}

TEST_F(HexScanTest, RelationScanScoresByCapitalDistance) {
  Tank(0, 0, 5, 5);
  q.AddBuilding(town, 0, 3, 5);
  q.AddBuilding(town, 2, 7, 5);
  q.AddBuilding(town, 1, 5, 6);
  struct Case {
    bool capture, own;
    std::vector<int> ids;
  } cases[] = {{true, false, {2, 1}}, {false, true, {3}}, {false, false, {}}};
  for (const Case& c : cases) {
    NRXCBuildingRelationScan s(*q, 0, 0, nullptr);
    if (c.capture) s.SelectCaptureTargets();
    s.acceptOwn = c.own;
    s.RunFromTroop();
    std::vector<int> ids;
    for (const auto& e : s.Items()) ids.push_back(e.value2);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(HexScanTest, ClosestToCapitalPicksTheOnlyNearestHex) {
  Tank(0, 0, 3, 5);
  NRXCClosestToCapitalScan s(*q, 0, 0, 3, nullptr);
  s.RunFromTroop();
  EXPECT_EQ(s.resultCol, 0);
  EXPECT_EQ(s.resultRow, 5);
  EXPECT_EQ(s.Count(), 1);
}

TEST_F(HexScanTest, RetreatKeepsOnlyHexesNoFartherThanTheBestSoFar) {
  Tank(0, 0, 3, 5);
  rtest::SetKnownDraws(*q, {1, 0, 0, 0, 0, 0, 0, 0});
  NRXCRetreatHexScan s(*q, 0, 0, nullptr);
  s.RunFromTroop();
  ASSERT_GT(s.Count(), 1);
  // Every kept hex was at most as far as all kept before it.
  for (int i = 1; i < s.Count(); ++i) EXPECT_LE(s.Item(i).value, s.Item(i - 1).value + 100);
  EXPECT_EQ(s.Item(0).value, 0);  // the capital itself leads
  EXPECT_EQ(s.Item(0).col, 0);
}

TEST_F(HexScanTest, StrikeFromGroundNeverListsTheBridgeItself) {
  Tank(0, 0, 5, 5);
  NRXCBuilding& b = q.AddBuilding(bridge, 2, 7, 5);
  b.durability = 10;
  q->MapCell(7, 5)->terrain = static_cast<uint8_t>(bridge);
  NRXCBuildingStrikeScan s(*q, 0, 0, 1 << 2, 0, nullptr);
  s.RunFromTroop();
  ASSERT_GT(s.Count(), 0);
  for (const auto& e : s.Items()) {
    EXPECT_FALSE(e.col == 7 && e.row == 5);
    EXPECT_EQ(e.value2, 7 + (5 << 16));
    EXPECT_EQ(HexDistance({e.col, e.row}, {7, 5}), 1);
  }
  EXPECT_EQ(s.Item(0).col, 6);  // next to the bridge, cost 1, no near rings
  EXPECT_EQ(s.Item(0).value, 1);
  // A mask without the owner: nothing.
  NRXCBuildingStrikeScan none(*q, 0, 0, 1 << 3, 0, nullptr);
  none.RunFromTroop();
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(HexScanTest, MeetingPrefersWhatCostsTheSecondTroopLeast) {
  Tank(0, 0, 5, 5);
  Tank(0, 1, 6, 5);
  NRXCMoveRange a(*q, 0, 0), b(*q, 0, 1);
  a.movePoints = b.movePoints = 4;
  a.Compute();
  b.Compute();
  NRXCMeetingHexScan s(*q, 0, 0, 0, 1, &a, &b);
  s.Run(5, 5, 4);
  // Troop A's own hex costs it no turn at all.
  EXPECT_EQ(s.bestTurns, 0);
  EXPECT_EQ(s.resultCol, 5);
  // Elsewhere every hex takes A one turn and B none: B's own hex costs it
  // least.
  NRXCMeetingHexScan away(*q, 0, 0, 0, 1, &a, &b);
  away.minRadius = 1;
  away.Run(5, 5, 4);
  EXPECT_EQ(away.bestTurns, 1);
  EXPECT_EQ(away.resultCol, 6);
  EXPECT_EQ(away.resultRow, 5);
}

TEST_F(HexScanTest, RandomPickAndShuffleDrawFromThePool) {
  Tank(0, 0, 5, 5);
  NRXCMoveRange r(*q, 0, 0);
  r.movePoints = 1;
  r.Compute();
  rtest::SetKnownDraws(*q, {3});
  NRXCRandomReachableHexScan s(*q, 0, 0, &r);
  s.Run(5, 5, 1);
  ASSERT_EQ(s.Count(), 7);
  EXPECT_EQ(rtest::DrawsTaken(*q), 1);
  EXPECT_EQ(s.resultCol, s.Item(3).col);
  EXPECT_EQ(s.resultRow, s.Item(3).row);
}

TEST_F(HexScanTest, SimpleReachMembers) {
  Tank(0, 0, 5, 5);
  q.AddBuilding(town, 1, 6, 5);
  q.AddBuilding(town, 2, 4, 5);
  NRXCMoveRange r(*q, 0, 0);
  r.movePoints = 4;
  r.useMarks = 1;
  r.Compute();
  r.MarkDestinations(false);
  NRXCOwnBuildingInReachScan own(*q, 0, 0, 2, &r);
  own.Run(5, 5, 4);
  ASSERT_EQ(own.Count(), 1);
  EXPECT_EQ(own.Item(0).value2, 1);
  NRXCReachableDestinationScan dest(*q, 0, 0, 1, &r);
  dest.Run(5, 5, 4);
  ASSERT_EQ(dest.Count(), 7);  // staying put and the six neighbours
  EXPECT_EQ(dest.Item(0).value, 0);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(dest.Item(i).value, 1);
  NRXCFirstReachableHexScan first(*q, 0, 0, &r);
  first.minRadius = 2;
  first.Run(5, 5, 4);
  EXPECT_EQ(HexDistance({first.resultCol, first.resultRow}, {5, 5}), 2);
  NRXCRepairBuildingScan repair(*q, 0, 0, 0, &r);
  repair.Run(5, 5, 4);
  EXPECT_EQ(repair.Count(), 0);  // the town repairs no class
}

TEST_F(HexScanTest, MergePartnerNeedsAnActedWeakTroop) {
  NRXCTroop& a = Tank(0, 0, 5, 5);
  for (int j = 4; j < 10; ++j) a.units[j] = 0;
  NRXCTroop& b = Tank(0, 1, 6, 5);
  for (int j = 3; j < 10; ++j) b.units[j] = 0;
  NRXCMoveRange r(*q, 0, 0);
  r.movePoints = 4;
  r.Compute();
  NRXCMergePartnerScan before(*q, 0, 0, &r);
  before.Run(5, 5, 2);
  EXPECT_EQ(before.Count(), 0);  // the partner has not acted
  b.flags |= kTroopActed;
  NRXCMergePartnerScan s(*q, 0, 0, &r);
  s.Run(5, 5, 2);
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).value, 7);
  EXPECT_EQ(s.Item(0).value2, (1 << 16) + 0);
}

TEST_F(HexScanTest, MineTargetsCountKnownLandMinesAround) {
  q.AddLand(kTerrainBasic, "野");
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) q->MapCell(c, r)->terrain = static_cast<uint8_t>(q.LastLand());
  Tank(0, 0, 5, 5);
  for (auto [c, r] : {std::pair{7, 5}, std::pair{8, 5}}) {
    q->MapCell(c, r)->mineKind = 1;
    q->MapCell(c, r)->mineCount = 3;
    q->MapCell(c, r)->minesKnown = 1;
  }
  NRXCMoveRange r(*q, 0, 0);
  r.movePoints = 4;
  r.Compute();
  NRXCMineTargetScan alone(*q, 0, 0, 0, &r);
  alone.Run(5, 5, 4);
  EXPECT_EQ(alone.Count(), 0);  // one hex holds at most one field
  NRXCMineTargetScan around(*q, 0, 0, 1, &r);
  around.Run(5, 5, 4);
  ASSERT_GT(around.Count(), 0);
  for (const auto& e : around.Items()) EXPECT_EQ(e.value, 2);
}

}  // namespace
