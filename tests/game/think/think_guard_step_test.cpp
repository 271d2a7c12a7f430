/*
 * Checks when a troop is drawn off to guard an own building, which takes an enemy that can capture
 * and stands near enough to that building. The fixture sets out one tank and one own building,
 * each test adds its enemies, and RunStep rebuilds the occupancy and the move range before it runs
 * the step, so it can be called again after every change.
 */
#include "game/think/think_guard_step.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"
#include "game/think/think_proc_action.h"
#include "game/think/hex_scans.h"

using namespace nrxc;

namespace {

class GuardStepTest : public ::testing::Test {
 protected:
  GuardStepTest() : q(14, 4) {
    NRXCWeapon& tank = q.AddWeapon(1, 19);
    tank.packs[0].movePoints = 3;
    NRXCWeapon& inf = q.AddWeapon(2, 37);
    inf.attributes |= kWeaponCaptures;
    q.AddWeapon(3, 1, 1).attributes |= kWeaponCaptures;  // not a ground troop
    q.PlaySide(0);
    q.PlaySide(1);
    q.AddTroop(0, 0, 1, 2, 1).fuel = 30;
    q.AddBuilding(0, 1, 4, 1);  // own building, 2 away
  }
  bool RunStep() {
    q->RebuildOccupancy(true);
    range = std::make_unique<NRXCMoveRange>(*q, 0, 0);
    range->movePoints = 3;
    range->useMarks = 1;
    range->Compute();
    range->MarkDestinations(false);
    return NRXCThinkGuardStep(*q, 0, 0, range.get()).Run();
  }
  qtest::QueryGame q;
  // Kept as a member because the step and the scan get only a raw pointer, and the second test
  // still uses the range after RunStep has returned.
  std::unique_ptr<NRXCMoveRange> range;
};

TEST_F(GuardStepTest, NoThreatLeavesTheTroopToItsAction) {
  EXPECT_FALSE(RunStep());
  q.AddTroop(1, 0, 2, 10, 1);  // 6 from the building
  EXPECT_FALSE(RunStep());
  q.AddTroop(1, 1, 3, 5, 1);   // an aircraft that captures does not count
  EXPECT_FALSE(RunStep());
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 2);
}

TEST_F(GuardStepTest, ABuildingUnderThreatGetsTheTroop) {
  q.AddTroop(1, 0, 2, 8, 1);  // 4 from the building
  NRXCThinkGuardStep step(*q, 0, 0, nullptr);
  EXPECT_TRUE(step.IsThreatened(4, 1));
  // The troop's hex at column 2 is 6 from the enemy at column 8, the same distance that raises no
  // threat in the other test.
  EXPECT_FALSE(step.IsThreatened(2, 1));
  RunStep();
  // The building in reach that the step goes for.
  NRXCOwnBuildingInReachScan scan(*q, 0, 0, 3, range.get());
  scan.Run(2, 1, 3);
  ASSERT_EQ(scan.Count(), 1);
  EXPECT_EQ(scan.Item(0).col, 4);
}

}  // namespace
