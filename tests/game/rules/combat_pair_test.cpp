// The combat pair: entries, forecast, strengths and the results it writes.
#include "game/rules/combat_pair.h"

#include <gtest/gtest.h>

#include "game/rules/combat_fixture.h"
#include "game/rules/hit_evaluation.h"

using namespace ctest;

namespace {

// Both sides hold a full gun troop on neighbouring hexes, so the gun's range of 1 is enough for
// either to fire.
class CombatPairTest : public CombatFixture {
 protected:
  CombatPairTest() {
    Place(0, 0, kGunId, 2, 2);
    Place(1, 0, kGunId, 3, 2);
  }
};

}  // namespace

TEST_F(CombatPairTest, EntriesFromTroopsAndFromHexes) {
  NRXCCombatPair& pair = game().CombatPair();
  game().Troops().GetTroop(0, 0)->experience = 321;
  // Set beforehand so the check after SetAttacker proves that choosing a new attacker clears it.
  pair.selfDestruct = 1;
  // The hex passed in is (1, 2) although the troop stands at (2, 2): the entry takes the hex the
  // attack is made from, not the troop's own.
  pair.SetAttacker(0, 0, 1, 2, 1);
  EXPECT_EQ(pair.selfDestruct, 0);
  const auto& a = pair.entry[0];
  EXPECT_EQ(a.weapon, kGunId);
  EXPECT_EQ(a.col, 1);
  EXPECT_EQ(a.mode, 1);
  EXPECT_EQ(a.slot, -1);
  EXPECT_EQ(a.shooters, 10);
  EXPECT_EQ(a.experienceBefore, 321);
  EXPECT_EQ(a.experienceAfter, 321);
  EXPECT_TRUE(pair.IsTroop(0));
  pair.SetDefenderHex(7, 9);
  EXPECT_TRUE(pair.IsEmpty(1));
  EXPECT_FALSE(pair.IsTroop(1));
  // A hex target has no troop index, so the field packs the hex as column plus 256 times row, here
  // 7 + 2304 = 2311.
  EXPECT_EQ(pair.entry[1].index, 7 + 9 * 256);
  EXPECT_EQ(pair.entry[1].col, 7);
  EXPECT_EQ(pair.entry[1].row, 9);
  q.AddTroop(101, 4, kGunId, 6, 6);
  pair.SetDefender(101, 4);
  EXPECT_EQ(pair.entry[1].side, 1);
  EXPECT_TRUE(pair.IsTroop(1));
}

TEST_F(CombatPairTest, AHexTargetIsForecastAgainstClassThreeWithNoDefence) {
  NRXCCombatPair& pair = game().CombatPair();
  pair.SetAttacker(0, 0, 2, 2, 0);
  pair.SetDefenderHex(3, 3);
  // SetAttacker leaves the slot at -1 and Prepare is not called here, so the slot must be chosen
  // before Forecast.
  pair.entry[0].slot = 0;
  pair.Forecast();
  EXPECT_EQ(pair.entry[0].hitRaw, HitValue(game(), 0, 0, NRXCCombatPair::kEmptyTable, pair.entry[1].index, 3, 3, 0));
  EXPECT_EQ(pair.entry[0].damage, 10);
  EXPECT_EQ(pair.entry[0].shots, 1);
  EXPECT_EQ(pair.entry[1].hit, 0);
  EXPECT_EQ(pair.entry[1].evasion, 0);
  EXPECT_EQ(pair.entry[0].details[0], game().Troops().GetTroop(0, 0)->GetSlotHitValue(game(), 0, 3));
}

TEST_F(CombatPairTest, ADefenderThatCannotSeeItsAttackerNeverCounterFires) {
  NRXCCombatPair& pair = game().CombatPair();
  pair.SetAttacker(0, 0, 2, 2, 0);
  pair.SetDefender(1, 0);
  pair.Prepare();
  EXPECT_EQ(pair.entry[0].slot, 0);
  EXPECT_EQ(pair.entry[1].slot, 0);
  game().SetRuleOption(kRuleSearch, 1);  // nobody sees anything now
  // Setting the defender again starts its entry afresh, so the slot found by the first Prepare
  // cannot linger.
  pair.SetDefender(1, 0);
  pair.Prepare();
  EXPECT_EQ(pair.entry[1].slot, -1);
  pair.Forecast();
  EXPECT_EQ(pair.entry[1].hit, 0);
}

