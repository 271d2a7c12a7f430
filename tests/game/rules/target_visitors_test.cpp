/*
 * Checks what a troop can reach from a hex: enemy troops, interceptors, ground points and roads to
 * destroy. The fixture fills the master data of a 10 by 10 map with weapons that differ in range
 * and in whether they fire at the next hex. Each test places its troops and then calls
 * RebuildOccupancy before it runs a visitor or CanAttack, so that the searches see the placements.
 */
#include "game/rules/target_visitors.h"

#include <gtest/gtest.h>

#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kGunId = 1;    // range 2, adjacent and beyond
constexpr int kTankId = 2;   // unarmed target
constexpr int kSamId = 3;    // intercepts layer 1 up to 3, not adjacent
constexpr int kPlaneId = 4;  // layer 1

class TargetVisitorsTest : public ::testing::Test {
 protected:
  TargetVisitorsTest() : q(10, 10) {
    NRXCArmament& gun = q.AddArmament(10);
    gun.range = 2;
    gun.hit[kTargetArmourSoft] = 50;
    // No attribute here allows fire after a move, so this slot drops out once CanAttack is asked
    // with 1 as its last argument.
    gun.attributes = kArmamentAdjacent | kArmamentBeyondAdjacent | kArmamentOnAttack;
    NRXCWeapon& armed = q.AddWeapon(kGunId);
    armed.slots[0].armamentId = 10;
    armed.slots[0].shots = 1;
    // Ammunition is indexed by slot: ammo[0] feeds slots[0].
    armed.packs[0].ammo[0] = 5;
    q.AddWeapon(kTankId);
    NRXCArmament& sam = q.AddArmament(11);
    sam.range = 3;
    sam.hit[1] = 70;
    // Without the adjacent attribute the armament has a dead zone: it reaches distances 2 and 3,
    // but not 1.
    sam.attributes = kArmamentBeyondAdjacent;
    NRXCWeapon& launcher = q.AddWeapon(kSamId);
    launcher.slots[0].armamentId = 11;
    launcher.packs[0].ammo[0] = 5;
    launcher.interception[1] = 3;
    q.AddWeapon(kPlaneId, 1, 1);
    q.PlaySide(0);
    q.PlaySide(1);
  }
  qtest::QueryGame q;
};

TEST_F(TargetVisitorsTest, AttackTargetsInRangeAndSeen) {
  q.AddTroop(0, 0, kGunId, 2, 2);
  q.AddTroop(1, 0, kTankId, 4, 2);  // 2 away from the troop's hex
  q.AddTroop(1, 1, kTankId, 7, 2);
  q->RebuildOccupancy(true);
  // Around (2, 2) the tank at (4, 2) is just inside range 2, while the one at (7, 2) is 5 away and
  // must not be listed.
  NRXCAttackTargetVisitor v(*q, 0, 0, 2, 2, 0);
  v.RunFromCentre();
  ASSERT_EQ(v.targets.size(), 1u);
  EXPECT_EQ(v.targets[0], MakeTroopRef(1, 0));
  EXPECT_TRUE(q->CanAttack(0, 0, 2, 2, 0));
  // After a move only slots that fire after moving count.
  EXPECT_FALSE(q->CanAttack(0, 0, 2, 2, 1));
  // From a destination next to the far troop.
  EXPECT_TRUE(q->CanAttack(0, 0, 6, 2, 0));
  // Unseen under rule option 3.
  q->SetRuleOption(kRuleSearch, 1);
  // The grids have to be reset after the rule changes, so that side 0 sees nothing. The tank is
  // still 2 away, so sight alone refuses the attack.
  q->ResetSideGrids();
  EXPECT_FALSE(q->CanAttack(0, 0, 2, 2, 0));
}

