#include "game/support/recording_main_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/thread.h"
#include "game/controls/main_window_messages.h"
#include "game/state/think_progress.h"
#include "game/state/troops/supply_order.h"

using namespace nrxc;

namespace {

// Plays the phase thread's side of the hand-over: posts each request to the
// main window and waits for its answer where it has one.
class HandOverThread : public ktCThread {
 public:
  explicit HandOverThread(HWND main) : main_(main) {}

  int productionAnswer = -1;
  bool supplyFuelChosen = true;
  alignas(4) int battleDone = 0;
  std::atomic<bool> replyWaited{false};

 protected:
  void Run() override {
    PostMessageA(main_, kMsgRestoreToolWindows, 0, 0);

    ktCEvent ask;
    PostMessageA(main_, kMsgAskProduction, reinterpret_cast<WPARAM>(&ask), 0);
    ask.Wait();
    productionAnswer = ask.Result();

    ktCEvent phase;
    PostMessageA(main_, kMsgPhaseDescription, reinterpret_cast<WPARAM>(&phase), 0);
    phase.Wait();

    NRXCSupplyOrder order;
    order.items[NRXCSupplyOrder::kFuel].chosen = true;
    ktCEvent supply;
    PostMessageA(main_, kMsgSupplyTroop, reinterpret_cast<WPARAM>(&order), reinterpret_cast<LPARAM>(&supply));
    supply.Wait();
    supplyFuelChosen = order.items[NRXCSupplyOrder::kFuel].chosen;

    ktCEvent income;
    reply = &income;
    PostMessageA(main_, kMsgShowIncome, 0, 0);
    income.Wait();
    replyWaited = true;

    // The battle display: the done flag is polled every 100 ms.
    battleFlag = &battleDone;
    PostMessageA(main_, kMsgBattleAnimation, 0, 1);
    while (!std::atomic_ref<int>(battleDone).load()) Sleep(100);
    PostMessageA(main_, kMsgRedrawAll, 0, 0);
  }

 public:
  std::atomic<ktCEvent*> reply{nullptr};
  std::atomic<int*> battleFlag{nullptr};

 private:
  HWND main_;
};

}  // namespace

TEST(RecordingMainWindow, AnswersThePhaseThreadsRequestsOnTheTestThread) {
  RecordingMainWindow main;
  ASSERT_NE(main.GetHandle(), nullptr);
  EXPECT_EQ(theApp.mainWindow, &main);
  main.productionAnswer = kAnswerNo;

  HandOverThread thread(main.GetHandle());
  // The registrations that the game makes before it posts: the reply event
  // and the done flag are handed to the window as the thread reaches them.
  main.onRequest = [&](const RecordingMainWindow::Request& r) {
    if (r.message == kMsgSupplyTroop) {
      auto* order = reinterpret_cast<NRXCSupplyOrder*>(r.wParam);
      order->items[NRXCSupplyOrder::kFuel].chosen = false;  // the player declines the fuel
    }
    if (r.message == kMsgShowIncome) main.replyEvent = thread.reply.load();
    if (r.message == kMsgBattleAnimation) main.battleDoneFlag = thread.battleFlag.load();
    return false;
  };
  ASSERT_NE(thread.Start(), nullptr);
  ASSERT_TRUE(RecordingMainWindow::PumpUntil([&] { return thread.IsFinished(); }, 20000));
  ASSERT_TRUE(thread.Wait(INFINITE));
  main.WaitForRequests(7);

  EXPECT_EQ(thread.productionAnswer, kAnswerNo);
  EXPECT_FALSE(thread.supplyFuelChosen);
  EXPECT_TRUE(thread.replyWaited);
  EXPECT_EQ(thread.battleDone, 1);

  const auto requests = main.Requests();
  const UINT expected[] = {kMsgRestoreToolWindows, kMsgAskProduction, kMsgPhaseDescription, kMsgSupplyTroop,
                           kMsgShowIncome,         kMsgBattleAnimation, kMsgRedrawAll};
  ASSERT_EQ(requests.size(), std::size(expected));
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].message, expected[i]) << i;
    EXPECT_EQ(requests[i].threadId, GetCurrentThreadId()) << i;
  }
  EXPECT_EQ(main.RequestsOf(kMsgBattleAnimation).at(0).lParam, 1);
  EXPECT_EQ(main.replyEvent.load(), nullptr);  // a reply event is used once
}

TEST(RecordingMainWindow, RequestsWithoutAnEventOnlyAreRecorded) {
  RecordingMainWindow main;
  PostMessageA(main.GetHandle(), kMsgAskProduction, 0, 0);
  PostMessageA(main.GetHandle(), kMsgGameEnd, 0, 0);
  PostMessageA(main.GetHandle(), kMsgThinkProgress, 40, 1);
  ASSERT_TRUE(main.WaitForRequests(3));
  EXPECT_EQ(main.RequestsOf(kMsgThinkProgress).at(0).wParam, 40u);
  main.ClearRequests();
  EXPECT_EQ(main.RequestCount(), 0u);
}

// A computer side's progress with an event waits until the main window has
// taken it; without a think-progress window the wait is released at once.
TEST(RecordingMainWindow, ReleasesTheThinkProgressWait) {
  RecordingMainWindow main;
  ktCEvent event;
  RequestThinkProgress(55, &event);
  EXPECT_EQ(event.Wait(0), DWORD(WAIT_TIMEOUT));
  ASSERT_TRUE(main.WaitForRequests(1));
  EXPECT_EQ(main.RequestsOf(kMsgThinkProgress).at(0).wParam, 55u);
  EXPECT_EQ(event.Wait(0), DWORD(WAIT_OBJECT_0));
}

TEST(RecordingMainWindow, LeavesNoQuitBehind) {
  { RecordingMainWindow main; }
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
