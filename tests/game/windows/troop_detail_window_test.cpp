#include "game/windows/troop_detail_window.h"

#include "classlib/app.h"
#include "game/state/master/weapon.h"
#include "game/state/troops/troop.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class TroopDetailWindowTest : public InfoWindowTest {
 protected:
  NRXCTroopInfoWindow* Open(int side, int index) {
    auto* w = new NRXCTroopInfoWindow(host_, side, index, 0, 1);
    w->heapOwned = 1;
    EXPECT_TRUE(w->CreateModeless());
    for (auto& c : plat::testing::MessageBoxCalls()) ADD_FAILURE() << c.text << " game " << (theApp.dataObject != nullptr);
    plat::testing::PumpMessages();
    return w;
  }
  bool Visible(NRXCTroopInfoWindow* w, int id) { return IsWindowVisible(GetDlgItem(w->handle, id)) != 0; }
};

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
