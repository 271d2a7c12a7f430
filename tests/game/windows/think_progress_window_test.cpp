#include "game/windows/think_progress_window.h"

#include "classlib/event.h"
#include "game/rules/action_state.h"
#include "game/state/think_progress.h"
#include "game/think/think_proc.h"
#include "play_window_fixture.h"

namespace {

class ThinkProgressTest : public PlayWindowTest {
 protected:
  void SetUp() override {
    PlayWindowTest::SetUp();
    Open();
    game_->gameRunning = 1;
    game_->Progress().currentSide = 1;
    window_ = new NRXCThinkProgressWindow(host_, 1, game_.get());
    ASSERT_TRUE(window_->Create());
    hwnd_ = window_->GetHandle();
    // A click before the thread's first pass is discarded as an old one.
    const int frame = window_->Thread()->Frame();
    ASSERT_TRUE(PumpUntil([&] { return window_->Thread()->Frame() != frame; }));
  }
  void TearDown() override {
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (game_) game_->gameRunning = 0;
    PlayWindowTest::TearDown();
  }
  void ClickStop() {
    ClickAt(hwnd_, 250, 20);
    Settle();
  }

  NRXCThinkProgressWindow* window_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(ThinkProgressTest, AChildPanelOverTheMainWindowThatTheFirstFigureReleasesOnceDrawn) {
  EXPECT_EQ(GetParent(hwnd_), host_->handle);
  RECT r{};
  GetWindowRect(hwnd_, &r);
  RECT host{};
  GetWindowRect(host_->handle, &host);
  EXPECT_EQ(r.left - host.left, 216);
  EXPECT_EQ(r.top - host.top, 0);
  EXPECT_EQ(r.right - r.left, 296);
  EXPECT_EQ(r.bottom - r.top, 88);
  ktCEvent shown(-1);
  RequestThinkProgress(0, &shown);
  window_->SetProgress(0, 1);
  EXPECT_TRUE(PumpUntil([&] { return shown.Wait(0); }));
  window_->SetProgress(57, 0);
  EXPECT_TRUE(PumpUntil([&] { return window_->Thread()->LastDrawn() == 57; }));
  // The animation goes on by itself.
  const int frame = window_->Thread()->Frame();
  EXPECT_TRUE(PumpUntil([&] { return window_->Thread()->Frame() != frame; }));
  Settle();
  plat::testing::SaveDesktopPng(PngPath("wargame_think_progress.png"));
  // The person cannot close it.
  SendMessageA(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(ThinkProgressTest, TheStopButtonPausesAndResumesTheComputer) {
  ClickStop();
  EXPECT_TRUE(PumpUntil([&] { return game_->thinkPauseRequest.load() == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return window_->PauseLook(); }));
  ClickStop();
  EXPECT_TRUE(PumpUntil([&] { return host_->posted[156].load() == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return !window_->PauseLook(); }));
  // With the stop area switched off a click does nothing.
  window_->SetStopEnabled(0);
  game_->thinkPauseRequest = 0;
  ClickStop();
  Settle();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(game_->thinkPauseRequest.load(), 0);
}

TEST_F(ThinkProgressTest, ADelegatedTurnIsTakenBack) {
  game_->autoPlay = 1;
  ClickStop();
  EXPECT_TRUE(PumpUntil([&] { return host_->posted[163].load() == 1; }));
  EXPECT_EQ(game_->thinkPauseRequest.load(), 0);
  game_->autoPlay = 0;
}

// A click while a battle is resolved leaves the deferred stop for the rules
// engine to act on when the battle is over; the pause is not requested yet.
TEST_F(ThinkProgressTest, AClickDuringABattleLeavesTheDeferredStop) {
  game_->attackBusy = 1;
  game_->Action().pauseDuringBattle = 0;
  ClickStop();
  EXPECT_TRUE(PumpUntil([&] { return game_->Action().pauseDuringBattle.load() == 1; }));
  EXPECT_EQ(game_->thinkPauseRequest.load(), 0);
  game_->attackBusy = 0;
  game_->Action().pauseDuringBattle = 0;
}

// The computer player's pacing may read the button first: the click it
// consumed comes through its flag, which the window clears as it takes it.
TEST_F(ThinkProgressTest, AClickTheComputerPlayerConsumedStillStops) {
  POINT p{250, 20};
  ClientToScreen(hwnd_, &p);
  plat::testing::MouseMove(p.x, p.y);
  Settle();
  GetAsyncKeyState(VK_LBUTTON);
  ThinkClickSeen() = 1;
  EXPECT_TRUE(PumpUntil([&] { return game_->thinkPauseRequest.load() == 1; }));
  EXPECT_EQ(ThinkClickSeen().load(), 0);
  EXPECT_TRUE(PumpUntil([&] { return window_->PauseLook(); }));
}

}  // namespace
