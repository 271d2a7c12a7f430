/*
 * Checks the scans with which a troop looks for hexes and buildings around it. A scan is built for
 * one troop with a movement range, or with null to make its own; Run() then walks outward in rings
 * from a centre and collects entries, and some scans also settle on one result hex. HexScanTest
 * uses an open 12 by 12 map with two capitals at opposite edges, while BridgeSiteTest splits a
 * small map with a river. Troops, terrain and marks must be in place before a range is computed,
 * and the range before a scan that borrows it is run. The meaning of an entry's value and value2
 * differs from scan to scan.
 */
#include "game/think/hex_scans.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/think/think_area_map.h"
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
    // LastLand() gives the index of the land added last, so it is read before the next AddLand().
    town = q.LastLand();
    q.AddLand(kTerrainBridge, "橋");
    bridge = q.LastLand();
    q.PlaySide(0);
    q.PlaySide(1);
    // Side 0's capital lies at the west edge and side 1's at the east edge, both in row 5, so
    // along that row a hex's column is its distance from side 0's capital.
    q->GetSide(0)->capitalCol = 0;
    q->GetSide(0)->capitalRow = 5;
    q->GetSide(1)->capitalCol = 11;
    q->GetSide(1)->capitalRow = 5;
  }
  // Rebuilds occupancy after each troop, so ranges and scans made afterwards find it on the map.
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
  // The null range makes the scan build and own one, with the reach taken from the weapon's 4 move
  // points.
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
  // The walk goes out to radius 3, but this range admits no hex beyond one step, so three are
  // listed.
  at.Run(0, 0, 3);
  EXPECT_EQ(at.Count(), 3);  // the corner and its two neighbours on the map
}

TEST_F(HexScanTest, BuildingValueScoresTypeAndLabelAndSkipsFriends) {
  Tank(0, 0, 5, 5);
  q.AddBuilding(town, 0, 6, 5);  // unowned
  q.AddBuilding(town, 2, 4, 5);  // hostile side 1
  q.AddBuilding(town, 1, 5, 4);  // own: no
  NRXCLandType& t = q->Master().landTypes[town];
  t.productionClasses = 1;
  t.storage = 2;
  t.sight[0] = 1;
  // A goal label on the unowned town.
  q->hexLabels.GetEntry(0)->Set("目標", 6, 5);
  q->hexLabels.GetEntry(0)->SetGoal(true);
  // The cell stores the label entry's number plus one: 1 stands for entry 0.
  q->Map().HexOccupancy(6, 5)->label = 1;
  NRXCBuildingValueScan s(*q, 0, 0, -1, nullptr);
  s.RunFromTroop();
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).col, 6);
  // The labelled town is worth 1730 and the other one 730, and the list puts the higher value
  // first. In value2 is the building id, counted from 1.
  EXPECT_EQ(s.Item(0).value, 30 + 400 + 300 + 1000);
  EXPECT_EQ(s.Item(0).value2, 1);
  EXPECT_EQ(s.Item(1).value, 730);
  EXPECT_EQ(s.Item(1).value2, 2);
}

// Ids 1 to 3 are the unowned, the hostile and the own town. When capturing, the hostile one at (7,
// 5), seven hexes from the own capital, comes before the unowned one three hexes from it. With
// nothing accepted the list stays empty.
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

