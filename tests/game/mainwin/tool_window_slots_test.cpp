// The main window's tool-window slots: toggles and close requests from the
// windows, the remembered keys, the restore at a phase loop's start and the
// close at a game's end that keeps the keys.
#include <gtest/gtest.h>

#include <thread>

#include "classlib/profile.h"
#include "game/mainwin/main_window_messages.h"
#include "game/windows/condition_info_window.h"
#include "game/windows/tool_popup_window.h"
#include "game/windows/troop_list_window.h"
#include "main_window_fixture.h"

using namespace nrxc;

namespace {

int Key(const char* name, int defaultValue = -1) { return ktCProfile("Environment", name).ReadInt(defaultValue); }

struct SlotCase {
  const char* name;
  UINT toggle;  // request that opens and closes it
  UINT close;   // the window's own close request
  NRXCMainWindow::ToolSlot slot;
  const char* key;  // null: not remembered
  const char* className;
};

class ToolWindowSlots : public MainWindowFixture, public ::testing::WithParamInterface<SlotCase> {};

}  // namespace

TEST_P(ToolWindowSlots, ToggleOpensAndTheWindowsCloseRequestCloses) {
  const SlotCase& c = GetParam();
  NRXCMainWindow* main = MakeMainWindow();
  PostMessageA(main_, c.toggle, 0, 0);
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
        SlotCase{"TroopList", kMsgToggleTroopList, kMsgCloseTroopList, NRXCMainWindow::kTroopList, "ShowTroopList",
                 NRXCTroopListWindow::kClassName},
        SlotCase{"ConditionInfo", kMsgToggleConditionInfo, kMsgCloseConditionInfo, NRXCMainWindow::kConditionInfo,
                 "ShowConditionInfo", NRXCConditionInfoWindow::kClassName},
        SlotCase{"RuleInfo", kMsgToggleRuleInfo, kMsgCloseRuleInfo, NRXCMainWindow::kRuleInfo, "ShowRuleInfo",
                 "NRXCRuleInfoWindow"},
        SlotCase{"AutoMoveSet", kMsgCloseAutoMoveSet, kMsgCloseAutoMoveSet, NRXCMainWindow::kAutoMoveSet, nullptr,
                 "NRXC_AUTOMOVESETWINDOW_CNAME"}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// The troop list brings its column chooser, hidden until asked for, and
// takes it along when it closes.
TEST_F(MainWindowFixture, TroopListComesWithItsCompanion) {
  NRXCMainWindow* main = MakeMainWindow();
  main->OpenToolWindow(NRXCMainWindow::kTroopList);
  ktCWindow* companion = main->ToolWindow(NRXCMainWindow::kTroopListOption);
  ASSERT_NE(companion, nullptr);
  HWND handle = companion->GetHandle();
  EXPECT_FALSE(IsWindowVisible(handle));
  PostMessageA(main_, kMsgToggleTroopListOption, 0, 0);
  PumpFor(20);
  EXPECT_TRUE(IsWindowVisible(handle));
  main->CloseToolWindow(NRXCMainWindow::kTroopList);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kTroopListOption), nullptr);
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
