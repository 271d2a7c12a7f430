// The battle film's modal host dialog on the real main window: it starts
// the film, waits in its modal loop until the film's end reaches the main
// window, on the user-interface thread and on another thread; it ends at
// once when the film cannot start and when the game stops under it.
#include "game/liveclash/live_clash_dialog.h"

#include <atomic>
#include <thread>

#include "game/liveclash/live_clash.h"
#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/liveclash/film_fixture.h"
#include "game/mainwin/main_window_fixture.h"
#include "game/rules/game_view.h"

namespace {

class LiveClashDialogTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    plat::testing::RunClock(0);
    main = MakeMainWindow();
    descriptors[0] = FilmCombatant(0, &tank, 3, 3, 1);
    descriptors[1] = FilmCombatant(1, &tank, 4, 2, 0);
  }
  // What a person sees while the film runs: the host registered and
  // invisible, both film windows up, the main window disabled.
  struct Seen {
    bool registered = false, hostInvisible = false, filmShown = false, mainDisabled = false;
  };
  Seen LookWhileShowing() {
    Seen s;
    HWND host = main->battleHostDialog.load();
    s.registered = host != nullptr;
    RECT r{1, 1, 1, 1};
    if (host) GetWindowRect(host, &r);
    s.hostInvisible = r.right - r.left == 0 && r.bottom - r.top == 0;
    s.filmShown = LiveClashShowing() && IsWindowVisible(LiveClashWindow(0)) && IsWindowVisible(LiveClashWindow(1));
    s.mainDisabled = !IsWindowEnabled(main_);
    return s;
  }

  NRXCMainWindow* main = nullptr;
  NRXCLiveClashUnitRecord tank = FilmRecord(0, 1);
  LiveClashCombatantDesc descriptors[2];
};

// A person's attack runs it on the user-interface thread, a computer's may
// run it on its own thread: either way it returns when the film has ended.
TEST_F(LiveClashDialogTest, WaitsForTheFilmsEndOnEitherThread) {
  for (const bool onUiThread : {true, false}) {
    std::atomic<bool> returned{false};
    Seen seen;
    if (onUiThread) {
      // The test thread waits in the dialog's modal loop; a person watches
      // from beside it until the film is up, then lets its time pass.
      std::thread person([&] {
        for (int i = 0; i < 5000 && !(main->battleHostDialog.load() && LiveClashShowing()); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        seen = LookWhileShowing();
        plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/wargame_battle_film_host.png");
        plat::testing::RunClock(kFilmLongestShowMs);
      });
      game_->View().RunBattleFilm(descriptors);
      returned = true;
      person.join();
    } else {
      std::thread phase([&] {
        game_->View().RunBattleFilm(descriptors);
        returned = true;
      });
      ASSERT_TRUE(PumpUntil([&] { return main->battleHostDialog.load() && LiveClashShowing(); }));
      PumpFor(20);
      seen = LookWhileShowing();
      EXPECT_FALSE(returned.load());
      plat::testing::RunClock(kFilmLongestShowMs);
      EXPECT_TRUE(PumpUntil([&] { return returned.load(); })) << "phase thread";
      phase.join();
    }
    EXPECT_TRUE(seen.registered) << onUiThread;
    EXPECT_TRUE(seen.hostInvisible) << onUiThread;
    EXPECT_TRUE(seen.filmShown) << onUiThread;
    EXPECT_TRUE(seen.mainDisabled) << onUiThread;
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(main->battleHostDialog.load(), nullptr) << onUiThread;
    EXPECT_FALSE(LiveClashShowing()) << onUiThread;
    EXPECT_TRUE(IsWindowEnabled(main_)) << onUiThread;
    PumpFor(20);
  }
}

// Without descriptors the film cannot start: the dialog ends at once and
// leaves nothing registered.
TEST_F(LiveClashDialogTest, EndsAtOnceWhenTheFilmCannotStart) {
  EXPECT_EQ(NRXCLiveClashDialog::Run(main, nullptr), 0);
  EXPECT_EQ(main->battleHostDialog.load(), nullptr);
  EXPECT_FALSE(LiveClashShowing());
  EXPECT_TRUE(IsWindowEnabled(main_));
}

// The program closing while the phase thread waits in the dialog: the stop
// ends it within 100 ms although the film still runs, and the film's later
// end finds no dialog to close.
TEST_F(LiveClashDialogTest, TheGameStoppingUnderItEndsIt) {
  game_->gameRunning = 1;
  std::atomic<int> result{-1};
  std::thread phase([&] { result = NRXCLiveClashDialog::Run(main, descriptors); });
  ASSERT_TRUE(PumpUntil([&] { return main->battleHostDialog.load() && LiveClashShowing(); }));
  PumpFor(20);
  EXPECT_EQ(result.load(), -1);
  game_->AbortPhaseThread();
  plat::testing::RunClock(100);
  EXPECT_TRUE(PumpUntil([&] { return result.load() != -1; }));
  phase.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(main->battleHostDialog.load(), nullptr);
  EXPECT_TRUE(LiveClashShowing());
  plat::testing::RunClock(kFilmLongestShowMs);
  EXPECT_TRUE(PumpUntil([] { return !LiveClashShowing(); }));
  PumpFor(20);
  EXPECT_TRUE(IsWindowEnabled(main_));
  game_->gameRunning = 0;
}

}  // namespace
