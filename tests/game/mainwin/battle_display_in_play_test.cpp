// A person's attack in a real game on the real main window, nothing stood
// in for: with "FightOnReal" off the simple result panel shows the fight,
// with it on the film runs in its modal host dialog; either closes by
// itself and the attack goes on.
#include <gtest/gtest.h>

#include <string>

#include "game/liveclash/live_clash.h"
#include "game/liveclash/live_clash_easy_window.h"
#include "in_play_fixture.h"

namespace {

using BattleDisplayInPlay = InPlayFixture;

// What the person saw of the battle display while the attack ran.
struct Shown {
  static inline int easy = 0, host = 0;
  static inline std::string png;
  static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
    NRXCMainWindow* main = static_cast<NRXCMainWindow*>(theApp.mainWindow);
    HWND panel = GetWindow(main->GetHandle(), GW_ENABLEDPOPUP);
    const bool easyUp = panel && dynamic_cast<NRXCLiveClashEasyWindow*>(ktCWindow::FromHandle(panel)) &&
                        IsWindowVisible(panel);
    const bool hostUp = main->battleHostDialog.load() && LiveClashShowing();
    if (easyUp && !easy++ && !png.empty()) plat::testing::SaveDesktopPng(png);
    if (hostUp && !host++ && !png.empty()) plat::testing::SaveDesktopPng(png);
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
    Shown::easy = Shown::host = 0;
    Shown::png = std::string(WG_BINARY_DIR) + "/wargame_in_play_" + c.name + ".png";
    SetTimer(main_, 93, 50, Shown::Look);
    // On this thread, as the map input resolves a person's attack; the
    // panel and the film close by themselves.
    game_->ResolveAttack();
    KillTimer(main_, 93);
    EXPECT_EQ(Shown::easy > 0, c.easy == 1) << c.name;
    EXPECT_EQ(Shown::host > 0, c.host == 1) << c.name;
    EXPECT_TRUE(IsWindowEnabled(main_)) << c.name;
    EXPECT_EQ(main->battleHostDialog.load(), nullptr) << c.name;
    EXPECT_EQ(game_->attackBusy, 0) << c.name;
    EXPECT_TRUE(game_->gameRunning.load()) << c.name;
    PumpFor(50);
  }
}

}  // namespace
