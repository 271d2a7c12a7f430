#include "game/rules/hit_evaluation.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kShooterId = 1;
constexpr int kTargetId = 2;
constexpr int kShipId = 3;
constexpr int kSubId = 4;
constexpr int kJammerId = 5;

class HitEvaluationTest : public ::testing::Test {
 protected:
  HitEvaluationTest() : q(10, 10) {
    // Armaments: 10 adjacent gun, 11 long gun, 12 cruise missile, 13 cheap
    // big gun, 14 expensive big gun, 15 guided, 16 torpedo.
    Arm(10, 1, 20, 60, kArmamentAdjacent | kArmamentOnAttack);
    Arm(11, 4, 20, 40, kArmamentBeyondAdjacent | kArmamentOnAttack);
    Arm(12, 9, 50, 90, kArmamentAdjacent | kArmamentBeyondAdjacent, kArmamentCruiseMissile);
    Arm(13, 2, 200, 99, kArmamentAdjacent | kArmamentBeyondAdjacent).ammoPrice = 10;
    Arm(14, 2, 200, 99, kArmamentAdjacent | kArmamentBeyondAdjacent).ammoPrice = 20;
    Arm(15, 3, 20, 80, kArmamentBeyondAdjacent | kArmamentGuided);
    Arm(16, 4, 30, 80, kArmamentAdjacent | kArmamentBeyondAdjacent, kArmamentTorpedo);

    NRXCWeapon& shooter = q.AddWeapon(kShooterId, 20, kLayerGround, 10, 10);
    Slot(shooter, 0, 10, 2);
    Slot(shooter, 1, 11, 1);
    Slot(shooter, 2, 12, 1);
    NRXCWeapon& target = q.AddWeapon(kTargetId, 20, kLayerGround, 10, 10);
    target.evasion[kTargetArmourSoft] = 20;
    q.AddWeapon(kShipId, 30, kLayerSea, 1, 30);
    q.AddWeapon(kSubId, 31, 5, 1, 30);
    NRXCWeapon& jammer = q.AddWeapon(kJammerId, 20, kLayerGround, 1, 10);
    jammer.coverageRadius = 3;
    q.PlaySide(0);
    q.PlaySide(1);
  }

  NRXCArmament& Arm(int id, int range, int damage, int hit, int attributes, int kind = kArmamentNormal) {
    NRXCArmament& a = q.AddArmament(id, kind);
    a.range = static_cast<uint8_t>(range);
    a.damage = static_cast<uint8_t>(damage);
    for (auto& h : a.hit) h = static_cast<uint8_t>(hit);
    a.attributes = static_cast<uint16_t>(attributes);
    a.buildingDamage = 5;
    return a;
  }
  static void Slot(NRXCWeapon& w, int s, int armament, int shots) {
    w.slots[s].armamentId = static_cast<uint16_t>(armament);
    w.slots[s].shots = static_cast<uint8_t>(shots);
    w.packs[0].ammo[s] = 5;
  }

  qtest::QueryGame q;
};

TEST(CombineHitChanceTest, Table) {
  struct Case {
    int hit, evasion, bonus, expected;
  } cases[] = {{0, 50, 0, 0}, {1, 99, 0, 1}, {80, 20, 40, 99}, {50, 50, 0, 25}, {50, 50, 10, 35}, {0, 0, 7, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(CombineHitChance(c.hit, c.evasion, c.bonus), c.expected) << c.hit << " " << c.evasion << " " << c.bonus;
}

TEST_F(HitEvaluationTest, ExhaustedTroopHasNoHitValueAndNoSlot) {
  q.AddTroop(0, 0, kShooterId, 2, 2);
  q.AddTroop(1, 0, kTargetId, 3, 2);
  q->SetRuleOption(kRuleFatigue, 1);
  q->Troops().GetTroop(0, 0)->fatigue = 50;
  EXPECT_EQ(HitValue(*q, 0, 0, 1, 0, 3, 2, 0), 0);
  int kills = 7;
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, 2, 2, 1, 0, -1, -1, 0, 0, 0, &kills, nullptr), -1);
  EXPECT_EQ(kills, 0);
  q->Troops().GetTroop(0, 0)->fatigue = 49;
  EXPECT_EQ(HitValue(*q, 0, 0, 1, 0, 3, 2, 0), 60);
}

