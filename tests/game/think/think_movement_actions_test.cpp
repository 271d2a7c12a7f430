/*
 * Runs the think actions that move troops on a small map and checks when each takes up, keeps or
 * drops its order. A test places its troops and buildings, calls Settle, and only then makes the
 * action for a side and troop slot. FindTarget writes a new order into the troop, ContinueOrder
 * tells whether the present one still holds, and Execute makes the move, so results are read from
 * the order or from the troop's position. The last test checks that the factory gives the right
 * class for a code.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/land_type.h"
#include "game/think/think_plain_game_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_approach_enemy_building.h"
#include "game/think/think_auto_move.h"
#include "game/think/think_civilian_evacuate.h"
#include "game/think/think_civilian_wander.h"
#include "game/think/think_go_to_friendly_building.h"
#include "game/think/think_go_to_ordered_hex.h"
#include "game/think/think_leave_building.h"
#include "game/think/think_move_to_hex.h"

using namespace nrxc;

namespace {

// Weapon numbers that the fixture defines and Troop takes as its third argument. Tests that need
// another weapon add it under a number of their own, 8 or 9.
constexpr int kTank = 1;
constexpr int kShip = 2;
constexpr int kCivilian = 3;

class MovementActionsTest : public thinktest::ActionFixture {
 protected:
  MovementActionsTest() {
    Weapon(kTank, 19, kLayerGround, 3, 40);
    Weapon(kShip, 44, 4, 4, 60);
    Weapon(kCivilian, 37, kLayerGround, 3, 40);
    NRXCLandType& town = q.AddLand(kTerrainMiddleCity, "町");
    town.storage = 2;
    town.fuelClasses = 1 << 3;  // ground platforms
    supplyTown = q.LastLand();
    q.AddLand(kTerrainMiddleCity, "村").fuelClasses = 1 << 3;  // no room inside
    bareTown = q.LastLand();
    q.AddLand(kTerrainPort, "港");
    port = q.LastLand();
  }
  // Land numbers for Building, each read from LastLand straight after its AddLand, before the next
  // land is added.
  int supplyTown = 0, bareTown = 0, port = 0;
};

// The tank starts at column 1 with 3 move points, so columns 3 and 4 are 2 and 3 hexes off and in
// reach, while column 9 is 8 off. The last case has a hex in reach but a clear goal flag, which
// shows that the flag is needed as well.
TEST_F(MovementActionsTest, OrderedHexIsTakenOnlyWithinThisTurnsMove) {
  struct Case {
    int destCol;
    bool goalFlag;
    bool takes;
  } cases[] = {{3, true, true}, {4, true, true}, {9, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    // Slot 0 is filled again for each case, so the troop starts from column 1 even when the case
    // before moved it or freed its record.
    NRXCTroop& t = Troop(0, 0, kTank, 1, 1);
    t.goalMarks = c.goalFlag ? 0x02 : 0;
    t.transportCol = static_cast<uint8_t>(c.destCol);
    t.transportRow = 1;
    Settle();
    SeeAll(0);
    auto a = Make<NRXCThinkGoToOrderedHex>(0, 0);
    EXPECT_EQ(a->ContinueOrder(), c.takes) << c.destCol;
    EXPECT_EQ(a->Run(), c.takes) << c.destCol;
    // Arriving at its destination delivers the troop (its record is freed).
    if (c.takes)
      EXPECT_TRUE(!t.IsUsed() || t.col == c.destCol) << c.destCol;
    else
      EXPECT_EQ(t.col, 1) << c.destCol;
  }
}

TEST_F(MovementActionsTest, FriendlyBuildingNeedsTwoThatSupplyTheTroop) {
  struct Case {
    const char* what;
    bool underTroop;      // an own supply town under the troop
    // Picks the land of the second building: 0 is the town that supplies and has room, 1 the one
    // without room.
    int otherLand;        // -1 none
    int otherOwner;       // owner byte of the other building
    bool found;
  } cases[] = {
      {"only the one it stands in", true, -1, 1, false},
      {"one elsewhere alone", false, 0, 1, false},
      {"its own and one elsewhere", true, 0, 1, true},
      {"the other is hostile", true, 0, 2, false},
      {"the other has no room", true, 1, 1, false},
  };
  for (const Case& c : cases) {
    q->Buildings().clear();
    // The terrain of row 1 is reset together with the building list, so that no town of an earlier
    // case stays on the map.
    for (int col = 0; col < 16; ++col) q->Map().MapCell(col, 1)->terrain = 0;
    Troop(0, 0, kTank, 2, 1);
    if (c.underTroop) Building(supplyTown, 1, 2, 1);
    if (c.otherLand >= 0) Building(c.otherLand == 0 ? supplyTown : bareTown, c.otherOwner, 8, 1);
    Settle();
    auto a = Make<NRXCThinkGoToFriendlyBuilding>(0, 0);
    EXPECT_EQ(a->FindTarget(), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(Order(0, 0).orderCode, kOrderGoToFriendlyBuilding) << c.what;
      // orderArg1 counts buildings from one. Here the town under the troop is the first and the
      // target the second, so the order holds 2 and the lookup uses 1.
      EXPECT_EQ(q->GetBuilding(Order(0, 0).orderArg1 - 1)->col, 8) << c.what;
    }
  }
}

TEST_F(MovementActionsTest, FriendlyBuildingOrderLapsesOnArrivalOrWhenLost) {
  Troop(0, 0, kTank, 2, 1);
  Building(supplyTown, 1, 2, 1);
  NRXCBuilding& target = Building(supplyTown, 1, 4, 1);
  Settle();
  auto a = Make<NRXCThinkGoToFriendlyBuilding>(0, 0);
  ASSERT_TRUE(a->FindTarget());
  EXPECT_TRUE(a->ContinueOrder());
  // The target is 2 hexes away and the tank has 3 move points, so a single Execute brings it
  // there.
  a->Execute();
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 4);
  EXPECT_FALSE(a->ContinueOrder());  // standing on it
  // The troop goes back to column 2 so that arrival can't be what ends the order, and only the
  // change of owner is left to do it.
  q->Troops().GetTroop(0, 0)->col = 2;
  target.owner = 2;
  EXPECT_FALSE(a->ContinueOrder());  // the enemy took it
}

// Each check made on the ordered hex adds one to orderArg3. A count of 3 becomes 4 and the order
// is kept, but a count already at 4 ends it and stays 4. Away from the hex nothing is counted, and
// a building that now belongs to the troop's own side, owner 1, ends the order at once.
TEST_F(MovementActionsTest, ApproachOrderCountsChecksAtTheHexThenLapses) {
  struct Case {
    bool onHex;
    int checks;
    int enemyOwner;
    bool keeps;
    int checksAfter;
  } cases[] = {
      {false, 0, 2, true, 0}, {true, 0, 2, true, 1}, {true, 3, 2, true, 4},
      {true, 4, 2, false, 4}, {false, 0, 1, false, 0},
  };
  for (const Case& c : cases) {
    q->Buildings().clear();
    Building(port, c.enemyOwner, 12, 3);
    NRXCTroop& t = Troop(0, 0, kShip, c.onHex ? 9 : 5, 3);
    // Hex 9,3 is given twice, as column and row and packed into the second argument. The 1 before
    // it is the port's number counted from one, and the last value is the check count to start
    // from.
    NRXCThinkOrder::Write(t, kOrderApproachEnemyBuilding, 9, 3, 1, NRXCThinkOrder::PackHex(9, 3), c.checks);
    Settle();
    auto a = Make<NRXCThinkApproachEnemyBuilding>(0, 0);
    EXPECT_EQ(a->ContinueOrder(), c.keeps) << c.onHex << " " << c.checks;
    EXPECT_EQ(Order(0, 0).orderArg3, c.checksAfter) << c.onHex << " " << c.checks;
  }
}

TEST_F(MovementActionsTest, ApproachChoosesAHexNearAnEnemyBuilding) {
  Building(port, 2, 12, 3);
  Building(port, 1, 3, 6);  // own: never a target
  Troop(0, 0, kShip, 2, 3);
  Settle();
  auto a = Make<NRXCThinkApproachEnemyBuilding>(0, 0);
  ASSERT_TRUE(a->FindTarget());
  const NRXCThinkOrder o = Order(0, 0);
  EXPECT_EQ(o.orderCode, kOrderApproachEnemyBuilding);
  // The enemy port was placed first and so has number 1. The own port lies much nearer to the
  // ship, so a choice by distance alone would give 2 here.
  EXPECT_EQ(o.orderArg1, 1);
  EXPECT_EQ(o.orderArg2, NRXCThinkOrder::PackHex(o.orderCol, o.orderRow));
  EXPECT_EQ(o.orderArg3, 0);
  EXPECT_LE(HexDistance({12, 3}, {o.orderCol, o.orderRow}), 12);
  // An empty carrier stays out of it.
  Weapon(9, kWeaponTypeCarrier, 4, 4, 60);
  Troop(0, 1, 9, 2, 5);
  Settle();
  EXPECT_FALSE(Make<NRXCThinkApproachEnemyBuilding>(0, 1)->FindTarget());
}

TEST_F(MovementActionsTest, ShipsHeadForAPortOfAHostileSide) {
  Building(port, 2, 14, 6);
  NRXCTroop& t = Troop(0, 0, kShip, 1, 1);
  Settle();
  auto a = Make<NRXCThinkMoveToHex>(0, 0);
  ASSERT_TRUE(a->FindTarget());
  const NRXCThinkOrder o = Order(0, 0);
  EXPECT_EQ(o.orderCode, kOrderMoveToHex);
  EXPECT_EQ(o.orderCol, o.orderArg1);
  EXPECT_EQ(o.orderRow, o.orderArg2);
  // This turn's step: within the move points and nearer the port.
  const int cost = known->GetReachCost(o.orderCol, o.orderRow, -1);
  EXPECT_GE(cost, 0);
  EXPECT_LE(cost, t.GetMovePoints(*q));
  EXPECT_LT(HexDistance({o.orderCol, o.orderRow}, {14, 6}), HexDistance({1, 1}, {14, 6}));
  EXPECT_TRUE(a->ContinueOrder());
  // The ship is set on the step's hex by hand, without Execute, to show that standing there is
  // enough to end the order.
  t.col = static_cast<uint8_t>(o.orderArg1);
  t.row = static_cast<uint8_t>(o.orderArg2);
  EXPECT_FALSE(a->ContinueOrder());
}

TEST_F(MovementActionsTest, LeavingABuildingOnlyFromInside) {
  Building(supplyTown, 1, 5, 3);
  NRXCTroop& t = Troop(0, 0, kTank, 5, 3);
  Settle();
  auto a = Make<NRXCThinkLeaveBuilding>(0, 0);
  EXPECT_FALSE(a->ContinueOrder());
  // The troop stood on the town's hex before as well, so this flag alone makes the difference
  // between the two answers.
  t.flags |= kTroopInBuilding;
  a = Make<NRXCThinkLeaveBuilding>(0, 0);
  ASSERT_TRUE(a->ContinueOrder());
  a->Execute();
  EXPECT_TRUE(t.col != 5 || t.row != 3);
  EXPECT_TRUE(t.flags & kTroopActed);
}

TEST_F(MovementActionsTest, AutoMoveFollowsTheStandingOrderFlag) {
  NRXCTroop& t = Troop(0, 0, kTank, 5, 3);
  Settle();
  EXPECT_FALSE(Make<NRXCThinkAutoMove>(0, 0)->ContinueOrder());
  t.autoMoveSet = 1;
  EXPECT_TRUE(Make<NRXCThinkAutoMove>(0, 0)->ContinueOrder());
}

// The civilians start at column 7 and the direction tells which way they must go. With points at 1
// and 12 the distances are 6 and 5, so B wins; with 3 and 11 both are 4 and A is taken. In the
// last case A is only 1 away but switched off, so they head for B, 7 away.
TEST_F(MovementActionsTest, CiviliansGoToTheNearerEvacuationPoint) {
  struct Case {
    const char* what;
    bool aOn, bOn;
    int aCol, bCol;
    int direction;  // -1 west (A), +1 east (B), 0 nothing
  } cases[] = {
      {"both off", false, false, 1, 13, 0},
      {"B nearer", true, true, 1, 12, 1},
      {"A nearer", true, true, 3, 14, -1},
      {"equal: A", true, true, 3, 11, -1},
      {"only B", false, true, 6, 14, 1},
  };
  for (const Case& c : cases) {
    q->SetEvacuationPoint(0, c.aCol, 3, c.aOn);
    q->SetEvacuationPoint(1, c.bCol, 3, c.bOn);
    NRXCTroop& t = Troop(kCivilianSide, 0, kCivilian, 7, 3);
    Settle(0);
    auto a = Make<NRXCThinkCivilianEvacuate>(kCivilianSide, 0);
    EXPECT_EQ(a->FindTarget(), c.direction != 0) << c.what;
    // Execute also runs when FindTarget found nothing, and must then leave the troop where it is.
    a->Execute();
    if (c.direction < 0) {
      EXPECT_LT(t.col, 7) << c.what;
    } else if (c.direction > 0) {
      EXPECT_GT(t.col, 7) << c.what;
    } else {
      EXPECT_EQ(t.col, 7) << c.what;
    }
  }
}

TEST_F(MovementActionsTest, CiviliansNeverWanderIntoAZoneOfControl) {
  q->SetRuleOption(kRuleZoc, 1);
  Weapon(8, 20, kLayerGround, 3, 40);
  // One enemy to the east: three of the six neighbours are in its zone.
  Troop(0, 0, 8, 9, 4);
  // The move is repeated from the same hex without expecting a given neighbour. Each time the
  // civilians must go exactly one hex and end outside the enemy's zone.
  for (int draw = 0; draw < 6; ++draw) {
    NRXCTroop& c = Troop(kCivilianSide, 0, kCivilian, 7, 4);
    Settle(0);
    auto a = Make<NRXCThinkCivilianWander>(kCivilianSide, 0);
    const auto& range = *known;
    a->Execute();
    ASSERT_TRUE(c.col != 7 || c.row != 4) << draw;
    EXPECT_EQ(HexDistance({7, 4}, {c.col, c.row}), 1);
    EXPECT_FALSE(range.IsInZoc(c.col, c.row)) << c.col << "," << c.row;
  }
  // Enemies all round: the civilians stay.
  NRXCHexPoint n;
  // Slot 0 still holds the first enemy, so the ring fills slots 1 to 6.
  int k = 1;
  for (int d = 0; d < 6; ++d) {
    q->Map().HexNeighbor(&n, 7, 4, d);
    NRXCHexPoint m;
    // A second step in the same direction puts the enemy two hexes from the civilians, which
    // leaves the neighbour between them empty but in its zone.
    q->Map().HexNeighbor(&m, n.col, n.row, d);
    Troop(0, k++, 8, m.col, m.row);
  }
  NRXCTroop& c = Troop(kCivilianSide, 0, kCivilian, 7, 4);
  Settle(0);
  auto a = Make<NRXCThinkCivilianWander>(kCivilianSide, 0);
  for (int d = 0; d < 6; ++d) {
    q->Map().HexNeighbor(&n, 7, 4, d);
    // Confirms that all six neighbours are in a zone before the move, so that staying put can't
    // come from a gap in the ring.
    ASSERT_TRUE(known->IsInZoc(n.col, n.row)) << d;
  }
  a->Execute();
  EXPECT_EQ(c.col, 7);
  EXPECT_EQ(c.row, 4);
}

TEST_F(MovementActionsTest, TheFactoryMakesTheMovementClasses) {
  struct Case {
    int code;
    // Lambdas without captures convert to this plain function pointer. A dynamic_cast of null
    // gives null, so a code for which the factory makes nothing fails the check instead of
    // crashing.
    bool (*is)(NRXCThinkProcAction*);
  } cases[] = {
      {9, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkAutoMove*>(a) != nullptr; }},
      {15, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkMoveToHex*>(a) != nullptr; }},
      {21, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkGoToFriendlyBuilding*>(a) != nullptr; }},
      {43, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkCivilianEvacuate*>(a) != nullptr; }},
      {44, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkCivilianWander*>(a) != nullptr; }},
      {48, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkApproachEnemyBuilding*>(a) != nullptr; }},
      {50, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkLeaveBuilding*>(a) != nullptr; }},
      {54, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkGoToOrderedHex*>(a) != nullptr; }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, c.code, 0, 0, 1));
    EXPECT_TRUE(c.is(a.get())) << c.code;
  }
}

}  // namespace
