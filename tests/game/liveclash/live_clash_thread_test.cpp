// The film's draw thread on the real main window, on the layer's clock:
// one frame per 1/30 s and asleep in between, the end reported to the main
// window, a click ending both windows, and the program closing mid-show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/liveclash/film_fixture.h"
#include "game/liveclash/live_clash.h"
#include "game/liveclash/live_clash_module.h"
#include "game/mainwin/main_window_fixture.h"
#include "game/mainwin/ui_requests.h"

using namespace liveclash;

namespace {

class LiveClashThreadTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    plat::testing::RunClock(0);
    main = MakeMainWindow();
    PumpFor(20);
    // Waits on the layer's clock before any show, the draw thread's among
    // them: between frames it must be back to this many.
    idleWaiters = plat::clock::VirtualWaiters();
    descriptors[0] = FilmCombatant(0, &tank, 4, 4, 2);
    descriptors[1] = FilmCombatant(1, &tank, 5, 3, 0);
  }
  static int LastFrame() {
    LiveClashModule& m = LiveClash();
    EnterCriticalSection(&m.lock);
    const int f = m.lastFrame;
    LeaveCriticalSection(&m.lock);
    return f;
  }
  bool Drawn() { return FilmFrameDrawn(idleWaiters); }
  void Step(uint32_t ms) {
    ASSERT_TRUE(Drawn());
    plat::testing::RunClock(ms);
    ASSERT_TRUE(Drawn());
  }
  size_t idleWaiters = 0;

  NRXCMainWindow* main = nullptr;
  NRXCLiveClashUnitRecord tank = FilmRecord(0, 1);
  LiveClashCombatantDesc descriptors[2];
};

}  // namespace

TEST_F(LiveClashThreadTest, FramesFollowTheClockAndTheEndReachesTheMainWindow) {
  ASSERT_TRUE(LiveClash().initialised.load());
  plat::testing::ClearDebugOutput();
  int done = 0;
  ASSERT_TRUE(SetBattleDoneFlag(&done));
  ASSERT_TRUE(LiveClashStart(descriptors, 0));
  EXPECT_TRUE(IsWindowVisible(LiveClashWindow(0)) && IsWindowVisible(LiveClashWindow(1)));
  EXPECT_EQ(LiveClashShowLength(), 150);
  // Without time passing nothing new is drawn, and the thread is asleep
  // on the clock, not spinning.
  ASSERT_TRUE(Drawn());
  EXPECT_EQ(LastFrame(), 0);
  EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(idleWaiters));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(LastFrame(), 0);
  for (int f : {1, 2, 30, 149}) {
    while (LastFrame() < f) Step(34);
    EXPECT_LE(LastFrame(), f + 1) << f;
    EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(idleWaiters)) << f;
  }
  EXPECT_TRUE(LiveClashShowing());
  Step(200);
  EXPECT_TRUE(PumpUntil([&] { return !LiveClashShowing() && std::atomic_ref<int>(done).load() == 1; }));
  EXPECT_EQ(LastFrame(), -1);
  EXPECT_FALSE(IsWindowVisible(LiveClashWindow(0)));
  EXPECT_FALSE(IsWindowVisible(LiveClashWindow(1)));
  const auto lines = plat::testing::DebugOutput();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "DrawThread:0\r\n"), lines.end());
  // A second show runs from the start again.
  ASSERT_TRUE(LiveClashStart(descriptors, 0));
  Step(100);
  EXPECT_EQ(LastFrame(), 3);
  LiveClashReset();
}

TEST_F(LiveClashThreadTest, AClickInEitherWindowEndsBoth) {
  for (int which : {0, 1}) {
    int done = 0;
    ASSERT_TRUE(SetBattleDoneFlag(&done));
    ASSERT_TRUE(LiveClashStart(descriptors, 0));
    Step(100);
    SendMessageA(LiveClashWindow(which), which ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0, MAKELPARAM(100, 100));
    EXPECT_FALSE(LiveClashShowing()) << which;
    EXPECT_FALSE(IsWindowVisible(LiveClashWindow(0)));
    EXPECT_FALSE(IsWindowVisible(LiveClashWindow(1)));
    EXPECT_TRUE(PumpUntil([&] { return std::atomic_ref<int>(done).load() == 1; })) << which;
  }
}

