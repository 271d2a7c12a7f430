// The deployment window over the second map of the shipped campaign: a
// troop placed by hand through a click on the map, taken back, the
// automatic placement and taking all back, the refusal when no room is
// left, and the start of the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <atomic>
#include <string>
#include <thread>

#include "../mainwin/main_window_fixture.h"
#include "classlib/event.h"
#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/rules/carry_over_placement.h"
#include "game/setup/main_menu_window.h"
#include "game/windows/campaign_troop_deploy_window.h"
#include "game/windows/troop_list_box.h"
#include "game/windows/troop_list_window.h"

namespace {

using W = NRXCCampaignTroopDeployWindow;

class CampaignDeployWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    const std::filesystem::path campaign = sandbox_->Dir() / "qpVmap/Tairiku.n5c";
    ASSERT_TRUE(game_->OpenCampaign(campaign.string().c_str()));
    game_->GetSide(0)->result = 1;
    ASSERT_EQ(game_->EndCampaignMap(), 3);
    ASSERT_TRUE(game_->LoadCampaignMap());
    main = MakeMainWindow();
    // A game runs: the title window is out of the way, the map shows the map.
    if (main->TitleWindow()) ShowWindow(main->TitleWindow()->GetHandle(), SW_HIDE);
    ShowWindow(main->MapWindow()->handle, SW_SHOW);
    main->ResetMapView();
    PumpFor(50);
    // The phase thread's preparation, then its request.
    game_->CarryOverPlacement().PrepareCarryOverDeployment();
    answer = new ktCEvent(-1);
    game_->answerEvent = answer;
    PostMessageA(main_, nrxc::kMsgCarryOverDeployment, 0, 0);
    PumpFor(50);
    window = dynamic_cast<W*>(main->ToolWindow(NRXCMainWindow::kCampaignDeploy));
    ASSERT_NE(window, nullptr);
    plat::testing::ClearMessageBoxCalls();
  }
  void TearDown() override {
    // Registered or answered, the event is the test's to free.
    game_->answerEvent.store(nullptr);
    delete answer;
    MainWindowFixture::TearDown();
  }

  HWND Button(int id) const { return GetDlgItem(window->GetHandle(), id); }
  bool Enabled(int id) const { return IsWindowEnabled(Button(id)) != FALSE; }
  void Press(int id) {
    SendMessageA(window->GetHandle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Button(id)));
    PumpFor(30);
  }
  // Selects the row of carry-over record p as a click would.
  void SelectRecord(int p) {
    const auto& order = window->Order();
    const auto it = std::find(order.begin(), order.end(), static_cast<uint32_t>(p));
    ASSERT_NE(it, order.end());
    HWND list = window->ListBox()->GetHandle();
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(it - order.begin()), 0);
    SendMessageA(window->GetHandle(), WM_COMMAND, MAKEWPARAM(W::kListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  std::string Counts() const {
    char text[96] = {};
    GetDlgItemTextA(window->GetHandle(), W::kCountId, text, sizeof text);
    return text;
  }
  static std::string CountsOf(int inUse, int placed, int room) {
    char text[96];
    std::snprintf(text, sizeof text, "保有部隊数%4d  配置部隊数%4d/%d", inUse, placed, room);
    return text;
  }
  int Placed() const {
    int n = 0;
    for (int i = 0; i < game_->GetCarryOverCount(); ++i)
      n += game_->GetCarryOverTroop(i)->Appearance() == nrxc::kAppearOnMap;
    return n;
  }
  static std::string Png(const std::string& name) { return std::string(WG_BINARY_DIR) + "/" + name; }

  NRXCMainWindow* main = nullptr;
  W* window = nullptr;
  ktCEvent* answer = nullptr;
};

TEST_F(CampaignDeployWindowTest, PlaceByHandTakeBackPlaceAllAndStart) {
  const int count = game_->GetCarryOverCount();
  const int room = game_->CarryOverPlacement().carryOverDeploy.room;
  EXPECT_EQ(Counts(), CountsOf(count, 0, room));
  EXPECT_EQ(SendMessageA(window->ListBox()->GetHandle(), LB_GETCOUNT, 0, 0), count);
  // Nothing selected: only the automatic placement and the start.
  for (int id : {W::kDetailId, W::kManualId, W::kTransformId, W::kUnplaceId, W::kUnplaceAllId})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(W::kAutoId));
  EXPECT_TRUE(Enabled(W::kStartId));

  // A ground troop that may be placed.
  int p = -1;
  for (int i = 0; i < count && p < 0; ++i) {
    const NRXCWeapon* w = game_->Master().WeaponById(game_->GetCarryOverTroop(i)->weaponId);
    if (game_->CarryOverPlacement().IsCarryOverTroopFree(i) && w && w->Layer() == nrxc::kLayerGround) p = i;
  }
  ASSERT_GE(p, 0);
  SelectRecord(p);
  EXPECT_TRUE(Enabled(W::kDetailId));
  EXPECT_TRUE(Enabled(W::kManualId));
  EXPECT_FALSE(Enabled(W::kUnplaceId));
  EXPECT_FALSE(Enabled(W::kTransformId));
  plat::testing::SaveDesktopPng(Png("wargame_campaign_deploy_start.png"));

  // By hand: the window steps aside while the map takes one click.
  Press(W::kManualId);
  NRXCMapWindow* map = main->MapWindow();
  ASSERT_TRUE(map->Input().deployMode);
  EXPECT_FALSE(IsWindowVisible(window->GetHandle()));
  int col = -1, row = -1;
  for (int r = 0; r < game_->Map().height && col < 0; ++r)
    for (int c = 0; c < game_->Map().width && col < 0; ++c)
      if ((game_->HexFlags(c, r) & nrxc::kHexReach) && !game_->BuildingAt(c, r) && map->IsHexInView(c, r))
        col = c, row = r;
  ASSERT_GE(col, 0);
  plat::testing::SaveDesktopPng(Png("wargame_campaign_deploy_marks.png"));
  int x = 0, y = 0;
  map->HexToClient(col, row, &x, &y);
  POINT at{x + map->CellSize() / 2, y + map->CellSize() / 2};
  ClientToScreen(map->handle, &at);
  plat::testing::Click(at.x, at.y);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window->GetHandle()) != FALSE; }));
  PumpFor(30);
  EXPECT_FALSE(map->Input().deployMode);
  ASSERT_EQ(game_->GetCarryOverTroop(p)->Appearance(), nrxc::kAppearOnMap);
  EXPECT_EQ(game_->GetCarryOverTroop(p)->col, col);
  EXPECT_EQ(game_->GetCarryOverTroop(p)->row, row);
  EXPECT_EQ(Counts(), CountsOf(count, 1, room));
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, room - 1);
  SelectRecord(p);
  EXPECT_FALSE(Enabled(W::kManualId));
  EXPECT_TRUE(Enabled(W::kUnplaceId));
  EXPECT_TRUE(Enabled(W::kUnplaceAllId));
  plat::testing::SaveDesktopPng(Png("wargame_campaign_deploy_placed.png"));

  // Taken back.
  Press(W::kUnplaceId);
  EXPECT_EQ(game_->GetCarryOverTroop(p)->Appearance(), nrxc::kAppearCarryOver);
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, room);
  EXPECT_EQ(Counts(), CountsOf(count, 0, room));
  EXPECT_FALSE(Enabled(W::kUnplaceAllId));

  // All at once, then all back. The open troop list shows the placed
  // troops among the side's troops, before its empty rows.
  main->OpenToolWindow(NRXCMainWindow::kTroopList);
  PumpFor(30);
  Press(W::kAutoId);
  PumpFor(30);
  const int placed = Placed();
  {
    auto* list = dynamic_cast<NRXCTroopListWindow*>(main->ToolWindow(NRXCMainWindow::kTroopList));
    ASSERT_NE(list, nullptr);
    const int rows = static_cast<int>(list->ListBox()->Order()->size());
    int troopRows = 0, lastTroopRow = -1;
    for (int r = 0; r < rows; ++r) {
      const NRXCTroop* t = nullptr;
      if (list->ListBox()->ClassifyRow(*game_, r, &t) == NRXCTroopListBox::RowKind::kTroop) ++troopRows, lastTroopRow = r;
    }
    EXPECT_EQ(troopRows, game_->CountTroopsOnMap(0));
    EXPECT_EQ(lastTroopRow, troopRows - 1);
  }
  ASSERT_GT(placed, 0);
  EXPECT_EQ(Counts(), CountsOf(count, placed, room));
  EXPECT_TRUE(Enabled(W::kUnplaceAllId));
  PumpFor(50);
  plat::testing::SaveDesktopPng(Png("wargame_campaign_deploy_auto.png"));
  EXPECT_TRUE(plat::testing::SaveWindowPng(window->GetHandle(), Png("wargame_campaign_deploy_window.png")));
  // The other tables of the campaign's side over the placed troops.
  main->OpenToolWindow(NRXCMainWindow::kConditionInfo);
  main->OpenToolWindow(NRXCMainWindow::kSenkaInfo);
  PumpFor(50);
  for (auto [slot, name] : {std::pair{NRXCMainWindow::kTroopList, "wargame_campaign_troop_list.png"},
                            std::pair{NRXCMainWindow::kConditionInfo, "wargame_campaign_status.png"},
                            std::pair{NRXCMainWindow::kSenkaInfo, "wargame_campaign_senka.png"}}) {
    ASSERT_NE(main->ToolWindow(slot), nullptr) << name;
    EXPECT_TRUE(plat::testing::SaveWindowPng(main->ToolWindow(slot)->GetHandle(), Png(name)));
  }
  // Every placed troop is a row of the side's troop list.
  EXPECT_EQ(game_->CountTroopsOnMap(0), game_->CountTroops(0));
  Press(W::kUnplaceAllId);
  EXPECT_EQ(Placed(), 0);
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, room);

  // No room left: the manual placement is refused with a notice.
  game_->CarryOverPlacement().carryOverDeploy.room = 0;
  SelectRecord(p);
  Press(W::kManualId);
  EXPECT_FALSE(map->Input().deployMode);
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "これ以上部隊を配置することはできません。");
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "注意");
  game_->CarryOverPlacement().carryOverDeploy.room = room;

  Press(W::kStartId);
  EXPECT_TRUE(PumpUntil([&] { return answer->Wait(0) == WAIT_OBJECT_0; }));
  EXPECT_EQ(answer->Result(), 1);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kCampaignDeploy), nullptr);
  EXPECT_FALSE(map->Input().deployWindow);
}

