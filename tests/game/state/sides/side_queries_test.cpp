/*
 * Checks the questions the game answers about sides, such as views, troop counts, money and
 * territory, and the grades given after a won game. Most tests set raw fields through QueryGame
 * and then ask the game, so they also fix the encodings: masks use bit n for side n with bit 8 for
 * the civilians, while owner and territory bytes hold the side number plus one. The result tests
 * need a human side with a win before Evaluate yields anything but -1.
 */
#include "game/state/game.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "game/state/result_evaluation.h"
#include "game/state/query_fixture.h"

using namespace nrxc;
using qtest::QueryGame;

TEST(SideQueries, SharedViewIncludesAlliesAndCivilians) {
  QueryGame q;
  q->GetSide(2)->allianceMask = 0x12;  // sides 1 and 4
  q->CivilianBlock()[0] = 0x04;        // the civilians count side 2 as an ally
  // 0x116 is side 2 itself (0x04), its allies 1 and 4 (0x12) and the civilians (0x100). The
  // civilians come in through their own mask, since 0x12 does not name them.
  EXPECT_EQ(q->SharedViewMask(2), 0x116);
  EXPECT_EQ(q->SharedViewMask(3), 0x008);  // its own view, alliance bit or not
  EXPECT_EQ(q->SharedViewMask(8), 0x104);
  EXPECT_EQ(q->SharedViewMask(-1), 0);
  q->GetSide(5)->treatyMask = 0x02;
  EXPECT_FALSE(q->IsHostile(5, 1));  // a treaty is not hostility
  EXPECT_TRUE(q->IsHostile(1, 5));   // the treaty mask is read from the first side
  EXPECT_FALSE(q->IsHostile(3, 3));
}

TEST(SideQueries, CountsOfTablesAndOutOfRangeAnswers) {
  QueryGame q;
  q.AddWeapon(10, 20, kLayerGround, 10, 10);
  q.AddTroop(1, 0, 10, 0, 0, 4);
  q.AddTroop(1, 3, 10, 1, 0, 10);
  NRXCTroop& away = q.AddTroop(1, 5, 10, 2, 0, 6);
  away.SetAppearance(5);  // arrives in a later turn
  EXPECT_EQ(q->CountTroops(1), 3);
  EXPECT_EQ(q->CountTroopsOnMap(1), 2);
  // 4 + 10; the 6 units of the troop still to arrive are left out.
  EXPECT_EQ(q->CountLivingUnits(1), 14);
  for (int t : {-1, 9, 100, 1000}) {
    EXPECT_EQ(q->CountTroops(t), 0) << t;
    EXPECT_EQ(q->CountTroopsOnMap(t), 0) << t;
  }
  EXPECT_EQ(q->GetSideTroopValue(1), 14u * 100);
  EXPECT_EQ(q->GetSideTroopValue(8), 0u);
  EXPECT_EQ(q->SideTroopLimit(8), 200);
}

TEST(SideQueries, TroopValueIsClampedTo32Bits) {
  QueryGame q;
  NRXCWeapon& w = q.AddWeapon(10, 20, kLayerGround, 10, 10);
  w.price = std::numeric_limits<int32_t>::max();
  // 40 units at 2147483647 each make about 8.6e10, far above the 32-bit maximum of 4294967295, so
  // a wrapped sum would fail here.
  for (int i = 0; i < 4; ++i) q.AddTroop(0, i, 10, i, 0, 10);
  EXPECT_EQ(q->GetSideTroopValue(0), std::numeric_limits<uint32_t>::max());
}

TEST(SideQueries, IncomeCountsIntactBuildingsOnlyWithTheHeaderFlag) {
  QueryGame q;
  q.AddLand(kTerrainBigCity, "大都市").income = 30;
  const int city = q.LastLand();
  q.AddBuilding(city, 3, 0, 0);
  q.AddBuilding(city, 3, 1, 0).ruined = 1;
  q.AddBuilding(city, 4, 2, 0);
  EXPECT_EQ(q->GetSideIncome(2), 0u);  // the map gives no building income
  q->mapHeader.SetBuildingIncome(1);
  EXPECT_EQ(q->GetSideIncome(2), 30u);
  // Ruins still count here, though they earn nothing.
  EXPECT_EQ(q->CountSideBuildings(2), 2);
  EXPECT_EQ(q->CountSideBuildings(-1), 0);
}

