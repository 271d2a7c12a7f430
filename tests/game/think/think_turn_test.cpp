/*
 * Exercises one side's computer turn on a small map, always from the viewpoint of side 0. The
 * pre-steps (target choice, home guards, ghost report) are called directly on the test thread and
 * checked through what they write into the game's sides and troops or return. The hand-shake test
 * runs the complete turn on a second thread while the test thread pumps window messages, then
 * compares the recorded requests. The last test makes the same kind of run through the free
 * function, with the stop coming from the game itself.
 */
#include "game/think/think_turn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "classlib/thread.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/known_pool.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/support/recording_main_window.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_proc.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;  // 主力戦車, type 19
constexpr int kGunId = 2;   // 自走砲, type 24

class ThinkTurnTest : public ::testing::Test {
 protected:
  ThinkTurnTest() : q(40, 6) {
    q.AddWeapon(kTankId, 19).packs[0].movePoints = 3;
    q.AddWeapon(kGunId, 24).packs[0].movePoints = 3;
    // One cost for every land type and move class keeps terrain from making any route dearer than
    // another.
    for (auto& land : q->Master().landTypes)
      for (auto& c : land.moveCost) c = 1;
    for (int s = 0; s < 4; ++s) q.PlaySide(s);
    Capital(0, 0, 2);
  }
  void Capital(int s, int col, int row) {
    q->GetSide(s)->capitalCol = static_cast<uint16_t>(col);
    q->GetSide(s)->capitalRow = static_cast<uint16_t>(row);
    // The distances to the capitals are cached, so a test that moves a capital in mid-run would
    // otherwise choose its target by the old ones.
    q->InvalidateCapitalDistances();
  }
  void Out(int s) { q->GetSide(s)->inPlay = 0; }
  // Both sides get the other's bit: Ally(0, 1) sets bit 1 on side 0 and bit 0 on side 1. Bits are
  // only added, so a test that changes relations clears the masks itself.
  void Ally(int a, int b) {
    q->GetSide(a)->allianceMask |= static_cast<uint8_t>(1 << b);
    q->GetSide(b)->allianceMask |= static_cast<uint8_t>(1 << a);
  }
  void Treaty(int a, int b) {
    q->GetSide(a)->treatyMask |= static_cast<uint8_t>(1 << b);
    q->GetSide(b)->treatyMask |= static_cast<uint8_t>(1 << a);
  }
  // The turn without its opening hand-shake (no main window is needed for
  // the pre-steps).
  int Target() {
    std::atomic<uint8_t> stop{0};
    NRXCThinkTurn turn(*q, 0, &stop);
    turn.ChooseTargetSide();
    return q->GetSide(0)->thinkOpponent;
  }
  qtest::QueryGame q;
};

TEST_F(ThinkTurnTest, ChooseTargetSideCases) {
  // One hostile side.
  Out(2);
  Out(3);
  Capital(1, 30, 2);
  EXPECT_EQ(Target(), 1);
  // Only a treaty partner in the game.
  Treaty(0, 1);
  // A treaty partner is still taken when no hostile side is left, unlike an ally.
  EXPECT_EQ(Target(), 1);
  // An ally only: none.
  q->GetSide(0)->treatyMask = q->GetSide(1)->treatyMask = 0;
  Ally(0, 1);
  EXPECT_EQ(Target(), NRXCThinkTurn::kNoTargetSide);
}

TEST_F(ThinkTurnTest, FarHostileSidesFallToTheBuildingRule) {
  Out(3);
  Capital(1, 30, 2);
  Capital(2, 36, 2);
  // The owner argument is the side index plus one, hence 2 for side 1.
  q.AddBuilding(0, 2, 31, 2);  // side 1 owns a building 31 away
  // Side 2 owns none: near 0 makes it the choice although it is farther.
  rtest::SetKnownDraws(*q, {0});
  EXPECT_EQ(Target(), 2);
  EXPECT_EQ(rtest::DrawsTaken(*q), 1);  // m drawn; nobody close, no second draw
}

TEST_F(ThinkTurnTest, CloseHostileSidesAreDrawnFromThePool) {
  Out(3);
  Capital(1, 10, 2);
  Capital(2, 12, 2);
  // The first draw fixes the limit m, the second indexes the list of close sides. The capitals lie
  // 10 and 12 columns from side 0's, both within 21, so index 1 gives side 2 and index 0 gives
  // side 1.
  rtest::SetKnownDraws(*q, {0, 1});  // m = 21; both close; the second picked
  EXPECT_EQ(Target(), 2);
  rtest::SetKnownDraws(*q, {0, 0});
  EXPECT_EQ(Target(), 1);
}

TEST_F(ThinkTurnTest, HomeGuardsOnePerGroupNearestTheCapital) {
  q.AddTroop(0, 0, kTankId, 9, 2);
  q.AddTroop(0, 1, kTankId, 4, 2);
  // Nearest of the three tanks at 2 hexes, but a carried troop is passed over, so the guard falls
  // to troop 1 at 4 hexes rather than troop 0 at 9.
  q.AddTroop(0, 2, kTankId, 2, 2).flags |= kTroopCarried;
  q.AddTroop(0, 3, kGunId, 20, 2);
  std::atomic<uint8_t> stop{0};
  NRXCThinkTurn turn(*q, 0, &stop);
  turn.AssignHomeGuards();
  EXPECT_EQ(q->Troops().GetTroop(0, 1)->thinkTask, kOrderHomeGuard);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->thinkTask, 0);
  EXPECT_EQ(q->Troops().GetTroop(0, 2)->thinkTask, 0);
  EXPECT_EQ(q->Troops().GetTroop(0, 3)->thinkTask, kOrderHomeGuard);
  // Groups already guarded get nobody new.
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderGarrison, 1, 1, 1, 1, 1);
  q->Troops().GetTroop(0, 1)->thinkTask = kOrderHomeGuard;
  // Troop 1 still fills the tank group's post, so troop 0 must keep its garrison order.
  turn.AssignHomeGuards();
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->thinkTask, kOrderGarrison);
}