TEST_F(HitEvaluationTest, EvasionWithoutValueOrBonusIsZero) {
  q.AddTroop(0, 0, kShooterId, 2, 2);
  q.AddTroop(1, 0, kTargetId, 3, 2);
  EXPECT_EQ(EvasionValue(*q, 0, 0, 2, 2, 1, 0, kTargetArmourSoft), 0);
  EXPECT_EQ(EvasionValue(*q, 1, 0, 3, 2, 0, 0, kTargetArmourSoft), 20);
  // Terrain evasion adds its percent for the troop's movement type.
  q->Master().landTypes[0].evasion[3] = 50;
  EXPECT_EQ(EvasionValue(*q, 1, 0, 3, 2, 0, 0, kTargetArmourSoft), 30);
  EXPECT_EQ(EvasionValue(*q, 1, 0, -1, -1, 0, 0, kTargetArmourSoft), 20);
  // Experience adds level × 3.
  q->Troops().GetTroop(1, 0)->experience = 500;
  EXPECT_EQ(EvasionValue(*q, 1, 0, -1, -1, 0, 0, kTargetArmourSoft), 26);
}

TEST_F(HitEvaluationTest, SlotsByDistanceAndMissileFlag) {
  q.AddTroop(0, 0, kShooterId, 2, 2);
  q.AddTroop(1, 0, kTargetId, 3, 2);
  // Distance 1 and 0: only the adjacent slot; distance 3: only the long gun.
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, 2, 2, 1, 0, 3, 2, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, -1, 0, 1, 0, 3, 2, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, -1, 3, 1, 0, 3, 2, 0, 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, -1, 5, 1, 0, 3, 2, 0, 0, 0, nullptr, nullptr), -1);
  // The missile flag takes only missile slots, and no missile slot without it.
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, -1, 3, 1, 0, 3, 2, 0, 0, 1, nullptr, nullptr), 2);
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, -1, 7, 1, 0, 3, 2, 0, 0, 0, nullptr, nullptr), -1);
  // Required and excluded attributes.
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, -1, 1, 1, 0, 3, 2, kArmamentOnAttack, kArmamentAdjacent, 0, nullptr,
                                 nullptr),
            -1);
}

TEST_F(HitEvaluationTest, ExpectedDamageAndKills) {
  q.AddTroop(0, 0, kShooterId, 2, 2);
  q.AddTroop(1, 0, kTargetId, 3, 2);
  // Slot 0: hit 60, evasion 20, bonus 0 -> chance 48; 2 shots × 10 units;
  // damage 20 × 3 / 4 = 15, at most the target's 10 per unit.
  EXPECT_EQ(ExpectedSlotDamage(*q, 0, 0, 1, 0, 3, 2, 0), 10 * (48 * 20 / 100));
  EXPECT_EQ(ExpectedDamage(*q, 0, 0, 1, 0, 3, 2, 0), 20 * 48 / 100);
  EXPECT_EQ(ReducedHitDamage(*q, 0, 0, 0), (3 * 20 + 1) / 4);
  int kills = 0;
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, 2, 2, 1, 0, -1, -1, 0, 0, 0, &kills, nullptr), 0);
  EXPECT_EQ(kills, 9);  // 90 strength points over 10 per unit
  EXPECT_EQ(SlotFireScore(*q, 0, 0, 1, 0, 0), 2 * 20 * 60);
  // A hex target: packed position, class 3.
  EXPECT_EQ(SlotFireScore(*q, 0, 0, kHexTarget, 3 | (2 << 8), 1), 1 * 20 * 40);
}

TEST_F(HitEvaluationTest, WholeKillPrefersTheCheaperArmament) {
  NRXCWeapon& big = q.AddWeapon(20, 20, kLayerGround, 10, 10);
  Slot(big, 0, 14, 5);
  Slot(big, 1, 13, 5);
  Slot(big, 2, 14, 5);
  q.AddTroop(0, 0, 20, 2, 2);
  q.AddTroop(1, 0, kTargetId, 3, 2, 2);
  int kills = 0;
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, 2, 2, 1, 0, -1, -1, 0, 0, 0, &kills, nullptr), 1);
  EXPECT_EQ(kills, 2);
}

