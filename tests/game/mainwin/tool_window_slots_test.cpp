// The main window's tool-window slots: toggles and close requests from the
// windows, the remembered keys, the restore at a phase loop's start and the
// close at a game's end that keeps the keys.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/editors/rule_info_window.h"
#include "game/mainwin/info_panel_window.h"
#include "game/setup/form_dialog.h"
#include "game/setup/brief_dialog.h"
#include "game/state/master/weapon.h"
#include "game/state/sides/side.h"
#include "game/state/troops/troop.h"
#include "game/windows/change_player_dialog.h"
#include "game/windows/condition_info_window.h"
#include "game/windows/tool_popup_window.h"
#include "game/windows/troop_list_window.h"
#include "game/windows/weapon_list_window.h"
#include "in_play_fixture.h"
#include "main_window_fixture.h"
#include "support/game_dialogs.h"

using namespace nrxc;

namespace {

int Key(const char* name, int defaultValue = -1) { return ktCProfile("Environment", name).ReadInt(defaultValue); }

struct SlotCase {
  const char* name;
  UINT toggle;          // request (or WM_COMMAND) that opens and closes it
  WPARAM toggleParam;   // the menu command with WM_COMMAND
  UINT close;           // the window's own close request
  NRXCMainWindow::ToolSlot slot;
  const char* key;  // null: not remembered
  const char* className;
};

class ToolWindowSlots : public MainWindowFixture, public ::testing::WithParamInterface<SlotCase> {};

}  // namespace

