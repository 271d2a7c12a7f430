/*
 * Checks which building an infantry troop sets out to capture, and how a garrison troop keeps its
 * post. A test places buildings, then has an action made over a freshly computed range, and
 * FindTarget weighs the buildings by the cost that range gives and by who owns them. The troop's
 * thinkLink, a building index plus one, ties it to a post and takes precedence. The last test
 * builds its range by hand, because there the area map limits where the range may go.
 */
#include "game/think/think_capture_building.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_area_map.h"
#include "game/think/think_garrison.h"
#include "game/think/think_order.h"

using namespace nrxc;

namespace {

constexpr int kInfantry = 1;

// One infantry troop of side 0 stands at (5, 1) with 3 move points a turn and fuel 30. Building
// owners are the side plus one, so owner 2 is side 1.
class CaptureBuildingTest : public ::testing::Test {
 protected:
  CaptureBuildingTest() : q(12, 4) {
    NRXCWeapon& inf = q.AddWeapon(kInfantry, 37);
    inf.attributes |= kWeaponCaptures;
    inf.packs[0].movePoints = 3;
    inf.packs[0].fuel = 30;
    q.AddLand(kTerrainMiddleCity, "町");
    town = q.LastLand();
    q.AddLand(kTerrainFactory, "工場").productionClasses = 0x08;
    factory = q.LastLand();
    for (int s = 0; s < 3; ++s) q.PlaySide(s);
    q.AddTroop(0, 0, kInfantry, 5, 1).fuel = 30;
  }
  // Paints the cell with the building's land as well, so that map and building table agree. Call
  // it before Make, whose range is computed over the terrain as it then is.
  NRXCBuilding& Building(int land, int owner, int col, int row) {
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(land);
    return q.AddBuilding(land, owner, col, row);
  }
  // The action only borrows the range held in known, and each call replaces that range, so an
  // action from an earlier call must not be run after the next one.
  template <class Action>
  std::unique_ptr<Action> Make() {
    q->RebuildOccupancy(true);
    known = std::make_unique<NRXCMoveRange>(*q, 0, 0);
    // The range covers the whole fuel, not the 3 points of one turn, so it also gives costs for
    // buildings several turns away.
    known->movePoints = 30;
    known->useMarks = 1;
    known->Compute();
    known->MarkDestinations(false);
    auto a = std::make_unique<Action>(*q, 0, 0, 2);
    a->knownRange = known.get();
    a->openRange = known.get();
    return a;
  }
  qtest::QueryGame q;
  std::unique_ptr<NRXCMoveRange> known;
  int town = 0, factory = 0;
};

TEST_F(CaptureBuildingTest, AtEqualCostAnOwnedProductionSiteComesFirst) {
  Building(town, 0, 3, 1);     // unowned, 2 away: bonus 0
  Building(town, 2, 7, 1);     // side 1's town, 2 away: bonus 5
  Building(factory, 2, 6, 2);  // side 1's factory: bonus 15
  Building(town, 0, 11, 1);    // out of this turn's reach
  auto a = Make<NRXCThinkCaptureBuilding>();
  // The costs are read from the range, not written down here, so the expectation follows the
  // terrain. If the factory costs no more than either town it must win with its bonus of 15;
  // otherwise the towns tie on cost and the hostile one wins by 5 to 0.
  const int c3 = known->GetReachCost(3, 1, -1), c7 = known->GetReachCost(7, 1, -1), c6 = known->GetReachCost(6, 2, -1);
  ASSERT_TRUE(a->FindTarget());
  if (c6 <= c3 && c6 <= c7) {
    EXPECT_EQ(a->targetCol, 6);
  } else {
    EXPECT_EQ(c3, c7);
    EXPECT_EQ(a->targetCol, 7);
  }
}

TEST_F(CaptureBuildingTest, APostOutOfReachStopsTheSearchUnlessTheEnemyHoldsIt) {
  Building(town, 0, 4, 1);    // 0: in reach
  Building(town, 0, 11, 3);   // 1: the post, out of reach
  // Link 2 names building 1. The town one hex away is then passed over, because the troop is bound
  // to a post it cannot reach this turn.
  q->Troops().GetTroop(0, 0)->thinkLink = 2;
  auto a = Make<NRXCThinkCaptureBuilding>();
  EXPECT_FALSE(a->FindTarget());
  q->GetBuilding(1)->owner = 2;  // side 1 took it
  // With the post in hostile hands the link no longer stops the search, and the near town is
  // found.
  a = Make<NRXCThinkCaptureBuilding>();
  ASSERT_TRUE(a->FindTarget());
  EXPECT_EQ(a->targetCol, 4);
  // A post in reach is the target itself.
  q->Troops().GetTroop(0, 0)->thinkLink = 1;
  a = Make<NRXCThinkCaptureBuilding>();
  ASSERT_TRUE(a->FindTarget());
  EXPECT_EQ(a->targetCol, 4);
}

TEST_F(CaptureBuildingTest, OnlyCaptureCapableTroopsNotBoardingTransportsLook) {
  Building(town, 0, 4, 1);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), 23, 0, 0, 0, 0, 0);
  EXPECT_FALSE(Make<NRXCThinkCaptureBuilding>()->FindTarget());
  // The order is cleared first, so that the second refusal can come only from the missing capture
  // attribute.
  NRXCThinkOrder::Clear(*q->Troops().GetTroop(0, 0));
  q->Master().WeaponById(kInfantry)->attributes = 0;
  EXPECT_FALSE(Make<NRXCThinkCaptureBuilding>()->FindTarget());
}

