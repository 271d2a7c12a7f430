/*
 * Checks the steps that the computer player's actions share: clipping a route to one turn, the
 * order in which Run asks its hooks, moving, making way and deferring. A tank of side 0 stands at
 * (1, 1) on a 12 by 4 map, and its range is computed from 50 fuel, so it reaches far beyond one
 * turn's 3 points. Small derived actions replace the hooks to drive Run. The deferred list and the
 * air landing state live outside the actions, so tests clear or recompute them before relying on
 * them.
 */
#include "game/think/think_proc_action.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/think/think_area_map.h"
#include "game/think/think_order.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;

class ActionBaseTest : public ::testing::Test {
 protected:
  ActionBaseTest() : q(12, 4) {
    NRXCWeapon& tank = q.AddWeapon(kTankId);
    tank.packs[0].movePoints = 3;
    tank.packs[0].fuel = 50;
    q.PlaySide(0);
    q.PlaySide(1);
    NRXCTroop& t = q.AddTroop(0, 0, kTankId, 1, 1);
    t.fuel = 50;
    q->RebuildOccupancy(true);
    range = std::make_unique<NRXCMoveRange>(*q, 0, 0);
    range->movePoints = 50;
    range->useMarks = 1;
    range->Compute();
    range->MarkDestinations(false);
    area.Update(*q, 0);
    area.ClearKnown();
    for (int c = 0; c < 12; ++c)
      for (int r = 0; r < 4; ++r) area.SetHexKnown(c, r, true);
  }
  void SeeUpTo(int lastCol) {
    for (int c = 0; c <= lastCol; ++c) q->GetSightGrid()->Mark(0, c, 1, 0);
  }
  qtest::QueryGame q;
  std::unique_ptr<NRXCMoveRange> range;
  NRXCThinkAreaMap area;
};

// The route runs along row 1 from column 1, so three points end it at column 4. With sight up to
// column 6, column 7 is the first unseen one and three cells back is 4. With sight up to 2, three
// back from column 3 would lie before the start, so the first step, column 2, is kept. If only
// column 1 is known, even the first step is refused and the column becomes -1.
TEST_F(ActionBaseTest, ClipRouteCases) {
  struct Case {
    const char* what;
    int knownUpTo;   // last known column (11 = all)
    int seenUpTo;    // last seen column, -1 no cover test
    int movePoints;
    int targetCol;
    int endCol;      // -1: no end
  } cases[] = {
      {"within this turn's points", 11, -1, 3, 9, 4},
      {"a near target is kept", 11, -1, 3, 3, 3},
      {"stops before the unknown", 2, -1, 9, 9, 2},
      {"first step unknown", 1, -1, 9, 9, -1},
      {"cover: three cells back", 11, 6, 20, 9, 4},
      {"cover: failing at the second cell keeps the first", 11, 2, 20, 9, 2},
      {"cover: before the points run out", 11, 9, 3, 9, 4},
  };
  for (const Case& c : cases) {
    area.ClearKnown();
    for (int col = 0; col <= c.knownUpTo; ++col)
      for (int r = 0; r < 4; ++r) area.SetHexKnown(col, r, true);
    // SeeUpTo only adds marks, so without this reset the case with sight up to column 2 would
    // still see columns 3 to 6 from the case before.
    q->ResetSideGrids();
    NRXCThinkProcAction a(*q, 0, 0, 1);
    a.area = &area;
    if (c.seenUpTo >= 0) {
      a.coverLayers = 1;
      SeeUpTo(c.seenUpTo);
    }
    int col = c.targetCol, row = 1;
    a.ClipRoute(*range, c.movePoints, c.movePoints, &col, &row);
    EXPECT_EQ(col, c.endCol) << c.what;
    if (c.endCol >= 0) {
      EXPECT_EQ(row, 1) << c.what;
    }
  }
  // No route at all: the hex is left as it was.
  NRXCLandType& wall = q.AddLand(kTerrainBasic, "壁");
  // A move cost of 0 makes the land impassable, so no route leads onto the wall once the range is
  // computed again.
  for (auto& m : wall.moveCost) m = 0;
  q->Map().MapCell(10, 1)->terrain = static_cast<uint8_t>(q.LastLand());
  range->Compute();
  NRXCThinkProcAction a(*q, 0, 0, 1);
  a.area = &area;
  int col = 10, row = 1;
  a.ClipRoute(*range, 3, 3, &col, &row);
  EXPECT_EQ(col, 10);
}