TEST_P(ToolWindowSlots, ToggleOpensAndTheWindowsCloseRequestCloses) {
  const SlotCase& c = GetParam();
  NRXCMainWindow* main = MakeMainWindow();
  PostMessageA(main_, c.toggle, c.toggleParam, 0);
  PumpFor(30);
  ktCWindow* window = main->ToolWindow(c.slot);
  ASSERT_NE(window, nullptr) << c.name;
  HWND handle = window->GetHandle();
  // Floating tool windows are owned by the main window; the auto-move panel
  // is its child.
  const bool child = (GetWindowLongPtrA(handle, GWL_STYLE) & WS_CHILD) != 0;
  EXPECT_NE(GetWindowLongPtrA(handle, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_EQ(child ? GetParent(handle) : GetWindow(handle, GW_OWNER), main_);
  if (c.key) {
    EXPECT_EQ(Key(c.key), 1);
  }
  // Placed beside the info panel at the top of the client area.
  RECT frame{};
  GetWindowRect(handle, &frame);
  POINT corner{216, 0};
  ClientToScreen(main_, &corner);
  EXPECT_EQ(frame.left, corner.x);
  EXPECT_EQ(frame.top, corner.y);
  // Its close box asks the main window, which destroys it and clears the slot.
  PostMessageA(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); })) << c.name;
  EXPECT_EQ(main->ToolWindow(c.slot), nullptr);
  if (c.key) {
    EXPECT_EQ(Key(c.key), 0);
  }
  // The next open comes where the player left it.
  EXPECT_EQ(ktCProfile("WindowInfo", (std::string(c.className) + "WindowPosLeft").c_str()).ReadInt(-1),
            child ? 216 : corner.x);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, ToolWindowSlots,
    ::testing::Values(
        SlotCase{"TroopList", kMsgToggleTroopList, 0, kMsgCloseTroopList, NRXCMainWindow::kTroopList, "ShowTroopList",
                 NRXCTroopListWindow::kClassName},
        SlotCase{"ConditionInfo", kMsgToggleConditionInfo, 0, kMsgCloseConditionInfo, NRXCMainWindow::kConditionInfo,
                 "ShowConditionInfo", NRXCConditionInfoWindow::kClassName},
        SlotCase{"RuleInfo", kMsgToggleRuleInfo, 0, kMsgCloseRuleInfo, NRXCMainWindow::kRuleInfo, "ShowRuleInfo",
                 NRXCRuleInfoWindow::kPlacementName},
        SlotCase{"AutoMoveSet", kMsgCloseAutoMoveSet, 0, kMsgCloseAutoMoveSet, NRXCMainWindow::kAutoMoveSet, nullptr,
                 "NRXC_AUTOMOVESETWINDOW_CNAME"},
        SlotCase{"LandList", kMsgToggleLandList, 0, kMsgCloseLandList, NRXCMainWindow::kLandList, nullptr,
                 "NRXC_LANDLISTWINDOW_CNAME"},
        SlotCase{"LandMoveList", WM_COMMAND, 40055, kMsgCloseLandMoveList, NRXCMainWindow::kLandMoveList, nullptr,
                 "NRXC_LANDMOVELISTWINDOW_CNAME"},
        SlotCase{"LandAvoidList", WM_COMMAND, 40066, kMsgCloseLandAvoidList, NRXCMainWindow::kLandAvoidList, nullptr,
                 "NRXC_LANDAVOIDLISTWINDOW_CNAME"},
        SlotCase{"LandTransportList", WM_COMMAND, 40060, kMsgCloseLandTransportList,
                 NRXCMainWindow::kLandTransportList, nullptr, "NRXC_LANDTRANSPORTLISTWINDOW_CNAME"},
        SlotCase{"WeaponList", kMsgToggleWeaponList, 0, kMsgCloseWeaponList, NRXCMainWindow::kWeaponList, nullptr,
                 "NRXC_WEAPONLISTWINDOW_CNAME"},
        SlotCase{"DestroyTroopList", WM_COMMAND, 40075, kMsgCloseDestroyTroopList, NRXCMainWindow::kDestroyTroopList,
                 "ShowDestroyTroopList", "NRXC_DESTROYTROOPLISTWINDOW_CNAME"},
        SlotCase{"CountryInfo", kMsgToggleCountryInfo, 0, kMsgCloseCountryInfo, NRXCMainWindow::kCountryInfo,
                 "ShowCountryInfo", "NRXC_COUNTRYINFOWINDOW_CNAME"},
        SlotCase{"History", WM_COMMAND, 40102, kMsgCloseHistory, NRXCMainWindow::kHistory, "ShowActionHistory",
                 "NRXC_HISTORYWINDOW_CNAME"},
        SlotCase{"WinInfo", WM_COMMAND, 40109, kMsgCloseWinInfo, NRXCMainWindow::kWinInfo, "ShowWinInfo", "WinInfo"}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// The troop list, the terrain list and the history bring their companions,
// hidden until the list's ">>" asks for them, and take them along when they
// close.
TEST_F(MainWindowFixture, ListsComeWithTheirCompanions) {
  struct Pair {
    NRXCMainWindow::ToolSlot list, companion;
    UINT toggleShown;
  };
  const Pair pairs[] = {
      {NRXCMainWindow::kTroopList, NRXCMainWindow::kTroopListOption, kMsgToggleTroopListOption},
      {NRXCMainWindow::kLandList, NRXCMainWindow::kLandListOption, kMsgToggleLandListOption},
      {NRXCMainWindow::kHistory, NRXCMainWindow::kHistoryOption, kMsgToggleHistoryOption},
  };
  NRXCMainWindow* main = MakeMainWindow();
  for (const Pair& p : pairs) {
    main->OpenToolWindow(p.list);
    ktCWindow* list = main->ToolWindow(p.list);
    ktCWindow* companion = main->ToolWindow(p.companion);
    ASSERT_NE(list, nullptr) << p.list;
    ASSERT_NE(companion, nullptr) << p.list;
    HWND handle = companion->GetHandle();
    EXPECT_FALSE(IsWindowVisible(handle));
    EXPECT_EQ(GetWindow(handle, GW_OWNER), main_);
    PostMessageA(main_, p.toggleShown, 0, 0);
    PumpFor(20);
    EXPECT_TRUE(IsWindowVisible(handle)) << p.list;
    // Shown against the list's right edge.
    RECT outer{}, beside{};
    GetWindowRect(list->GetHandle(), &outer);
    GetWindowRect(handle, &beside);
    if (p.list != NRXCMainWindow::kTroopList) {
      EXPECT_EQ(beside.left, outer.right) << p.list;
    }
    main->CloseToolWindow(p.list);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(main->ToolWindow(p.companion), nullptr);
  }
}

// A game that starts or ends brings a new terrain column chooser for its
// rules; it stays shown when it was.
TEST_F(MainWindowFixture, TerrainChooserIsRebuiltForTheGamesRules) {
  NRXCMainWindow* main = MakeMainWindow();
  main->OpenToolWindow(NRXCMainWindow::kLandList);
  ktCWindow* first = main->ToolWindow(NRXCMainWindow::kLandListOption);
  ASSERT_NE(first, nullptr);
  HWND old = first->GetHandle();
  constexpr int kDurabilityBox = 1004 + 3;  // gated by rule option 15
  EXPECT_NE(GetDlgItem(old, kDurabilityBox), nullptr);
  main->ToggleCompanionShown(NRXCMainWindow::kLandListOption);
  game_->gameRunning = 1;
  game_->SetRuleOption(15, 0);
  SendMessageA(main_, kMsgRefreshAll, 0, 0);
  ktCWindow* second = main->ToolWindow(NRXCMainWindow::kLandListOption);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(GetDlgItem(second->GetHandle(), kDurabilityBox), nullptr);
  EXPECT_TRUE(IsWindowVisible(second->GetHandle()));
  game_->gameRunning = 0;
  main->CloseToolWindow(NRXCMainWindow::kLandList);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kLandListOption), nullptr);
}

