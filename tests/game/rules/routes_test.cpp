/*
 * Checks how a selected troop's move is planned on a 10 by 10 map: which hexes carry the reach
 * bands, how way points split a route into legs, and how a finished route becomes a stored
 * automatic-move order. The fixture puts one tank at (1, 4), and Select() builds the range that
 * the route calls then read and replace. A new way point goes on from the end of the one before
 * and spends the same move points. The route cells, legs, range and hex flags therefore have to
 * change together, and go back together when a way point is removed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/rules/action_state.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;
constexpr int kGunId = 2;

class RoutesTest : public ::testing::Test {
 protected:
  RoutesTest() : q(10, 10) {
    NRXCWeapon& tank = q.AddWeapon(kTankId);
    // Six points fix the expected band edge: from (1, 4) along row 4, column 7 costs 6 and column
    // 8 costs 7.
    tank.packs[0].movePoints = 6;
    tank.packs[0].fuel = 100;
    NRXCArmament& gun = q.AddArmament(10);
    gun.hit[kTargetArmourSoft] = 50;
    // Only the hard-zone test places this weapon. It is loaded and can hit soft armour.
    NRXCWeapon& enemy = q.AddWeapon(kGunId);
    enemy.slots[0].armamentId = 10;
    enemy.packs[0].ammo[0] = 3;
    q.PlaySide(0);
    q.PlaySide(1);
    q->ResetMapCellBits();
    NRXCTroop& t = q.AddTroop(0, 0, kTankId, 1, 4);
    t.fuel = 100;
    // Comes after the troop is added. A test that adds another troop to influence movement
    // rebuilds the occupancy again before Select().
    q->RebuildOccupancy(true);
  }

  // Sets up by hand an action of side 0's troop 0. The move points are read from the troop before
  // the bands are marked; the argument of MarkMoveRange is the number of points already spent.
  void Select() {
    q->Action().actingSide = 0;
    q->Action().actingTroop = 0;
    q->selectedGroup = {0};
    q->selectedRange = std::make_shared<NRXCMoveRange>(*q, 0, 0);
    q->selectedRange->useMarks = 1;
    q->selectedRange->safe = 1;
    // Both pointers share one range object, which is also how SelectTroop leaves them.
    q->actingRange = q->selectedRange;
    q->Action().selectedMovePoints = q->Troops().GetTroop(0, 0)->GetMovePoints(*q);
    q->MarkMoveRange(0);
  }

  qtest::QueryGame q;
};

// Goes out over two way points and back again. The start hex (1, 4) is not among the route cells,
// and a leg's cost counts from the troop, not from the previous way point: 2 at (3, 4), then 4 at
// (5, 4).
TEST_F(RoutesTest, WayPointsBuildLegsAndShrinkTheRange) {
  Select();
  EXPECT_EQ(q->HexFlags(7, 4), kHexShowBand);
  EXPECT_EQ(q->HexFlags(8, 4), 0);
  q->EditRouteAddWaypoint(3, 4);
  ASSERT_EQ(q->routeLegs.size(), 1u);
  EXPECT_EQ(q->routeLegs[0].cost, 2);
  EXPECT_EQ(q->routeCells, (std::vector<NRXCHexPoint>{{2, 4}, {3, 4}}));
  // The 2 points already spent to (3, 4) are included: 2 + 2 = 4.
  EXPECT_EQ(q->GetRouteCostTo(5, 4), 4);
  EXPECT_EQ(q->HexFlags(7, 4), kHexShowBand);  // 4 points left from (3, 4)
  EXPECT_EQ(q->HexFlags(8, 4), 0);
  q->EditRouteAddWaypoint(5, 4);
  ASSERT_EQ(q->routeLegs.size(), 2u);
  EXPECT_EQ(q->routeLegs[1].cost, 4);
  // The first leg owns cells 0 and 1 of the shared cell list, so the second starts at index 2.
  EXPECT_EQ(q->routeLegs[1].firstCell, 2);
  EXPECT_EQ(q->HexFlags(8, 4), 0);
  // With 4 of the 6 points spent, the 2 left reach from (5, 4) to column 7, the same edge as
  // before.
  EXPECT_EQ(q->HexFlags(7, 4), kHexShowBand);
  // Unreachable: nothing changes.
  q->EditRouteAddWaypoint(9, 9);
  EXPECT_EQ(q->routeLegs.size(), 2u);
  int col = -1, row = -1;
  // The two results name the hex where the route now ends, not the way point taken away: (3, 4)
  // after dropping (5, 4), and the troop's own hex once no leg is left.
  q->RemoveLastWayPoint(&col, &row);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(q->routeLegs.size(), 1u);
  EXPECT_EQ(q->routeCells.size(), 2u);
  // The range starts again from the way point that remains, and the head mark goes with it.
  EXPECT_EQ(q->selectedRange->col, 3);
  EXPECT_TRUE(q->HexFlags(3, 4) & kHexShowHead);
  q->RemoveLastWayPoint(&col, &row);
  EXPECT_EQ(col, 1);
  EXPECT_TRUE(q->routeLegs.empty());
  EXPECT_TRUE(q->routeCells.empty());
  EXPECT_FALSE(q->HexFlags(1, 4) & kHexShowRoute);
  EXPECT_EQ(q->HexFlags(7, 4), kHexShowBand);  // the full range again
}

// A cost up to the move points, 6, belongs to the first band; a higher cost up to the second
// points, 9, belongs to the second.
TEST_F(RoutesTest, SecondBandOfFastMovement) {
  Select();
  q->Action().selectedSecondPoints = 9;  // rule option 19's extra reach
  q->MarkMoveRange(0);
  EXPECT_EQ(q->HexFlags(7, 4), kHexShowBand);       // cost 6
  EXPECT_EQ(q->HexFlags(8, 4), kHexShowSecondBand);  // cost 7
  EXPECT_EQ(q->HexFlags(9, 4), kHexShowSecondBand);  // cost 8
  // Spent beyond the move points: only the second band, from 0.
  q->MarkMoveRange(7);
  EXPECT_EQ(q->HexFlags(1, 4), kHexShowSecondBand);
  EXPECT_EQ(q->HexFlags(3, 4), kHexShowSecondBand);
  EXPECT_EQ(q->HexFlags(4, 4), 0);
  // Second points not above the move points: no second band.
  q->Action().selectedSecondPoints = 4;
  q->MarkMoveRange(0);
  for (int c = 0; c < 10; ++c) EXPECT_FALSE(q->HexFlags(c, 4) & kHexShowSecondBand);
}

// The way point (4, 4) is next to the gun at (5, 4). Getting there costs 3 of 6 points, yet the
// zone takes the rest: the new range has 0 points, so the way point's own hex keeps a band and (3,
// 4) behind it loses its mark.
TEST_F(RoutesTest, WayPointInAHardZoneLeavesOneBand) {
  q->SetRuleOption(kRuleZoc, 1);
  q.AddTroop(1, 0, kGunId, 5, 4);
  q->RebuildOccupancy(true);
  Select();
  q->EditRouteAddWaypoint(4, 4);
  EXPECT_EQ(q->selectedRange->movePoints, 0);
  EXPECT_EQ(q->HexFlags(4, 4), kHexShowBand);
  EXPECT_EQ(q->HexFlags(3, 4), 0);
}

// Shows how legs turn into an order: the last way point becomes the target, and those before it
// are stored as column and row pairs. The legs to (3, 4), (4, 3) and (5, 3) give a count of 2, the
// list 3, 4, 4, 3 and the target (5, 3).
TEST_F(RoutesTest, StoredOrders) {
  Select();
  q.AddTroop(0, 3, kTankId, 1, 5);
  // The order goes to both troops of the group with the same target. Troop 3 stands at (1, 5) but
  // is sent to the leader's hex (1, 4).
  q->selectedGroup = {0, 3};
  q->ApplyAutoMoveOrder(0, 0, 0);  // no legs: the leader's own hex
  for (int i : {0, 3}) {
    const NRXCTroop& t = *q->Troops().GetTroop(0, i);
    EXPECT_EQ(t.autoMoveSet, 1);
    EXPECT_EQ(t.autoMoveWaypointCount, 0);
    EXPECT_EQ(t.autoMoveTargetCol, 1);
    EXPECT_EQ(t.autoMoveTargetRow, 4);
  }
  q->EditRouteAddWaypoint(3, 4);
  q->EditRouteAddWaypoint(4, 3);
  q->EditRouteAddWaypoint(5, 3);
  q->ApplyAutoMoveOrder(0, 0, 0);
  for (int i : {0, 3}) {
    const NRXCTroop& t = *q->Troops().GetTroop(0, i);
    EXPECT_EQ(t.autoMoveWaypointCount, 2);
    EXPECT_EQ(t.autoMoveWaypoints[0], 3);
    EXPECT_EQ(t.autoMoveWaypoints[1], 4);
    EXPECT_EQ(t.autoMoveWaypoints[2], 4);
    EXPECT_EQ(t.autoMoveWaypoints[3], 3);
    EXPECT_EQ(t.autoMoveWaypoints[4], 0);
    EXPECT_EQ(t.autoMoveTargetCol, 5);
    EXPECT_EQ(t.autoMoveTargetRow, 3);
    EXPECT_EQ(t.autoMoveLeader, i == 0 ? 0 : 26);
  }
  // With 1 as the first argument the target is a troop: the column and row fields then hold its
  // side, 1, and its index, 7, and the end of the route at (5, 3) is not used.
  q->ApplyAutoMoveOrder(1, 1, 7);
  EXPECT_EQ(q->Troops().GetTroop(0, 3)->autoMoveTargetIsTroop, 1);
  EXPECT_EQ(q->Troops().GetTroop(0, 3)->autoMoveTargetCol, 1);
  EXPECT_EQ(q->Troops().GetTroop(0, 3)->autoMoveTargetRow, 7);
}

// Cancels a hex dropped before there is any leg. The route empties and the head mark returns to
// the troop's own hex, which has its band mark but no route mark.
TEST_F(RoutesTest, CancelDropHexWithoutLegs) {
  Select();
  q->MarkRouteTo(2, 4, 1);
  q->AddWayPoint(2, 4);
  q->CancelDropHex();
  EXPECT_TRUE(q->routeCells.empty());
  EXPECT_EQ(q->HexFlags(2, 4) & (kHexShowRoute | kHexShowHead), 0);
  EXPECT_TRUE(q->HexFlags(1, 4) & kHexShowHead);
  EXPECT_FALSE(q->HexFlags(1, 4) & kHexShowRoute);
  EXPECT_TRUE(q->HexFlags(1, 4) & kHexShowBand);
  q->CancelDropHex();  // an empty route is nothing to take back
  EXPECT_TRUE(q->routeCells.empty());
}

// Cancelling cuts the cells back to the end of the last leg, (5, 4), and leaves both legs as they
// were.
TEST_F(RoutesTest, CancelDropHexKeepsTheEarlierLegs) {
  Select();
  q->EditRouteAddWaypoint(3, 4);
  q->EditRouteAddWaypoint(5, 4);
  // A copy, because the calls below change routeCells itself.
  const std::vector<NRXCHexPoint> legs = q->routeCells;
  q->MarkRouteTo(5, 5, 1);
  q->AddWayPoint(5, 5);
  q->CancelDropHex();
  EXPECT_EQ(q->routeCells, legs);
  EXPECT_EQ(q->routeLegs.size(), 2u);
  EXPECT_EQ(q->HexFlags(5, 5) & (kHexShowRoute | kHexShowHead), 0);
  EXPECT_TRUE(q->HexFlags(5, 4) & kHexShowHead);
  EXPECT_TRUE(q->HexFlags(4, 4) & kHexShowRoute);
  // Taking the last leg back afterwards still finds its cells.
  int col = -1, row = -1;
  q->RemoveLastWayPoint(&col, &row);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(q->routeCells, (std::vector<NRXCHexPoint>{{2, 4}, {3, 4}}));
}

TEST_F(RoutesTest, AddWayPointAndPaths) {
  Select();
  q->EditRouteAddWaypoint(3, 4);
  // Besides extending the route to (6, 6), this leaves no range mark on (2, 4), a hex the tank
  // could reach.
  q->AddWayPoint(6, 6);
  EXPECT_EQ(q->routeCells.back(), (NRXCHexPoint{6, 6}));
  EXPECT_EQ(q->HexFlags(2, 4) & kHexShowRange, 0);
  std::vector<NRXCHexPoint> cells;
  q->CollectRouteTo(&cells, 4, 4);
  EXPECT_FALSE(cells.empty());
  // Without a range the cost query answers 0 instead of reading through the empty pointer.
  q->selectedRange.reset();
  EXPECT_EQ(q->GetRouteCostTo(4, 4), 0);
}

// A hex is marked for redraw only when its flags really change. SetHexFlag drops the whole request
// if one of its bits is already set, and clearing a bit that is not set does nothing. The redraw
// bits are cleared between steps so that a check sees just the calls after it.
TEST_F(RoutesTest, DisplayFlagsMarkHexesForRedraw) {
  q->GetMapCellBits()->ClearAll();
  q->SetHexFlag(2, 2, kHexShowTarget);
  EXPECT_TRUE(q->GetMapCellBits()->Test(2, 2));
  q->GetMapCellBits()->ClearAll();
  q->SetHexFlag(2, 2, kHexShowTarget | kHexShowBand);  // one bit already set: nothing
  EXPECT_EQ(q->HexFlags(2, 2), kHexShowTarget);
  EXPECT_FALSE(q->GetMapCellBits()->Test(2, 2));
  q->ClearHexFlag(2, 2, kHexShowBand);
  EXPECT_FALSE(q->GetMapCellBits()->Test(2, 2));
  q->ClearHexFlagAll(kHexShowTarget);
  EXPECT_EQ(q->HexFlags(2, 2), 0);
  EXPECT_TRUE(q->GetMapCellBits()->Test(2, 2));
  q->SetBombingMark(3, 3, 5, 6);
  EXPECT_EQ(q->HexFlags(3, 3), kHexShowBombing);
  EXPECT_EQ(q->bombingMarkB, 6);
}

}  // namespace