TEST_F(HitEvaluationTest, GuidedHitReducedByCountermeasureAndJamming) {
  NRXCWeapon& g = q.AddWeapon(21, 20, kLayerGround, 1, 10);
  Slot(g, 0, 15, 1);
  q->Master().WeaponById(kTargetId)->packs[0].countermeasure = 50;
  q.AddTroop(0, 0, 21, 1, 1);
  q.AddTroop(1, 0, kTargetId, 4, 1);
  EXPECT_EQ(HitValue(*q, 0, 0, 1, 0, 4, 1, 0), 40);
  EXPECT_EQ(HitValue(*q, 0, 0, 1, 0, -1, -1, 0), 80);  // no position: no guidance
  // A jammer of the target's side at distance 1 with radius 3 offers 30 %.
  q.AddTroop(1, 1, kJammerId, 5, 1);
  q->GetCoverageGrid()->Mark(1, 4, 1, 0, 0, 0);
  EXPECT_EQ(JammingPercent(*q, 1, 0, 4, 1, kLayerGround), 30);
  EXPECT_EQ(HitValue(*q, 0, 0, 1, 0, 4, 1, 0), 28);
  EXPECT_EQ(JammingPercent(*q, 8, 0, 4, 1, kLayerGround), 0);
  EXPECT_EQ(JammingPercent(*q, 1, 0, 4, 1, kLayerSea), 0);
}

TEST_F(HitEvaluationTest, EncirclementTakesEvasionOff) {
  q.AddTroop(1, 0, kTargetId, 4, 4);
  q.AddTroop(0, 0, kShooterId, 3, 4);
  q.AddTroop(0, 1, kShooterId, 5, 4);
  q->RebuildOccupancy(true);
  EXPECT_EQ(EncirclementPercent(*q, 0, 0, 1, 0, 4, 4), 0);
  q->SetRuleOption(kRuleEncirclement, 1);
  // Troop 0/1 alone counts (troop 0/0 is the opponent itself): its best
  // loaded slot (the missile, 90) × 10 tenths / 10, over 5.
  EXPECT_EQ(EncirclementPercent(*q, 0, 0, 1, 0, 4, 4), 18);
  EXPECT_EQ(EvasionValue(*q, 1, 0, 4, 4, 0, 0, kTargetArmourSoft), (100 - 18) * 20 / 100);
  q->Troops().GetTroop(0, 1)->units[5] = 0;  // half strength halves its share
  for (int j = 5; j < 10; ++j) q->Troops().GetTroop(0, 1)->units[j] = 0;
  EXPECT_EQ(EncirclementPercent(*q, 0, 0, 1, 0, 4, 4), 9);
}

TEST_F(HitEvaluationTest, TorpedoNeedsAWayByWater) {
  // Terrain 1: sea (type 29 is sea-only passable, so place sea at index 29).
  while (q->Master().landTypes.size() < 29) q.AddLand(kTerrainBasic, "陸");
  q.AddLand(kTerrainSea, "海");
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(c <= 5 && r <= 2 ? 29 : 0);
  // Sea at columns 0-5 of rows 0-2, and a lone sea hex at (1, 5) across land.
  q->Map().MapCell(1, 5)->terrain = 29;
  NRXCWeapon& sub = *q->Master().WeaponById(kSubId);
  Slot(sub, 0, 16, 1);
  q.AddTroop(0, 0, kSubId, 1, 1);
  q.AddTroop(1, 0, kShipId, 4, 1);
  q.AddTroop(1, 1, kShipId, 1, 5);
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, 1, 1, 1, 0, -1, -1, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(HexDistance({1, 1}, {1, 5}), 4);
  EXPECT_EQ(SelectAttackArmament(*q, 0, 0, 1, 1, 1, 1, -1, -1, 0, 0, 0, nullptr, nullptr), -1);
}

TEST_F(HitEvaluationTest, RangesAndUsableSlots) {
  q.AddTroop(0, 0, kShooterId, 2, 2);
  EXPECT_EQ(GetMaxSlotRange(*q, 0, 0), 9);
  bool adjacent = false;
  EXPECT_EQ(GetMaxAttackRange(*q, 0, 0, kTargetArmourSoft, &adjacent), 4);
  EXPECT_TRUE(adjacent);
  EXPECT_TRUE(CanFireAdjacent(*q, 0, 0, kTargetArmourSoft));
  q->Troops().GetTroop(0, 0)->ammo[0] = 0;
  EXPECT_FALSE(CanFireAdjacent(*q, 0, 0, kTargetArmourSoft));
  EXPECT_EQ(GetMaxBuildingAttackRange(*q, 0, 0, false), 4);
  EXPECT_EQ(GetMaxBuildingAttackRange(*q, 0, 0, true), 0);
  std::vector<int> slots;
  CollectUsableArmamentSlots(*q, &slots, 0, 0, kArmamentOnAttack, 0);
  EXPECT_EQ(slots, std::vector<int>{1});
  EXPECT_EQ(FirstUsableArmamentSlot(*q, 0, 0, 0, kArmamentBeyondAdjacent), -1);
  q->SetRuleOption(kRuleFatigue, 1);
  q->Troops().GetTroop(0, 0)->fatigue = 50;
  EXPECT_EQ(GetMaxSlotRange(*q, 0, 0), 0);
  EXPECT_EQ(FirstUsableArmamentSlot(*q, 0, 0, 0, 0), -1);
}

