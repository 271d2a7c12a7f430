// A building's own missile: launched, and without the missile phase it
// strikes within the same action.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "game/controls/main_window_messages.h"
#include "game/rules/automatic_actions.h"
#include "game/rules/combat_fixture.h"
#include "game/support/recording_main_window.h"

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
    game().Progress().phase = nrxc::kPhaseAction;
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
  EXPECT_FALSE(game().Troops().GetTroop(100, 0)->IsUsed());  // spent in the strike
  EXPECT_EQ(game().ActingSide(), 200);
  EXPECT_EQ(game().ActingTroop(), 0);
}

TEST_F(BuildingMissileTest, WithTheMissilePhaseItWaitsInTheMissileTable) {
  game().SetRuleOption(kRuleMissilePhase, 1);
  game().BeginBuildingAction(0);
  game().LaunchBuildingMissile(6, 2);
  const NRXCTroop* m = game().Troops().GetTroop(100, 0);
  ASSERT_TRUE(m->IsUsed());
  EXPECT_EQ(m->flags, kTroopActed | kTroopMissile | kTroopMissileWaiting);
  EXPECT_EQ(m->targetCol, 6);
  EXPECT_EQ(m->col, 2);
  EXPECT_EQ(m->units[0], 30);
  EXPECT_EQ(m->fuel, 20);
  EXPECT_EQ(game().GetHistoryCount(), 1u);
  EXPECT_EQ(game().Troops().GetTroop(1, 0)->TotalStrength(), 100);
}

// Whether a building's missile shows its battle film directly (a person's
// action, on the user-interface thread) or hands it to the main window and
// waits (the computer's, on the phase thread) depends on the action itself,
// never on the action before it.
TEST_F(BuildingMissileTest, TheBattleFilmTakesTheBranchOfTheActionsOwnThread) {
  struct Case {
    const char* name;
    bool computerBefore;  // the previous action was the computer's
    bool computerNow;     // this missile is the computer's
  };
  const Case cases[] = {
      {"a person's missile after the computer's action", true, false},
      {"a person's missile after a person's selection", false, false},
      {"the computer's missile after a person's selection", false, true},
      {"the computer's missile after the computer's action", true, true},
  };
  RecordingMainWindow main;
  view.doneFlagSlot = &main.battleDoneFlag;
  view.shown = true;
  game().environment.showFight = 1;
  game().environment.fightOnReal = 1;
  Place(0, 0, kGunId, 9, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(1, 0, kGunId, 6, 2);
    game().GetBuilding(0)->reload = 0;
    game().GetBuilding(0)->missiles = 3;
    if (c.computerBefore) {
      game().BeginAutoTroopAction(0, 0, nullptr);
      game().EndAutoTroopAction();
    } else {
      game().SelectTroop(0, 0, 0);
      game().EndTroopAction();
    }
    view.Clear();
    main.ClearRequests();
    auto launch = std::async(std::launch::async, [&] {
      if (c.computerNow)
        BeginAutoBuildingAction(game(), 0);
      else
        game().BeginBuildingAction(0);
      game().LaunchBuildingMissile(6, 2);
      game().EndBuildingAction();
    });
    const bool ended = RecordingMainWindow::PumpUntil(
        [&] { return launch.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 5000);
    if (!ended) {
      game().AbortPhaseThread();  // releases a wait no one will answer
      launch.wait();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(main.RequestsOf(kMsgBattleAnimation).size(), c.computerNow ? 1u : 0u);
    EXPECT_EQ(view.Count("BattleFilm"), c.computerNow ? 0u : 1u);
    EXPECT_EQ(game().Action().missileFlying.load(), 0);
  }

  // The end of the game during the computer's film ends its wait.
  view.doneFlagSlot = nullptr;
  Place(1, 0, kGunId, 6, 2);
  game().GetBuilding(0)->reload = 0;
  game().GetBuilding(0)->missiles = 3;
  auto stuck = std::async(std::launch::async, [&] {
    BeginAutoBuildingAction(game(), 0);
    game().LaunchBuildingMissile(6, 2);
    game().EndBuildingAction();
  });
  ASSERT_TRUE(main.WaitForRequests(1));
  EXPECT_EQ(stuck.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  game().AbortPhaseThread();
  EXPECT_EQ(stuck.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}
