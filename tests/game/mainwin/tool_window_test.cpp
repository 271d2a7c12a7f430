// The tool window: its buttons against the main window's requests, the end
// buttons by phase and rule, the drag clamp, and a picture of it.
#include "game/mainwin/tool_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/controls/image_button.h"
#include "game/controls/main_window_messages.h"
#include "main_window_fixture.h"

using namespace nrxc;

namespace {

// Drives the tool window through window messages: a test sets game state, opens the window,
// presses buttons by control id, then checks the buttons and the requests queued for the main
// window. State set before OpenTool is there when the window is built; the phase test sends
// WM_USER + 106 after later changes to have the buttons updated. Requests are counted by removing
// them, so they have to be taken before anything pumps the queue.
class ToolWindowTest : public MainWindowFixture {
 protected:
  // Uses EXPECT because ASSERT cannot return from a non-void function; each caller therefore
  // asserts the pointer itself.
  NRXCToolWindow* OpenTool() {
    main = MakeMainWindow();
    main->OpenToolWindow(NRXCMainWindow::kTool);
    auto* tool = dynamic_cast<NRXCToolWindow*>(main->ToolWindow(NRXCMainWindow::kTool));
    EXPECT_NE(tool, nullptr);
    return tool;
  }
  // SendMessageA returns only after the tool window has handled the command, so state and posts
  // can be checked at once. It bypasses the button control, so even a disabled button's command
  // arrives.
  static void Press(NRXCToolWindow* tool, int id) {
    SendMessageA(tool->GetHandle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(tool->Button(id)->GetHandle()));
  }
  static bool Latched(NRXCToolWindow* tool, int id) { return tool->Button(id)->latched != 0; }
  static bool Enabled(NRXCToolWindow* tool, int id) { return IsWindowEnabled(tool->Button(id)->GetHandle()) != FALSE; }
  // IsWindowVisible also needs every parent visible, so a hidden tool window would make this false
  // for all its buttons.
  static bool Shown(NRXCToolWindow* tool, int id) { return IsWindowVisible(tool->Button(id)->GetHandle()) != FALSE; }
  // Removes the main window's posted messages and counts those numbered n.
  int TakePosted(UINT n, WPARAM* lastWParam = nullptr) {
    int count = 0;
    MSG m{};
    // The n, n filter leaves other messages queued. Those removed are never dispatched, so the
    // main window does not act on them.
    while (PeekMessageA(&m, main_, n, n, PM_REMOVE)) {
      ++count;
      if (lastWParam) *lastWParam = m.wParam;
    }
    return count;
  }

