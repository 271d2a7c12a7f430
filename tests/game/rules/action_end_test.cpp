// Begin and end of actions: the state they reset, the refresh requests in
// their order, and the end of a person's action phase by an action.
#include <gtest/gtest.h>

#include <future>

#include "game/rules/combat_fixture.h"
#include "game/rules/move_range.h"

using namespace ctest;

namespace {

class ActionEndTest : public CombatFixture {
 protected:
  ActionEndTest() {
    game().ResetMapCellBits();
    Place(0, 0, kGunId, 2, 2);
  }
};

// The posts of a plain action end, in order. Tests edit copies by position (3 is the troop list, 5
// the terrain effect, the last one the condition), so a change of order here must be followed
// there.
const std::vector<std::string> kEndPosts = {"InfoPanel", "MapRedraw",   "InfoPanelTroop", "TroopList0",
                                            "InfoPanelCell", "TerrainEffect1", "CountryInfo", "History",
                                            "Condition"};

}  // namespace

TEST_F(ActionEndTest, EndOfATroopActionPostsItsRefreshesInOrder) {
  game().BeginTroopAction(0, 0);
  EXPECT_EQ(game().actionBusy, 1);
  EXPECT_EQ(game().ActingSide(), 0);
  EXPECT_EQ(game().ActingTroop(), 0);
  ASSERT_TRUE(game().selectedRange);
  // The range computed for the acting troop starts from its remaining fuel.
  EXPECT_EQ(game().selectedRange->movePoints, game().Troops().GetTroop(0, 0)->fuel);
  // Three marks are set on one hex to show that the end clears 1 and 4 but keeps 0x2000.
  game().SetHexFlag(3, 3, 1 | 4 | 0x2000);
  // Drops what the begin posted, so the comparison sees only the posts of the end.
  view.Clear();
  game().EndTroopAction();
  EXPECT_EQ(view.Calls(), kEndPosts);
  EXPECT_EQ(game().actionBusy, 0);
  EXPECT_FALSE(game().selectedRange);
  EXPECT_FALSE(game().actingRange);
  EXPECT_EQ(game().HexFlags(3, 3), 0x2000);  // the group mark stays
}

TEST_F(ActionEndTest, ReasonTenLossesAndChangeFlagsShowInThePosts) {
  game().BeginTroopAction(0, 0);
  game().Action().lossesChanged = 1;
  game().statsChanged = 1;
  view.Clear();
  game().EndTroopAction(10);
  std::vector<std::string> expected = kEndPosts;
  expected[3] = "TroopList1";
  // Inserting before the last element puts "Senka" between "History" and "Condition".
  expected.insert(expected.end() - 1, "Senka");
  EXPECT_EQ(view.Calls(), expected);
  EXPECT_EQ(game().Action().lossesChanged, 0);
  EXPECT_EQ(game().statsChanged, 0);

  // A decided game drops the terrain effect.
  game().Progress().gameResult = 1;
  view.Clear();
  // This second end also shows that the flags were used up: the list is back to "TroopList0" and
  // has no "Senka".
  game().EndBuildingAction();
  expected = kEndPosts;
  expected.erase(expected.begin() + 5);
  EXPECT_EQ(view.Calls(), expected);
}

TEST_F(ActionEndTest, BeginningAnActionClearsTheChangeFlagsAndTheRoute) {
  // Leftovers of an earlier action are planted first; a begin that kept them would carry them into
  // the new one.
  game().victoryCheckFlags = 6;
  game().routeCells.push_back({1, 1});
  game().Action().deliveries[3] = 2;
  game().BeginAutoTroopAction(0, 0, nullptr);
  EXPECT_EQ(game().victoryCheckFlags, 0);
  EXPECT_TRUE(game().routeCells.empty());
  EXPECT_EQ(game().Action().deliveries[3], 0);
  EXPECT_EQ(game().Action().missileFlying, 1);
  game().BeginBuildingAction(4);
  // A building action has no acting side of its own: the side reads 200 and the troop number
  // carries the building, here 4.
  EXPECT_EQ(game().ActingSide(), 200);
  EXPECT_EQ(game().ActingTroop(), 4);
}

