#include "game/windows/weapon_detail_window.h"

#include <vector>

#include "game/state/master/weapon.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

// The main window's part: destroys a detail window when it asks to close.
class WeaponInfoHost : public ktCWindow {
 public:
  WeaponInfoHost() : ktCWindow("NRXC_WEAPON_INFO_TEST_HOST", nullptr, 0) {
    x = 0, y = 0, width = 1024, height = 768;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
  int OnMessage(ktCMessage* msg) override {
    if (msg->message != NRXCWeaponInfoWindow::kMsgClose) return ktCWindow::OnMessage(msg);
    closed.push_back(static_cast<int>(msg->wParam));
    if (window && window->handle) DestroyWindow(window->handle);
    window = nullptr;
    return 1;
  }
  NRXCWeaponInfoWindow* window = nullptr;
  std::vector<int> closed;
};

class WeaponDetailWindowTest : public InfoWindowTest {
 protected:
  void SetUp() override {
    InfoWindowTest::SetUp();
    Load();
    owner_ = new WeaponInfoHost;
  }
  void TearDown() override {
    if (owner_ && owner_->handle) DestroyWindow(owner_->handle);
    owner_ = nullptr;
    InfoWindowTest::TearDown();
  }
  NRXCWeaponInfoWindow* Open(int weaponId, int number = 0) {
    auto* w = new NRXCWeaponInfoWindow(owner_, weaponId, number, 0);
    w->heapOwned = 1;
    EXPECT_TRUE(w->CreateModeless());
    owner_->window = w;
    plat::testing::PumpMessages();
    return w;
  }
  bool Visible(NRXCWeaponInfoWindow* w, int id) { return IsWindowVisible(GetDlgItem(w->handle, id)) != 0; }
  // A weapon with a description of at least `lines` lines, or without one.
  int WeaponWithText(bool with, int lines = 1) const {
    for (int id = 1; id < 5000; ++id)
      if (const NRXCWeapon* w = game_->Master().WeaponById(id)) {
        std::string text;
        w->LoadText(&text);
        const int n = NRXCWeaponInfoWindow::CountLines(text);
        if (with ? n >= lines : n == 0) return id;
      }
    return -1;
  }
  WeaponInfoHost* owner_ = nullptr;
};

TEST(WeaponDescriptionLines, CountShiftJisPairsAsOneCharacterAndStopAtNul) {
  struct Case {
    std::string text;
    int lines;
  };
  const Case cases[] = {{"", 0},          {"a", 1},          {"a\n", 1},        {"a\nb", 2},
                        {"a\r\nb\r\n", 2}, {"\n\n", 2},        {std::string("a\0\nb", 4), 1},
                        {"\x82\xa0\n\x82\xa0", 2}, {"\x82\n", 1}};
  for (const Case& c : cases) EXPECT_EQ(NRXCWeaponInfoWindow::CountLines(c.text), c.lines) << c.text;
  EXPECT_EQ(NRXCWeaponInfoWindow::Line("ab\r\ncd\r\n", 1), "cd");
  EXPECT_EQ(NRXCWeaponInfoWindow::Line("x\n\x95\x5c\n", 1), "\x95\x5c");
}

TEST_F(WeaponDetailWindowTest, ShowsAWeaponWithItsDescription) {
  const int id = WeaponWithText(true);
  ASSERT_GT(id, 0);
  NRXCWeaponInfoWindow* w = Open(id);
  ASSERT_NE(w->handle, nullptr);
  RECT client{};
  GetClientRect(w->handle, &client);
  EXPECT_EQ(client.right, 720);
  EXPECT_EQ(client.bottom, 608);
  EXPECT_GT(w->LineCount(), 0);
  EXPECT_TRUE(IsWindowVisible(w->ScrollBar()->handle));
  EXPECT_EQ(w->ScrollBar()->maximum, w->LineCount() - 1);
  plat::testing::SaveWindowPng(w->handle, PngPath("weapon_detail"));
  SendMessageA(w->handle, WM_COMMAND, NRXCWeaponInfoWindow::kMovePage, 0);
  plat::testing::PumpMessages();
  plat::testing::SaveWindowPng(w->handle, PngPath("weapon_detail_move_costs"));
}

TEST_F(WeaponDetailWindowTest, AWeaponWithoutTextHidesTheScrollBar) {
  // A weapon whose description file is missing.
  const int id = WeaponWithText(true);
  ASSERT_GT(id, 0);
  game_->Master().WeaponById(id)->textId = 4999;
  std::string text;
  game_->Master().WeaponById(id)->LoadText(&text);
  ASSERT_TRUE(text.empty());
  NRXCWeaponInfoWindow* w = Open(id);
  EXPECT_EQ(w->LineCount(), 0);
  EXPECT_FALSE(IsWindowVisible(w->ScrollBar()->handle));
  plat::testing::SaveWindowPng(w->handle, PngPath("weapon_detail_no_text"));
}

TEST_F(WeaponDetailWindowTest, TheSamePackAgainDrawsNothing) {
  const NRXCWeapon* weapon = nullptr;
  for (int id = 1; id < 5000 && !weapon; ++id)
    if (const NRXCWeapon* x = game_->Master().WeaponById(id); x && x->HasPack(0) && x->HasPack(1)) weapon = x;
  ASSERT_NE(weapon, nullptr);
  NRXCWeaponInfoWindow* w = Open(weapon->id);
  const int draws = w->packDraws;
  const int current = w->Pack();
  SendMessageA(w->handle, WM_COMMAND, NRXCWeaponInfoWindow::kPack0 + current, 0);
  EXPECT_EQ(w->packDraws, draws);
  const int other = current == 0 ? 1 : 0;
  SendMessageA(w->handle, WM_COMMAND, NRXCWeaponInfoWindow::kPack0 + other, 0);
  EXPECT_EQ(w->packDraws, draws + 1);
  EXPECT_EQ(w->Pack(), other);
  plat::testing::SaveWindowPng(w->handle, PngPath("weapon_detail_second_pack"));
}

TEST_F(WeaponDetailWindowTest, StepsThroughTheProductionListAndTellsTheOpener) {
  game_->BuildProductionList(0);
  const std::vector<uint16_t> list = game_->ProductionList();
  ASSERT_GE(list.size(), 2u);
  NRXCWeaponInfoWindow* w = Open(list.front(), 3);
  std::vector<std::pair<int, int>> told;
  w->onWeaponChanged = [&](int number, int id) { told.emplace_back(number, id); };
  EXPECT_FALSE(Visible(w, NRXCWeaponInfoWindow::kPrevious));
  EXPECT_TRUE(Visible(w, NRXCWeaponInfoWindow::kNext));
  SendMessageA(w->handle, WM_COMMAND, NRXCWeaponInfoWindow::kNext, 0);
  EXPECT_EQ(w->ShownWeapon(), list[1]);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::make_pair(3, int(list[1])));
  EXPECT_TRUE(Visible(w, NRXCWeaponInfoWindow::kPrevious));
}

TEST_F(WeaponDetailWindowTest, ClosingAsksTheOwnerAndAGameEndClosesSavedWeapons) {
  NRXCWeaponInfoWindow* w = Open(WeaponWithText(true), 1);
  PostMessageA(w->handle, WM_RBUTTONDOWN, 0, 0);
  plat::testing::PumpMessages();
  ASSERT_EQ(owner_->closed.size(), 1u);
  EXPECT_EQ(owner_->closed[0], 1);
  // A saved game's own weapon goes with its game; a standard one stays.
  w = Open(kWeaponSavedIdBase + 1, 2);
  PostMessageA(w->handle, NRXCWeaponInfoWindow::kMsgGameEnded, 0, 0);
  plat::testing::PumpMessages();
  ASSERT_EQ(owner_->closed.size(), 2u);
  EXPECT_EQ(owner_->closed[1], 2);
  w = Open(WeaponWithText(true), 4);
  PostMessageA(w->handle, NRXCWeaponInfoWindow::kMsgGameEnded, 0, 0);
  plat::testing::PumpMessages();
  EXPECT_EQ(owner_->closed.size(), 2u);
  EXPECT_TRUE(IsWindow(w->handle));
}

}  // namespace