// Records one letter for each hook call, so a test can compare the whole sequence as a string. The
// answers of the hooks are plain fields.
struct ScriptedAction : NRXCThinkProcAction {
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool CanAct() override {
    calls.push_back('a');
    return canAct;
  }
  bool ContinueOrder() override {
    calls.push_back('c');
    return cont;
  }
  bool FindTarget() override {
    calls.push_back('f');
    return find;
  }
  void Execute() override {
    calls.push_back('e');
    if (finish) done = 1;
  }
  bool canAct = true, cont = false, find = false, finish = false;
  std::string calls;
};

// A false CanAct ends the run. A true ContinueOrder skips FindTarget and goes straight to Execute;
// otherwise FindTarget must succeed first. In the first case finish is true but Run still reports
// false, because done is set in Execute, which is not reached.
TEST_F(ActionBaseTest, RunAsksInOrderAndReportsFinished) {
  struct Case {
    bool canAct, cont, find, finish;
    const char* calls;
    bool finished;
  } cases[] = {
      {false, true, true, true, "a", false},
      {true, true, true, false, "ace", false},
      {true, false, true, false, "acfe", false},
      {true, false, false, false, "acf", false},
      {true, true, false, true, "ace", true},
  };
  for (const Case& c : cases) {
    ScriptedAction a(*q, 0, 0, 1);
    a.canAct = c.canAct;
    a.cont = c.cont;
    a.find = c.find;
    a.finish = c.finish;
    EXPECT_EQ(a.Run(), c.finished) << c.calls;
    EXPECT_EQ(a.calls, c.calls);
  }
  // An acted or parked troop, or a side out of the game, is finished.
  q->Troops().GetTroop(0, 0)->flags |= kTroopThinkMark;
  EXPECT_TRUE(ScriptedAction(*q, 0, 0, 1).Run());
  q->Troops().GetTroop(0, 0)->flags = 0;
  q->GetSide(0)->inPlay = 2;
  EXPECT_TRUE(ScriptedAction(*q, 0, 0, 1).Run());
}

TEST_F(ActionBaseTest, TargetOutOfTheKnownRangeIsDeferredAndParked) {
  struct Mover : NRXCThinkProcAction {
    using NRXCThinkProcAction::NRXCThinkProcAction;
    bool ContinueOrder() override { return true; }
    void Execute() override { MoveAndAct(9, 1, 0, 7, 8); }
  };
  // The known range stops at a wall in column 6; the plain one goes round
  // nothing and reaches column 9.
  NRXCMoveRange plain(*q, 0, 0);
  // The plain range must be computed before the wall goes up and the fenced one while it stands.
  // The terrain is then put back, so the ranges differ although the map is open again. The wall
  // fills all four rows, so there is no way round it.
  plain.movePoints = 50;
  plain.Compute();
  NRXCLandType& wall = q.AddLand(kTerrainBasic, "壁");
  for (auto& c : wall.moveCost) c = 0;
  for (int r = 0; r < 4; ++r) q->Map().MapCell(6, r)->terrain = static_cast<uint8_t>(q.LastLand());
  NRXCMoveRange fenced(*q, 0, 0);
  fenced.movePoints = 50;
  fenced.Compute();
  for (int r = 0; r < 4; ++r) q->Map().MapCell(6, r)->terrain = 0;
  ThinkDeferredList().clear();
  Mover m(*q, 0, 0, 1);
  m.area = &area;
  m.knownRange = &fenced;
  m.plainRange = &plain;
  EXPECT_TRUE(m.Run());  // parked: finished for the row
  ASSERT_EQ(ThinkDeferredList().size(), 1u);
  const NRXCThinkDeferredEntry& e = ThinkDeferredList()[0];
  EXPECT_EQ(e.col, 9);
  EXPECT_EQ(e.row, 1);
  EXPECT_EQ(e.mode, 0);
  EXPECT_EQ(e.a, 7);
  EXPECT_EQ(e.b, 8);
  EXPECT_TRUE(q->Troops().GetTroop(0, 0)->flags & kTroopThinkMark);
  ThinkDeferredList().clear();
}

