// The real main window with a game of the built program folder's map
// started through its own dialogs, and a way to set up an attack in it.
#pragma once
#include "game/rules/combat_pair.h"
#include "game/state/map/hex.h"
#include "game/state/troops/troop.h"
#include "main_window_fixture.h"
#include "support/game_dialogs.h"

class InPlayFixture : public MainWindowFixture {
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
    EXPECT_TRUE(PumpUntil([&] { return game_->CanUserOperate(); }, 60000));
    PumpFor(200);
    return main;
  }

  // Makes the game's combat pair: a troop of the side to move, at a hex
  // next to an enemy troop, with an armament that reaches it; the enemy's
  // side goes to `enemySideOut` when given. False when the map has none.
  bool PrepareAttack(int* enemySideOut = nullptr) {
    NRXCGame& g = *game_;
    const int side = g.Progress().currentSide;
    for (int enemySide = 0; enemySide < 8; ++enemySide) {
      if (enemySide == side || g.IsAllied(side, enemySide)) continue;
      for (int e = 0; e < g.Troops().GetTroopCount(enemySide); ++e) {
        const NRXCTroop* target = g.Troops().GetTroop(enemySide, e);
        if (!target->IsUsed() || !target->IsOnMap()) continue;
        NRXCHexPoint next{};
        g.Map().HexNeighbor(&next, target->col, target->row, 0);
        if (!g.Map().IsOnMap(next.col, next.row)) continue;
        for (int t = 0; t < g.Troops().GetTroopCount(side); ++t) {
          const NRXCTroop* own = g.Troops().GetTroop(side, t);
          if (!own->IsUsed() || !own->IsOnMap()) continue;
          g.BeginTroopAction(side, t);
          NRXCCombatPair& pair = g.CombatPair();
          pair.SetAttacker(side, t, next.col, next.row, 0);
          pair.SetDefender(enemySide, e);
          pair.Prepare();
          pair.Forecast();
          if (pair.entry[0].slot >= 0) {
            if (enemySideOut) *enemySideOut = enemySide;
            return true;
          }
        }
      }
    }
    return false;
  }
};
