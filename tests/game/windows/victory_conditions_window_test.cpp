#include "game/windows/victory_conditions_window.h"

#include <cstring>

#include "game/state/sides/side.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class VictoryConditionsTest : public InfoWindowTest {
 protected:
  NRXCWinInfoWindow* Open(uint8_t* conditions, int readOnly) {
    auto* w = new NRXCWinInfoWindow(host_, 1, conditions, readOnly);
    w->heapOwned = 1;
    EXPECT_TRUE(w->CreateModeless());
    plat::testing::PumpMessages();
    return w;
  }
  bool Enabled(NRXCWinInfoWindow* w, int id) { return IsWindowEnabled(w->Item(id)) != 0; }
  bool Checked(NRXCWinInfoWindow* w, int id) { return SendMessageA(w->Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void Click(NRXCWinInfoWindow* w, int id) {
    SendMessageA(w->Item(id), BM_CLICK, 0, 0);
    plat::testing::PumpMessages();
  }
  int InGameSide() const {
    for (int s = 0; s < 8; ++s)
      if (game_->GetSide(s)->controller && game_->GetSide(s)->inPlay == 1) return s;
    return -1;
  }
};

TEST_F(VictoryConditionsTest, AReadOnlyWindowShowsTheConditionsWithEveryControlDisabled) {
  Load();
  uint8_t c[40] = {};
  game_->GetVictoryFlags(c);
  c[0] = 2, c[4] = 1;
  NRXCWinInfoWindow* w = Open(c, 1);
  char caption[64] = {};
  GetWindowTextA(w->handle, caption, sizeof caption);
  EXPECT_STREQ(caption, "勝利条件確認");
  EXPECT_TRUE(Checked(w, NRXCWinInfoWindow::kBuildings));
  EXPECT_TRUE(Checked(w, NRXCWinInfoWindow::kBuildingsAny));
  EXPECT_TRUE(Checked(w, NRXCWinInfoWindow::kWin));
  for (int id = 1003; id <= 1020; ++id)
    if (id != 1017) {
      EXPECT_FALSE(Enabled(w, id)) << id;
    }
  plat::testing::SaveWindowPng(w->handle, PngPath("victory_conditions"));
  DestroyWindow(w->handle);
}

TEST_F(VictoryConditionsTest, APercentageOutOfRangeKeepsThePreviousTab) {
  Load();
  const int s = InGameSide();
  ASSERT_GE(s, 0);
  uint8_t c[40] = {};
  c[5 * s + 2] = 50;  // a transport condition: its field is open
  NRXCWinInfoWindow* w = Open(c, 0);
  if (s != 0) w->SelectTab(s);
  ASSERT_EQ(w->CurrentTab(), s);
  EnableWindow(w->Item(NRXCWinInfoWindow::kTransport), TRUE);

  for (const char* bad : {"0", "101", ""}) {
    SetWindowTextA(w->Item(NRXCWinInfoWindow::kPercent), bad);
    plat::testing::ClearMessageBoxCalls();
    w->SelectTab((s + 1) % 8);
    EXPECT_EQ(w->CurrentTab(), s) << bad;
    ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "達成機数には1～100までを指定してください。");
    EXPECT_EQ(c[5 * s + 2], 50);
  }
  SetWindowTextA(w->Item(NRXCWinInfoWindow::kPercent), "75");
  w->SelectTab((s + 1) % 8);
  EXPECT_EQ(w->CurrentTab(), (s + 1) % 8);
  EXPECT_EQ(w->Conditions()[5 * s + 2], 75);
  EXPECT_EQ(c[5 * s + 2], 50);  // the opener's copy changes only on OK
  DestroyWindow(w->handle);
}

TEST_F(VictoryConditionsTest, TheCombineButtonsFollowTheTickedConditions) {
  Load();
  const int s = InGameSide();
  ASSERT_GE(s, 0);
  uint8_t c[40] = {};
  c[5 * s + 3] = 2;  // all conditions must be met
  NRXCWinInfoWindow* w = Open(c, 0);
  if (s != 0) w->SelectTab(s);
  EXPECT_FALSE(Enabled(w, NRXCWinInfoWindow::kAnyOne));
  EXPECT_FALSE(Checked(w, NRXCWinInfoWindow::kAnyOne));
  EXPECT_FALSE(Checked(w, NRXCWinInfoWindow::kAll));
  // A condition that the map offers, ticked.
  EnableWindow(w->Item(NRXCWinInfoWindow::kBuildings), TRUE);
  Click(w, NRXCWinInfoWindow::kBuildings);
  EXPECT_TRUE(Enabled(w, NRXCWinInfoWindow::kAll));
  EXPECT_TRUE(Checked(w, NRXCWinInfoWindow::kAll));
  EXPECT_FALSE(Checked(w, NRXCWinInfoWindow::kAnyOne));
  DestroyWindow(w->handle);
}

TEST_F(VictoryConditionsTest, OkWritesEverySideAndCancelNothing) {
  Load();
  uint8_t original[40] = {};
  for (int i = 0; i < 40; ++i) original[i] = uint8_t(i % 5 == 4 ? 2 : 0);
  uint8_t c[40];
  std::memcpy(c, original, 40);
  NRXCWinInfoWindow* w = Open(c, 0);
  Click(w, NRXCWinInfoWindow::kDraw);
  SendMessageA(w->handle, WM_COMMAND, NRXCWinInfoWindow::kCancel, 0);
  EXPECT_EQ(std::memcmp(c, original, 40), 0);
  DestroyWindow(w->handle);
  w = Open(c, 0);
  const int s = InGameSide();
  if (s != 0) w->SelectTab(s);
  Click(w, NRXCWinInfoWindow::kDraw);
  SendMessageA(w->handle, WM_COMMAND, NRXCWinInfoWindow::kOk, 0);
  EXPECT_EQ(c[5 * s + 4], 0);
  for (int t = 0; t < 8; ++t)
    if (t != s) {
      EXPECT_EQ(c[5 * t + 4], 2) << t;
    }
  DestroyWindow(w->handle);
}

}  // namespace