// Weapon detail windows: at most two, one per weapon, numbered by the
// lowest free number; a window that shows another weapon keeps its entry.
TEST_F(MainWindowFixture, WeaponDetailWindowsAreCountedAndNumbered) {
  NRXCMainWindow* main = MakeMainWindow();
  std::vector<int> weapons;
  for (int id = 1; id < 5000 && weapons.size() < 3; ++id)
    if (game_->Master().WeaponById(id)) weapons.push_back(id);
  ASSERT_EQ(weapons.size(), 3u);
  plat::testing::ClearMessageBoxCalls();
  SendMessageA(main_, kMsgOpenWeaponInfo, WPARAM(weapons[0]), 0);
  SendMessageA(main_, kMsgOpenWeaponInfo, WPARAM(weapons[1]), 0);
  ASSERT_EQ(main->weaponInfoWindows.size(), 2u);
  EXPECT_EQ(main->weaponInfoWindows[0].number, 0);
  EXPECT_EQ(main->weaponInfoWindows[1].number, 1);
  HWND first = main->weaponInfoWindows[0].window->GetHandle();
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_EQ(GetWindow(first, GW_OWNER), main_);
  // The same weapon again only brings its window forward.
  SendMessageA(main_, kMsgOpenWeaponInfo, WPARAM(weapons[0]), 0);
  EXPECT_EQ(main->weaponInfoWindows.size(), 2u);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  // A third is refused.
  plat::testing::PushMessageBoxAnswer(IDOK);
  SendMessageA(main_, kMsgOpenWeaponInfo, WPARAM(weapons[2]), 0);
  EXPECT_EQ(main->weaponInfoWindows.size(), 2u);
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "これ以上兵器詳細ウィンドウを開くことはできません。");
  // Its close box asks the main window; number 0 is free again.
  PostMessageA(first, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(first); }));
  ASSERT_EQ(main->weaponInfoWindows.size(), 1u);
  EXPECT_EQ(main->weaponInfoWindows[0].number, 1);
  SendMessageA(main_, kMsgOpenWeaponInfo, WPARAM(weapons[2]), 0);
  ASSERT_EQ(main->weaponInfoWindows.size(), 2u);
  EXPECT_EQ(main->weaponInfoWindows[1].number, 0);
  EXPECT_EQ(main->weaponInfoWindows[1].key, weapons[2]);
  // Stepping to another weapon inside window 1 moves its key.
  main->SetWeaponInfoKey(1, weapons[0]);
  EXPECT_EQ(main->weaponInfoWindows[0].key, weapons[0]);
  SendMessageA(main_, kMsgOpenWeaponInfo, WPARAM(weapons[1]), 0);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 2u);
  // They stay after a game's end: they work without one.
  main->CloseGameWindows(0, 1);
  EXPECT_EQ(main->weaponInfoWindows.size(), 2u);
  for (int n : {0, 1}) SendMessageA(main_, kMsgCloseWeaponInfo, WPARAM(n), 0);
  EXPECT_TRUE(main->weaponInfoWindows.empty());
}

