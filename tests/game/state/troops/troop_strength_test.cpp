/*
 * Checks what a troop derives from its own fields and its weapon's data: strength, refill needs,
 * experience, moves, sight and firing range, plus the side counters and map cells that its losses
 * and actions change. The fixture's constructor fills a small weapon and armament table, and each
 * test adds troops that refer to it by weapon id. GoogleTest builds a new fixture for each test,
 * so a test may alter weapons, rules or the turn in its own game. Within a test the order matters:
 * several check a result with a rule off, switch the rule on and check again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kSingleId = 1;   // one unit of strength 30
constexpr int kTenId = 2;      // ten units of strength 10
constexpr int kCarrierId = 3;  // carries infantry
constexpr int kGunId = 4;      // armed: slot 0 direct fire, slot 1 splash, slot 2 missile
constexpr int kBaseId = 5;     // base form of kVariantId
constexpr int kVariantId = 6;

class TroopStrengthTest : public ::testing::Test {
 protected:
  TroopStrengthTest() {
    q.AddWeapon(kSingleId, 20, kLayerGround, 1, 30);
    // The carry class matches what the carrier below accepts, so this weapon can serve as its
    // cargo.
    q.AddWeapon(kTenId, 20, kLayerGround, 10, 10).carryClass = kCarryInfantry;
    NRXCWeapon& carrier = q.AddWeapon(kCarrierId, 20, kLayerGround, 10, 10);
    for (int i = 0; i < 2; ++i) {
      carrier.carryAccept[i] = kCarryInfantry;
      carrier.carryCapacity[i] = 10;
    }
    // The three armaments differ in range (2, 4, 9) and in hit value (50, 30, 90), so a result
    // shows which slot it came from. Change one and the expectations of the range and sight tests
    // change with it.
    NRXCArmament& gun = q.AddArmament(40);
    gun.range = 2;
    gun.hit[kLayerGround] = 50;
    NRXCArmament& splash = q.AddArmament(41);
    splash.range = 4;
    splash.hit[kLayerGround] = 30;
    splash.attributes = 0x04;
    NRXCArmament& missile = q.AddArmament(42, 2);  // cruise missile kind
    missile.range = 9;
    missile.hit[kLayerGround] = 90;
    missile.launchedWeapon = 77;
    NRXCWeapon& armed = q.AddWeapon(kGunId, 20, kLayerGround, 10, 10);
    armed.nightPercent = 50;
    armed.sight[kLayerGround] = 3;
    armed.sight[1] = 5;
    // Armaments 40, 41 and 42 go into slots 0, 1 and 2, each with 4 rounds in pack 0. The later
    // slots stay without an armament.
    for (int s = 0; s < 3; ++s) {
      armed.slots[s].armamentId = static_cast<uint16_t>(40 + s);
      armed.slots[s].shots = 1;
      armed.packs[0].ammo[s] = 4;
    }
    armed.packs[0].fuel = 60;
    armed.packs[0].movePoints = 8;
    armed.packs[0].secondMovePoints = 6;

    // Base and variant overlap on purpose in pack 1: slot 0 has 9 rounds against 5, slot 1 has 7
    // rounds in the base alone, and fuel is 30 against 20.
    NRXCWeapon& base = q.AddWeapon(kBaseId, 20, kLayerGround, 10, 10);
    base.slots[1].armamentId = 40;
    base.packs[1].ammo[0] = 9;
    base.packs[1].ammo[1] = 7;
    base.packs[1].fuel = 30;
    NRXCWeapon& variant = q.AddWeapon(kVariantId, 20, kLayerGround, 10, 10);
    // The link holds the base's id plus one. The 6 stored here therefore means weapon 5, although
    // 6 is also the variant's own id.
    variant.baseWeapon = kBaseId + 1;
    variant.slots[0].armamentId = 40;
    variant.packs[1].ammo[0] = 5;
    variant.packs[1].fuel = 20;
    q.PlaySide(0);
    q.PlaySide(1);
  }

  NRXCTroop& Troop(int table, int index) { return *q->Troops().GetTroop(table, index); }
  qtest::QueryGame q;
};

TEST_F(TroopStrengthTest, StrengthTenths) {
  // A single-unit weapon is measured by strength and rounded up: 15 of 30 gives 5, while 16 of 30
  // gives 5.33 and so 6. A weapon of ten units is measured by the number of living units whatever
  // their strength, so ten units of strength 3 still give 10.
  struct Case {
    int weapon, units, strength, tenths;
  } cases[] = {{kSingleId, 1, 1, 1}, {kSingleId, 1, 30, 10}, {kSingleId, 1, 15, 5}, {kSingleId, 1, 16, 6},
               {kSingleId, 0, 0, 0},  {kTenId, 7, 10, 7},      {kTenId, 10, 3, 10}, {kTenId, 0, 0, 0}};
  for (const Case& c : cases) {
    NRXCTroop& t = q.AddTroop(0, 0, c.weapon, 1, 1, c.units);
    for (int j = 0; j < c.units; ++j) t.units[j] = static_cast<uint8_t>(c.strength);
    EXPECT_EQ(t.StrengthTenths(*q), c.tenths) << c.weapon << " " << c.units << "x" << c.strength;
  }
  // A single-unit weapon without a unit strength counts a living unit whole.
  q->Master().WeaponById(kSingleId)->strengthPerUnit = 0;
  NRXCTroop& t = q.AddTroop(0, 1, kSingleId, 1, 1, 1);
  t.units[0] = 4;
  EXPECT_EQ(t.StrengthTenths(*q), 10);
}

TEST_F(TroopStrengthTest, RefillRoomAndDamagedUnits) {
  NRXCTroop& t = q.AddTroop(0, 0, kTenId, 1, 1, 6);
  EXPECT_EQ(t.GetRefillRoom(*q), 4);  // maximum 0 reads as 10
  t.maxUnits = 8;
  // Room is the maximum less the living units: 8 - 6 = 2.
  EXPECT_EQ(t.GetRefillRoom(*q), 2);
  EXPECT_FALSE(t.HasDamagedUnits(*q));
  // A strength of 4 is below the weapon's 10 per unit, which makes the unit damaged though it is
  // alive.
  t.units[2] = 4;
  EXPECT_TRUE(t.HasDamagedUnits(*q));
  // A headquarters gets no refill room, even with two units short of its maximum.
  q->Master().WeaponById(kTenId)->weaponType = kWeaponTypeHeadquarters;
  EXPECT_EQ(t.GetRefillRoom(*q), 0);
}

TEST_F(TroopStrengthTest, Experience) {
  // The points lie on both sides of the level limits: 199 is still level 0 and 200 is level 1, 999
  // is level 2 and 1000 is level 3.
  struct Level {
    int points, level;
    const char* grade;
  } levels[] = {{0, 0, "Ｅ"}, {199, 0, "Ｅ"}, {200, 1, "Ｄ"}, {999, 2, "Ｃ"},
                {1000, 3, "Ｂ"}, {1700, 4, "Ａ"}, {2500, 5, "★"}, {2550, 5, "★"}};
  for (const Level& l : levels) {
    EXPECT_EQ(ExperienceLevel(l.points), l.level) << l.points;
    EXPECT_STREQ(ExperienceGradeName(l.level), l.grade);
  }
  EXPECT_EQ(ExperienceBonusPercent(3), 130);
  EXPECT_EQ(ExperienceThreshold(4), 1700);
  // Level 1 runs from 200 to 500, so 350 is 150 of 300 points, or 50 percent. At the top level
  // there is no next limit and the progress reads 100.
  EXPECT_EQ(ExperienceProgress(350), 50);
  EXPECT_EQ(ExperienceProgress(2520), 100);
  int done = 0, span = 0;
  // The parts come in tens of points: 150 of the 200 points of level 0 give 15 of 20.
  ExperienceProgressParts(150, &done, &span);
  EXPECT_EQ(done, 15);
  EXPECT_EQ(span, 20);

  NRXCTroop& t = q.AddTroop(0, 0, kTenId, 1, 1);
  t.experience = 2550;
  // The total stops at 2550 instead of growing by 50.
  t.AddExperience(50);
  EXPECT_EQ(t.experience, 2550);
  t.distinction = 1;
  t.experience = 1100;
  // 1100 points are level 3, which starts at 1000, so a distinguished troop asked to drop to 900
  // stops there. A last argument of 1 lifts that floor, and so does a distinction of 0.
  t.SetExperience(900, 0);
  EXPECT_EQ(t.experience, 1000);  // a distinguished troop keeps its level
  t.SetExperience(900, 1);
  EXPECT_EQ(t.experience, 900);
  t.distinction = 0;
  t.SetExperience(100, 0);
  EXPECT_EQ(t.experience, 100);
}

TEST_F(TroopStrengthTest, ExperienceGainsNeedTheRuleAndAreScaledInCampaigns) {
  NRXCTroop& t = q.AddTroop(0, 0, kTenId, 1, 1, 5);
  t.AddFireExperience(*q);
  EXPECT_EQ(t.experience, 0);
  q->SetRuleOption(kRuleExperience, 1);
  t.AddExperienceForUnits(*q);  // (5 + 1) / 2 * 10
  EXPECT_EQ(t.experience, 30);
  q->Progress().gameKind = 1;
  q->campaignExperienceDivisor = 4;
  // The scaled gain is 13, so 30 becomes 43; the next call adds 3 and reaches 46.
  t.AddFireExperience(*q);  // ceil(50 / 4)
  EXPECT_EQ(t.experience, 43);
  t.AddExperience10(*q);  // ceil(10 / 4)
  EXPECT_EQ(t.experience, 46);

  // A positive gain is divided and rounded up, so 1 / 4 still yields 1. Gains of zero or below,
  // and divisors of zero or below, leave the number as it was.
  struct Case {
    int n, divisor, scaled;
  } cases[] = {{1, 4, 1}, {10, 3, 4}, {0, 3, 0}, {-5, 3, -5}, {10, 0, 10}, {10, -2, 10}};
  for (const Case& c : cases) EXPECT_EQ(CampaignExperienceScale(c.n, c.divisor), c.scaled) << c.n << "/" << c.divisor;
}

TEST_F(TroopStrengthTest, CarrierLossCutsCargo) {
  // The carrier drops to 4 tenths. With the rule on, cargo is capped at 4 units: 7 become 4 and 3
  // stay 3. With it off, cargo shrinks in proportion: 4 tenths of 5 is 2, and of 10 is 4.
  struct Case {
    bool rule27;
    int cargoUnits, expectedUnits;
  } cases[] = {{true, 7, 4}, {true, 3, 3}, {false, 5, 2}, {false, 10, 4}};
  for (const Case& c : cases) {
    q->SetRuleOption(kRuleCarryStrength, c.rule27);
    NRXCTroop& carrier = q.AddTroop(0, 0, kCarrierId, 2, 2);
    q.AddTroop(0, 1, kTenId, 2, 2, c.cargoUnits);
    // The link has to exist before the carrier's strengths are set, since that call is what cuts
    // the cargo.
    carrier.SetCarried(0, 1);
    const int16_t four[10] = {10, 10, 10, 10};
    carrier.SetUnitStrengths(*q, 0, four, 1);
    EXPECT_EQ(carrier.StrengthTenths(*q), 4);
    EXPECT_EQ(Troop(0, 1).LivingUnits(), c.expectedUnits) << c.rule27 << " " << c.cargoUnits;
  }
}

TEST_F(TroopStrengthTest, DestructionCountsOnceForEachSide) {
  NRXCTroop& t = q.AddTroop(1, 0, kTenId, 2, 2);
  // Two of ten units remain, so 8 count as lost. The troop still lives, and no destruction is
  // counted yet.
  const int16_t someLeft[10] = {0, 10, 0, 10};
  t.SetUnitStrengths(*q, 1, someLeft, 0);
  EXPECT_EQ(t.LivingUnits(), 2);
  EXPECT_EQ(t.units[0], 10);  // strengths above 0 move to the front
  EXPECT_EQ(t.units[2], 0);
  EXPECT_EQ(q->GetSide(1)->unitsLost, 8u);
  EXPECT_EQ(q->GetSide(0)->troopsDestroyed, 0u);
  // A null list leaves no living unit. The last 2 bring the units lost from 8 to 10, and only now
  // do the destroyed and lost troop counters move.
  t.SetUnitStrengths(*q, 1, nullptr, 0);
  EXPECT_EQ(t.LivingUnits(), 0);
  EXPECT_EQ(q->GetSide(0)->troopsDestroyed, 1u);
  EXPECT_EQ(q->GetSide(1)->troopsLost, 1u);
  EXPECT_EQ(q->GetSide(1)->unitsLost, 10u);

  // A missile changes no side counter.
  NRXCTroop& m = q.AddTroop(101, 0, kTenId, 3, 3);
  m.SetUnitStrengths(*q, 101, nullptr, 0);
  EXPECT_EQ(q->GetSide(0)->troopsDestroyed, 1u);
  EXPECT_EQ(q->GetSide(1)->troopsLost, 1u);
  EXPECT_EQ(q->GetSide(1)->unitsLost, 10u);
}

TEST_F(TroopStrengthTest, PacksTakeTheHigherOfBaseAndOwnAmmunition) {
  NRXCTroop& t = q.AddTroop(0, 0, kVariantId, 1, 1);
  // Slot 0 takes the higher of 9 and 5, slot 1 has only the base's 7. Fuel does not follow this
  // rule: the variant's 20 stands against the base's 30.
  t.SelectPack(*q, 1);
  EXPECT_EQ(t.pack, 1);
  EXPECT_EQ(t.ammo[0], 9);
  EXPECT_EQ(t.ammo[1], 7);
  EXPECT_EQ(t.fuel, 20);  // the pack's own fuel
  EXPECT_EQ(t.FullSlotAmmo(*q, 0), 9);
  EXPECT_FALSE(t.NeedsAmmo(*q));
  EXPECT_FALSE(t.NeedsFuel(*q));
  t.ammo[1] = 0;
  // The variant's own slots are full: slot 1 is only the base weapon's.
  EXPECT_FALSE(t.NeedsAmmo(*q));
  // Full is the 9 taken from the base, not the variant's own 5, so 8 rounds already count as
  // short.
  t.ammo[0] = 8;
  EXPECT_TRUE(t.NeedsAmmo(*q));
  t.fuel = 19;
  EXPECT_TRUE(t.NeedsFuel(*q));
}

TEST_F(TroopStrengthTest, MovesAndSight) {
  NRXCTroop& t = q.AddTroop(0, 0, kGunId, 1, 1);
  EXPECT_EQ(t.GetMovePoints(*q), 8);
  EXPECT_EQ(t.GetSecondMovePoints(*q), 6);
  // Fuel caps the movement: 5 left allows 5 of the 8 points.
  t.fuel = 5;
  EXPECT_EQ(t.GetMovePoints(*q), 5);
  EXPECT_EQ(t.GetSecondMovePoints(*q), 2);

  EXPECT_EQ(t.GetSightRadius(*q, kLayerGround), 5);  // largest without layered sight
  q->SetRuleOption(kRuleLayeredSearch, 1);
  EXPECT_EQ(t.GetSightRadius(*q, kLayerGround), 3);
  // Night: period 1, the second turn is night; half of 3 is 1.
  q->mapHeader.SetDayNightPeriod(1);
  q->Progress().turn = 2;
  ASSERT_TRUE(q->IsNightTurn());
  EXPECT_EQ(t.GetSightRadius(*q, kLayerGround), 1);
  // The weapon's night percentage also cuts the hit value: 50 percent of 50 is 25. Going back to
  // turn 1 makes it day and restores 50.
  EXPECT_EQ(t.GetSlotHitValue(*q, 0, kLayerGround), 25);
  q->Progress().turn = 1;
  EXPECT_EQ(t.GetSlotHitValue(*q, 0, kLayerGround), 50);
  // Jamming brings the radius down to 1 on each of the six layers.
  t.jammedBy = 0x04;
  for (int layer = 0; layer < 6; ++layer) EXPECT_EQ(t.GetSightRadius(*q, layer), 1);
}

TEST_F(TroopStrengthTest, RangesSkipMissilesAndMatchAttributes) {
  NRXCTroop& t = q.AddTroop(0, 0, kGunId, 1, 1);
  EXPECT_EQ(t.GetBestRange(*q, kLayerGround, 0, 0, 0), 4);  // the missile slot does not count
  // Without the splash slot only the gun with range 2 is left.
  EXPECT_EQ(t.GetBestRangeNoSplash(*q, kLayerGround, 0), 2);
  EXPECT_EQ(t.GetBestRangeSplash(*q, kLayerGround, 0), 4);
  EXPECT_EQ(t.GetBestRange(*q, 1, 0, 0, 0), 0);  // nothing hits layer 1
  // At distance 3 the gun falls short and the splash slot with range 4 is the first that reaches.
  // Without splash there is no such slot, which reads as -1.
  EXPECT_EQ(t.FindRangedSlot(*q, kLayerGround, 3, 0, 0, 0), 1);
  EXPECT_EQ(t.FindRangedSlotNoSplash(*q, kLayerGround, 3, 0), -1);
  EXPECT_TRUE(t.CanHitLayer(*q, kLayerGround));  // missiles included
  std::vector<int> fire;
  EXPECT_TRUE(t.CollectFireSlots(*q, 0, &fire, 0));
  EXPECT_EQ(fire, std::vector<int>{2});
  // A reloading missile is no longer ready to fire. The list pointer may be null when only the yes
  // or no is wanted.
  t.slotReload[2] = 3;
  EXPECT_FALSE(t.CollectFireSlots(*q, 1, nullptr, 0));
  EXPECT_EQ(t.GetNextLaunchWait(*q), 3);
  // The nearest reload of any slot.
  EXPECT_EQ(t.TurnsUntilFireReady(), 3);
  t.slotReload[0] = 5;
  EXPECT_EQ(t.TurnsUntilFireReady(), 3);
  // Slot 4 has no armament, yet its reload counts here. A reload of 0 means no wait and is passed
  // over while another slot still has one.
  t.slotReload[4] = 1;
  EXPECT_EQ(t.TurnsUntilFireReady(), 1);
  for (uint8_t& r : t.slotReload) r = 0;
  EXPECT_EQ(t.TurnsUntilFireReady(), 0);
  t.slotReload[2] = 3;

  // An empty slot drops out of the range search, so the best range falls from the splash slot's 4
  // to the gun's 2.
  t.ammo[1] = 0;
  EXPECT_EQ(t.GetBestRange(*q, kLayerGround, 0, 0, 0), 2);
  q->SetRuleOption(kRuleFatigue, 1);
  // With the fatigue rule on, a fatigue of 50 bars the troop from using its arms, and the queries
  // then answer 0, -1 and false although slot 0 is loaded.
  t.fatigue = 50;
  EXPECT_FALSE(t.CanUseArms(*q));
  EXPECT_EQ(t.GetBestRange(*q, kLayerGround, 0, 0, 0), 0);
  EXPECT_EQ(t.FindRangedSlot(*q, kLayerGround, 0, 0, 0, 0), -1);
  EXPECT_FALSE(t.CanHitLayer(*q, kLayerGround));
}

TEST_F(TroopStrengthTest, LeaveMarks) {
  NRXCTroop& t = q.AddTroop(0, 0, kTenId, 1, 1);
  t.flags = kTroopCarried | kTroopInBuilding;
  t.carrierTable = 1;
  t.carrierIndex = 5;
  t.LeaveCarrier();
  // The mark is the carrier index less one: 5 gives 4. Leaving a building likewise turns 3 into 2.
  // The two marks exclude each other, so the later one makes the other read -1.
  EXPECT_EQ(t.GetOrderTarget(), 4);
  EXPECT_EQ(t.GetLeftBuilding(), -1);
  EXPECT_EQ(t.carrierTable, 0);
  EXPECT_FALSE(t.flags & kTroopCarried);
  t.LeaveBuilding(3);
  EXPECT_EQ(t.GetLeftBuilding(), 2);
  EXPECT_EQ(t.GetOrderTarget(), -1);
  EXPECT_FALSE(t.flags & kTroopInBuilding);
}

TEST_F(TroopStrengthTest, ActingRevealsNeighbouringMines) {
  NRXCTroop& t = q.AddTroop(0, 0, kTenId, 3, 3);
  q->Progress().currentSide = 2;
  q->Map().MapCell(2, 3)->mineKind = 1;  // west: land mines
  q->Map().MapCell(4, 3)->mineKind = 2;  // east: sea mines
  q->Map().MapCell(3, 3)->mineKind = 1;  // its own hex is not a neighbour
  t.MarkActed(*q);
  EXPECT_TRUE(t.flags & kTroopActed);
  // The bit is that of the current side, 1 << 2 = 0x04, not that of the troop's table 0.
  EXPECT_EQ(q->Map().MapCell(2, 3)->minesKnown, 0x04);
  EXPECT_EQ(q->Map().MapCell(4, 3)->minesKnown, 0);
  EXPECT_EQ(q->Map().MapCell(3, 3)->minesKnown, 0);

  // A carried troop sees nothing.
  q->Map().MapCell(2, 3)->minesKnown = 0;
  t.flags = kTroopCarried;
  t.MarkActed(*q);
  EXPECT_EQ(q->Map().MapCell(2, 3)->minesKnown, 0);
}

}  // namespace
