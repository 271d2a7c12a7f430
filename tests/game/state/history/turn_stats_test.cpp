/*
 * Checks the per-turn statistics kept for the sides. PushTurnStats opens a record by counting what
 * the sides own at that moment, and the later Stats calls and troop hits adjust the newest record,
 * so a push has to come first. Building calls name owners as side plus 1, while Get takes the
 * plain side number: owner 3 in these tests is side 2.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/state/query_fixture.h"

using namespace nrxc;
using qtest::QueryGame;

namespace {

class TurnStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    q.PlaySide(0);
    q.PlaySide(2);
    q->mapHeader.SetBuildingIncome(1);
    q.AddLand(kTerrainBigCity, "都市").income = 30;
    city = q.LastLand();
    q.AddBuilding(city, 3, 0, 0);
    q.AddWeapon(10, 20, kLayerGround, 10, 10).price = 7;
    q.AddWeapon(11, 20, kLayerGround, 1, 30).price = 50;
  }
  // Usable only after PushTurnStats, since the record it looks up is dereferenced.
  const NRXCTurnStats& Newest() { return *q->GetTurnStats(q->GetTurnStatsCount() - 1); }

  QueryGame q;
  int city = 0;
};

}  // namespace

TEST_F(TurnStatsTest, UpdatesBeforeTheFirstRecordDoNothing) {
  q->StatsMoveBuilding(1, city, 3, true, -1);
  q->StatsAddDamageDealt(0, 3);
  EXPECT_EQ(q->GetTurnStatsCount(), 0);
  EXPECT_EQ(q->statsChanged, 0);
  EXPECT_EQ(q->GetTurnStats(0), nullptr);
}

TEST_F(TurnStatsTest, NewRecordCountsBuildingsIncomeAndTroops) {
  q.AddTroop(2, 0, 10, 1, 1, 4);
  q->PushTurnStats();
  const NRXCTurnStats& r = Newest();
  EXPECT_EQ(r.Get(2, NRXCTurnStats::kBuildings), 1u);
  EXPECT_EQ(r.Get(2, NRXCTurnStats::kIncome), 30u);
  EXPECT_EQ(r.Get(2, NRXCTurnStats::kTroops), 1u);
  // 4 units at price 7 make 28.
  EXPECT_EQ(r.Get(2, NRXCTurnStats::kTroopValue), 28u);
  EXPECT_EQ(r.Get(1, NRXCTurnStats::kTroops), 0u);  // not in play
}

TEST_F(TurnStatsTest, CaptureMovesBuildingAndIncome) {
  q->PushTurnStats();
  // The new owner comes first and the old one third, so this moves the city from side 2 to side 0.
  // The flag decides whether its income of 30 moves along with the count.
  q->StatsMoveBuilding(1, city, 3, true, -1);
  EXPECT_EQ(Newest().Get(0, NRXCTurnStats::kBuildings), 1u);
  EXPECT_EQ(Newest().Get(0, NRXCTurnStats::kIncome), 30u);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kBuildings), 0u);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kIncome), 0u);
  EXPECT_EQ(q->statsChanged, 1);
  q->StatsMoveBuilding(3, city, 1, false, -1);  // a ruined building: count only
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kBuildings), 1u);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kIncome), 0u);
  q->StatsAddBuildingIncome(3, city);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kIncome), 30u);
  q->StatsSubtractBuildingIncome(3, city);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kIncome), 0u);
}

TEST_F(TurnStatsTest, HitsAddUnitsAndLostValue) {
  q->PushTurnStats();
  NRXCTroop& target = q.AddTroop(2, 0, 10, 1, 1);
  std::vector<int16_t> seven(10, 0);
  // Seven of ten units keep their strength and three drop to 0, which counts as 3 units lost at
  // price 7.
  for (int j = 0; j < 7; ++j) seven[j] = 10;
  target.SetUnitStrengths(q.game(), 2, seven.data(), 0);
  EXPECT_EQ(Newest().Get(0, NRXCTurnStats::kUnitsDestroyed), 3u);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kUnitsLost), 3u);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kLossValue), 3u * 7);

  NRXCTroop& tank = q.AddTroop(2, 1, 11, 2, 1);
  int16_t weaker[10] = {18};  // 10 tenths to 6
  tank.SetUnitStrengths(q.game(), 2, weaker, 0);
  EXPECT_EQ(Newest().Get(0, NRXCTurnStats::kUnitsDestroyed), 3u);
  // 18 of 30 strength is 6 tenths, so the unit survives but loses 4 tenths of its price of 50,
  // adding 20 to the earlier 21.
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kLossValue), 21u + 1 * 50 * 4 / 10);

  // 17 of 30 is 5.67 tenths and counts as 6, the same as before, so the loss stays at 41.
  int16_t scratch[10] = {17};  // a unit weaker, still 6 tenths
  tank.SetUnitStrengths(q.game(), 2, scratch, 0);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kLossValue), 41u);
}

TEST_F(TurnStatsTest, LostValueIsClamped) {
  q->PushTurnStats();
  q->Master().WeaponById(10)->price = 2'000'000'000;
  q->StatsAddDamageTaken(2, 10, 1, 10);
  q->StatsAddDamageTaken(2, 10, 1, 10);
  EXPECT_EQ(Newest().Get(2, NRXCTurnStats::kLossValue), 0xFFFFFFFFu);
  q->StatsAddDamageTaken(9, 10, 1, 10);  // no such side
  // No check follows these calls; they just have to return for side numbers outside the table.
  q->StatsAddDamageDealt(8, 4);
}

TEST_F(TurnStatsTest, SnapshotRecomputesTroopsOnlyForSidesInPlay) {
  q->PushTurnStats();
  q.AddTroop(0, 0, 10, 1, 1, 2);
  q->statsChanged = 0;
  q->StatsSnapshotTroops();
  EXPECT_EQ(Newest().Get(0, NRXCTurnStats::kTroops), 1u);
  EXPECT_EQ(Newest().Get(0, NRXCTurnStats::kTroopValue), 14u);
  // A snapshot refreshes the figures without marking the statistics as changed.
  EXPECT_EQ(q->statsChanged, 0);
}

TEST_F(TurnStatsTest, RecordBytesAreSidesOfSevenWords) {
  NRXCTurnStats r;
  r.values[1][6] = 0x01020304;
  uint8_t bytes[NRXCTurnStats::kSize] = {};
  r.ToBytes(bytes);
  // A side takes 7 words of 4 bytes, so side 1 starts at byte 28 and its word 6 at 28 + 24, lowest
  // byte first.
  EXPECT_EQ(bytes[28 + 24], 0x04);
  EXPECT_EQ(bytes[28 + 27], 0x01);
  NRXCTurnStats back;
  // 54 bytes include just the two low bytes of that word, 0x04 and 0x03.
  back.FromBytes(bytes, 28 + 26);  // a short record: the tail reads 0
  EXPECT_EQ(back.values[1][6], 0x0304u);
}