TEST_F(ActionBaseTest, CommandsOfTheMoveModes) {
  NRXCThinkProcAction a(*q, 0, 0, 1);
  const int expected[18] = {0, 0, 3, 12, 11, 5, 14, 4, 15, 6, 5, 7, 17, 9, 23, 24, 0, 0};
  for (int mode = 0; mode < 18; ++mode) EXPECT_EQ(a.CommandForMode(mode), expected[mode]) << mode;
  // Mode 16 depends on the weapon's attributes: 0x02 gives command 24 and 0x03 gives 23, so the
  // lowest bit wins when both are set.
  q->Master().WeaponById(kTankId)->attributes = 0x02;
  EXPECT_EQ(a.CommandForMode(16), 24);
  q->Master().WeaponById(kTankId)->attributes = 0x03;
  EXPECT_EQ(a.CommandForMode(16), 23);
}

// Troop 0's garrison order counts as a claim and troop 1's hold order does not. The building is
// therefore free for troop 0, which skips itself, but claimed for troop 1. The objective count is
// 1 because troop 2 is still in production.
TEST_F(ActionBaseTest, OrderCountersSkipAbsentTroopsAndTheActingOne) {
  q.AddTroop(0, 1, kTankId, 3, 1);
  q.AddTroop(0, 2, kTankId, 4, 1).flags |= kTroopInProduction;
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderGarrison, 0, 0, 5, 0, 0);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 1), kOrderHoldBuilding, 0, 0, 5, 0, 0);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 2), kOrderHoldBuilding, 0, 0, 5, 0, 0);
  NRXCThinkProcAction acting(*q, 0, 0, 1);
  EXPECT_FALSE(acting.IsBuildingClaimed(5));  // only the acting troop claims it
  NRXCThinkProcAction other(*q, 0, 1, 1);
  EXPECT_TRUE(other.IsBuildingClaimed(5));
  EXPECT_EQ(acting.CountObjectiveOrders(5), 1);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 1), kOrderEscortInfantry, 0, 0, 5, 0, 0);
  acting.CancelPickUpOrders(5);
  EXPECT_EQ(NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 1)).orderCode, 0);
  EXPECT_EQ(NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0)).orderCode, kOrderGarrison);
}

}  // namespace

namespace {

TEST_F(ActionBaseTest, MakeWayMovesAnOwnBlockerThatHasNotActed) {
  NRXCTroop& blocker = q.AddTroop(0, 1, kTankId, 2, 1);
  blocker.fuel = 50;
  q->RebuildOccupancy(true);
  NRXCThinkProcAction a(*q, 0, 0, 1);
  a.area = &area;
  blocker.flags |= kTroopActed;
  EXPECT_FALSE(a.MakeWay(1));  // a troop that acted stays
  blocker.flags = 0;
  EXPECT_TRUE(a.MakeWay(1));
  EXPECT_FALSE(blocker.col == 2 && blocker.row == 1);
  // Making way costs the blocker its action for the turn, and the occupancy is already up to date
  // without another rebuild.
  EXPECT_TRUE(blocker.flags & kTroopActed);
  NRXCHexTroopRef ref;
  EXPECT_FALSE(q->GetHexTroop(2, 1, kLayerGround, &ref));
}

}  // namespace

namespace {

struct MoveTo : NRXCThinkProcAction {
  MoveTo(NRXCGame& game, int col, int row, int mode) : NRXCThinkProcAction(game, 0, 0, 1), col(col), row(row), mode(mode) {}
  bool ContinueOrder() override { return true; }
  void Execute() override { MoveAndAct(col, row, mode, 0, 0); }
  int col, row, mode;
};

TEST_F(ActionBaseTest, MoveAndActStepsThisTurnsPartOrOnlyMarksActed) {
  NRXCMoveRange plain(*q, 0, 0);
  plain.movePoints = 50;
  plain.Compute();
  // Staying on the own hex without a command: only marked acted.
  MoveTo stay(*q, 1, 1, 0);
  stay.area = &area;
  stay.knownRange = range.get();
  stay.plainRange = &plain;
  EXPECT_TRUE(stay.Run());
  const NRXCTroop& t = *q->Troops().GetTroop(0, 0);
  EXPECT_EQ(t.col, 1);
  EXPECT_TRUE(t.flags & kTroopActed);

  // A far target: this turn's three points of the way, no deferral (the
  // known range reaches it, beyond the move points).
  q->Troops().GetTroop(0, 0)->flags = 0;
  ThinkDeferredList().clear();
  // The acted flag from the first move had to be cleared, or Run would end at once. Both ranges
  // still fit because the troop has not left column 1, from where three points lead to column 4.
  MoveTo go(*q, 10, 1, 0);
  go.area = &area;
  go.knownRange = range.get();
  go.plainRange = &plain;
  EXPECT_TRUE(go.Run());
  EXPECT_TRUE(ThinkDeferredList().empty());
  EXPECT_EQ(t.col, 4);
  EXPECT_EQ(t.row, 1);
  NRXCHexTroopRef ref;
  EXPECT_TRUE(q->GetHexTroop(4, 1, kLayerGround, &ref));
  EXPECT_EQ(ref.index, 0);
}

}  // namespace