// Closing the program while the draw thread works: the tear-down joins it
// at once and the windows are gone.
TEST_F(LiveClashThreadTest, TheProgramClosingMidShowEndsCleanly) {
  ASSERT_TRUE(LiveClashStart(descriptors, 0));
  Step(500);
  EXPECT_EQ(LastFrame(), 15);
  DestroyWindow(main_);
  theApp.mainWindow = nullptr;
  EXPECT_FALSE(LiveClash().initialised.load());
  EXPECT_EQ(LiveClash().thread, nullptr);
  EXPECT_EQ(LiveClashWindow(0), nullptr);
  EXPECT_EQ(LiveClashWindow(1), nullptr);
  EXPECT_FALSE(LiveClashShowing());
  EXPECT_FALSE(LiveClashStart(descriptors, 0));
}

// Without a unit record on either side there is nothing to show.
TEST_F(LiveClashThreadTest, NoShowWithoutUnitRecords) {
  LiveClashCombatantDesc d[2] = {descriptors[0], descriptors[1]};
  d[1].unitRecord = nullptr;
  EXPECT_FALSE(LiveClashStart(d, 0));
  EXPECT_FALSE(LiveClashShowing());
  EXPECT_FALSE(IsWindowVisible(LiveClashWindow(0)));
}

// A program that never shows a battle holds none of the show's pictures:
// the windows have no size (so no backing store) and the pictures drawn
// into are not made until the first show, which then keeps them.
TEST_F(LiveClashThreadTest, TheShowsPicturesAreMadeByTheFirstShowAndKept) {
  LiveClashModule& m = LiveClash();
  ASSERT_TRUE(m.initialised.load());
  EXPECT_EQ(m.buffers[0].dc, nullptr);
  EXPECT_EQ(m.buffers[1].dc, nullptr);
  EXPECT_EQ(m.wideBuffer.dc, nullptr);
  for (int c : {0, 1}) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(LiveClashWindow(c), &r));
    EXPECT_TRUE(IsRectEmpty(&r)) << c;
  }
  ASSERT_TRUE(LiveClashStart(descriptors, 0));
  const uint16_t* pixels[2] = {m.buffers[0].pixels, m.buffers[1].pixels};
  ASSERT_NE(pixels[0], nullptr);
  ASSERT_NE(pixels[1], nullptr);
  ASSERT_NE(m.wideBuffer.pixels, nullptr);
  EXPECT_EQ(m.buffers[0].width, kWindowWidth);
  EXPECT_EQ(m.wideBuffer.width, kWideWidth);
  for (int c : {0, 1}) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(LiveClashWindow(c), &r));
    EXPECT_EQ(r.right - r.left, kWindowWidth) << c;
    EXPECT_EQ(r.bottom - r.top, kWindowHeight) << c;
  }
  // The first frame is drawn into them before the windows show; the draw
  // thread goes on drawing, so they are read under the film's lock.
  EnterCriticalSection(&m.lock);
  const uint16_t* p = m.buffers[1].pixels;
  const bool drawn = std::any_of(p, p + size_t(m.buffers[1].Stride()) * kWindowHeight, [](uint16_t v) { return v != 0; });
  LeaveCriticalSection(&m.lock);
  EXPECT_TRUE(drawn);
  LiveClashReset();
  ASSERT_TRUE(LiveClashStart(descriptors, 0));
  EXPECT_EQ(m.buffers[0].pixels, pixels[0]);
  EXPECT_EQ(m.buffers[1].pixels, pixels[1]);
  LiveClashReset();
}
