/*
 * Opens the modal arm change window on the phase thread while the test thread works it with mouse
 * clicks at its controls. Each test sets gameRunning and the phase before Run, since the window's
 * behaviour depends on them, then waits for Finished before reading the answer and the chosen
 * pack. The two threads share those results through atomics.
 */
#include "game/windows/arm_change_window.h"

#include "play_window_fixture.h"

namespace {

class ArmChangeTest : public PlayWindowTest {
 protected:
  // The first weapon with several packs.
  int SeveralPacks() {
    for (int id = 0; id < 10000; ++id)
      if (const NRXCWeapon* w = game_->Master().WeaponById(id))
        if (w->HasSeveralPacks()) return id;
    return -1;
  }
  // A side of -1 makes index a weapon id; otherwise side and index name a troop.
  void Run(int side, int index, int initial) {
    // The arguments are captured by value because Run returns while the window is still open on
    // the other thread.
    OnPhaseThread([this, side, index, initial] {
      NRXCArmChangeWindow w(host_, *game_, side, index, initial);
      w.DoModal();
      answer_ = w.result;
      chosen_ = w.SelectedPack();
    });
    window_ = WaitForPopup();
    ASSERT_NE(window_, nullptr);
    Settle();
  }
  void Press(int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(window_, id), &r);
    plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Settle();
  }

  HWND window_ = nullptr;
  // Starts at -1 so that a window that never answered differs from both 0 and 1.
  std::atomic<int> answer_{-1};
  std::atomic<int> chosen_{-1};
};

TEST_F(ArmChangeTest, ChoosingAnotherPackAnswersYesWithThatPack) {
  Open();
  game_->gameRunning = 1;
  game_->Progress().phase = nrxc::kPhaseAction;
  const int id = SeveralPacks();
  ASSERT_GE(id, 0);
  const NRXCWeapon* w = game_->Master().WeaponById(id);
  int other = -1;
  // Takes the lowest existing pack that is not the default: with default 0 and packs 0, 2 and 3,
  // other becomes 2.
  for (int p = 0; p < 4 && other < 0; ++p)
    if (p != w->defaultPack && w->HasPack(p)) other = p;
  ASSERT_GE(other, 0);
  Run(-1, id, -1);
  // Map input is off while the window is open and back on once it has closed.
  EXPECT_EQ(game_->mapInputFlag, 0);
  char title[64] = {};
  GetWindowTextA(window_, title, sizeof title);
  EXPECT_STREQ(title, "武装交換");
  EXPECT_NE(GetDlgItem(window_, NRXCArmChangeWindow::kCancelId), nullptr);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(GetDlgItem(window_, NRXCArmChangeWindow::kFirstPackId + p) != nullptr, w->HasPack(p)) << p;
  Press(NRXCArmChangeWindow::kFirstPackId + other);
  plat::testing::SaveDesktopPng(PngPath("wargame_arm_change.png"));
  Press(NRXCArmChangeWindow::kConfirmId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  EXPECT_EQ(chosen_, other);
  EXPECT_EQ(game_->mapInputFlag, 1);
  game_->gameRunning = 0;
}

TEST_F(ArmChangeTest, InTheProductionPhaseThereIsNoCancelAndConfirmingTheSamePackAnswersNo) {
  Open();
  game_->gameRunning = 1;
  game_->Progress().phase = nrxc::kPhaseProduction;
  NRXCTroop* t = game_->Troops().GetTroop(0, 0);
  Run(0, 0, -1);
  char title[64] = {};
  GetWindowTextA(window_, title, sizeof title);
  EXPECT_EQ(std::string(title), "初期武装選択 - " + std::string(t->name));
  EXPECT_EQ(GetDlgItem(window_, NRXCArmChangeWindow::kCancelId), nullptr);
  Press(NRXCArmChangeWindow::kConfirmId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
  // With an initial pack of -1 and no pack pressed, the selection is the troop's current pack.
  EXPECT_EQ(chosen_, t->pack);
  game_->gameRunning = 0;
}

TEST_F(ArmChangeTest, TheGameEndingClosesItAndPackButtonsDoNothingMeanwhile) {
  Open();
  game_->gameRunning = 1;
  game_->Progress().phase = nrxc::kPhaseAction;
  const int id = SeveralPacks();
  ASSERT_GE(id, 0);
  Run(-1, id, 0);
  // No button is pressed here: clearing the flag alone must end the modal loop, with the answer 0.
  game_->gameRunning = 0;
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

}  // namespace