// The list keeps to whole rows of the carried-over troops: its height
// snaps to 18-pixel rows and never grows past one row per troop.
// The list is made as tall as its rows: all of them show and its bar has
// nothing to scroll (it stays, disabled, as the list's style asks); made
// shorter than its rows, the bar scrolls them.
TEST_F(CampaignDeployWindowTest, TheListScrollsOnlyWhenItsRowsDoNotFit) {
  const int count = game_->GetCarryOverCount();
  ASSERT_GE(count, 2);
  HWND list = window->ListBox()->GetHandle();
  auto scrolls = [&] {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &si);
    return si.nMax > si.nMin && int(si.nPage) <= si.nMax - si.nMin;
  };
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(client.bottom, 18 * count);
  EXPECT_FALSE(scrolls());
  plat::testing::SaveDesktopPng(Png("wargame_deploy_rows_fit.png"));
  // One row less than the troops.
  RECT frame{};
  GetWindowRect(window->GetHandle(), &frame);
  SetWindowPos(window->GetHandle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - 18,
               SWP_NOMOVE | SWP_NOZORDER);
  PumpFor(30);
  GetClientRect(list, &client);
  EXPECT_EQ(client.bottom, 18 * (count - 1));
  EXPECT_TRUE(scrolls());
  plat::testing::SaveDesktopPng(Png("wargame_deploy_rows_scroll.png"));
}

