// The hand-over of the game between the phase thread and the user
// interface: the wait slots, the stop that releases every wait, and the
// events that outlive a wait cut short.
#include "game/rules/phase_waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "classlib/event.h"
#include "game/rules/action_state.h"
#include "game/state/game.h"
#include "game/rules/recording_view.h"
#include "testing.h"

namespace {

using namespace std::chrono_literals;

// Runs `wait` on a thread of its own and reports when it returned.
struct WaitingThread {
  explicit WaitingThread(std::function<int()> wait) : future(std::async(std::launch::async, std::move(wait))) {}
  bool Returned(std::chrono::milliseconds within = 2000ms) {
    return future.wait_for(within) == std::future_status::ready;
  }
  std::future<int> future;
};

// Waits until the thread is blocked (the slot armed and some time given).
void Settle() { std::this_thread::sleep_for(30ms); }

}  // namespace

TEST(WaitSlot, AnAnswerGivenBeforeTheThreadBlocksIsKept) {
  NRXCPhaseWaits waits;
  NRXCWaitSlot& slot = waits.action;
  slot.Arm();
  EXPECT_TRUE(slot.Signal(1));
  EXPECT_FALSE(slot.Signal(0));  // one answer per wait
  int result = -1;
  EXPECT_TRUE(slot.Wait(waits, &result));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(slot.IsArmed());
}

TEST(WaitSlot, AnAnswerWithNoWaitArmedCannotEndTheNextWait) {
  NRXCPhaseWaits waits;
  NRXCWaitSlot& slot = waits.production;
  EXPECT_FALSE(slot.Signal(1));  // the late second click of the last phase
  slot.Arm();
  WaitingThread t([&] {
    int r = -1;
    return slot.Wait(waits, &r) ? r : -2;
  });
  EXPECT_FALSE(t.Returned(50ms));
  slot.Signal(0);
  ASSERT_TRUE(t.Returned());
  EXPECT_EQ(t.future.get(), 0);
}

TEST(WaitSlot, TheStopReleasesAnArmedWaitWithNo) {
  NRXCPhaseWaits waits;
  waits.thinkPause.Arm();
  WaitingThread t([&] {
    int r = 7;
    const bool answered = waits.thinkPause.Wait(waits, &r);
    return answered ? 100 + r : r;
  });
  Settle();
  waits.Stop();
  ASSERT_TRUE(t.Returned());
  EXPECT_EQ(t.future.get(), 0);
  // A stop set before the wait began releases it at once too.
  waits.action.Arm();
  EXPECT_FALSE(waits.action.Wait(waits, nullptr));
  waits.Reset();
  EXPECT_FALSE(waits.Stopped());
}

TEST(PhaseWaits, SleepRunsOnTheLayersClockAndTheStopCutsIt) {
  plat::clock::SetVirtual(true, 0);
  struct RealTimeAgain {
    ~RealTimeAgain() { plat::clock::SetVirtual(false); }
  } realTimeAgain;
  NRXCPhaseWaits waits;
  WaitingThread t([&] { return waits.Sleep(100) ? 1 : 0; });
  ASSERT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  plat::clock::Advance(100);
  ASSERT_TRUE(t.Returned());
  EXPECT_EQ(t.future.get(), 1);
  WaitingThread cut([&] { return waits.Sleep(100000) ? 1 : 0; });
  ASSERT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  waits.Stop();
  ASSERT_TRUE(cut.Returned());
  EXPECT_EQ(cut.future.get(), 0);
}