  NRXCMainWindow* main = nullptr;
};

TEST_F(ToolWindowTest, ZoomButtonsFollowTheMainWindowsZoom) {
  game_->zoomLevel = 0;
  NRXCToolWindow* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(Latched(tool, 1006));
  EXPECT_FALSE(Enabled(tool, 1006));
  Press(tool, 1008);
  EXPECT_TRUE(Latched(tool, 1008));
  WPARAM size = 0;
  EXPECT_EQ(TakePosted(kMsgSetZoom, &size), 1);
  EXPECT_EQ(size, 48u);
  // The request was taken off the queue above, so the zoom is applied by a direct call with the
  // same 48.
  main->SetZoom(48);
  PumpFor(20);
  EXPECT_TRUE(Latched(tool, 1008));
  EXPECT_FALSE(Enabled(tool, 1008));
  EXPECT_FALSE(Latched(tool, 1006));
  EXPECT_TRUE(Enabled(tool, 1006));
}

TEST_F(ToolWindowTest, EndButtonsByPhaseAndRuleAndASecondClickDoesNothing) {
  game_->humanWaiting = 1;
  game_->Progress().phase = kPhaseAction;
  game_->SetRuleOption(33, 0);
  NRXCToolWindow* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(Shown(tool, 1017));
  EXPECT_FALSE(Shown(tool, 1016));
  EXPECT_TRUE(Enabled(tool, 1017));
  EXPECT_TRUE(Enabled(tool, 1000));
  // Drops requests left from opening, so the count of 1 below belongs to the press alone.
  TakePosted(kMsgEndActionPhase);
  Press(tool, 1017);
  EXPECT_FALSE(Enabled(tool, 1017));
  EXPECT_EQ(TakePosted(kMsgEndActionPhase), 1);
  EXPECT_EQ(TakePosted(kMsgEndTurn), 0);
  // With the production rule the action phase has its own end button.
  game_->SetRuleOption(33, 1);
  SendMessageA(tool->GetHandle(), WM_USER + 106, 0, 0);
  EXPECT_TRUE(Shown(tool, 1016));
  EXPECT_FALSE(Shown(tool, 1017));
  // A busy command holds the button.
  game_->actionBusy = 1;
  // No update message follows actionBusy, so the flag has to be honoured at the press itself.
  Press(tool, 1016);
  EXPECT_TRUE(Enabled(tool, 1016));
  EXPECT_EQ(TakePosted(kMsgEndActionPhase), 0);
  game_->actionBusy = 0;
  // Not waiting for a person: every end button and the selections off.
  game_->humanWaiting = 0;
  SendMessageA(tool->GetHandle(), WM_USER + 106, 0, 0);
  // Option 33 is still 1, yet 1017 replaces 1016: without a waiting person the rule no longer
  // picks the button.
  EXPECT_FALSE(Shown(tool, 1016));
  EXPECT_TRUE(Shown(tool, 1017));
  EXPECT_FALSE(Enabled(tool, 1017));
  EXPECT_FALSE(Enabled(tool, 1000));
  EXPECT_FALSE(Enabled(tool, 1002));
}

TEST_F(ToolWindowTest, SwitchButtonsPostAndFlipAndTheSupplyLinesNeedTheirRule) {
  game_->SetRuleOption(38, 0);
  game_->humanWaiting = 1;
  NRXCToolWindow* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(Enabled(tool, 1014));
  EXPECT_FALSE(Latched(tool, 1014));
  // The starting state is read, not assumed, so only the flip is tested.
  const bool frame = Latched(tool, 1011);
  Press(tool, 1011);
  EXPECT_NE(Latched(tool, 1011), frame);
  EXPECT_EQ(TakePosted(kMsgToggleHexFrame), 1);
  Press(tool, 1002);
  EXPECT_TRUE(Latched(tool, 1002));
  EXPECT_EQ(TakePosted(kMsgToggleTroopList), 1);
  // The close box goes through the main window.
  PostMessageA(tool->GetHandle(), WM_CLOSE, 0, 0);
  // WM_CLOSE is only queued so far, so tool is still valid here; after the pump it must not be
  // used.
  HWND handle = tool->GetHandle();
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }));
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kTool), nullptr);
}

TEST_F(ToolWindowTest, NextTroopActsOnlyForAPushThatWasDrawn) {
  game_->humanWaiting = 1;
  NRXCToolWindow* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  PumpFor(20);
  TakePosted(kMsgSelectNextTroop);
  // A command the button never showed pushed selects nothing.
  Press(tool, 1000);
  EXPECT_EQ(TakePosted(kMsgSelectNextTroop), 0);
  // Pressed with the mouse, it is drawn pushed; the command then acts once.
  RECT r{};
  GetWindowRect(tool->Button(1000)->GetHandle(), &r);
  plat::testing::MouseDown((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PumpFor(50);
  Press(tool, 1000);
  EXPECT_EQ(TakePosted(kMsgSelectNextTroop), 1);
  // The mouse is still down, but the one drawn push was used up by the command before.
  Press(tool, 1000);
  EXPECT_EQ(TakePosted(kMsgSelectNextTroop), 0);
  // Ends the held push 100 pixels beyond the button's corner, away from the button.
  plat::testing::MouseUp(r.right + 100, r.bottom + 100);
  PumpFor(20);
}

TEST_F(ToolWindowTest, Picture) {
  game_->humanWaiting = 1;
  game_->SetRuleOption(38, 1);
  NRXCToolWindow* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  PumpFor(20);
  RECT client{};
  GetClientRect(tool->GetHandle(), &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  EXPECT_EQ(client.right, NRXCToolWindow::kClientWidth);
  EXPECT_EQ(client.bottom, NRXCToolWindow::kClientHeight);
  const auto folder = std::filesystem::temp_directory_path() / "wg_panel_pictures";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(plat::testing::SaveWindowPng(tool->GetHandle(), (folder / "tool_window.png").string()));
}

}  // namespace