// At a phase loop's start the windows the player had open come back (or
// are refreshed); at a game's end they close without forgetting that.
TEST_F(MainWindowFixture, RestoreReopensAndTheGamesEndKeepsTheKeys) {
  NRXCMainWindow* main = MakeMainWindow();
  ktCProfile("Environment", "ShowConditionInfo").WriteInt(1);
  ktCProfile("Environment", "ShowSenkaInfo").WriteInt(1);
  ktCProfile("Environment", "ShowTroopList").WriteInt(0);
  main->OpenToolWindow(NRXCMainWindow::kSenkaInfo);
  auto* senka = static_cast<NRXCToolPopupWindow*>(main->ToolWindow(NRXCMainWindow::kSenkaInfo));
  PostMessageA(main_, kMsgRestoreToolWindows, 0, 0);
  PumpFor(30);
  EXPECT_NE(main->ToolWindow(NRXCMainWindow::kConditionInfo), nullptr);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kSenkaInfo), senka);
  EXPECT_EQ(senka->Refreshes(), 1);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kTroopList), nullptr);

  main->CloseGameWindows(0, 1);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kConditionInfo), nullptr);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kSenkaInfo), nullptr);
  EXPECT_EQ(Key("ShowConditionInfo"), 1);
  EXPECT_EQ(Key("ShowSenkaInfo"), 1);
}

// The notices of play come from the phase thread: they reach the open
// window, and after it closed they are dropped.
TEST_F(MainWindowFixture, NoticesFromThePhaseThreadReachOpenWindowsOnly) {
  NRXCMainWindow* main = MakeMainWindow();
  main->OpenToolWindow(NRXCMainWindow::kConditionInfo);
  auto* status = static_cast<NRXCToolPopupWindow*>(main->ToolWindow(NRXCMainWindow::kConditionInfo));
  ASSERT_NE(status, nullptr);
  std::thread phase([&] {
    main->RefreshConditionInfo();
    main->RefreshSenkaInfo();  // not open: nothing
    main->NotifyPhaseChange();
  });
  phase.join();
  EXPECT_TRUE(PumpUntil([&] { return status->Refreshes() == 1; }));
  main->CloseToolWindow(NRXCMainWindow::kConditionInfo);
  std::thread late([&] { main->RefreshConditionInfo(); });
  late.join();
  PumpFor(20);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kConditionInfo), nullptr);
}

namespace {

// A shipped scenario in a person's turn, started from the menu.
class ToolWindowsInPlay : public InPlayFixture {
 public:
  static std::string Png(const std::string& name) { return std::string(WG_BINARY_DIR) + "/wargame_" + name + ".png"; }

