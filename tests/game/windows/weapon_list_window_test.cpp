#include "game/windows/weapon_list_window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "game/state/master/product_type.h"
#include "game/windows/destroyed_troop_list_window.h"
#include "game/windows/terrain_list_window.h"
#include "game/state/master/weapon.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class ListHost : public ktCWindow {
 public:
  ListHost() : ktCWindow("NRXC_WEAPON_LIST_TEST_HOST", nullptr, 0) {
    x = 0, y = 0, width = 1024, height = 768;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
  int OnMessage(ktCMessage* msg) override {
    if (msg->message == NRXCWeaponListWindow::kMsgOpenWeapon) opened.push_back(int(msg->wParam));
    if (msg->message >= WM_USER) posted.push_back(msg->message);
    return 0;
  }
  std::vector<int> opened;
  std::vector<UINT> posted;  // every request, in order
};

class WeaponListWindowTest : public InfoWindowTest {
 protected:
  void SetUp() override {
    InfoWindowTest::SetUp();
    Load();
    owner_ = new ListHost;
    game_->BuildProductionList(0);
    game_->SortProductionList(0, 0);
  }
  void TearDown() override {
    if (owner_ && owner_->handle) DestroyWindow(owner_->handle);
    InfoWindowTest::TearDown();
  }
  NRXCWeaponListWindow* Open() {
    auto* w = new NRXCWeaponListWindow(owner_);
    w->heapOwned = 1;
    ShowWindow(w->handle, SW_SHOW);
    plat::testing::PumpMessages();
    return w;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (uint16_t id : game_->ProductionList()) {
      const NRXCWeapon* w = game_->Master().WeaponById(id);
      names.emplace_back(w->name, strnlen(w->name, sizeof w->name));
    }
    return names;
  }
  ListHost* owner_ = nullptr;
};

TEST_F(WeaponListWindowTest, TheLatchedButtonAgainReversesAndANewTypeSortsAscending) {
  NRXCWeaponListWindow* w = Open();
  const int rows = int(SendMessageA(w->List()->handle, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(size_t(rows), game_->ProductionList().size());
  ASSERT_GE(rows, 3);
  SendMessageA(w->handle, WM_COMMAND, NRXCWeaponListWindow::kNameButton, 0);
  std::vector<std::string> names = Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  SendMessageA(w->handle, WM_COMMAND, NRXCWeaponListWindow::kNameButton, 0);
  names = Names();
  EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend()));
  plat::testing::SaveWindowPng(w->handle, PngPath("weapon_list"));
  // Another product type: ascending again.
  HWND types = w->Types()->handle;
  ASSERT_GE(SendMessageA(types, CB_GETCOUNT, 0, 0), 2);
  SendMessageA(types, CB_SETCURSEL, 1, 0);
  SendMessageA(w->handle, WM_COMMAND, MAKEWPARAM(NRXCWeaponListWindow::kTypes, CBN_SELCHANGE), LPARAM(types));
  EXPECT_EQ(game_->ProductionListType(), int(SendMessageA(types, CB_GETITEMDATA, 1, 0)));
  names = Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  DestroyWindow(w->handle);
}

TEST_F(WeaponListWindowTest, EqualPricesKeepRecordOrderAndTypesWithoutNameAreLeftOut) {
  NRXCWeaponListWindow* w = Open();
  SendMessageA(w->handle, WM_COMMAND, NRXCWeaponListWindow::kPriceButton, 0);
  const auto& list = game_->ProductionList();
  for (size_t i = 1; i < list.size(); ++i) {
    const NRXCWeapon* a = game_->Master().WeaponById(list[i - 1]);
    const NRXCWeapon* b = game_->Master().WeaponById(list[i]);
    const int pa = a->price * a->unitsPerTroop, pb = b->price * b->unitsPerTroop;
    EXPECT_LE(pa, pb);
  }
  // A type whose name is emptied leaves the filter list at the next rebuild.
  HWND types = w->Types()->handle;
  const int before = int(SendMessageA(types, CB_GETCOUNT, 0, 0));
  const int data = int(SendMessageA(types, CB_GETITEMDATA, 1, 0));
  NRXCProductType* t = game_->Master().GetProductType(data - 1);
  ASSERT_NE(t, nullptr);
  t->name[0] = '\0';
  SendMessageA(w->handle, NRXCWeaponListWindow::kMsgTypesChanged, 0, 0);
  EXPECT_EQ(SendMessageA(types, CB_GETCOUNT, 0, 0), before - 1);
  DestroyWindow(w->handle);
}

TEST_F(WeaponListWindowTest, ADoubleClickAsksForTheWeaponsDetailWindow) {
  NRXCWeaponListWindow* w = Open();
  SendMessageA(w->List()->handle, LB_SETCURSEL, 2, 0);
  SendMessageA(w->handle, WM_COMMAND, MAKEWPARAM(NRXCWeaponListWindow::kList, LBN_DBLCLK), LPARAM(w->List()->handle));
  plat::testing::PumpMessages();
  ASSERT_EQ(owner_->opened.size(), 1u);
  EXPECT_EQ(owner_->opened[0], game_->ProductionList()[2]);
  DestroyWindow(w->handle);
}

}  // namespace


namespace {

class ListWindowsAlike : public InfoWindowTest {};

// The terrain, weapon and destroyed-troop lists answer alike: the close box
// and a right click ask the main window to close them, a dragged rectangle
// is kept inside the work area.
TEST_F(ListWindowsAlike, CloseOnARightClickAndStayInTheWorkAreaWhenMoved) {
  Load();
  auto* host = new ListHost;
  struct Case {
    std::function<ktCWindow*()> open;
    UINT close;
  };
  const Case cases[] = {
      {[&] { return new NRXCLandListWindow(host); }, NRXCLandListWindow::kMsgClose},
      {[&] { return new NRXCWeaponListWindow(host); }, NRXCWeaponListWindow::kMsgClose},
      {[&] { return new NRXCDestroyTroopListWindow(host); }, NRXCDestroyTroopListWindow::kMsgClose},
  };
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  for (const Case& c : cases) {
    ktCWindow* w = c.open();
    ASSERT_NE(w->handle, nullptr);
    for (UINT message : {UINT(WM_RBUTTONDOWN), UINT(WM_CLOSE)}) {
      host->posted.clear();
      SendMessageA(w->handle, message, 0, 0);
      plat::testing::PumpMessages();
      ASSERT_EQ(host->posted.size(), 1u) << message;
      EXPECT_EQ(host->posted[0], c.close);
      EXPECT_TRUE(IsWindow(w->handle)) << "the main window closes it, not the list itself";
    }
    RECT dragged{area.right + 50, area.bottom + 50, area.right + 250, area.bottom + 150};
    SendMessageA(w->handle, WM_MOVING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&dragged));
    // Held where its corner stays reachable, as every window's drag is.
    EXPECT_EQ(dragged.left, area.right - 20);
    EXPECT_EQ(dragged.top, area.bottom - 20);
    EXPECT_EQ(dragged.right - dragged.left, 200);
    DestroyWindow(w->handle);
  }
  DestroyWindow(host->handle);
}

}  // namespace
