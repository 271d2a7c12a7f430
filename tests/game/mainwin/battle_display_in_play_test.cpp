// A person's attack in a real game on the real main window, nothing stood
// in for: with "FightOnReal" off the simple result panel shows the fight,
// with it on the film runs in its modal host dialog; either closes by
// itself and the attack goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/liveclash/live_clash.h"
#include "game/liveclash/live_clash_easy_window.h"
#include "game/rules/automatic_actions.h"
#include "in_play_fixture.h"

namespace {

using BattleDisplayInPlay = InPlayFixture;

// What the person saw of the battle display while the attack ran, looked
// at from a thread of its own: the film's frames keep the interface
// thread's queue busy, and its timers come last.
struct Shown {
  std::atomic<int> easy{0}, host{0};
  std::string png;
  std::atomic<bool> stop{false};
  std::thread watcher;

  void Start(NRXCMainWindow* main, const std::string& picture) {
    easy = host = 0;
    png = picture;
    stop = false;
    watcher = std::thread([this, main] {
      while (!stop.load()) {
        HWND panel = GetWindow(main->GetHandle(), GW_ENABLEDPOPUP);
        const bool easyUp = panel && dynamic_cast<NRXCLiveClashEasyWindow*>(ktCWindow::FromHandle(panel)) &&
                            IsWindowVisible(panel);
        const bool hostUp = main->battleHostDialog.load() && LiveClashShowing();
        if (easyUp && !easy++) plat::testing::SaveDesktopPng(png);
        if (hostUp && !host++) plat::testing::SaveDesktopPng(png);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  void Stop() {
    stop = true;
    if (watcher.joinable()) watcher.join();
  }
};

TEST_F(BattleDisplayInPlay, APersonsAttackShowsTheResultPanelOrTheFilm) {
  struct Case {
    const char* name;
    uint8_t fightOnReal;
    int easy, host;
  };
  NRXCMainWindow* main = Start();
  for (const Case& c : {Case{"result_panel", 0, 1, 0}, Case{"battle_film", 1, 0, 1}}) {
    game_->environment.showFight = 1;
    game_->environment.fightOnReal = c.fightOnReal;
    ASSERT_TRUE(PrepareAttack()) << c.name;
    Shown shown;
    shown.Start(main, std::string(WG_BINARY_DIR) + "/wargame_in_play_" + c.name + ".png");
    // On this thread, as the map input resolves a person's attack; the
    // panel and the film close by themselves.
    game_->ResolveAttack();
    shown.Stop();
    EXPECT_EQ(shown.easy > 0, c.easy == 1) << c.name;
    EXPECT_EQ(shown.host > 0, c.host == 1) << c.name;
    EXPECT_TRUE(IsWindowEnabled(main_)) << c.name;
    EXPECT_EQ(main->battleHostDialog.load(), nullptr) << c.name;
    EXPECT_EQ(game_->attackBusy, 0) << c.name;
    EXPECT_TRUE(game_->gameRunning.load()) << c.name;
    PumpFor(50);
  }
}

}  // namespace

namespace {

// The computer's attack on the phase thread: the main window shows the
// film, the phase thread waits for its end, and the game comes out byte for
// byte as the same attack leaves it with no film at all.
TEST_F(BattleDisplayInPlay, TheComputersAttackShowsTheFilmAndPlaysTheSame) {
  NRXCMainWindow* main = Start();
  game_->environment.showFight = 1;
  game_->environment.fightOnReal = 1;
  game_->environment.fightOfAll = 1;
  ASSERT_TRUE(PrepareAttack());
  const std::string before = (sandbox_->Dir() / "before_film.k5s").string();
  ASSERT_TRUE(game_->SaveGame(before.c_str(), false));
  const NRXCCombatPair::Entry attacker = game_->CombatPair().entry[0];
  const NRXCCombatPair::Entry defender = game_->CombatPair().entry[1];

  plat::testing::RunClock(0);
  std::atomic<bool> returned{false};
  std::thread phase([&] {
    MarkAutomaticAction(*game_);
    game_->ResolveAttack();
    returned = true;
  });
  bool seen = false;
  EXPECT_TRUE(PumpUntil([&] {
    if (LiveClashShowing() && IsWindowVisible(LiveClashWindow(0)) && IsWindowVisible(LiveClashWindow(1)))
      seen = true;
    plat::testing::RunClock(40);
    return returned.load();
  }, 20000));
  phase.join();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(LiveClashShowing());
  EXPECT_EQ(main->battleDoneFlag.load(), nullptr);
  const std::vector<uint8_t> withFilm = game_->WriteGameState();

  // The same attack in a game of its own, on no window at all.
  NRXCGame twin;
  twin.Init();
  ASSERT_TRUE(twin.LoadGame(before.c_str()));
  twin.environment.showFight = 0;
  NRXCCombatPair& pair = twin.CombatPair();
  twin.BeginTroopAction(attacker.side, attacker.index);
  pair.SetAttacker(attacker.side, attacker.index, attacker.col, attacker.row, 0);
  pair.SetDefender(defender.side, defender.index);
  pair.Prepare();
  pair.Forecast();
  MarkAutomaticAction(twin);
  twin.ResolveAttack();
  EXPECT_EQ(twin.WriteGameState(), withFilm);
}

}  // namespace
