#include "game/windows/troop_detail_window.h"

#include "classlib/app.h"
#include "game/state/master/weapon.h"
#include "game/state/troops/troop.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class TroopDetailWindowTest : public InfoWindowTest {
 protected:
  NRXCTroopInfoWindow* Open(int side, int index, const std::vector<int>* list = nullptr) {
    auto* w = new NRXCTroopInfoWindow(host_, side, index, 0, 1);
    w->heapOwned = 1;
    w->list = list;
    EXPECT_TRUE(w->CreateModeless());
    plat::testing::PumpMessages();
    return w;
  }
  bool Visible(NRXCTroopInfoWindow* w, int id) { return IsWindowVisible(GetDlgItem(w->handle, id)) != 0; }
};

TEST(TroopDetailExperience, TheTopLevelAndTheRuleOffShowNoPoints) {
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(2500, true), "---/---");
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceBar(2500), 80);
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(2550, true), "---/---");
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(100, false), "---/---");
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(0, true), "  0/ 20");
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceBar(0), 0);
  int done = 0, span = 0;
  ExperienceProgressParts(150, &done, &span);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%3d/%3d", done, span);
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(150, true), expected);
}

TEST_F(TroopDetailWindowTest, ShowsATroopOfAShippedScenario) {
  Load();
  const int t = PresentTroop(0);
  ASSERT_GE(t, 0);
  NRXCTroopInfoWindow* w = Open(0, t);
  ASSERT_NE(w->handle, nullptr);
  RECT client{};
  GetClientRect(w->handle, &client);
  EXPECT_EQ(client.right, 720);
  EXPECT_EQ(client.bottom, 608);
  plat::testing::SaveWindowPng(w->handle, PngPath("troop_detail"));
  SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kMovePage, 0);
  EXPECT_EQ(w->FirstPage(), 1);
  plat::testing::PumpMessages();
  plat::testing::SaveWindowPng(w->handle, PngPath("troop_detail_move_costs"));
  DestroyWindow(w->handle);
}

}  // namespace

namespace {

class TroopDetailSteps : public TroopDetailWindowTest {
 protected:
  int FindWeapon(bool carrier) const {
    for (int id = 1; id < 5000; ++id)
      if (const NRXCWeapon* w = game_->WeaponById(id); w && (w->CarrySlotCount() > 0) == carrier) return id;
    return -1;
  }
};

TEST_F(TroopDetailSteps, TheFirstTroopHasNoPreviousAndTheLastNoNext) {
  Load();
  ASSERT_TRUE(game_->BuildTroopOrder(0, -1, 0));
  std::vector<int> present;
  for (uint32_t ref : game_->GetTroopOrder(0))
    if (game_->GetTroop(0, TroopRefIndex(ref))->IsOnMap()) present.push_back(TroopRefIndex(ref));
  ASSERT_GE(present.size(), 2u);
  NRXCTroopInfoWindow* w = Open(0, present.front());
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kPrevious));
  EXPECT_TRUE(Visible(w, NRXCTroopInfoWindow::kNext));
  for (size_t i = 1; i < present.size(); ++i) {
    SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kNext, 0);
    EXPECT_EQ(w->Index(), present[i]);
  }
  EXPECT_TRUE(Visible(w, NRXCTroopInfoWindow::kPrevious));
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kNext));
  // The opener's list takes over the side's order.
  const std::vector<int> alone{w->Index()};
  w->list = &alone;
  int p = 0, n = 0;
  w->FindNeighbours(&p, &n);
  EXPECT_EQ(p, -1);
  EXPECT_EQ(n, -1);
  DestroyWindow(w->handle);
}

TEST_F(TroopDetailSteps, AHostileSidesTroopCannotBeSteppedFrom) {
  Load();
  int side = -1;
  for (int s = 1; s < 8 && side < 0; ++s)
    if (!game_->IsAllied(s, 0) && PresentTroop(s) >= 0 && PresentTroop(s, PresentTroop(s) + 1) >= 0) side = s;
  ASSERT_GE(side, 0);
  NRXCTroopInfoWindow* w = Open(side, PresentTroop(side));
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kPrevious));
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kNext));
  DestroyWindow(w->handle);
  game_->Progress().viewSide = 8;  // nobody's view: everything may be seen
  w = Open(side, PresentTroop(side));
  EXPECT_TRUE(Visible(w, NRXCTroopInfoWindow::kNext));
  DestroyWindow(w->handle);
}

TEST_F(TroopDetailSteps, SteppingToATroopWithoutCargoShowsThePackPanelAgain) {
  Load();
  const int a = PresentTroop(0), b = PresentTroop(0, a + 1);
  ASSERT_GE(b, 0);
  const int carrier = FindWeapon(true), plain = FindWeapon(false);
  ASSERT_GE(carrier, 0);
  game_->GetTroop(0, a)->weaponId = static_cast<uint16_t>(carrier);
  game_->GetTroop(0, b)->weaponId = static_cast<uint16_t>(plain);
  const std::vector<int> order{a, b};
  NRXCTroopInfoWindow* w = Open(0, a, &order);
  EXPECT_TRUE(Visible(w, NRXCTroopInfoWindow::kCargoPage));
  SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kCargoPage, 0);
  EXPECT_EQ(w->SecondPage(), 3);
  plat::testing::PumpMessages();
  plat::testing::SaveWindowPng(w->handle, PngPath("troop_detail_cargo"));
  int p = 0, n = 0;
  w->FindNeighbours(&p, &n);
  ASSERT_EQ(n, b);
  SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kNext, 0);
  EXPECT_EQ(w->Index(), b);
  EXPECT_EQ(w->SecondPage(), 2);
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kCargoPage));
  DestroyWindow(w->handle);
}

TEST_F(TroopDetailSteps, AGoneTroopClosesTheWindowWithAWarning) {
  Load();
  const int a = PresentTroop(0);
  NRXCTroopInfoWindow* w = Open(0, a);
  HWND handle = w->handle;
  game_->GetTroop(0, a)->SetAppearance(0);
  plat::testing::ClearMessageBoxCalls();
  SendMessageA(handle, WM_COMMAND, NRXCTroopInfoWindow::kMovePage, 0);
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "すでにこの部隊は全滅しています。部隊詳細情報を閉じます。");
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "警告");
  EXPECT_FALSE(IsWindow(handle));
}

}  // namespace
