/*
 * Checks how a troop picks an enemy to attack and the hex to fire from, on a 12 by 4 map with
 * three sides in play. The fixture places one armed tank of side 0, and the tests add the enemy
 * troops. Action() then computes two movement ranges and hands out an action that borrows them, so
 * the troops have to be in place before it is called.
 */
#include "game/think/attack_choice.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/rules/attack_estimates.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"
#include "game/think/think_attack.h"
#include "game/think/think_proc_action.h"

using namespace nrxc;

namespace {

constexpr int kGun = 1;      // armament
constexpr int kTank = 1;     // weapon
constexpr int kTruck = 2;    // unarmed target
constexpr int kCapturer = 3; // unarmed, capture-capable

class AttackChoiceTest : public ::testing::Test {
 protected:
  // The numbers set what the tests can expect: 3 move points and a gun range of 2 let the tank
  // strike up to 5 hexes away, provided it may fire after a move.
  AttackChoiceTest() : q(12, 4) {
    NRXCArmament& gun = q.AddArmament(kGun);
    gun.hit[kTargetArmourHard] = 80;
    gun.hit[kTargetArmourSoft] = 80;
    gun.range = 2;
    gun.attributes = kArmamentAdjacent | kArmamentBeyondAdjacent | kArmamentOnAttack | kArmamentOnDefence;
    NRXCWeapon& tank = q.AddWeapon(kTank, 19);
    tank.slots[0].armamentId = kGun;
    tank.slots[0].shots = 2;
    tank.packs[0].ammo[0] = 10;
    tank.packs[0].movePoints = 3;
    tank.packs[0].fuel = 40;
    NRXCWeapon& truck = q.AddWeapon(kTruck, 36);
    truck.packs[0].movePoints = 3;
    NRXCWeapon& cap = q.AddWeapon(kCapturer, 37);
    cap.attributes |= kWeaponCaptures;
    cap.packs[0].movePoints = 2;
    for (int s = 0; s < 3; ++s) q.PlaySide(s);
    NRXCTroop& t = q.AddTroop(0, 0, kTank, 1, 1);
    t.fuel = 40;
  }
  // Ranges as the think procedure gives them.
  std::unique_ptr<NRXCThinkProcAction> Action() {
    q->RebuildOccupancy(true);
    // The action keeps plain pointers to these ranges, which the fixture owns. A second call
    // replaces both, so an action from an earlier call must not be used afterwards.
    known = std::make_unique<NRXCMoveRange>(*q, 0, 0);
    known->movePoints = 3;
    known->useMarks = 1;
    known->Compute();
    known->MarkDestinations(false);
    open = std::make_unique<NRXCMoveRange>(*q, 0, 0);
    open->movePoints = 3;
    open->useMarks = 1;
    open->Compute();
    open->MarkDestinations(false);
    auto a = std::make_unique<NRXCThinkProcAction>(*q, 0, 0, 2);
    a->knownRange = known.get();
    a->openRange = open.get();
    return a;
  }
  qtest::QueryGame q;
  std::unique_ptr<NRXCMoveRange> known, open;
};

TEST_F(AttackChoiceTest, ACaptureCapableTargetNearAHostileBuildingIsWorthMore) {
  q.AddTroop(1, 0, kCapturer, 3, 1).fuel = 40;
  q.AddTroop(1, 1, kTruck, 3, 2).fuel = 40;
  EXPECT_EQ(EvaluateTargetValue(*q, 0, 0, 1, 1), 0);
  EXPECT_EQ(EvaluateTargetValue(*q, 0, 0, 1, 0), 0);
  // The owner argument is the side number plus one, with 0 for unowned.
  q.AddBuilding(0, 1, 5, 1);  // side 0's building two hexes off
  EXPECT_EQ(EvaluateTargetValue(*q, 0, 0, 1, 0), 50);
  q.AddBuilding(0, 0, 3, 1);  // a neutral building under it
  EXPECT_EQ(EvaluateTargetValue(*q, 0, 0, 1, 0), 100);
}

// (3, 1) is two hexes from the tank at (1, 1), just within the gun's range, so the chosen hex is
// the one it already stands on.
TEST_F(AttackChoiceTest, ATargetInRangeIsAttackedFromThePresentHex) {
  q.AddTroop(1, 0, kTruck, 3, 1);
  auto a = Action();
  NRXCAttackChoice c;
  ASSERT_TRUE(ChooseAttack(*q, *a, &c));
  EXPECT_EQ(c.targetTable, 1);
  EXPECT_EQ(c.targetIndex, 0);
  EXPECT_EQ(c.col, 1);
  EXPECT_EQ(c.row, 1);
  EXPECT_EQ(c.slot, 0);
}

TEST_F(AttackChoiceTest, TheLowerNumberedSideWinsAndAlliesAreNoTargets) {
  q.AddTroop(2, 0, kTruck, 2, 1);  // side 2, the nearest
  q.AddTroop(1, 0, kTruck, 3, 2);  // side 1
  auto a = Action();
  NRXCAttackChoice c;
  ASSERT_TRUE(ChooseAttack(*q, *a, &c));
  EXPECT_EQ(c.targetTable, 1);
  // The masks hold one bit per side: 0x03 on both makes sides 0 and 1 allies, which leaves side 2
  // as the remaining target.
  q->GetSide(0)->allianceMask = 0x03;
  q->GetSide(1)->allianceMask = 0x03;
  ASSERT_TRUE(ChooseAttack(*q, *a, &c));
  EXPECT_EQ(c.targetTable, 2);
  q->GetSide(2)->inPlay = 2;
  EXPECT_FALSE(ChooseAttack(*q, *a, &c));
}

TEST_F(AttackChoiceTest, AFarTargetIsAttackedFromAHexReachedFirst) {
  q.AddTroop(1, 0, kTruck, 7, 1);  // 6 away: 3 points of move and range 2 ... not enough for r = 0
  auto a = Action();
  NRXCAttackChoice c;
  EXPECT_FALSE(ChooseAttack(*q, *a, &c));  // no armament fires after a move
  q->Master().armaments[0].attributes |= kArmamentSpecial;
  q->Troops().GetTroop(1, 0)->col = 6;  // 5 away: 3 + 2 reaches it
  // The column was changed directly, so occupancy and ranges are built again before the next
  // choice.
  a = Action();
  ASSERT_TRUE(ChooseAttack(*q, *a, &c));
  EXPECT_EQ(c.targetTable, 1);
  EXPECT_EQ(HexDistance({c.col, c.row}, {6, 1}), 2);
  EXPECT_TRUE(known->IsDestination(c.col, c.row));
}

TEST_F(AttackChoiceTest, TheAttackActionGivesTheOrder) {
  q.AddTroop(1, 0, kTruck, 3, 1);
  // Called for the ranges it leaves in known and open, which the attack borrows below.
  auto base = Action();
  NRXCThinkAttack attack(*q, 0, 0, 2);
  attack.knownRange = known.get();
  attack.openRange = open.get();
  ASSERT_TRUE(attack.FindTarget());
  EXPECT_EQ(attack.choice.targetTable, 1);
  EXPECT_TRUE(IsTargetUnsupported(*q, 0, 1, 0));
  q.AddTroop(0, 1, kTruck, 4, 1);
  q->RebuildOccupancy(true);
  // A second troop of side 0 beside the target at (3, 1) turns the answer.
  EXPECT_FALSE(IsTargetUnsupported(*q, 0, 1, 0));
}

}  // namespace