TEST_F(HitEvaluationTest, ZeroStrengthTargetGivesNoDivisionByZero) {
  q.AddWeapon(22, 20, kLayerGround, 10, 0);
  q.AddTroop(0, 0, kShooterId, 2, 2);
  NRXCTroop& t = q.AddTroop(1, 0, 22, 3, 2, 3);
  for (int j = 0; j < 3; ++j) t.units[j] = 1;
  int kills = -1;
  const int slot = SelectAttackArmament(*q, 0, 0, 2, 2, 1, 0, -1, -1, 0, 0, 0, &kills, nullptr);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(kills, 0);  // damage per hit capped at 0 strength per unit
}

}  // namespace

// Two slots certain to hit, of equal kills and damage: by day the better
// hit value stays first; at night (half the hit value) a later slot whose
// plain value is above the first slot's dimmed value takes its place.
TEST_F(HitEvaluationTest, AtNightTheTieBreakWeighsThePlainValueAgainstTheDimmedBest) {
  Arm(17, 2, 20, 254, kArmamentAdjacent | kArmamentBeyondAdjacent);
  Arm(18, 2, 20, 200, kArmamentAdjacent | kArmamentBeyondAdjacent);
  q.AddWeapon(22, 20, kLayerGround, 10, 10);  // no evasion
  NRXCWeapon& gun = q.AddWeapon(21, 20, kLayerGround, 10, 10);
  gun.nightPercent = 50;
  Slot(gun, 0, 17, 1);
  Slot(gun, 1, 18, 1);
  q.AddTroop(0, 0, 21, 2, 2);
  q.AddTroop(1, 0, 22, 3, 2);
  struct Case {
    bool night;
    int slot;
  };
  int kills = 0;
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    q->mapHeader.SetDayNightPeriod(1);
    q->Progress().turn = c.night ? 2 : 1;
    ASSERT_EQ(q->IsNightTurn(), c.night);
    ASSERT_EQ(ExpectedSlotDamage(*q, 0, 0, 1, 0, 3, 2, 0), ExpectedSlotDamage(*q, 0, 0, 1, 0, 3, 2, 1));
    EXPECT_EQ(SelectAttackArmament(*q, 0, 0, 2, 2, 1, 0, -1, -1, 0, 0, 0, &kills, nullptr), c.slot)
        << (c.night ? "night" : "day");
  }
}

// The attack check chooses among the slots the attack fires: the ordinary
// ones, whatever the distance. A gun-only troop may attack the enemy next
// to it; a troop whose only arm is a cruise missile may not (it launches
// the missile with the fire command instead).
TEST_F(HitEvaluationTest, TheAttackCheckAsksForOrdinarySlotsAtEveryDistance) {
  Arm(19, 2, 20, 80, kArmamentAdjacent | kArmamentBeyondAdjacent | kArmamentOnAttack);
  NRXCWeapon& gun = q.AddWeapon(23, 20, kLayerGround, 10, 10);
  Slot(gun, 0, 19, 1);  // range 2, adjacent and beyond
  NRXCWeapon& launcher = q.AddWeapon(24, 20, kLayerGround, 10, 10);
  Slot(launcher, 0, 12, 1);
  q.AddTroop(0, 0, 23, 2, 2);
  q.AddTroop(0, 1, 24, 2, 2);
  struct Case {
    int troop;
    int col;
    int distance;
    bool attacks;
  };
  const Case cases[] = {{0, 3, 1, true}, {0, 4, 2, true}, {1, 3, 1, false}, {1, 4, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "troop " << c.troop << " at distance " << c.distance);
    q.AddTroop(1, 0, kTargetId, c.col, 2);
    ASSERT_EQ(HexDistance({2, 2}, {c.col, 2}), c.distance);
    EXPECT_EQ(q->CanAttackTarget(0, c.troop, 2, 2, 1, 0, 0, c.distance, nullptr), c.attacks);
  }
}