// The tank stands three hexes from its capital with 4 move points, so the capital itself is in
// reach. No other hex is as near, which leaves a single entry.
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
  // Fixed draws keep the outcome from depending on the random pool.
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
  q->Map().MapCell(7, 5)->terrain = static_cast<uint8_t>(bridge);
  // The mask has one bit per owner number, and owner 2 is side 1.
  NRXCBuildingStrikeScan s(*q, 0, 0, 1 << 2, 0, nullptr);
  s.RunFromTroop();
  ASSERT_GT(s.Count(), 0);
  for (const auto& e : s.Items()) {
    EXPECT_FALSE(e.col == 7 && e.row == 5);
    // The target is packed with its column in the low 16 bits and its row above them, while col
    // and row of the entry name the hex to strike from.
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
  // Leaves out the centre, troop A's own hex, which would win again with no turns.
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
  // Draw 3 is below the count of 7, so it picks entry 3 directly. Choosing among the finished list
  // takes one draw, not one per hex.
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
  // The destination scan below depends on marks, so useMarks is set before Compute() and
  // MarkDestinations() follows it.
  r.useMarks = 1;
  r.Compute();
  r.MarkDestinations(false);
  NRXCOwnBuildingInReachScan own(*q, 0, 0, 2, &r);
  own.Run(5, 5, 4);
  // Of the two towns next to the tank, the hostile one is passed over.
  ASSERT_EQ(own.Count(), 1);
  EXPECT_EQ(own.Item(0).value2, 1);
  NRXCReachableDestinationScan dest(*q, 0, 0, 1, &r);
  dest.Run(5, 5, 4);
  ASSERT_EQ(dest.Count(), 7);  // staying put and the six neighbours
  EXPECT_EQ(dest.Item(0).value, 0);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(dest.Item(i).value, 1);
  NRXCFirstReachableHexScan first(*q, 0, 0, &r);
  // Skips the centre and ring 1, so the first reachable hex is found at distance 2.
  first.minRadius = 2;
  first.Run(5, 5, 4);
  EXPECT_EQ(HexDistance({first.resultCol, first.resultRow}, {5, 5}), 2);
  NRXCRepairBuildingScan repair(*q, 0, 0, 0, &r);
  repair.Run(5, 5, 4);
  EXPECT_EQ(repair.Count(), 0);  // the town repairs no class
}

TEST_F(HexScanTest, MergePartnerNeedsAnActedWeakTroop) {
  NRXCTroop& a = Tank(0, 0, 5, 5);
  // Units 4 to 9 are emptied, which leaves this troop four; the partner below keeps three.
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
  // The value is the joint strength, 4 + 3 = 7, which fits the ten places of one troop.
  EXPECT_EQ(s.Item(0).value, 7);
  // The partner is packed as its index in the high half and its side in the low half.
  EXPECT_EQ(s.Item(0).value2, (1 << 16) + 0);
}

TEST_F(HexScanTest, GuardHexesAroundABuildingLeanTowardTheCapital) {
  Tank(0, 0, 6, 5);
  q.AddBuilding(town, 0, 8, 5);
  NRXCBuildingGuardHexScan s(*q, 0, 0, 0, 8, 5, -1, nullptr);
  s.RunAroundBuilding();
  ASSERT_GT(s.Count(), 1);
  for (int i = 0; i < s.Count(); ++i) {
    const auto& e = s.Item(i);
    EXPECT_FALSE(e.col == 8 && e.row == 5);
    EXPECT_LE(HexDistance({e.col, e.row}, {8, 5}), 3);  // unowned: radius 3
    // Nearer the capital means a higher value: a hex at distance 5 gets 10000 - 5 = 9995. The list
    // therefore falls from the nearest hex on.
    EXPECT_EQ(e.value, 10000 - q->GetCapitalDistance(0, 3, e.col, e.row));
    if (i > 0) {
      EXPECT_LE(e.value, s.Item(i - 1).value);
    }
  }
  // Keeping only improvements leaves a rising list.
  NRXCBuildingGuardHexScan best(*q, 0, 0, 0, 8, 5, -1, nullptr);
  // An entry is kept only if it improves on the best so far, so the best value must match that of
  // the full list.
  best.keepBest = 1;
  best.RunAroundBuilding();
  EXPECT_EQ(best.Item(0).value, s.Item(0).value);
}

// The bases are ids 1 and 2, two steps and one step from the tank, and the town is id 3.
TEST_F(HexScanTest, DeployBuildingsAcceptingTheWeaponsLayer) {
  Tank(0, 0, 5, 5);
  NRXCLandType& base = q.AddLand(kTerrainBase, "基地");
  base.productionClasses = 0xFF;
  base.storage = 2;
  const int baseTerrain = q.LastLand();
  for (auto [c, r] : {std::pair{7, 5}, std::pair{4, 5}}) {
    q.AddBuilding(baseTerrain, 1, c, r);
    q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(baseTerrain);
  }
  q.AddBuilding(town, 1, 5, 7);  // a town takes no troops here
  q->SetRuleOption(kRuleCapitalDistance, 1);  // no capital needed nearby
  NRXCDeployBuildingScan all(*q, 0, 0, 0, 0, nullptr);
  all.RunFromTroop();
  NRXCDeployBuildingScan nearest(*q, 0, 0, 0, 0, nullptr);
  // Rings are walked outward, so the base at (4, 5) is met first and the costlier one at (7, 5) is
  // no improvement.
  nearest.keepBest = 1;
  nearest.RunFromTroop();
  ASSERT_EQ(nearest.Count(), 1);
  EXPECT_EQ(nearest.Item(0).col, 4);
  EXPECT_EQ(nearest.Item(0).value2, 2);
  for (const auto& e : all.Items()) EXPECT_NE(e.value2, 3);
}

