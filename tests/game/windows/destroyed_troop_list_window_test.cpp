/*
 * Drives the list of destroyed troops through window messages and reads its rows back as text. A
 * test appends losses to the game state, opens the window, then presses column buttons or switches
 * the side shown. Sort column, direction and order live in the game state, not in the window, so
 * the fixture resets them before each test. Row texts come from a static function that needs only
 * the game, a side and a row.
 */
#include "game/windows/destroyed_troop_list_window.h"

#include <cstring>

#include "game/state/sides/side.h"
#include "game/state/troops/destroyed_troop.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class DestroyedTroopListTest : public InfoWindowTest {
 protected:
  void SetUp() override {
    InfoWindowTest::SetUp();
    Load();
    game_->DestroyedTroopOrder().destroyedSortColumn = 0;
    game_->DestroyedTroopOrder().destroyedSortDescending = 0;
    game_->DestroyedTroopOrder().ResetDestroyedOrder();
  }
  // The seen argument is a mask with one bit per side: 0x01 is side 0, 0x02 is side 1.
  void Destroyed(int side, int turn, int number, int col, int row, const char* name, uint8_t seen) {
    NRXCDestroyedTroop d;
    d.turn = uint8_t(turn);
    d.troopNumber = uint8_t(number);
    d.col = uint8_t(col), d.row = uint8_t(row);
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.seenBy = seen;
    game_->AppendDestroyedTroop(side, d);
  }
  NRXCDestroyTroopListWindow* Open() {
    auto* w = new NRXCDestroyTroopListWindow(host_);
    w->heapOwned = 1;
    plat::testing::PumpMessages();
    return w;
  }
  std::string Name(const NRXCDestroyTroopListWindow* w, int row) {
    std::string t[5];
    NRXCDestroyTroopListWindow::RowTexts(*game_, w->Side(), row, t);
    return t[4];
  }
};

TEST_F(DestroyedTroopListTest, ThreeLossesSortByEachColumnBothWays) {
  Destroyed(0, 3, 9, 5, 5, "Bravo", 0x01);
  Destroyed(0, 1, 2, 1, 7, "Charlie", 0x01);
  Destroyed(0, 4, 5, 1, 2, "Alpha", 0x01);
  NRXCDestroyTroopListWindow* w = Open();
  ASSERT_EQ(w->Side(), 0);
  EXPECT_EQ(Name(w, 0), "Bravo");
  EXPECT_EQ(Name(w, 2), "Alpha");
  // Three losses fill rows 0 to 2; an empty row shows 32 dashes as its name.
  EXPECT_EQ(Name(w, 3), std::string(32, '-'));
  struct Case {
    int button;
    const char* first[3];
  };
  // Position compares the column before the row, so (1,2) and (1,7) come before (5,5). The turn
  // button gives the order of appending, here turns 3, 1, 4, not the order of the turn numbers.
  const Case cases[] = {{NRXCDestroyTroopListWindow::kNumberButton, {"Charlie", "Alpha", "Bravo"}},
                        {NRXCDestroyTroopListWindow::kPositionButton, {"Alpha", "Charlie", "Bravo"}},
                        {NRXCDestroyTroopListWindow::kNameButton, {"Alpha", "Bravo", "Charlie"}},
                        {NRXCDestroyTroopListWindow::kTurnButton, {"Bravo", "Charlie", "Alpha"}}};
  for (const Case& c : cases) {
    SendMessageA(w->handle, WM_COMMAND, c.button, 0);
    EXPECT_EQ(game_->DestroyedTroopOrder().destroyedSortDescending, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Name(w, i), c.first[i]) << c.button << " row " << i;
    // The latched column again: the last three rows, reversed.
    SendMessageA(w->handle, WM_COMMAND, c.button, 0);
    EXPECT_EQ(game_->DestroyedTroopOrder().destroyedSortDescending, 1);
    // Descending reverses the whole list of 100 rows, so the empty ones lead and the three losses
    // end up in rows 99, 98 and 97.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Name(w, 99 - i), c.first[i]) << c.button << " row " << 99 - i;
    EXPECT_EQ(Name(w, 0), std::string(32, '-'));
    SendMessageA(w->handle, WM_COMMAND, c.button, 0);  // back to ascending
  }
  plat::testing::SaveWindowPng(w->handle, PngPath("destroyed_troops"));
  DestroyWindow(w->handle);
}

TEST_F(DestroyedTroopListTest, UnseenLossesAndOtherSidesNumbersAreDashed) {
  Destroyed(1, 2, 7, 3, 4, "Enemy seen", 0x01);
  Destroyed(1, 3, 8, 6, 6, "Enemy unseen", 0x02);
  NRXCDestroyTroopListWindow* w = Open();
  SendMessageA(w->handle, NRXCDestroyTroopListWindow::kMsgShowSide, 1, 0);
  ASSERT_EQ(w->Side(), 1);
  std::string t[5];
  NRXCDestroyTroopListWindow::RowTexts(*game_, 1, 0, t);
  EXPECT_EQ(t[0], "  2");
  EXPECT_EQ(t[1], "---");  // not the view side's own troop
  EXPECT_EQ(t[2], "  3");
  EXPECT_EQ(t[4], "Enemy seen");
  // Mask 0x02 leaves out side 0, so even the turn and the position are dashed.
  NRXCDestroyTroopListWindow::RowTexts(*game_, 1, 1, t);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(t[k], "---");
  EXPECT_EQ(t[4], std::string(32, '-'));
  // An unseen loss still sorts as a used slot: before the empty ones.
  SendMessageA(w->handle, WM_COMMAND, NRXCDestroyTroopListWindow::kNameButton, 0);
  NRXCDestroyTroopListWindow::RowTexts(*game_, 1, 1, t);
  const std::vector<uint32_t>& order = game_->DestroyedTroopOrder().DestroyedOrder(1);
  // The upper 16 bits of an order entry hold the index of the loss.
  EXPECT_FALSE(game_->GetTroopExtra(1, int(order[0] >> 16))->IsFree());
  EXPECT_FALSE(game_->GetTroopExtra(1, int(order[1] >> 16))->IsFree());
  SendMessageA(w->handle, NRXCDestroyTroopListWindow::kMsgShowSide, 9, 0);
  EXPECT_EQ(w->Side(), -1);
  DestroyWindow(w->handle);
}

}  // namespace