TEST_F(TargetVisitorsTest, InterceptorsByDistance) {
  q.AddTroop(0, 0, kPlaneId, 5, 5);
  q.AddTroop(1, 0, kSamId, 8, 5);  // 3 away
  q.AddTroop(1, 1, kSamId, 6, 5);  // adjacent: this launcher cannot fire there
  q.AddTroop(1, 2, kSamId, 5, 3);  // 2 away
  q->RebuildOccupancy(true);
  NRXCInterceptorVisitor v(*q, 0, 0);
  v.Run(5, 5, 5);
  // All three launchers lie within the search radius of 5, but the adjacent one drops out. The
  // others come nearest first, troop 2 before troop 0, although they were added the other way
  // round.
  ASSERT_EQ(v.Count(), 2);
  EXPECT_EQ(v.Results()[0].value, 2);
  EXPECT_EQ(v.Results()[0].value2, static_cast<int32_t>(MakeTroopRef(1, 2)));
  EXPECT_EQ(v.Results()[1].value, 3);
}

TEST_F(TargetVisitorsTest, PointTargetsFromTwoHexesOut) {
  q->SetRuleOption(kRuleIndirectHexTarget, 1);
  // The fixture's gun hits only soft armour; the value against hard armour is what lets it fire at
  // a ground point.
  q->Master().ArmamentById(10)->hit[kTargetArmourHard] = 40;
  // Terrain 0 takes no point target: the map is of terrain 1.
  q.AddLand(kTerrainBasic, "野");
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) q->Map().MapCell(c, r)->terrain = 1;
  q.AddTroop(0, 0, kGunId, 2, 2);
  q->RebuildOccupancy(true);
  // No troop in range, but a ground point at distance 2.
  EXPECT_TRUE(q->CanAttack(0, 0, 2, 2, 0));
  q->SetRuleOption(kRuleIndirectHexTarget, 0);
  EXPECT_FALSE(q->CanAttack(0, 0, 2, 2, 0));
  // Earlier marks must go first, because the checks below compare the whole flag value of a hex.
  q->ResetMapCellBits();
  NRXCGroundTargetVisitor mark(*q, 0, 0, true);
  // Distances 0 and 1 are cut out, so only the ring at 2 is marked: (4, 2) gets the flag and (3,
  // 2) stays 0.
  mark.minRadius = 2;
  mark.Run(2, 2, 2);
  EXPECT_EQ(q->HexFlags(4, 2), kHexShowTarget);
  EXPECT_EQ(q->HexFlags(3, 2), 0);
}

TEST_F(TargetVisitorsTest, DestroyRangeFollowsTheChosenSlot) {
  NRXCArmament& howitzer = q.AddArmament(12);
  howitzer.range = 5;
  howitzer.hit[kTargetArmourHard] = 40;
  howitzer.attributes = kArmamentBeyondAdjacent | kArmamentOnAttack;
  NRXCWeapon& w = *q->Master().WeaponById(kGunId);
  w.slots[1].armamentId = 12;
  w.slots[1].shots = 1;
  w.packs[0].ammo[1] = 5;
  q.AddTroop(0, 0, kGunId, 2, 2);
  q->RebuildOccupancy(true);
  q->Map().MapCell(6, 2)->roadMask = 1;  // 4 away
  q->Map().MapCell(3, 2)->roadMask = 1;  // next to the troop
  q->Map().MapCell(2, 2)->roadMask = 1;  // its own hex
  struct Case {
    int slot;
    std::vector<NRXCHexPoint> found;
  };
  // Slot 0 reaches 2 hexes and finds the road 1 away. Slot 1 reaches 5 but not the next hex, so it
  // finds only the road 4 away. Neither reports the road under the troop itself.
  for (const Case& c : {Case{0, {{3, 2}}}, Case{1, {{6, 2}}}}) {
    NRXCDestroyRangeVisitor v(*q, 0, 0, c.slot, 2, 2, 0);
    v.RunForSlot();
    std::vector<NRXCHexPoint> found;
    for (const NRXCHexVisitResult& r : v.Results()) found.push_back({r.col, r.row});
    EXPECT_EQ(found, c.found) << "slot " << c.slot;
  }
}

}  // namespace