TEST_F(HexScanTest, MineTargetsCountKnownLandMinesAround) {
  q.AddLand(kTerrainBasic, "野");
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(q.LastLand());
  Tank(0, 0, 5, 5);
  for (auto [c, r] : {std::pair{7, 5}, std::pair{8, 5}}) {
    q->Map().MapCell(c, r)->mineKind = 1;
    q->Map().MapCell(c, r)->mineCount = 3;
    // Makes the field known to side 0; a field without this mark is not counted for it.
    q->Map().MapCell(c, r)->minesKnown = 1;
  }
  NRXCMoveRange r(*q, 0, 0);
  r.movePoints = 4;
  r.Compute();
  NRXCMineTargetScan alone(*q, 0, 0, 0, &r);
  alone.Run(5, 5, 4);
  EXPECT_EQ(alone.Count(), 0);  // one hex holds at most one field
  // With radius 1 a hex is listed when both fields are within one step, so each entry has the
  // value 2. Hexes that touch one field are left out.
  NRXCMineTargetScan around(*q, 0, 0, 1, &r);
  around.Run(5, 5, 4);
  ASSERT_GT(around.Count(), 0);
  for (const auto& e : around.Items()) EXPECT_EQ(e.value, 2);
}

}  // namespace

namespace {

// A map of 8 by 5 hexes with a river down column 3, which cuts it into a near bank of columns 0 to
// 2 and a far bank of columns 4 to 7. The tank stands on the near bank at (1, 2).
class BridgeSiteTest : public ::testing::Test {
 protected:
  BridgeSiteTest() : q(8, 5) {
    q.AddWeapon(kTankId).packs[0].movePoints = 4;
    NRXCLandType& land = q.AddLand(kTerrainBasic, "草原");  // index 1: terrain set B
    (void)land;
    // The river must be outside terrain set B: index 5.
    while (q->Master().landTypes.size() < 5) q.AddLand(kTerrainBasic, "野");
    NRXCLandType& river = q.AddLand(kTerrainRiver, "川");
    river.flags = kTerrainFlagBridging;
    // A move cost of 0 closes the river to movement, and this is what makes the banks two separate
    // regions.
    for (auto& c : river.moveCost) c = 0;
    const int riverTerrain = q.LastLand();
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 8; ++c) q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(c == 3 ? riverTerrain : 1);
    q.PlaySide(0);
    NRXCTroop& t = q.AddTroop(0, 0, kTankId, 1, 2);
    t.fuel = 50;
    q->RebuildOccupancy(true);
    // Comes last, because the regions are worked out from the finished terrain.
    area.Update(*q, 0);
  }
  qtest::QueryGame q;
  NRXCThinkAreaMap area;
};

TEST_F(BridgeSiteTest, StartHexesFaceALandingInAnotherRegion) {
  ASSERT_EQ(area.Regions().RegionCount(), 2);
  NRXCMoveRange a(*q, 0, 0), b(*q, 0, 0);
  a.movePoints = b.movePoints = 20;
  a.Compute();
  b.Compute();
  // The start region is that of the tank, region 1, so a landing has to lie in region 2.
  NRXCBridgeSiteScan s(*q, &a, &b, area.Regions().RegionAt(1, 2), 0, 0);
  s.area = &area;
  s.RunFromTroop();
  ASSERT_GT(s.Count(), 0);
  for (const auto& e : s.Items()) {
    EXPECT_EQ(e.col, 2);  // the bank next to the river
    // Two hexes share one number: the first bridge hex in the low 16 bits, the landing in the high
    // 16, each as column plus row times 256. A bridge from (3, 2) to (4, 2) would be 515 + 516 *
    // 65536.
    const int first = e.value & 0xFFFF, landing = (e.value >> 16) & 0xFFFF;
    EXPECT_EQ(first & 0xFF, 3);
    EXPECT_EQ(landing & 0xFF, 4);
    EXPECT_EQ(area.Regions().RegionAt(landing & 0xFF, landing >> 8), 2);
    EXPECT_EQ(e.value2, 0);
  }
  // The best start costs one step from the troop; a ring without any
  // reachable hex ends the walk early.
  EXPECT_LE(s.best, 1);
}