// Every wait the phase thread can be in returns when the game is aborted.
TEST(PhaseWaits, EveryWaitOfThePhaseThreadIsReleasedByTheStop) {
  struct Case {
    const char* name;
    std::function<int(NRXCGame&)> wait;
    int expected;
  };
  const Case cases[] = {
      {"action phase", [](NRXCGame& g) { return g.WaitActionPhaseEnd() ? 1 : 0; }, 0},
      {"production phase", [](NRXCGame& g) { return g.WaitProductPhaseEnd() ? 1 : 0; }, 0},
      {"think pause", [](NRXCGame& g) { return g.WaitThinkResume(); }, 1},
      {"map centre", [](NRXCGame& g) { return g.RequestMapWait(2, 3) ? 1 : 0; }, 0},
      {"reinforcements", [](NRXCGame& g) { return g.RequestReinforcementView(2, 3) ? 1 : 0; }, 0},
      {"request event", [](NRXCGame& g) { return g.WaitRequestEvent(g.TakeRequestEvent()) ? 1 : 0; }, 0},
      {"redraw after an automatic action",
       [](NRXCGame& g) {
         g.EndAutoTroopAction();
         return 0;
       },
       0},
      {"battle-done poll", [](NRXCGame& g) { return g.SleepOrStop(INFINITE) ? 1 : 0; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NRXCGame game;
    game.InitTables();
    game.Map().SetMapSize(4, 4);
    RecordingView view;
    view.answerRedraw = false;
    game.SetGameView(&view);
    game.gameRunning = 1;
    WaitingThread t([&] { return c.wait(game); });
    EXPECT_FALSE(t.Returned(50ms));
    game.AbortPhaseThread();
    ASSERT_TRUE(t.Returned());
    EXPECT_EQ(t.future.get(), c.expected);
    EXPECT_EQ(game.humanWaiting, 0);
  }
}

TEST(PhaseWaits, AnEventWhoseWaitWasCutIsNeverHandedOutAgain) {
  NRXCGame game;
  ktCEvent* first = game.TakeRequestEvent();
  first->Signal(0);
  EXPECT_TRUE(game.WaitRequestEvent(first));
  EXPECT_EQ(game.TakeRequestEvent(), first);  // answered: reused
  game.StopPhaseWaits();
  EXPECT_FALSE(game.WaitRequestEvent(first));
  ktCEvent* next = game.TakeRequestEvent();
  EXPECT_NE(next, first);
  // The other thread may still answer the abandoned request.
  first->Signal(1);
  game.ResetPhaseWaits();
  next->Signal(0);
  EXPECT_TRUE(game.WaitRequestEvent(next));
}

TEST(ActionPhase, ThePlayersAnswerEndsTheWaitAndHumanWaitingFollowsIt) {
  NRXCGame game;
  RecordingView view;
  game.SetGameView(&view);
  game.gameRunning = 1;
  for (int flag : {1, 0}) {
    WaitingThread t([&] { return game.WaitActionPhaseEnd() ? 1 : 0; });
    for (int i = 0; i < 200 && game.humanWaiting == 0; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(game.humanWaiting, 1);
    game.SignalActionPhaseEnd(flag);
    ASSERT_TRUE(t.Returned());
    EXPECT_EQ(t.future.get(), flag);
    EXPECT_EQ(game.humanWaiting, 0);
  }
  EXPECT_EQ(view.Count("PhaseChange"), 2u);
}

TEST(ActionPhase, ThinkPauseAnswersAndTheToolWindowHearsBeforeAndAfter) {
  NRXCGame game;
  RecordingView view;
  game.SetGameView(&view);
  game.gameRunning = 1;
  game.RequestThinkPause();
  EXPECT_TRUE(game.IsThinkPauseRequested());
  WaitingThread t([&] { return game.WaitThinkResume(); });
  for (int i = 0; i < 200 && view.Count("ThinkPauseTool") == 0; ++i) std::this_thread::sleep_for(5ms);
  game.ResumeThink(0);
  ASSERT_TRUE(t.Returned());
  EXPECT_EQ(t.future.get(), 0);
  EXPECT_FALSE(game.IsThinkPauseRequested());
  EXPECT_EQ(view.Count("ThinkPauseTool"), 2u);
  game.gameRunning = 0;
  game.RequestThinkPause();
  EXPECT_FALSE(game.IsThinkPauseRequested());  // only while a game runs
}

TEST(ActionPhase, MapRequestsWaitForTheMapWindowAndNeverBlockWithoutAGame) {
  NRXCGame game;
  RecordingView view;
  game.SetGameView(&view);
  EXPECT_TRUE(game.RequestMapWait(1, 2));  // no game: nothing posted
  EXPECT_TRUE(view.Calls().empty());
  game.gameRunning = 1;
  WaitingThread t([&] { return game.RequestMapWait(4, 5) ? 1 : 0; });
  for (int i = 0; i < 200 && view.Count("Centre4,5") == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(t.Returned(20ms));
  game.ReleaseMapWaitEvent();
  ASSERT_TRUE(t.Returned());
  EXPECT_EQ(t.future.get(), 1);
  view.mapWindow = false;  // no map window: the request returns at once
  EXPECT_TRUE(game.RequestReinforcementView(1, 1));
}