  // Runs `open` while a timer looks for a modal window with `title`, saves
  // the desktop with it and closes it; the number of such windows seen.
  int RunModal(const char* title, const std::string& png, const std::function<void()>& open) {
    static int seen;
    static const char* wanted;
    static std::string picture;
    seen = 0, wanted = title, picture = png;
    SetTimer(main_, 91, 200, [](HWND window, UINT, UINT_PTR id, DWORD) {
      HWND box = plat::testing::FindWindowByTitle(wanted);
      if (!box || !IsWindowVisible(box)) return;
      KillTimer(window, id);
      ++seen;
      if (!picture.empty()) plat::testing::SaveDesktopPng(picture);
      PostMessageA(box, WM_CLOSE, 0, 0);
    });
    open();
    KillTimer(main_, 91);
    return seen;
  }
};

TEST_F(ToolWindowsInPlay, EveryInformationWindowOpensOverTheMap) {
  NRXCMainWindow* main = Start();
  ASSERT_TRUE(game_->CanUserOperate());
  struct Shot {
    UINT command;
    NRXCMainWindow::ToolSlot slot;
    const char* name;
  };
  const Shot shots[] = {
      {40003, NRXCMainWindow::kLandList, "terrain_list"},     {40055, NRXCMainWindow::kLandMoveList, "move_cost_list"},
      {40066, NRXCMainWindow::kLandAvoidList, "avoid_list"},  {40060, NRXCMainWindow::kLandTransportList, "transport_list"},
      {40002, NRXCMainWindow::kWeaponList, "weapon_list"},    {40075, NRXCMainWindow::kDestroyTroopList, "destroyed_list"},
      {40004, NRXCMainWindow::kCountryInfo, "side_info"},     {40005, NRXCMainWindow::kConditionInfo, "condition_info"},
      {40101, NRXCMainWindow::kSenkaInfo, "senka_info"},      {40102, NRXCMainWindow::kHistory, "history"},
      {40109, NRXCMainWindow::kWinInfo, "victory_conditions"}, {40001, NRXCMainWindow::kTroopList, "troop_list"},
  };
  // Without the tool window the pictures show the map behind each window.
  if (main->ToolWindow(NRXCMainWindow::kTool)) main->CloseToolWindow(NRXCMainWindow::kTool);
  for (const Shot& s : shots) {
    SendMessageA(main_, WM_COMMAND, s.command, 0);
    PumpFor(150);
    ktCWindow* window = main->ToolWindow(s.slot);
    ASSERT_NE(window, nullptr) << s.name;
    EXPECT_TRUE(IsWindowVisible(window->GetHandle())) << s.name;
    plat::testing::SaveDesktopPng(Png(s.name));
    // The menu shows it checked while it is open; the command closes it.
    SendMessageA(main_, WM_COMMAND, s.command, 0);
    PumpFor(30);
    EXPECT_EQ(main->ToolWindow(s.slot), nullptr) << s.name;
  }

  // The terrain list and the history with their choosers shown beside them.
  for (const auto& [command, toggle, name] : {std::tuple{40003u, kMsgToggleLandListOption, "terrain_list_options"},
                                              std::tuple{40102u, kMsgToggleHistoryOption, "history_options"}}) {
    SendMessageA(main_, WM_COMMAND, command, 0);
    SendMessageA(main_, toggle, 0, 0);
    PumpFor(150);
    plat::testing::SaveDesktopPng(Png(name));
    SendMessageA(main_, WM_COMMAND, command, 0);
  }
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kLandListOption), nullptr);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kHistoryOption), nullptr);

  // A weapon from the weapon list's double click: its detail window.
  SendMessageA(main_, WM_COMMAND, 40002, 0);
  HWND weapons = main->ToolWindow(NRXCMainWindow::kWeaponList)->GetHandle();
  HWND rows = GetDlgItem(weapons, NRXCWeaponListWindow::kList);
  ASSERT_GT(SendMessageA(rows, LB_GETCOUNT, 0, 0), 2);
  SendMessageA(rows, LB_SETCURSEL, 2, 0);
  SendMessageA(weapons, WM_COMMAND, MAKEWPARAM(NRXCWeaponListWindow::kList, LBN_DBLCLK), LPARAM(rows));
  PumpFor(150);
  ASSERT_EQ(main->weaponInfoWindows.size(), 1u);
  EXPECT_EQ(main->weaponInfoWindows[0].key, static_cast<int>(game_->ProductionList()[2]));
  plat::testing::SaveDesktopPng(Png("weapon_detail"));
  SendMessageA(main_, WM_COMMAND, 40002, 0);
  SendMessageA(main_, kMsgCloseWeaponInfo, 0, 0);
  EXPECT_TRUE(main->weaponInfoWindows.empty());
}