TEST_F(BridgeSiteTest, MineFieldsKnownToTheSide) {
  NRXCMapCell& cell = *q->Map().MapCell(5, 2);
  cell.mineKind = 1;
  cell.mineCount = 2;
  cell.minesKnown = 1;
  // Like the field above but without minesKnown, so the scan must not list it.
  NRXCMapCell& unknown = *q->Map().MapCell(6, 1);
  unknown.mineKind = 1;
  unknown.mineCount = 2;
  NRXCMoveRange r(*q, 0, 0);
  r.movePoints = 20;
  r.safe = 1;
  r.Compute();
  // Across the river nothing is reachable: put the troop's range on the far bank.
  NRXCMoveRange far(*q, 0, 5, 4, 3, kLayerGround);
  far.movePoints = 20;
  far.safe = 1;
  far.Compute();
  NRXCMineFieldScan land(*q, 0, 0, &far, 10, 1, 0);
  land.Run(5, 4, 4);
  ASSERT_EQ(land.Count(), 1);
  EXPECT_EQ(land.Item(0).col, 5);
  EXPECT_EQ(land.Item(0).row, 2);
  // The value is the cost of getting beside the field, not onto it.
  EXPECT_EQ(land.Item(0).value, 1);  // (5, 3) or (6, 3) is one step from (5, 4)
  NRXCMineFieldScan sea(*q, 0, 0, &far, 10, 0, 1);
  sea.Run(5, 4, 4);
  EXPECT_EQ(sea.Count(), 0);
  // This range starts on the near bank and cannot cross the river, so the known field is out of
  // reach even with a wide walk.
  NRXCMineFieldScan unreachable(*q, 0, 0, &r, 10, 1, 0);
  unreachable.Run(1, 2, 6);
  EXPECT_EQ(unreachable.Count(), 0);
}

}  // namespace