TEST_F(CampaignDeployWindowTest, HeightSnapsToRowsWithinItsLimits) {
  MINMAXINFO info{};
  SendMessageA(window->GetHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT frame{}, client{};
  GetWindowRect(window->GetHandle(), &frame);
  GetClientRect(window->GetHandle(), &client);
  const int ncw = (frame.right - frame.left) - client.right, nch = (frame.bottom - frame.top) - client.bottom;
  EXPECT_EQ(client.right, W::kClientWidth);
  EXPECT_EQ(info.ptMinTrackSize.x, W::kClientWidth + ncw);
  EXPECT_EQ(info.ptMaxTrackSize.x, W::kClientWidth + ncw);
  const int minimum = nch + 2 * GetSystemMetrics(SM_CYBORDER) + W::kBelowList;
  EXPECT_EQ(info.ptMinTrackSize.y, minimum);
  EXPECT_EQ(info.ptMaxTrackSize.y, minimum + 18 * game_->GetCarryOverCount());
  struct Case {
    int edge, top, bottom, wantTop, wantBottom;
  } cases[] = {
      {WMSZ_BOTTOM, 100, 100 + minimum + 40, 100, 100 + minimum + 36},
      {WMSZ_TOP, 100, 100 + minimum + 40, 104, 100 + minimum + 40},
      {WMSZ_BOTTOMRIGHT, 0, minimum - 5, 0, minimum},
  };
  for (const Case& c : cases) {
    RECT r{0, c.top, 742, c.bottom};
    SendMessageA(window->GetHandle(), WM_SIZING, static_cast<WPARAM>(c.edge), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, c.wantTop) << c.edge;
    EXPECT_EQ(r.bottom, c.wantBottom) << c.edge;
  }
}

}  // namespace

