/*
 * Clicks and messages a real auto-move window and checks which buttons are enabled after each
 * step. Presses are judged by the host's counters, indexed by request number. The test then plays
 * the main window's part: it stores the new stage with SetEntryState and sends kMsgRefresh, after
 * which the buttons are checked. Phase and humanWaiting are set before Make, so the window starts
 * from them.
 */
#include "game/windows/auto_move_set_window.h"

#include "play_window_fixture.h"

namespace {

class AutoMoveSetTest : public PlayWindowTest {
 protected:
  void Make() {
    window_ = new NRXCAutoMoveSetWindow(host_, game_.get());
    hwnd_ = window_->GetHandle();
    ASSERT_NE(hwnd_, nullptr);
    Settle();
  }
  void TearDown() override {
    // The window goes before the fixture underneath it is torn down. IsWindow covers a handle that
    // is already destroyed.
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    PlayWindowTest::TearDown();
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(hwnd_, id)); }
  // GetWindowRect yields screen coordinates, so the click lands on the middle of the button
  // wherever the window stands.
  void Press(int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(hwnd_, id), &r);
    plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Settle();
  }

  NRXCAutoMoveSetWindow* window_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(AutoMoveSetTest, TheRouteEntryStepsThroughItsButtonsAndPostsTheRequests) {
  Open();
  game_->Progress().phase = nrxc::kPhaseAction;
  game_->humanWaiting = 1;
  Make();
  RECT client{};
  GetClientRect(hwnd_, &client);
  EXPECT_EQ(client.right, 296);
  EXPECT_EQ(client.bottom, 100);
  EXPECT_TRUE(Enabled(NRXCAutoMoveSetWindow::kStartId));
  EXPECT_FALSE(Enabled(NRXCAutoMoveSetWindow::kNextId));
  EXPECT_FALSE(Enabled(NRXCAutoMoveSetWindow::kEndId));
  Press(NRXCAutoMoveSetWindow::kStartId);
  EXPECT_EQ(host_->posted[178].load(), 1);
  // The main window switched the entry on: stage 0 until a troop is chosen.
  window_->SetEntryState({0, false});
  SendMessageA(hwnd_, NRXCAutoMoveSetWindow::kMsgRefresh, 0, 0);
  EXPECT_FALSE(Enabled(NRXCAutoMoveSetWindow::kStartId));
  EXPECT_FALSE(Enabled(NRXCAutoMoveSetWindow::kNextId));
  EXPECT_TRUE(Enabled(NRXCAutoMoveSetWindow::kEndId));
  EXPECT_FALSE(Enabled(NRXCAutoMoveSetWindow::kRunAllId));
  // Choosing a troop enables the next step by itself, with the stage still 0.
  SendMessageA(hwnd_, NRXCAutoMoveSetWindow::kMsgTroopChosen, 0, 0);
  EXPECT_TRUE(Enabled(NRXCAutoMoveSetWindow::kNextId));
  Press(NRXCAutoMoveSetWindow::kNextId);
  EXPECT_EQ(host_->posted[179].load(), 1);
  window_->SetEntryState({1, false});
  SendMessageA(hwnd_, NRXCAutoMoveSetWindow::kMsgRefresh, 0, 0);
  EXPECT_TRUE(Enabled(NRXCAutoMoveSetWindow::kSetId));
  Settle();
  plat::testing::SaveDesktopPng(PngPath("wargame_auto_move_set.png"));
  Press(NRXCAutoMoveSetWindow::kSetId);
  EXPECT_EQ(host_->posted[180].load(), 1);
  // The production phase greys every button; closing asks the main window.
  SendMessageA(hwnd_, NRXCAutoMoveSetWindow::kMsgProductionPhase, 0, 0);
  for (int id = 1000; id <= 1004; ++id) EXPECT_FALSE(Enabled(id)) << id;
  SendMessageA(hwnd_, WM_CLOSE, 0, 0);
  Settle();
  EXPECT_EQ(host_->posted[191].load(), 1);
  // Closing is only a request here: 191 is posted once and the handle stays valid, which leaves
  // the destruction to TearDown.
  EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(AutoMoveSetTest, OutsideThePlayersActionPhaseTheRouteButtonsAreGrey) {
  Open();
  game_->Progress().phase = nrxc::kPhaseSupply;
  game_->humanWaiting = 0;
  Make();
  for (int id = 1000; id <= 1004; ++id) EXPECT_FALSE(Enabled(id)) << id;
}

}  // namespace