namespace {

TEST_F(HexScanTest, TargetsSafeHexesAndEnterableHexes) {
  Tank(0, 0, 5, 5);
  q.AddBuilding(town, 0, 7, 5);
  q.AddBuilding(town, 2, 3, 5);
  q.AddBuilding(town, 1, 5, 7);
  struct Case {
    int mode;
    int col;
  } cases[] = {{0, 7}, {1, 3}};
  // Mode 0 finds the unowned town and mode 1 the hostile one, each two steps away; the own town
  // appears in neither.
  for (const Case& c : cases) {
    rtest::SetKnownDraws(*q, {1});  // no swap
    NRXCBuildingTargetScan s(*q, 0, 0, c.mode, nullptr);
    s.RunFromTroop();
    ASSERT_EQ(s.Count(), 1) << c.mode;
    EXPECT_EQ(s.Item(0).col, c.col);
    EXPECT_EQ(s.Item(0).value, 2);
  }
  // Safe destinations: the first is the ring-1 west hex; later ones only
  // when cheaper, or as cheap and nearer the capital (0, 5).
  NRXCSafeDestinationScan safe(*q, 0, 0, nullptr);
  // The scan has already built its own range, so after a change to its settings the range is
  // computed and marked again.
  safe.range->safe = 1;
  safe.range->Compute();
  safe.range->MarkDestinations(false);
  safe.RunFromTroop();
  ASSERT_GE(safe.Count(), 1);
  EXPECT_EQ(safe.Item(0).col, 4);
  EXPECT_EQ(safe.Item(0).value, 1);
  EXPECT_EQ(safe.Item(0).value2, 4);
  // No later entry can cost less than 1 here, so it must be nearer the capital than 4.
  for (int i = 1; i < safe.Count(); ++i) EXPECT_LT(safe.Item(i).value2, 4);
  // Enterable hexes from another hex: every reachable hex for a tank.
  NRXCEnterableHexScan enter(*q, 0, 0, 0, 0, 1, q->Master().WeaponById(kTankId));
  enter.Run(0, 0, 2);
  EXPECT_EQ(enter.Count(), 3);
  EXPECT_EQ(enter.Item(0).value, 0);
}

TEST_F(HexScanTest, NearCapitalAndFollowChooseOneHex) {
  Tank(0, 0, 5, 5);
  Tank(0, 1, 8, 5);
  // Every candidate draws 0: the hex nearest the capital wins.
  std::initializer_list<uint32_t> zeros = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  rtest::SetKnownDraws(*q, zeros);
  NRXCNearCapitalHexScan near(*q, 0, 0, -1, 1, nullptr);
  near.Run(5, 5, 1);
  EXPECT_EQ(near.resultCol, 4);
  EXPECT_EQ(near.resultRow, 5);
  EXPECT_EQ(rtest::DrawsTaken(*q), 6);  // one draw per ring-1 hex
  // The follower's best hex: lowest own cost among the leader's destinations.
  NRXCMoveRange a(*q, 0, 0), b(*q, 0, 1);
  a.movePoints = b.movePoints = 4;
  a.Compute();
  // The leader's range needs marks because its destinations are the candidates; the follower's
  // range supplies costs alone.
  b.useMarks = 1;
  b.Compute();
  b.MarkDestinations(false);
  NRXCFollowHexScan follow(*q, 0, 0, &a, &b);
  follow.Run(8, 5, 4);
  // Occupied hexes are no destinations of the leader: the follower's best
  // costs it one step.
  EXPECT_EQ(follow.bestCostA, 1);
  EXPECT_EQ(HexDistance({follow.resultCol, follow.resultRow}, {5, 5}), 1);
}

TEST_F(HexScanTest, RepairsBridgesFromANeighbourAndScoresOwnersAndDistance) {
  Tank(0, 0, 5, 5);
  // A building counts as damaged while its durability is below this 10, so the third town is left
  // out.
  q->Master().landTypes[town].destructionDurability = 10;
  q.AddBuilding(town, 1, 6, 5).durability = 5;  // own, damaged
  q.AddBuilding(town, 0, 4, 5).durability = 5;  // unowned, damaged: + 200
  q.AddBuilding(town, 1, 5, 6).durability = 10;  // whole
  NRXCFriendlyBuildingScan s(*q, 0, 0, 0, nullptr);
  s.RunFromTroop();
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).col, 6);
  EXPECT_EQ(s.Item(0).value, 1);
  // One step plus the 200 added for an unowned building.
  EXPECT_EQ(s.Item(1).value, 201);
  // Mode 1 takes the unowned one only in own territory.
  NRXCFriendlyBuildingScan own(*q, 0, 0, 1, nullptr);
  own.RunFromTroop();
  EXPECT_EQ(own.Count(), 1);
  // A damaged bridge is approached from its cheapest neighbour.
  NRXCBuilding& br = q.AddBuilding(bridge, 1, 5, 3);
  br.durability = 0;
  q->Master().landTypes[bridge].destructionDurability = 10;
  NRXCFriendlyBuildingScan withBridge(*q, 0, 0, 0, nullptr);
  withBridge.RunFromTroop();
  bool found = false;
  for (const auto& e : withBridge.Items())
    if (e.col == 5 && e.row == 3) {
      found = true;
      EXPECT_NE(e.value2, 0);
      // The approach hex is stored plus one, so that 0 can mean none. From (5, 4) it would be 5 +
      // 4 * 256 + 1 = 1030.
      const int approach = e.value2 - 1;
      EXPECT_EQ(HexDistance({approach & 0xFF, approach >> 8}, {5, 3}), 1);
    }
  EXPECT_TRUE(found);
}