namespace {

// "変形" is offered only for a placed troop whose weapon has another form,
// and switches the troop and its record to it.
TEST_F(CampaignDeployWindowTest, OtherFormOnlyForAPlacedTroopThatHasOne) {
  int form = -1;
  for (int id = 0; id < 5000 && form < 0; ++id) {
    const NRXCWeapon* w = game_->Master().WeaponById(id);
    const NRXCWeapon* o = w && w->baseWeapon ? game_->Master().WeaponById(w->baseWeapon - 1) : nullptr;
    if (o && w->Layer() == nrxc::kLayerGround && o->Layer() == nrxc::kLayerGround) form = id;
  }
  ASSERT_GE(form, 0);
  std::vector<NRXCHexPoint> area;
  game_->CollectDeployHexes(area);
  // Two plain records: one takes the weapon with another form.
  std::vector<int> plain;
  for (int i = 0; i < game_->GetCarryOverCount() && plain.size() < 2; ++i)
    if (!(game_->GetCarryOverTroop(i)->flags & (nrxc::kTroopCarried | nrxc::kTroopCarriesCargo))) plain.push_back(i);
  ASSERT_EQ(plain.size(), 2u);
  game_->GetCarryOverTroop(plain[0])->weaponId = static_cast<uint16_t>(form);
  for (int p : plain) {
    const NRXCWeapon* w = game_->Master().WeaponById(game_->GetCarryOverTroop(p)->weaponId);
    bool placed = false;
    for (const NRXCHexPoint& h : area)
      if (!placed && !game_->BuildingAt(h.col, h.row) && game_->CanDeployCarryOverAt(p, h.col, h.row))
        placed = game_->CarryOverPlacement().PlaceCarryOverTroop(0, p, h.col, h.row, 0);
    ASSERT_TRUE(placed) << p;
    ASSERT_TRUE(w);
  }
  PostMessageA(window->GetHandle(), WM_USER + 105, 1, 0);
  PumpFor(30);
  SelectRecord(plain[0]);
  EXPECT_TRUE(Enabled(W::kTransformId));
  const int other = game_->Master().WeaponById(form)->baseWeapon - 1;
  const int slot = game_->CarryOverPlacement().CarryOverPlacedSlot(plain[0]);
  Press(W::kTransformId);
  EXPECT_EQ(game_->GetCarryOverTroop(plain[0])->weaponId, other);
  EXPECT_EQ(game_->Troops().GetTroop(0, slot)->weaponId, other);
  // A weapon without another form, and a waiting troop: no "変形".
  game_->GetCarryOverTroop(plain[1])->weaponId = game_->Troops().GetTroop(0, game_->CarryOverPlacement().CarryOverPlacedSlot(plain[1]))->weaponId;
  if (game_->Master().WeaponById(game_->GetCarryOverTroop(plain[1])->weaponId)->baseWeapon == 0) {
    SelectRecord(plain[1]);
    EXPECT_FALSE(Enabled(W::kTransformId));
  }
  Press(W::kUnplaceAllId);
  SelectRecord(plain[0]);
  EXPECT_FALSE(Enabled(W::kTransformId));
  EXPECT_TRUE(Enabled(W::kManualId));
}

}  // namespace