TEST_F(ActionEndTest, AnActionThatKnocksThePersonOutEndsTheActionPhase) {
  game().GetSide(0)->controller = kControllerUser;
  game().gameRunning = 1;
  // The wait blocks, so it runs on a second thread. The loop below holds the action back until the
  // wait is armed; otherwise the end could come before anyone waits for it.
  auto phase = std::async(std::launch::async, [&] { return game().WaitActionPhaseEnd(); });
  while (!game().Action().waits.action.IsArmed()) std::this_thread::yield();
  game().BeginTroopAction(0, 0);
  game().GetSide(0)->inPlay = 2;  // the action cost side 0 its last troop
  game().EndTroopAction();
  ASSERT_EQ(phase.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(phase.get());
}

TEST_F(ActionEndTest, TheChangeFlagsRunTheVictoryCheckAtTheEnd) {
  game().GetSide(1)->unitsAtStart = 10;
  Place(1, 0, kGunId, 4, 4);
  // The begin must come before the troop is destroyed, because it clears victoryCheckFlags and
  // would wipe out a change noted earlier.
  game().BeginTroopAction(0, 0);
  game().SetHexTroop(4, 4, kLayerGround, 0, 0);
  game().DestroyTroop(1, 0, 0);
  game().Troops().SetTroopCount(1, 1);
  game().EndTroopAction();
  EXPECT_EQ(game().GetSide(1)->result, 112);
  EXPECT_EQ(game().GetSide(1)->inPlay, 2);  // eliminated: no troop left
  EXPECT_EQ(game().Progress().gameResult, 0);  // sides 0 and 2 fight on
  EXPECT_EQ(view.Count("Senka"), 1u);
}

TEST_F(ActionEndTest, AnAutomaticActionWaitsForTheMapWindowsRedraw) {
  // The view now keeps the redraw event in pendingEvent instead of answering it, so the test
  // decides when the wait ends.
  view.answerRedraw = false;
  game().BeginAutoTroopAction(0, 0, nullptr);
  auto end = std::async(std::launch::async, [&] { game().EndAutoTroopAction(); });
  while (!view.pendingEvent) std::this_thread::yield();
  // Still running after 30 ms means the end is held up by the unanswered redraw; the signal below
  // releases it.
  EXPECT_EQ(end.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  view.pendingEvent.load()->Signal(0);
  EXPECT_EQ(end.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(game().actionBusy, 0);
  // Without a map window it never waits.
  view.mapWindow = false;
  // Called on the test's own thread: if it waited for a redraw, the test would hang here.
  game().EndMissileAction();
}

TEST_F(ActionEndTest, TheSelectedGroupIsMarkedAndAnswered) {
  game().BeginTroopAction(0, 0);
  Place(0, 1, kGunId, 5, 5);
  game().AddSelectedTroop(0, 1);
  EXPECT_EQ(game().HexFlags(5, 5) & 0x2000, 0x2000);
  EXPECT_EQ(view.Count("Selection"), 1u);
  EXPECT_TRUE(game().IsSelectedTroop(0, 1));
  // Same troop number on the other side: the group is matched by side as well as number.
  EXPECT_FALSE(game().IsSelectedTroop(1, 1));
  EXPECT_TRUE(game().IsActingOrSelectedTroop(0, 0));
  // The acting troop 0 passes the combined question above but is not counted in the group.
  // GetSelectedTroop takes a position in the group and answers the troop number, or -1 past the
  // end.
  EXPECT_EQ(game().SelectedTroopCount(), 1);
  EXPECT_EQ(game().GetSelectedTroop(0), 1);
  EXPECT_EQ(game().GetSelectedTroop(1), -1);
}

TEST_F(ActionEndTest, LevelChangesAreShownOnlyWhenTheyMatter) {
  game().environment.levelEffect = 1;
  game().Progress().viewSide = 0;
  game().ShowLevelChange(0, 0, 2, 2, 100, 150, 0);  // same level
  EXPECT_EQ(view.Count("LevelUp"), 0u);
  // Experience 100 and 150 share a level, while 250 lies in a higher one, so only this call shows
  // a rise.
  game().ShowLevelChange(0, 0, 2, 2, 100, 250, 0);
  EXPECT_EQ(view.Count("LevelUp"), 1u);
  // From 600 down to 250 is a fall, and with 1 as the last argument the waiting form is expected.
  game().ShowLevelChange(0, 0, 2, 2, 600, 250, 1);
  EXPECT_EQ(view.Count("LevelWaitDown"), 1u);
  game().Progress().viewSide = 8;  // the civilians' view
  game().ShowLevelChange(0, 0, 2, 2, 100, 250, 0);
  // The view returns to side 0 so that the switched-off setting alone suppresses the next call.
  // The count of 1 below is still the first rise, which covers both silent calls.
  game().Progress().viewSide = 0;
  game().environment.levelEffect = 0;
  game().ShowLevelChange(0, 0, 2, 2, 100, 250, 0);
  EXPECT_EQ(view.Count("LevelUp"), 1u);
}
