// Requests that reach the main window: the think-progress display with an
// event, and bringing the main window to the front from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/window.h"
#include "game/state/master/game_sound.h"
#include "game/state/think_progress.h"

namespace {

class MainWindowRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = new ktCFrameWindow("WG_REQUEST_TEST_MAIN");
    main_->style |= WS_VISIBLE;
    ASSERT_TRUE(main_->Create());
    theApp.mainWindow = main_;
  }
  void TearDown() override {
    theApp.mainWindow = nullptr;
    DestroyWindow(main_->GetHandle());
  }
  ktCFrameWindow* main_ = nullptr;
};

}  // namespace

TEST_F(MainWindowRequests, ProgressWithAnEventWaitsForTheMainWindow) {
  ktCEvent event;
  RequestThinkProgress(37, &event);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, main_->GetHandle(), WM_USER + 121, WM_USER + 121, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 37u);
  EXPECT_EQ(msg.lParam, 1);
  EXPECT_EQ(event.Wait(0), DWORD(WAIT_TIMEOUT));
  ReleaseThinkProgressWait();
  EXPECT_EQ(event.Wait(0), DWORD(WAIT_OBJECT_0));
  ReleaseThinkProgressWait();  // an empty slot: nothing happens
}

TEST(ThinkProgressRequest, WithoutAMainWindowTheWaitIsReleasedAtOnce) {
  theApp.mainWindow = nullptr;
  ktCEvent event;
  RequestThinkProgress(10, &event);
  EXPECT_EQ(event.Wait(0), DWORD(WAIT_OBJECT_0));
}

TEST_F(MainWindowRequests, ForegroundFromAnotherThread) {
  auto* otherWindow = new ktCFrameWindow("WG_REQUEST_TEST_OTHER");
  otherWindow->style |= WS_VISIBLE;
  ASSERT_TRUE(otherWindow->Create());
  HWND other = otherWindow->GetHandle();
  SetForegroundWindow(other);
  ASSERT_EQ(GetForegroundWindow(), other);
  // A thread with a message queue (the phase thread has one once it has
  // shown a message) brings the main window to the front.
  bool result = false;
  std::thread phase([&] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    result = ForceForegroundWindow();
  });
  phase.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(GetForegroundWindow(), main_->GetHandle());
  // Without a queue the input cannot be attached: false, nothing changes.
  SetForegroundWindow(other);
  std::thread bare([&] { result = ForceForegroundWindow(); });
  bare.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(GetForegroundWindow(), other);
  DestroyWindow(other);
}
