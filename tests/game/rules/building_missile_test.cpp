// A building's own missile: launched, and without the missile phase it
// strikes within the same action.
#include <gtest/gtest.h>

#include "game/rules/combat_fixture.h"

using namespace ctest;

namespace {

class BuildingMissileTest : public CombatFixture {
 protected:
  BuildingMissileTest() {
    Arm(20, 8, 30, 90, kArmamentBeyondAdjacent | kArmamentAdjacent, kArmamentCruiseMissile);
    NRXCWeapon& missile = q.AddWeapon(4100, 34, kLayerGround, 1, 30);
    Slot(missile, 0, 20, 1);
    missile.packs[0].fuel = 20;
    const int base = q.LastLand() + 1;
    q.AddLand(20, "ミサイル基地");
    NRXCBuilding& b = q.AddBuilding(base, 1, 2, 2);  // side 0's
    b.weaponRef = 4101;  // weapon id + 1
    b.missiles = 3;
    b.reloadTime = 4;
    Place(1, 0, kGunId, 6, 2);
    game().Progress().phase = 5;
  }
};

}  // namespace

TEST_F(BuildingMissileTest, WithoutTheMissilePhaseTheMissileStrikesAtOnce) {
  game().BeginBuildingAction(0);
  game().LaunchBuildingMissile(6, 2);
  const NRXCBuilding* b = game().GetBuilding(0);
  EXPECT_EQ(b->missiles, 2);
  EXPECT_EQ(b->reload, 4);
  ASSERT_GE(game().GetHistoryCount(), 2u);
  EXPECT_EQ(game().GetHistoryRecord(0)->kind, kHistMissileLaunch);
  EXPECT_EQ(game().GetHistoryRecord(1)->kind, kHistBattle);
  EXPECT_FALSE(game().GetTroop(100, 0)->IsUsed());  // spent in the strike
  EXPECT_EQ(game().ActingSide(), 200);
  EXPECT_EQ(game().ActingTroop(), 0);
}

TEST_F(BuildingMissileTest, WithTheMissilePhaseItWaitsInTheMissileTable) {
  game().SetRuleOption(kRuleMissilePhase, 1);
  game().BeginBuildingAction(0);
  game().LaunchBuildingMissile(6, 2);
  const NRXCTroop* m = game().GetTroop(100, 0);
  ASSERT_TRUE(m->IsUsed());
  EXPECT_EQ(m->flags, kTroopActed | kTroopMissile | kTroopMissileWaiting);
  EXPECT_EQ(m->targetCol, 6);
  EXPECT_EQ(m->col, 2);
  EXPECT_EQ(m->units[0], 30);
  EXPECT_EQ(m->fuel, 20);
  EXPECT_EQ(game().GetHistoryCount(), 1u);
  EXPECT_EQ(game().GetTroop(1, 0)->TotalStrength(), 100);
}
