/*
 * Tests the income report in two parts: the texts computed straight from the game state, with no
 * window, and the modal dialog, which runs on a second thread while the test thread finds it, acts
 * on it and waits for it to end. Both threads meet in mapInputFlag, which is 0 while the dialog is
 * open and 1 again after its thread has finished.
 */
#include "game/windows/income_dialog.h"

#include "play_window_fixture.h"

namespace {

class IncomeDialogTest : public PlayWindowTest {};

TEST_F(IncomeDialogTest, TheFiguresByCapAndMarketRule) {
  Open();
  game_->Progress().currentSide = 0;
  NRXCSide& side = *game_->GetSide(0);
  side.priceRate = 120;
  struct Case {
    uint32_t funds, cap;
    uint8_t market;
    bool atCap;
    const char* rate;
  };
  // The second case sits exactly on its cap, 9000 of 9000, which already counts as at the cap.
  // With option 9 at 0 the rate reads "--" although priceRate is still 120.
  for (const Case c : {Case{5000, 9000, 1, false, "120%"}, Case{9000, 9000, 0, true, "--"}}) {
    side.funds = c.funds;
    side.fundsMax = c.cap;
    game_->SetRuleOption(9, c.market);
    const NRXCIncomeDialog::Figures f = NRXCIncomeDialog::Compute(*game_, 350);
    EXPECT_EQ(f.income, "350");
    EXPECT_EQ(f.funds, std::to_string(c.funds));
    EXPECT_EQ(f.fundsAtCap, c.atCap);
    EXPECT_EQ(f.rate, c.rate);
  }
}

// Each way of closing the report lets the waiting thread go on and gives
// the map input back.
TEST_F(IncomeDialogTest, EnterTheButtonARightClickAndCloseEndTheReport) {
  Open();
  game_->Progress().currentSide = 0;
  // Finished() must join the thread in each pass, since assigning a new std::thread over a
  // joinable one terminates the program.
  for (int way = 0; way < 4; ++way) {
    OnPhaseThread([this] {
      NRXCIncomeDialog dialog(host_, *game_, 420);
      dialog.DoModal();
    });
    HWND window = WaitForPopup();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(game_->mapInputFlag, 0);
    Settle();
    if (way == 0) {
      RECT client{};
      GetClientRect(window, &client);
      EXPECT_EQ(client.right, 264);
      EXPECT_EQ(client.bottom, 168);
      plat::testing::SaveDesktopPng(PngPath("wargame_income_dialog.png"));
      ClickAt(window, 144 + 56, 128 + 16);
    } else if (way == 1) {
      SetForegroundWindow(window);
      PostMessageA(window, WM_COMMAND, IDOK, 0);
    } else if (way == 2) {
      ClickAt(window, 30, 30, 1);
    } else {
      PostMessageA(window, WM_CLOSE, 0, 0);
    }
    ASSERT_TRUE(Finished()) << way;
    EXPECT_EQ(game_->mapInputFlag, 1);
  }
}

}  // namespace