namespace {

TEST_F(ActionBaseTest, AircraftKeepFuelToReachABase) {
  constexpr int kFighterId = 7;
  NRXCWeapon& fighter = q.AddWeapon(kFighterId, 1, 1);
  fighter.packs[0].movePoints = 6;
  fighter.packs[0].fuel = 20;
  NRXCTroop& plane = q.AddTroop(0, 1, kFighterId, 1, 2);
  plane.fuel = 20;
  NRXCLandType& airfield = q.AddLand(kTerrainAirport, "空港");
  airfield.fuelClasses = 1;
  q.AddBuilding(q.LastLand(), 1, 0, 2);
  q->RebuildOccupancy(true);
  NRXCMoveRange plain(*q, 0, 1);
  plain.movePoints = 20;
  plain.Compute();
  // CanReachFuelAfter relies on the state computed here, so this call must come first. The
  // airfield is at column 0, so the way back from column 6 costs 6 fuel: 6 left is enough and 5 is
  // not.
  ComputeAirLandingState(*q, 0, 1, &plain);
  EXPECT_EQ(AirLandingState(), 1);
  NRXCThinkProcAction a(*q, 0, 1, 1);
  struct Case {
    int col, fuelLeft;
    bool expected;
  } cases[] = {{6, 6, true}, {6, 5, false}, {9, 9, true}, {9, 8, false}};
  for (const Case& c : cases) EXPECT_EQ(a.CanReachFuelAfter(c.col, 2, c.fuelLeft), c.expected) << c.col << "," << c.fuelLeft;
  // Ground troops have no constraint.
  ComputeAirLandingState(*q, 0, 0, &plain);
  EXPECT_EQ(AirLandingState(), 0);
  // The action still belongs to the plane, yet it is now unrestricted, because the check uses the
  // shared state last computed for the tank.
  EXPECT_TRUE(a.CanReachFuelAfter(11, 2, 0));
}

}  // namespace

namespace {

TEST_F(ActionBaseTest, StoringWhereTheTroopCannotBeStoredIsDeferred) {
  NRXCMoveRange plain(*q, 0, 0);
  plain.movePoints = 50;
  plain.Compute();
  ThinkDeferredList().clear();
  // Mode 4 asks for storing at (2, 1), where nothing stands that could take the tank, so the whole
  // move is put off, not just the storing.
  MoveTo store(*q, 2, 1, 4);
  store.area = &area;
  store.knownRange = range.get();
  store.plainRange = &plain;
  EXPECT_TRUE(store.Run());
  ASSERT_EQ(ThinkDeferredList().size(), 1u);
  EXPECT_EQ(ThinkDeferredList()[0].mode, 4);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 1);  // did not move
  // The replay never defers again: it moves without the store.
  q->Troops().GetTroop(0, 0)->flags = 0;
  // The replay holds a pointer to the entry inside the list, so the list must not be cleared or
  // grow while it runs. The parking mark had to be cleared above, or Run would end before moving.
  NRXCThinkDeferredAction replay(*q, 0, 0, 1, &ThinkDeferredList()[0]);
  replay.area = &area;
  replay.knownRange = range.get();
  replay.plainRange = &plain;
  EXPECT_TRUE(replay.Run());
  EXPECT_EQ(ThinkDeferredList().size(), 1u);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 2);
  ThinkDeferredList().clear();
}

}  // namespace
