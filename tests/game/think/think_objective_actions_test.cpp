/*
 * Checks how the computer player's objective actions choose, keep and drop their orders on a 16 by
 * 8 map at turn 5. A typical test places troops and buildings, calls Settle to refresh occupancy
 * and the area map, and only then sets sight densities or strengths by hand, because Settle
 * updates the area map again. Make wires an action to fresh movement ranges, and its steps are
 * called directly instead of through Run. Building owners are stored as side number plus one, with
 * 0 for unowned, and orders name a building by its index plus one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/think_plain_game_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_advance.h"
#include "game/think/think_attack_area.h"
#include "game/think/think_building_objective.h"
#include "game/think/think_defend_own_building.h"
#include "game/think/think_strategic_target.h"

using namespace nrxc;

namespace {

constexpr int kScout = 1;
constexpr int kTank = 2;
constexpr int kEnemyPlane = 3;

class ObjectiveActionsTest : public thinktest::ActionFixture {
 protected:
  ObjectiveActionsTest() {
    NRXCWeapon& scout = Weapon(kScout, 7, 1, 6, 60);  // early-warning aircraft
    scout.sight[1] = 5;
    Weapon(kTank, 19, kLayerGround, 3, 40);
    Weapon(kEnemyPlane, 1, 1, 6, 60);
    NRXCLandType& town = q.AddLand(kTerrainMiddleCity, "町");
    town.repairClasses = 1 << 3;
    town.fuelClasses = 1 << 3;
    townLand = q.LastLand();
  }
  // Every block's own strength of the tank's group to `own`.
  void OwnGroupStrength(int own) {
    int bw, bh;
    NRXCThinkAreaMap::BlockGridSize(*q, &bw, &bh);
    // Strengths are kept per weapon group, so the values must go under the group of the tank that
    // will act.
    const int g = WeaponTypeGroup(*q->Master().WeaponById(kTank));
    for (int bc = 0; bc < bw; ++bc)
      for (int br = 0; br < bh; ++br) {
        area.SetGroupStrength(kRelationOwn, bc, br, g, own);
        area.SetLayerStrength(kRelationHostile, bc, br, g, 0);
      }
  }
  int townLand = 0;
};

// The order's second argument is the turn stamp of the arrival. At turn 5, stamp 3 is two turns
// old and the order holds, while stamp 2 is three turns old and it lapses. An enemy in sight
// rewrites stamp 2 to 5, which restarts the count. On the way the stamp stays 0 and no time limit
// applies.
TEST_F(ObjectiveActionsTest, ScoutWatchingABuildingKeepsItWhileItSeesEnemiesOrForThreeTurns) {
  struct Case {
    const char* what;
    bool onHex;
    int stamp;
    // Column of a second scout in row 3. The building is at column 8, so column 12 is four hexes
    // away and ends the watch, while column 14 is six away and does not.
    int sameTypeCol;  // -1 none
    bool enemy;
    int owner;
    bool keeps;
    int stampAfter;
  } cases[] = {
      {"on the way", false, 0, -1, false, 0, true, 0},
      {"arrives: stamped", true, 0, -1, false, 0, true, 5},
      {"two turns after the stamp", true, 3, -1, false, 0, true, 3},
      {"three turns after the stamp", true, 2, -1, false, 0, false, 2},
      {"an enemy in sight renews it", true, 2, -1, true, 0, true, 5},
      {"another scout within four", true, 4, 12, false, 0, false, 4},
      {"another scout farther away", true, 4, 14, false, 0, true, 4},
      {"the building was taken", false, 0, -1, false, 2, false, 0},
  };
  for (const Case& c : cases) {
    // Troops and buildings outlive a case, so leftovers would change the next result. Clearing the
    // buildings also makes the new one number 1 again, as the order expects.
    for (int i = 0; i < 3; ++i) q->Troops().GetTroop(0, i)->Clear();
    q->Troops().GetTroop(1, 0)->Clear();
    q->Buildings().clear();
    Building(townLand, c.owner, 8, 3);
    NRXCTroop& t = Troop(0, 0, kScout, c.onHex ? 8 : 2, 3);
    NRXCThinkOrder::Write(t, kOrderBuildingObjective, 8, 3, 1, c.stamp, 0);
    if (c.sameTypeCol >= 0) Troop(0, 1, kScout, c.sameTypeCol, 3);
    if (c.enemy) Troop(1, 0, kEnemyPlane, 10, 4);
    Settle();
    auto a = Make<NRXCThinkStrategicTarget>(0, 0);
    EXPECT_EQ(a->ContinueOrder(), c.keeps) << c.what;
    EXPECT_EQ(Order(0, 0).orderArg2, c.stampAfter) << c.what;
  }
}

// The order targets column 12 in block (1, 0), the block whose density is set. At 7 the order
// holds and at 8 it ends. Reaching the hex ends it too, even at density 0.
TEST_F(ObjectiveActionsTest, ScoutAreaOrderHoldsWhileTheBlockIsPoorlySeen) {
  struct Case {
    int density;
    bool onHex;
    bool keeps;
  } cases[] = {{7, false, true}, {8, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    NRXCTroop& t = Troop(0, 0, kScout, c.onHex ? 12 : 2, 3);
    NRXCThinkOrder::Write(t, kOrderAreaObjective, 12, 3, 1, 0, 0);
    Settle();
    area.SetSightDensity(1, 0, 1, c.density);
    EXPECT_EQ(Make<NRXCThinkStrategicTarget>(0, 0)->ContinueOrder(), c.keeps) << c.density;
  }
}

TEST_F(ObjectiveActionsTest, ScoutTakesAnUnwatchedBuildingOfAPoorlySeenBlock) {
  Building(townLand, 0, 12, 3);
  Troop(0, 0, kScout, 2, 3);
  Settle();
  area.SetSightDensity(0, 0, 1, 15);
  area.SetSightDensity(1, 0, 1, 2);
  ASSERT_TRUE(Make<NRXCThinkStrategicTarget>(0, 0)->FindTarget());
  NRXCThinkOrder o = Order(0, 0);
  EXPECT_EQ(o.orderCode, kOrderBuildingObjective);
  EXPECT_EQ(o.orderArg1, 1);
  EXPECT_LE(HexDistance({12, 3}, {o.orderCol, o.orderRow}), 8);
  // Another scout already watches it: this one takes a hex of the block.
  NRXCThinkOrder::Write(Troop(0, 1, kScout, 1, 7), kOrderBuildingObjective, 12, 3, 1, 0, 0);
  Settle();
  area.SetSightDensity(0, 0, 1, 15);
  area.SetSightDensity(1, 0, 1, 2);
  ASSERT_TRUE(Make<NRXCThinkStrategicTarget>(0, 0)->FindTarget());
  o = Order(0, 0);
  EXPECT_EQ(o.orderCode, kOrderAreaObjective);
  EXPECT_EQ(o.orderArg1, 1);
  EXPECT_EQ(o.orderArg2, 0);
  EXPECT_GE(o.orderCol, 8);
}

// The cases fit one rule: the order holds while there is hostile strength and own plus allied
// strength is at most twice as large. Against 5, a strength of 10 keeps the order and 11 ends it.
TEST_F(ObjectiveActionsTest, AttackAreaHoldsWhileTheEnemyIsHeavy) {
  struct Case {
    int enemy, ownAllied;
    bool keeps;
  } cases[] = {{0, 0, false}, {5, 10, true}, {5, 11, false}, {6, 0, true}};
  for (const Case& c : cases) {
    NRXCTroop& t = Troop(0, 0, kTank, 2, 3);
    NRXCThinkOrder::Write(t, kOrderAttackArea, 12, 3, NRXCThinkOrder::PackHex(1, 0), 0, 0);
    Settle();
    const int g = WeaponTypeGroup(*q->Master().WeaponById(kTank));
    area.SetLayerStrength(kRelationHostile, 1, 0, g, c.enemy);
    area.SetGroupStrength(kRelationOwnAllied, 1, 0, g, c.ownAllied);
    EXPECT_EQ(Make<NRXCThinkAttackArea>(0, 0)->ContinueOrder(), c.keeps) << c.enemy << "/" << c.ownAllied;
  }
}

// A building takes one defender at level 0, three at level 1 and two at level 2. At level 1, two
// assigned troops leave room on the near building, number 1; with three it is full and the order
// goes to number 2.
TEST_F(ObjectiveActionsTest, DefendersPerBuildingByLevel) {
  struct Case {
    int level;
    int defenders;   // already on the near building
    bool takesNear;
  } cases[] = {{0, 0, true}, {0, 1, false}, {1, 2, true}, {1, 3, false}, {2, 1, true}, {2, 2, false}};
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) q->Troops().GetTroop(0, i)->Clear();
    q->Buildings().clear();
    Building(townLand, 1, 3, 3);   // near
    Building(townLand, 1, 11, 3);  // far
    // These troops stand in column 0 and are tied to the building only by their orders, so the
    // count comes from orders and not from positions.
    for (int k = 0; k < c.defenders; ++k)
      NRXCThinkOrder::Write(Troop(0, 1 + k, kTank, 0, k), kOrderDefendOwnBuilding, -1, -1, 1, 0, 0);
    Troop(0, 0, kTank, 2, 3);
    Settle();
    OwnGroupStrength(0);
    auto a = Make<NRXCThinkDefendOwnBuilding>(0, 0, c.level);
    ASSERT_TRUE(a->FindTarget()) << c.level << "/" << c.defenders;
    const NRXCThinkOrder o = Order(0, 0);
    EXPECT_EQ(o.orderCode, kOrderDefendOwnBuilding);
    EXPECT_EQ(o.orderCol, -1);
    EXPECT_EQ(o.orderArg1, c.takesNear ? 1 : 2) << c.level << "/" << c.defenders;
  }
  // A building whose block the group holds strongly needs no defender.
  for (int i = 0; i < 5; ++i) q->Troops().GetTroop(0, i)->Clear();
  // Both buildings of the last case are still there, so FindTarget fails because of the strength
  // of 30 and not for lack of a building.
  Troop(0, 0, kTank, 2, 3);
  Settle();
  OwnGroupStrength(30);
  EXPECT_FALSE(Make<NRXCThinkDefendOwnBuilding>(0, 0)->FindTarget());
}

TEST_F(ObjectiveActionsTest, DefenderGuardHexNeedsAnOpponentSide) {
  Building(townLand, 1, 8, 3);
  q->GetSide(1)->capitalCol = 15;
  q->GetSide(1)->capitalRow = 3;
  NRXCTroop& t = Troop(0, 0, kTank, 2, 3);
  NRXCThinkOrder::Write(t, kOrderDefendOwnBuilding, -1, -1, 1, 0, 0);
  // Side 1 an ally: nobody to guard against, so no guard hex and no move.
  q->GetSide(0)->allianceMask = 0x02;
  q->GetSide(1)->allianceMask = 0x01;
  Settle();
  auto a = Make<NRXCThinkDefendOwnBuilding>(0, 0);
  ASSERT_TRUE(a->ContinueOrder());
  a->Execute();
  EXPECT_EQ(t.col, 2);
  EXPECT_EQ(Order(0, 0).orderCol, -1);
  // Hostile again: a guard hex within three of the building.
  q->GetSide(0)->allianceMask = 0;
  q->GetSide(1)->allianceMask = 0;
  Settle();
  // Make replaces the ranges owned by the fixture, which leaves the earlier action with pointers
  // to destroyed ranges. That action must not run again, so a new one takes its place.
  a = Make<NRXCThinkDefendOwnBuilding>(0, 0);
  a->Execute();
  const NRXCThinkOrder o = Order(0, 0);
  ASSERT_GE(o.orderCol, 0);
  EXPECT_LE(HexDistance({8, 3}, {o.orderCol, o.orderRow}), 3);
  EXPECT_GT(t.col, 2);
  // Standing on its guard hex, it forgets it and chooses again.
  t.col = static_cast<uint8_t>(o.orderCol);
  t.row = static_cast<uint8_t>(o.orderRow);
  t.flags &= ~kTroopActed;
  Settle();
  a = Make<NRXCThinkDefendOwnBuilding>(0, 0);
  a->Execute();
  EXPECT_LE(HexDistance({8, 3}, {Order(0, 0).orderCol, Order(0, 0).orderRow}), 3);
}

TEST_F(ObjectiveActionsTest, BuildingObjectiveAlternatesAndLapses) {
  Building(townLand, 0, 5, 2);
  Building(townLand, 0, 7, 5);
  NRXCTroop& t = Troop(0, 0, kTank, 6, 3);
  Settle();
  OwnGroupStrength(0);
  auto a = Make<NRXCThinkBuildingObjective>(0, 0);
  ASSERT_TRUE(a->FindTarget());
  // The buildings are numbers 1 and 2, so 3 - first is the other one: after a first choice of 1
  // the rounds give 2, 1, 2, 1. Each round uses a new action, so the last choice is not remembered
  // in the action itself.
  const int first = Order(0, 0).orderArg1;
  EXPECT_EQ(Order(0, 0).orderArg2, 5);
  for (int round = 0; round < 4; ++round) {
    a = Make<NRXCThinkBuildingObjective>(0, 0);
    ASSERT_TRUE(a->FindTarget());
    EXPECT_EQ(Order(0, 0).orderArg1, round % 2 == 0 ? 3 - first : first) << round;
  }
  // Kept for four turns at level 0, six at level 1.
  struct Case {
    int level, turnsAfter;
    bool keeps;
  } cases[] = {{0, 3, true}, {0, 4, false}, {1, 5, true}, {1, 6, false}};
  // The stamp stays at turn 1 and the game turn moves. At level 0 the order holds on turn 4 and
  // ends on turn 5; at level 1 it holds on turn 6 and ends on turn 7.
  for (const Case& c : cases) {
    NRXCThinkOrder::Write(t, kOrderHoldBuilding, 0, 0, 1, 1, 0);
    q->Progress().turn = static_cast<uint16_t>(1 + c.turnsAfter);
    EXPECT_EQ(Make<NRXCThinkBuildingObjective>(0, 0, c.level)->ContinueOrder(), c.keeps) << c.level << "+" << c.turnsAfter;
  }
  q->Progress().turn = 5;
  // Taken by the own side: the order ends.
  NRXCThinkOrder::Write(t, kOrderHoldBuilding, 0, 0, 1, 5, 0);
  EXPECT_TRUE(Make<NRXCThinkBuildingObjective>(0, 0)->ContinueOrder());
  q->GetBuilding(0)->owner = 1;
  EXPECT_FALSE(Make<NRXCThinkBuildingObjective>(0, 0)->ContinueOrder());
}

TEST_F(ObjectiveActionsTest, AdvanceTakesAHostileBuildingElseHeadsForTheCapital) {
  q->GetSide(1)->capitalCol = 15;
  q->GetSide(1)->capitalRow = 4;
  NRXCTroop& t = Troop(0, 0, kTank, 2, 4);
  Building(townLand, 2, 4, 4);
  Settle();
  auto a = Make<NRXCThinkAdvance>(0, 0);
  ASSERT_TRUE(a->FindTarget());
  EXPECT_EQ(a->targetCol, 4);
  EXPECT_EQ(a->targetRow, 4);
  EXPECT_EQ(a->mode, 1);
  // Advance does not carry a target over: even right after one was found there is nothing to
  // continue, so it is chosen anew.
  EXPECT_FALSE(a->ContinueOrder());
  // No hostile building: a step toward side 1's capital.
  q->Buildings().clear();
  // Building() also set this hex to town terrain, so clearing the list alone would not restore the
  // plain.
  q->Map().MapCell(4, 4)->terrain = 0;
  Settle();
  a = Make<NRXCThinkAdvance>(0, 0);
  ASSERT_TRUE(a->FindTarget());
  EXPECT_LT(HexDistance({a->targetCol, a->targetRow}, {15, 4}), HexDistance({2, 4}, {15, 4}));
  a->Execute();
  EXPECT_GT(t.col, 2);
}

// A dynamic_cast gives null for an object of another class, so each check ties an action code to
// its class.
TEST_F(ObjectiveActionsTest, TheFactoryMakesTheObjectiveClasses) {
  EXPECT_NE(dynamic_cast<NRXCThinkStrategicTarget*>(std::unique_ptr<NRXCThinkProcAction>(CreateFamilyAction(*q, 1, 0, 0, 1)).get()), nullptr);
  std::unique_ptr<NRXCThinkProcAction> a7(CreateFamilyAction(*q, 7, 0, 0, 1));
  std::unique_ptr<NRXCThinkProcAction> a10(CreateFamilyAction(*q, 10, 0, 0, 1));
  std::unique_ptr<NRXCThinkProcAction> a13(CreateFamilyAction(*q, 13, 0, 0, 1));
  std::unique_ptr<NRXCThinkProcAction> a14(CreateFamilyAction(*q, 14, 0, 0, 1));
  EXPECT_NE(dynamic_cast<NRXCThinkAttackArea*>(a7.get()), nullptr);
  EXPECT_NE(dynamic_cast<NRXCThinkDefendOwnBuilding*>(a10.get()), nullptr);
  EXPECT_NE(dynamic_cast<NRXCThinkBuildingObjective*>(a13.get()), nullptr);
  EXPECT_NE(dynamic_cast<NRXCThinkAdvance*>(a14.get()), nullptr);
}

}  // namespace
