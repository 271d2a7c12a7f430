#include "game/think/think_arms_choice.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"

namespace {

using namespace nrxc;

// A fighter-bomber: pack 0 carries the ground armament, pack 1 the air one,
// pack 2 a ship armament that also scratches ground troops.
class ThinkArmsChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    q.AddArmament(1).hit[kTargetArmourHard] = 50;
    q.AddArmament(2).hit[kTargetAircraft] = 50;
    NRXCArmament& ship = q.AddArmament(3);
    ship.hit[kTargetShip] = 60;
    ship.hit[kTargetArmourHard] = 5;
    NRXCWeapon& w = q.AddWeapon(1, 2, 1);
    for (int s = 0; s < 3; ++s) w.slots[s].armamentId = static_cast<uint16_t>(s + 1);
    w.packs[0].ammo[0] = 4;
    w.packs[1].ammo[1] = 4;
    w.packs[2].ammo[2] = 4;
    q.AddWeapon(2, 19, kLayerGround);
    q.AddWeapon(3, 1, 1);
    q.AddWeapon(4, 40, kLayerSea);
    q.PlaySide(0);
    q.PlaySide(1);
    q->GetSide(0)->thinkOpponent = 1;
    q.AddTroop(0, 0, 1, 2, 2);
    q->randomPool.on = 1;
    for (int i = 0; i < NRXCRandomPool::kByteCount; ++i) q->randomPool.bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  }
  qtest::QueryGame q{8, 8};
};

TEST_F(ThinkArmsChoiceTest, APackThatAlreadyFightsWhatTheTargetFieldsIsKept) {
  q.AddTroop(1, 0, 2, 6, 6);  // a tank: pack 0 is right
  NRXCThinkArmsChoice c(*q, 0, 0, -1);
  EXPECT_EQ(c.targetLayers[kLayerGround], 1);
  EXPECT_EQ(c.Choose(), -1);
  EXPECT_TRUE(c.CurrentPackSuits());
}

TEST_F(ThinkArmsChoiceTest, TheStrongestPackAgainstAFieldedLayerIsChosen) {
  q.AddTroop(1, 0, 3, 6, 6);  // a fighter only
  NRXCThinkArmsChoice c(*q, 0, 0, -1);
  EXPECT_FALSE(c.CurrentPackSuits());
  EXPECT_EQ(c.Choose(), 1);
}

TEST_F(ThinkArmsChoiceTest, WithoutAStrongestMatchAPackThatCanHitSomethingIsChosen) {
  // Ground troops are every pack's weak point but pack 0's... make pack 0
  // strongest against ships instead, so no pack is strongest against ground.
  q->Master().armaments[0].hit[kTargetArmourHard] = 1;
  q->Master().armaments[0].hit[kTargetShip] = 90;
  q.AddTroop(1, 0, 2, 6, 6);
  NRXCThinkArmsChoice c(*q, 0, 0, -1);
  const int p = c.Choose();
  EXPECT_TRUE(p == 0 || p == 2) << p;
}

TEST_F(ThinkArmsChoiceTest, NothingChangesWithoutARepairingBuildingOrWithOnePack) {
  q.AddTroop(1, 0, 3, 6, 6);
  EXPECT_EQ(NRXCThinkArmsChoice(*q, 0, 0, 0).Choose(), -1);
  EXPECT_EQ(NRXCThinkArmsChoice(*q, 0, 0, -2).Choose(), -1);
  q.AddBuilding(0, 1, 2, 2);  // plain ground repairs nothing
  EXPECT_EQ(NRXCThinkArmsChoice(*q, 0, 0, 1).Choose(), -1);
  q->Master().landTypes[0].repairClasses = 0xFF;
  EXPECT_EQ(NRXCThinkArmsChoice(*q, 0, 0, 1).Choose(), 1);
  q->Master().WeaponById(1)->packs[1] = {};
  q->Master().WeaponById(1)->packs[2] = {};
  EXPECT_EQ(NRXCThinkArmsChoice(*q, 0, 0, -1).Choose(), -1);
}

}  // namespace