// The briefing again, over the scenario it belongs to: the review opens
// past the briefing pages, on the scenario's mission or summary.
TEST_F(ToolWindowsInPlay, BriefingShowsTheScenariosText) {
  Start();
  ASSERT_TRUE(game_->HasBriefing());
  static int set, review;
  static std::string firstLine;
  set = -1, review = -1;
  firstLine.clear();
  EXPECT_EQ(RunModal("ブリーフィング", Png("briefing_review"),
                     [&] {
                       SetTimer(main_, 94, 150, [](HWND window, UINT, UINT_PTR id, DWORD) {
                         HWND box = plat::testing::FindWindowByTitle("ブリーフィング");
                         auto* brief = box ? dynamic_cast<NRXCBriefDialog*>(ktCWindow::FromHandle(box)) : nullptr;
                         if (!brief) return;
                         KillTimer(window, id);
                         set = brief->Set();
                         review = brief->Review();
                         const std::vector<std::string> lines = brief->CurrentLines();
                         if (!lines.empty()) firstLine = lines.front();
                       });
                       SendMessageA(main_, WM_COMMAND, 40061, 0);
                     }),
            1);
  EXPECT_EQ(review, 1);
  const std::vector<uint8_t> block = game_->GetBriefing();
  EXPECT_EQ(set, block[NRXCBriefDialog::kMissionStyleAt] ? NRXCBriefDialog::kMissionSet : NRXCBriefDialog::kSummarySet);
  EXPECT_FALSE(firstLine.empty());
}

// F8 looks at the troop the info panel shows, only in a person's turn and
// only for a troop on the map.
TEST_F(ToolWindowsInPlay, F8ShowsThePanelsTroopInDetail) {
  NRXCMainWindow* main = Start();
  ASSERT_TRUE(game_->CanUserOperate());
  const int side = game_->Progress().currentSide;
  int index = -1;
  for (int i = 0; i < game_->Troops().GetTroopCount(side) && index < 0; ++i) {
    const NRXCTroop* t = game_->Troops().GetTroop(side, i);
    if (t->IsOnMap() && t->carrierIndex == 0) index = i;
  }
  ASSERT_GE(index, 0);
  main->InfoPanel()->shownTable = side;
  main->InfoPanel()->shownIndex = index;
  EXPECT_EQ(RunModal("部隊詳細情報", Png("troop_detail"), [&] { SendMessageA(main_, WM_COMMAND, 40108, 0); }), 1);

  // Not while a command is under way, nor for a troop that is not there.
  game_->actionBusy = 1;
  EXPECT_EQ(RunModal("部隊詳細情報", "", [&] { SendMessageA(main_, WM_COMMAND, 40108, 0); }), 0);
  game_->actionBusy = 0;
  main->InfoPanel()->shownIndex = game_->Troops().GetTroopCount(side) + 5;
  EXPECT_EQ(RunModal("部隊詳細情報", "", [&] { SendMessageA(main_, WM_COMMAND, 40108, 0); }), 0);
  main->InfoPanel()->shownTable = -1;
  EXPECT_EQ(RunModal("部隊詳細情報", "", [&] { SendMessageA(main_, WM_COMMAND, 40108, 0); }), 0);
}

