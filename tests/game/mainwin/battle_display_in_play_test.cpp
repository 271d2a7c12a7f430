// A person's attack in a real game on the real main window, nothing stood
// in for: with "FightOnReal" off the simple result panel shows the fight,
// with it on the film runs in its modal host dialog; either closes by
// itself and the attack goes on.
#include <gtest/gtest.h>

#include <string>

#include "game/liveclash/live_clash.h"
#include "game/liveclash/live_clash_easy_window.h"
#include "game/rules/combat_pair.h"
#include "game/state/map/hex.h"
#include "game/state/troops/troop.h"
#include "main_window_fixture.h"
#include "support/game_dialogs.h"

namespace {

class BattleDisplayInPlay : public MainWindowFixture {
 public:
  void TearDown() override {
    if (game_ && game_->gameRunning) game_->EndGame();
    MainWindowFixture::TearDown();
  }
  NRXCMainWindow* Start() {
    NRXCMainWindow* main = MakeMainWindow();
    plat::testing::ClearFileDialogScript();
    EXPECT_EQ(Answered(wgtest::StartGameSteps((sandbox_->Dir() / "qpVmap" / "Kitamisaki.n5s").string()),
                       [&] { SendMessageA(main_, WM_COMMAND, 40007, 0); }),
              "");
    EXPECT_TRUE(PumpUntil([&] { return game_->CanUserOperate(); }, 5000));
    PumpFor(200);
    return main;
  }
  // Makes the game's combat pair: a troop of the side to move, at a hex
  // next to an enemy troop, with an armament that reaches it. False when
  // the map has no such pair.
  bool PrepareAttack() {
    NRXCGame& g = *game_;
    const int side = g.Progress().currentSide;
    for (int enemySide = 0; enemySide < 8; ++enemySide) {
      if (enemySide == side || g.IsAllied(side, enemySide)) continue;
      for (int e = 0; e < g.GetTroopCount(enemySide); ++e) {
        const NRXCTroop* target = g.GetTroop(enemySide, e);
        if (!target->IsUsed() || !target->IsOnMap()) continue;
        NRXCHexPoint next{};
        g.HexNeighbor(&next, target->col, target->row, 0);
        if (!g.IsOnMap(next.col, next.row)) continue;
        for (int t = 0; t < g.GetTroopCount(side); ++t) {
          const NRXCTroop* own = g.GetTroop(side, t);
          if (!own->IsUsed() || !own->IsOnMap()) continue;
          g.BeginTroopAction(side, t);
          NRXCCombatPair& pair = g.CombatPair();
          pair.SetAttacker(side, t, next.col, next.row, 0);
          pair.SetDefender(enemySide, e);
          pair.Prepare();
          pair.Forecast();
          if (pair.entry[0].slot >= 0) return true;
        }
      }
    }
    return false;
  }
};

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