namespace {

// The end of the game takes the deployment window with it, unanswered: the
// stop is what releases the phase thread.
TEST_F(CampaignDeployWindowTest, TheEndOfTheGameClosesItWithoutAnAnswer) {
  HWND handle = window->GetHandle();
  main->CloseGameWindows(0, 1);
  PumpFor(30);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kCampaignDeploy), nullptr);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_FALSE(main->MapWindow()->Input().deployWindow);
  EXPECT_NE(answer->Wait(0), DWORD(WAIT_OBJECT_0));
}

}  // namespace

namespace {

// "詳細表示" shows the selected carried-over troop in the detail window,
// with the main window disabled while it is open.
TEST_F(CampaignDeployWindowTest, DetailShowsTheCarriedOverTroopModally) {
  SelectRecord(0);
  ASSERT_TRUE(Enabled(W::kDetailId));
  std::atomic<bool> seen{false}, mainDisabled{false};
  HWND deploy = window->GetHandle();
  std::thread closer([&] {
    for (int i = 0; i < 5000 && !seen; ++i) {
      HWND popup = GetWindow(deploy, GW_ENABLEDPOPUP);
      if (popup && popup != deploy && IsWindowVisible(popup)) {
        seen = true;
        mainDisabled = !IsWindowEnabled(main_);
        plat::testing::SaveDesktopPng(Png("wargame_campaign_deploy_detail.png"));
        PostMessageA(popup, WM_CLOSE, 0, 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  Press(W::kDetailId);
  closer.join();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(IsWindowEnabled(main_));
}

}  // namespace

namespace {

// The window comes back where the player left it, under its class name.
TEST_F(CampaignDeployWindowTest, ComesBackWhereItWasLeft) {
  RECT before{};
  GetWindowRect(window->GetHandle(), &before);
  EXPECT_EQ(before.left, 0);
  EXPECT_EQ(before.top, 0);
  SetWindowPos(window->GetHandle(), nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  main->CloseCampaignDeploy(0);
  PumpFor(20);
  EXPECT_EQ(ktCProfile("WindowInfo", (std::string(W::kClassName) + "WindowPosLeft").c_str()).ReadInt(-1), 120);
  PostMessageA(main_, nrxc::kMsgCarryOverDeployment, 0, 0);
  PumpFor(50);
  window = dynamic_cast<W*>(main->ToolWindow(NRXCMainWindow::kCampaignDeploy));
  ASSERT_NE(window, nullptr);
  RECT after{};
  GetWindowRect(window->GetHandle(), &after);
  EXPECT_EQ(after.left, 120);
  EXPECT_EQ(after.top, 90);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

}  // namespace

namespace {

// A right click on the map gives up the placement: the window comes back
// and the troop still waits.
TEST_F(CampaignDeployWindowTest, ARightClickOnTheMapGivesUpThePlacement) {
  int p = -1;
  for (int i = 0; i < game_->GetCarryOverCount() && p < 0; ++i)
    if (game_->CarryOverPlacement().IsCarryOverTroopFree(i)) p = i;
  ASSERT_GE(p, 0);
  SelectRecord(p);
  Press(W::kManualId);
  NRXCMapWindow* map = main->MapWindow();
  ASSERT_TRUE(map->Input().deployMode);
  ASSERT_FALSE(IsWindowVisible(window->GetHandle()));
  RECT r{};
  GetWindowRect(map->handle, &r);
  plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window->GetHandle()) != FALSE; }));
  EXPECT_FALSE(map->Input().deployMode);
  EXPECT_EQ(game_->GetCarryOverTroop(p)->Appearance(), nrxc::kAppearCarryOver);
  EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, game_->CarryOverPlacement().carryOverDeploy.roomAtStart);
}

}  // namespace