TEST(SideQueries, PayingMoreThanTheFundsLeavesZero) {
  QueryGame q;
  NRXCSide& side = *q->GetSide(1);
  side.funds = 500;
  EXPECT_EQ(q->PayFunds(1, 200), 300u);
  EXPECT_EQ(side.totalSpent, 200u);
  // 300 is left, so 300 is charged: 200 + 300 gives the 500 below.
  EXPECT_EQ(q->PayFunds(1, 1000), 0u);
  EXPECT_EQ(side.totalSpent, 500u);  // only what was there
  EXPECT_EQ(q->PayFunds(1, -50), 0u);  // a negative price adds nothing
  EXPECT_EQ(q->PayFunds(9, 10), 0u);
}

TEST(SideQueries, AddingFundsStopsAtTheMaximum) {
  QueryGame q;
  NRXCSide& side = *q->GetSide(0);
  side.fundsMax = 1000;
  side.funds = 900;
  EXPECT_EQ(q->AddFunds(0, 500), 1000u);
  side.funds = 1500;  // above the maximum already
  EXPECT_EQ(q->AddFunds(0, 0), 1000u);
  side.fundsMax = std::numeric_limits<uint32_t>::max();
  side.funds = side.fundsMax - 1;
  // The plain 32-bit sum would wrap to 4294967293, so comparing that sum with fundsMax would miss
  // the overflow.
  EXPECT_EQ(q->AddFunds(0, std::numeric_limits<uint32_t>::max()), side.fundsMax);
}

namespace {
// RecordEffect stands in for the sound player and leaves the effect number here. The test sets -1
// before a step, and finding -1 afterwards means no sound was played.
int g_lastEffect = -1;
void RecordEffect(int effect) { g_lastEffect = effect; }
}  // namespace

TEST(SideQueries, MoneyAlarmSoundsWhenFundsFallBelowTheSetting) {
  QueryGame q;
  q.PlaySide(2, kControllerUser);
  q->Progress().currentSide = 2;
  q->environment.playMoneyAlarm = 1;
  q->environment.moneyAlarm = 100;
  q->playSoundEffect = RecordEffect;
  q->GetSide(2)->funds = 150;
  g_lastEffect = -1;
  q->PayFunds(2, 10);  // still above
  EXPECT_EQ(g_lastEffect, -1);
  // 140 - 60 = 80 crosses the setting of 100; the next payment goes from 80 to 70 and crosses
  // nothing.
  q->PayFunds(2, 60);
  EXPECT_EQ(g_lastEffect, kMoneyAlarmSoundEffect);
  g_lastEffect = -1;
  q->PayFunds(2, 10);  // already below: no second alarm
  EXPECT_EQ(g_lastEffect, -1);
}

TEST(SideQueries, TerritoryTests) {
  QueryGame q;
  q->Map().MapCell(1, 1)->territory = 4;  // side 3
  q->Map().MapCell(2, 1)->territory = 9;  // no side
  q->GetSide(0)->allianceMask = 0x08;
  q->GetSide(1)->treatyMask = 0x08;
  // Mask 0x08 names side 3, the holder of cell (1, 1): side 0 is tied to it by alliance and side 1
  // by treaty. IsSideTerritoryFriend is false for both and true for side 2, which has neither.
  EXPECT_TRUE(q->IsHexTerritoryAllied(0, 1, 1));
  EXPECT_FALSE(q->IsSideTerritoryFriend(0, 1, 1));
  EXPECT_TRUE(q->IsSideTerritoryAllied(1, 1, 1));
  EXPECT_FALSE(q->IsSideTerritoryFriend(1, 1, 1));
  EXPECT_TRUE(q->IsSideTerritoryFriend(2, 1, 1));  // hostile territory
  EXPECT_TRUE(q->IsOwnTerritory(3, 1, 1));
  for (int s = 0; s < 9; ++s) {
    EXPECT_FALSE(q->IsHexTerritoryAllied(s, 2, 1));
    EXPECT_FALSE(q->IsSideTerritoryFriend(s, 0, 0));
    EXPECT_FALSE(q->IsHexTerritoryAllied(s, -1, 40));
  }
}