// The troop list's detail button: the same window, stepping along the
// list's order, with the main window disabled meanwhile.
TEST_F(ToolWindowsInPlay, TroopListDetailDisablesTheMainWindow) {
  NRXCMainWindow* main = Start();
  ASSERT_TRUE(game_->CanUserOperate());
  SendMessageA(main_, WM_COMMAND, 40001, 0);
  PumpFor(100);
  ktCWindow* list = main->ToolWindow(NRXCMainWindow::kTroopList);
  ASSERT_NE(list, nullptr);
  HWND box = GetDlgItem(list->GetHandle(), 1000);
  ASSERT_NE(box, nullptr);
  // The first row that is a troop on the map.
  const int rows = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
  static bool disabled;
  disabled = false;
  int opened = 0;
  for (int row = 0; row < rows && !opened; ++row) {
    SendMessageA(box, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(list->GetHandle(), WM_COMMAND, MAKEWPARAM(1000, LBN_SELCHANGE), LPARAM(box));
    if (!IsWindowEnabled(GetDlgItem(list->GetHandle(), 1011))) continue;
    opened = RunModal("部隊詳細情報", "", [&] {
      SetTimer(main_, 92, 100, [](HWND window, UINT, UINT_PTR id, DWORD) {
        KillTimer(window, id);
        disabled = !IsWindowEnabled(window);
      });
      SendMessageA(list->GetHandle(), WM_COMMAND, 1011, 0);
    });
  }
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(IsWindowEnabled(main_));
}

// Change of player: a paused computer turn handed to a person resumes with
// that side in view.
TEST_F(ToolWindowsInPlay, ChangePlayerHandsAPausedTurnToAPerson) {
  NRXCMainWindow* main = Start();
  (void)main;
  ASSERT_TRUE(game_->CanUserOperate());
  const int side = game_->Progress().currentSide;
  // The dialog's picture, then Cancel: nothing changes.
  static int choose;
  static std::string png;
  auto run = [&](int selection, const std::string& picture) {
    choose = selection;
    png = picture;
    SetTimer(main_, 93, 200, [](HWND window, UINT, UINT_PTR id, DWORD) {
      HWND box = plat::testing::FindWindowByClass("#32770");
      if (!box || !GetDlgItem(box, NRXCChangePlayerDialog::kOk)) return;
      KillTimer(window, id);
      auto* g = dynamic_cast<NRXCGame*>(theApp.dataObject);
      const int s = g->Progress().currentSide;
      SendDlgItemMessageA(box, NRXCChangePlayerDialog::kFirstSide + s, CB_SETCURSEL, WPARAM(choose), 0);
      if (!png.empty()) plat::testing::SaveDesktopPng(png);
      SendMessageA(box, WM_COMMAND, choose >= 0 ? NRXCChangePlayerDialog::kOk : NRXCChangePlayerDialog::kCancel, 0);
    });
    SendMessageA(main_, WM_COMMAND, 40043, 0);
    KillTimer(main_, 93);
  };
  run(-1, Png("change_player"));
  EXPECT_EQ(game_->GetSide(side)->controller, 1);
  // Paused computer turn: the side goes to a person and the turn resumes.
  game_->GetSide(side)->controller = 2;
  game_->thinkPauseRequest = 1;
  game_->Progress().viewSide = static_cast<uint8_t>((side + 1) % 8);
  run(0, "");
  EXPECT_EQ(game_->GetSide(side)->controller, 1);
  EXPECT_EQ(game_->thinkPauseRequest.load(), 0);
  EXPECT_EQ(game_->Progress().viewSide, side);
  // The person's own side handed to the computer: the person's phase ends
  // and the computer plays it.
  ASSERT_TRUE(game_->CanUserOperate());
  run(1, "");
  EXPECT_EQ(game_->GetSide(side)->controller, 2);
  EXPECT_TRUE(PumpUntil([&] { return !game_->humanWaiting; }, 5000));
}

}  // namespace