TEST_F(ThinkTurnTest, GhostReportListsEveryLineAndIsShortenedForTheBox) {
  q.AddTroop(0, 0, kTankId, 5, 2);  // no occupancy entry: a ghost
  q.AddTroop(0, 1, kTankId, 6, 2);
  // Only the second troop is entered on the map, which leaves the first as the sole mismatch.
  q->SetHexTroop(6, 2, kLayerGround, 1, 1);
  std::atomic<uint8_t> stop{0};
  NRXCThinkTurn turn(*q, 0, &stop);
  const std::string report = turn.CollectGhostReport();
  EXPECT_NE(report.find("No.1 T0-0 (5,2) 幽霊部隊!!\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("No.2"), std::string::npos);
  std::string many;
  // The 500 lines make 4390 characters, enough to force the cut.
  for (int i = 0; i < 500; ++i) many += "line " + std::to_string(i) + "\n";
  const std::string shown = NRXCThinkTurn::ShortenForMessageBox(many);
  // The limit covers the kept text; the 4 is the length of the closing "...\n".
  EXPECT_LE(shown.size(), NRXCThinkTurn::kGhostReportShown + 4);
  EXPECT_EQ(shown.substr(shown.size() - 4), "...\n");
  EXPECT_EQ(NRXCThinkTurn::ShortenForMessageBox("a\n"), "a\n");
}

// Runs a whole turn off the test thread, which must stay free to answer the turn's window
// requests. Game and stop flag are borrowed and have to outlive the thread.
class TurnThread : public ktCThread {
 public:
  TurnThread(NRXCGame& game, int side, std::atomic<uint8_t>* stop) : game_(game), side_(side), stop_(stop) {}
  // Starts at -1 so that a turn that never finished cannot pass for result 0.
  std::atomic<int> result{-1};

 protected:
  void Run() override {
    NRXCThinkTurn turn(game_, side_, stop_);
    result = turn.Run();
  }

 private:
  NRXCGame& game_;
  int side_;
  std::atomic<uint8_t>* stop_;
};

TEST_F(ThinkTurnTest, HandShakesOfANormalAndAStoppedTurn) {
  RecordingMainWindow main;
  q->SetRuleOption(kRuleSupplyPhase, 1);
  Out(2);
  Out(3);
  Capital(1, 30, 2);
  std::atomic<uint8_t> stop{0};
  {
    TurnThread thread(*q, 0, &stop);
    ASSERT_NE(thread.Start(), nullptr);
    // Pumping has to come before Wait: a blocked test thread would answer no request, and the turn
    // would never end.
    ASSERT_TRUE(RecordingMainWindow::PumpUntil([&] { return thread.IsFinished(); }, 20000));
    thread.Wait(INFINITE);
    EXPECT_EQ(thread.result.load(), 0);
  }
  auto reqs = main.Requests();
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_EQ(reqs[0].message, kMsgOpenThinkProgress);
  EXPECT_EQ(reqs[0].wParam, 1u);
  EXPECT_EQ(reqs[1].message, kMsgThinkProgress);
  EXPECT_EQ(reqs[1].wParam, 0u);
  EXPECT_EQ(reqs[2].message, kMsgThinkProgress);
  EXPECT_EQ(reqs[2].wParam, 100u);
  EXPECT_EQ(reqs[3].message, kMsgCloseThinkProgress);
  EXPECT_NE(reqs[3].wParam, 0u);  // with the event it waited for
  EXPECT_EQ(q->GetSide(0)->thinkOpponent, 1);

  main.ClearRequests();
  // Set before the thread starts, so the turn meets the stop at its first check.
  stop = 1;
  q.AddTroop(0, 0, kTankId, 5, 2).fuel = 5;
  q->RebuildOccupancy(true);
  TurnThread stopped(*q, 0, &stop);
  ASSERT_NE(stopped.Start(), nullptr);
  ASSERT_TRUE(RecordingMainWindow::PumpUntil([&] { return stopped.IsFinished(); }, 20000));
  stopped.Wait(INFINITE);
  EXPECT_EQ(stopped.result.load(), 3);
  // The closing request carries no event here, so the turn does not wait for it and the thread may
  // end before it is recorded. The three are open, progress 0 and close.
  ASSERT_TRUE(main.WaitForRequests(3));
  reqs = main.Requests();
  EXPECT_EQ(reqs.back().message, kMsgCloseThinkProgress);
  EXPECT_EQ(reqs.back().wParam, 0u);
  EXPECT_EQ(main.RequestsOf(kMsgThinkProgress).size(), 1u);  // no 100 %
}

}  // namespace

namespace {

TEST_F(ThinkTurnTest, AStoppedGameEndsTheTurnAtTheFirstCheckPoint) {
  Out(2);
  Out(3);
  Capital(1, 30, 2);
  q.AddTroop(0, 0, kTankId, 5, 2).fuel = 5;
  q->RebuildOccupancy(true);
  // No stop flag is handed over this time; stopping the game's phase waits must lead to the same
  // early end.
  q->StopPhaseWaits();
  EXPECT_EQ(RunThinkTurn(*q, 0), NRXCThinkTurn::kResultStopFlag);
  q->ResetPhaseWaits();
}

}  // namespace