TEST(SideQueries, ProductionQuotaRoundsUp) {
  NRXCSide side;
  side.troopLimit = 33;
  side.airShare = 10;
  side.landShare = 60;
  side.seaShare = 30;
  // Arguments 0 and 2 both use airShare, 3 uses landShare and 5 seaShare. Because a share is
  // rounded up on its own, the quotas together can pass the limit: 4 + 20 + 10 = 34 for 33 troops.
  EXPECT_EQ(side.ProductionQuota(0), 4);  // 3.3 up
  EXPECT_EQ(side.ProductionQuota(2), 4);
  EXPECT_EQ(side.ProductionQuota(3), 20);  // 19.8 up
  EXPECT_EQ(side.ProductionQuota(5), 10);  // 9.9 up
}

TEST(SideQueries, RuleSetFillsTheRuleBlock) {
  QueryGame q;
  NRXCRuleSet set;
  set.ruleClass = 7;
  set.options[kRuleStacking] = 1;
  q->ApplyRuleSet(set);
  EXPECT_EQ(q->ruleBlock[0], 7);
  EXPECT_EQ(q->RuleOption(kRuleStacking), 1);
  EXPECT_EQ(q->RuleOption(kRuleZoc), 0);
  q->SetRuleOption(99, 1);  // outside the block: nothing
  q->SetRuleOption(kRuleZoc, 1);
  EXPECT_EQ(q->RuleOption(kRuleZoc), 1);
}

namespace {

// Side 0 won as a human side; buildings and troops as each case sets.
void SetUpWonGame(QueryGame& q) {
  q.PlaySide(0, kControllerUser);
  q.PlaySide(1);
  q->GetSide(0)->result = 1;
  q->mapHeader.SetTurnLimit(20);
  q->Progress().turn = 5;
}

}  // namespace

TEST(ResultEvaluation, NoHumanWinnerGivesMinusOneEverywhere) {
  QueryGame q;
  q.PlaySide(0, kControllerUser);
  q.PlaySide(1);
  q->GetSide(1)->result = 1;  // only the computer won
  NRXCResultEvaluation e;
  e.Evaluate(q.game(), 0);
  for (int v : e.values) EXPECT_EQ(v, -1);
}

TEST(ResultEvaluation, GradesTurnsFundsSurvivorsAndBuildings) {
  QueryGame q;
  SetUpWonGame(q);
  q.AddWeapon(10);
  q.AddTroop(0, 0, 10, 0, 0, 6);
  NRXCSide& side = *q->GetSide(0);
  side.fundsAtStart = 10000;
  side.totalSpent = 3000;
  side.unitsAtStart = 10;
  side.unitsLost = 4;
  side.unitsEvacuated = 1;
  q.AddLand(kTerrainBigCity, "大都市");
  const int city = q.LastLand();
  q.AddBuilding(city, 1, 1, 1);
  q.AddBuilding(city, 1, 2, 1);
  q.AddBuilding(city, 2, 3, 1);
  q.AddBuilding(city, 0, 4, 1);
  NRXCResultEvaluation e;
  e.Evaluate(q.game(), 0);
  using R = NRXCResultEvaluation;
  EXPECT_EQ(e.values[R::kTurnsUsed], 5);
  EXPECT_EQ(e.values[R::kTurnsLeft], 15);
  EXPECT_EQ(e.values[R::kTurnsLeftPercent], 75);
  EXPECT_EQ(e.values[R::kTurnGrade], 4);
  EXPECT_EQ(e.values[R::kKeptLow], 7000);
  EXPECT_EQ(e.values[R::kKeptPercentLow], 70);
  EXPECT_EQ(e.values[R::kFundsGrade], 4);
  // 6 living units plus 1 evacuated; 10 at the start less 4 lost plus 1 evacuated gives the same
  // 7.
  EXPECT_EQ(e.values[R::kUnitsSurviving], 7);
  EXPECT_EQ(e.values[R::kSurvivingPercent], 70);
  // Of the four buildings, side 0 owns two; the enemy's and the ownerless one both count as not
  // held.
  EXPECT_EQ(e.values[R::kBuildingsNotHeld], 2);
  EXPECT_EQ(e.values[R::kBuildingsHeldPercent], 50);
  EXPECT_EQ(e.values[R::kBuildingGrade], 2);
  // A grade is worth 20 points, and the four grades 4, 4, 4 and 2 are averaged: 280 / 4 = 70,
  // which grades 4 again.
  EXPECT_EQ(e.values[R::kPoints], (80 + 80 + 80 + 40) / 4);
  EXPECT_EQ(e.values[R::kFinalGrade], 4);
}