TEST_F(CombatPairTest, StrengthsBeforeAndAfterLeaveTheTroopAlone) {
  NRXCCombatPair& pair = game().CombatPair();
  pair.SetAttacker(0, 0, 2, 2, 0);
  pair.SetDefender(1, 0);
  // Four of ten units fall in the entry only; the troop keeps all ten until the entry is applied.
  for (int j = 0; j < 4; ++j) pair.entry[1].after[j] = 0;
  EXPECT_EQ(pair.StrengthBefore(1), 10);
  EXPECT_EQ(pair.StrengthAfter(1), 6);
  EXPECT_EQ(pair.CountUnitsAfter(1), 6);
  EXPECT_EQ(game().Troops().GetTroop(1, 0)->LivingUnits(), 10);
  pair.LimitShootersToSurvivors(1);
  EXPECT_EQ(pair.entry[1].shooters, 6);
}

TEST_F(CombatPairTest, ApplyWritesStrengthsExperienceFatigueAmmunitionAndTheFoughtFlag) {
  game().SetRuleOption(kRuleFatigue, 1);
  struct Case {
    int fatigue, lost, slot;
    int expectedFatigue, expectedAmmo;
  } cases[] = {{0, 4, 0, 10, 4}, {48, 0, 0, 50, 4}, {0, 0, -1, 6, 5}};
  // Placing the troop anew gives each case ten units and 5 rounds. A fight without loss or shot
  // adds 6 fatigue, four losses with a shot add 10, and 48 stops at the ceiling of 50. Ammunition
  // drops to 4 only where a slot was chosen.
  for (const Case& c : cases) {
    NRXCTroop& t = Place(1, 0, kGunId, 3, 2);
    t.fatigue = static_cast<uint16_t>(c.fatigue);
    NRXCCombatPair& pair = game().CombatPair();
    pair.SetAttacker(0, 0, 2, 2, 0);
    pair.SetDefender(1, 0);
    pair.entry[1].slot = static_cast<int16_t>(c.slot);
    for (int j = 0; j < c.lost; ++j) pair.entry[1].after[j] = 0;
    pair.entry[1].experienceAfter = 77;
    pair.ApplyEntry(1);
    EXPECT_EQ(t.fatigue, c.expectedFatigue);
    EXPECT_EQ(t.ammo[0], c.expectedAmmo);
    EXPECT_EQ(t.LivingUnits(), 10 - c.lost);
    EXPECT_EQ(t.experience, 77);
    EXPECT_TRUE(t.flags & kTroopFought);
  }
  // A hex entry writes nothing.
  NRXCCombatPair& pair = game().CombatPair();
  // This is the hex where side 1's troop stands, but the entry names the hex and not the troop.
  pair.SetDefenderHex(3, 2);
  pair.ApplyEntry(1);
}

TEST_F(CombatPairTest, MissileAttackersFireTheirFirstMissileSlot) {
  Arm(20, 5, 30, 90, kArmamentBeyondAdjacent, kArmamentCruiseMissile);
  NRXCWeapon& missile = q.AddWeapon(9, 34, 1, 1, 10);
  // Slots 0 and 1 stay without an armament, so the first missile is found in slot 2, even though
  // it lacks kArmamentOnAttack.
  Slot(missile, 2, 20, 1);
  q.AddTroop(100, 0, 9, 2, 3);
  NRXCCombatPair& pair = game().CombatPair();
  pair.SetAttacker(100, 0, 2, 3, 0);
  pair.SetDefender(1, 0);
  pair.Prepare();
  EXPECT_EQ(pair.entry[0].slot, 2);
  EXPECT_EQ(pair.entry[0].side, 0);
}