TEST_F(CaptureBuildingTest, AGarrisonTroopHoldsTheOrderOnItsPost) {
  Building(town, 0, 9, 2);
  auto g = Make<NRXCThinkGarrison>();
  // Link 0 means no post, so there is no order to hold.
  EXPECT_FALSE(g->ContinueOrder());
  q->Troops().GetTroop(0, 0)->thinkLink = 1;
  // The same action now succeeds: the link is looked up when the order is continued, not when the
  // action is made. The order written to the troop carries the post's hex and, as its first
  // argument, the link value 1.
  EXPECT_TRUE(g->ContinueOrder());
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
  EXPECT_EQ(o.orderCode, 3);
  EXPECT_EQ(o.orderCol, 9);
  EXPECT_EQ(o.orderRow, 2);
  EXPECT_EQ(o.orderArg1, 1);
}

TEST_F(CaptureBuildingTest, TheFactoryMakesTheFamilysClasses) {
  // The factory hands over a plain pointer that the caller owns. For a code outside its family,
  // such as 36, it returns null.
  std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, 25, 0, 0, 2));
  EXPECT_NE(dynamic_cast<NRXCThinkCaptureBuilding*>(a.get()), nullptr);
  std::unique_ptr<NRXCThinkProcAction> none(CreateFamilyAction(*q, 36, 0, 0, 2));
  EXPECT_EQ(none, nullptr);
}

}  // namespace

namespace {

// The computer's policy (side record byte 42) decides which land its known
// range may cross: under "攻防均等" (2) and "防御重視" (1) a hostile side's
// territory is unknown, so a building there is no target however near.
TEST_F(CaptureBuildingTest, OnlyTheInvasionPolicyPlansOverAHostileSidesTerritory) {
  Building(town, 2, 7, 1);  // side 1's town two hexes east, on side 1's land
  struct Case {
    int policy;
    bool territory;
    bool found;
  } cases[] = {
      {0, true, true},    // 侵攻重視: every hex is known
      {1, true, false},   // 防御重視
      {2, true, false},   // 攻防均等
      {2, false, true},   // land of nobody: nothing holds it back
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 12; ++col)
        q->Map().MapCell(col, r)->territory = static_cast<uint8_t>(!c.territory ? 0 : col >= 6 ? 2 : 1);
    q->GetSide(0)->controller = kControllerComputer;
    q->GetSide(0)->thinkLevel = static_cast<uint8_t>(c.policy);
    q->RebuildOccupancy(true);
    if (!q->GetAreaMap()) q->MakeAreaMap();
    // Policy and territory must be set before this update, which works out the known hexes from
    // them. The range below reads the result.
    q->GetAreaMap()->Update(*q, 0);
    NRXCMoveRange range(*q, 0, 0);
    range.movePoints = 30;
    range.useMarks = 1;
    // Keeps the range to hexes the area map knows. Without it the policy would have no effect on
    // the reach, and the town would be found in every case.
    range.knownAreaOnly = 1;
    range.Compute();
    range.MarkDestinations(false);
    NRXCThinkCaptureBuilding a(*q, 0, 0, 2);
    a.knownRange = a.openRange = &range;
    EXPECT_EQ(a.FindTarget(), c.found) << "policy " << c.policy << " territory " << c.territory;
    if (c.found) {
      EXPECT_EQ(a.targetCol, 7);
    }
  }
}

}  // namespace