TEST_F(HexScanTest, WeakBridgePiecesUnderAValuableEnemy) {
  Tank(0, 0, 5, 5);
  q.AddLand(kTerrainTemporaryBridge, "仮橋");
  while (q->Master().landTypes.size() < 54) q.AddLand(kTerrainBasic, "野");
  // The land table was filled up to 54 entries so that index 53 exists.
  q->Map().MapCell(7, 5)->terrain = 53;
  q->Kind10Hexes().push_back({7, 5, 3, {}});
  NRXCTroop& enemy = q.AddTroop(1, 0, kTankId, 7, 5);
  enemy.fuel = 1;
  q->RebuildOccupancy(true);
  q->GetSide(0)->allianceMask = 0;
  NRXCBridgeTargetScan weak(*q, 0, 0, 5, 0, nullptr);
  weak.Run(5, 5, 4);
  ASSERT_EQ(weak.Count(), 1);
  // Ten units at a price of 100 each.
  EXPECT_EQ(weak.Item(0).value, 10 * 100);
  EXPECT_EQ(weak.Item(0).value2, (0 << 16) + 1);
  // The piece was entered with 3, which passes under the limit of 5 above but not under 2.
  NRXCBridgeTargetScan sturdy(*q, 0, 0, 2, 0, nullptr);
  sturdy.Run(5, 5, 4);
  EXPECT_EQ(sturdy.Count(), 0);
}

}  // namespace

namespace {

TEST_F(BridgeSiteTest, BridgeCutListsOnlyBridgesWhoseLossKeepsTheBankWhole) {
  while (q->Master().landTypes.size() < 54) q.AddLand(kTerrainBasic, "野");
  q.PlaySide(1);
  // Puts a passable piece across the river at one row. The area map and the range do not follow by
  // themselves, so both are brought up to date after each call.
  auto piece = [&](int row) {
    q->Map().MapCell(3, row)->terrain = 53;
    q->Map().MapCell(3, row)->territory = 2;  // side 1's land
    q->Map().TerrainChanged();
  };
  piece(2);
  area.Update(*q, 0);
  NRXCMoveRange r(*q, 0, 0);
  r.movePoints = 20;
  r.Compute();
  NRXCBridgeCutScan single(*q, 0, 0, &r, 10);
  single.area = &area;
  single.RunFromTroop();
  EXPECT_EQ(single.Count(), 0);  // the only crossing: its loss would split the bank
  piece(4);
  area.Update(*q, 0);
  r.Compute();
  // With crossings at rows 2 and 4, losing either one leaves the other, so both are listed.
  NRXCBridgeCutScan two(*q, 0, 0, &r, 10);
  two.area = &area;
  two.Run(1, 2, 4);
  ASSERT_EQ(two.Count(), 2);
  for (const auto& e : two.Items()) {
    EXPECT_EQ(e.col, 2);  // approached from the near bank
    EXPECT_EQ(e.value2 & 0xFFFF, 3);
  }
  EXPECT_LE(two.Item(0).value, two.Item(1).value);
  EXPECT_FALSE(area.Regions().HasScratch());  // the flood's map is released
}

TEST_F(BridgeSiteTest, FlaggedHexesOfOneRegionBelowTheLimitShuffled) {
  q->Master().landTypes[1].flags = kTerrainFlagAirborne;
  // The flag was changed after the fixture's update, so the area map is refreshed before the scan
  // reads it.
  area.Update(*q, 0);
  NRXCMoveRange r(*q, 0, 0);
  r.movePoints = 20;
  r.Compute();
  std::initializer_list<uint32_t> zeros = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Twenty draws are enough: at most seven hexes, the tank's own and its neighbours, cost less
  // than 2, and the shuffle takes one draw per entry.
  rtest::SetKnownDraws(*q, zeros);
  NRXCFlaggedHexScan s(*q, 0, 0, &r, 2, area.Regions().RegionAt(1, 2));
  s.area = &area;
  s.Run(1, 2, 6);
  ASSERT_GT(s.Count(), 0);
  EXPECT_EQ(rtest::DrawsTaken(*q), s.Count());
  for (const auto& e : s.Items()) {
    EXPECT_LT(r.GetReachCost(e.col, e.row, -1), 2);
    EXPECT_EQ(area.Regions().RegionAt(e.col, e.row), 1);
  }
}

}  // namespace