TEST(ResultEvaluation, EdgesOfTheDivisions) {
  QueryGame q;
  SetUpWonGame(q);
  // The limit is the divisor of the turn percentage, so 0 needs an answer of its own: 0 percent.
  q->mapHeader.SetTurnLimit(0);
  q->GetSide(0)->fundsAtStart = 500;  // nothing spent
  NRXCResultEvaluation e;
  e.Evaluate(q.game(), 0);
  using R = NRXCResultEvaluation;
  EXPECT_EQ(e.values[R::kTurnsLeftPercent], 0);
  EXPECT_EQ(e.values[R::kKeptPercentLow], 100);
  EXPECT_EQ(e.values[R::kSurvivingPercent], 0);  // nobody at the start
  EXPECT_EQ(e.values[R::kBuildingsHeldPercent], 100);  // a map without buildings
  EXPECT_EQ(e.values[R::kFundsLow], 500);
  EXPECT_EQ(e.values[R::kFundsHigh], 0);
}

TEST(ResultEvaluation, GradeTable) {
  const int expected[11] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5};
  // Tests the top of each step, 9, 19 and so on up to 99, and then 100 itself: 39 still grades 0,
  // 49 grades 1 and 89 grades 5.
  for (int tenth = 0; tenth <= 10; ++tenth) EXPECT_EQ(NRXCResultEvaluation::Grade(tenth * 10 + (tenth < 10 ? 9 : 0)), expected[tenth]);
  EXPECT_EQ(NRXCResultEvaluation::Grade(-5), 0);
  EXPECT_EQ(NRXCResultEvaluation::Grade(250), 5);
}

namespace {

TEST(SideTroopCounts, TroopsOnAndOffTheMap) {
  NRXCGame game;
  game.InitTables();
  game.Troops().SetTroopCount(2, 4);
  game.Troops().GetTroop(2, 0)->SetAppearance(1);
  game.Troops().GetTroop(2, 1)->SetAppearance(1);
  game.Troops().GetTroop(2, 1)->flags = nrxc::kTroopInProduction;
  game.Troops().GetTroop(2, 2)->SetAppearance(5);
  EXPECT_EQ(game.CountSideTroopsOnMap(2), 1);
  EXPECT_EQ(game.CountSideTroopsOffMap(2), 2);
  EXPECT_EQ(game.CountSideTroopsOnMap(50), 0);
}

}  // namespace

TEST(SideQueries, EvacuationPointsLiveInTheCivilianSettingsBlock) {
  QueryGame q;
  q->CivilianBlock()[0] = 0x05;
  // As a scenario brings them: A at (7, 3) in use, B at (2, 9) not.
  const uint8_t block[10] = {0x05, 7, 3, 2, 9, 0, 0, 0, 1, 0};
  // Byte 0 is the alliance mask, bytes 1 and 2 are the column and row of the first point, 3 and 4
  // those of the second, and bytes 8 and 9 their on flags.
  std::copy(std::begin(block), std::end(block), q->CivilianBlock());
  EXPECT_EQ(q->GetEvacuationPoint(0).col, 7);
  EXPECT_EQ(q->GetEvacuationPoint(0).row, 3);
  EXPECT_TRUE(q->GetEvacuationPoint(0).on);
  EXPECT_EQ(q->GetEvacuationPoint(1).col, 2);
  EXPECT_FALSE(q->GetEvacuationPoint(1).on);
  q->SetEvacuationPoint(1, 12, 4, true);
  q->SetEvacuationPoint(2, 1, 1, true);   // there is no third point
  q->SetEvacuationPoint(-1, 1, 1, true);
  const uint8_t after[10] = {0x05, 7, 3, 12, 4, 0, 0, 0, 1, 1};
  EXPECT_TRUE(std::equal(std::begin(after), std::end(after), q->CivilianBlock()));
  EXPECT_FALSE(q->GetEvacuationPoint(2).on);
  EXPECT_TRUE(q->IsAllied(8, 2));  // the alliance mask is untouched
}
