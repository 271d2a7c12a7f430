// The rule information window over the real main window, opened from the
// Information menu: the running game's rules read-only with the name of
// their set, refreshed when a game starts, closed through the main window,
// placed where it was left; and its simple-mode form.
#include "game/editors/rule_info_window.h"

#include <cstring>
#include <string>

#include "../mainwin/in_play_fixture.h"
#include "../mainwin/main_window_fixture.h"
#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/editors/simple_rule_info_window.h"
#include "resources/wargame_ids.h"
#include "tests/game/editors/rule_dialog_steps.h"

namespace {

using W = NRXCRuleInfoWindow;
using rule_steps::Png;

class RuleInfoWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    main = MakeMainWindow();
  }
  W* Window() const { return dynamic_cast<W*>(main->ToolWindow(NRXCMainWindow::kRuleInfo)); }
  // The Information menu's item, as a person chooses it.
  W* Toggle() {
    SendMessageA(main_, WM_COMMAND, IDM_RULE_INFO, 0);
    PumpFor(50);
    return Window();
  }
  static HWND Radio(HWND window, int option, int which) { return rule_steps::Radio(window, option, which); }
  // Clicks a point of the screen and lets the windows answer.
  static void ClickAt(int x, int y, int button = 0) {
    plat::testing::Click(x, y, button);
    PumpFor(80);
  }
  static void ClickTab(HWND window, int tab) {
    HWND tabs = GetDlgItem(window, NRXCRulePage::kTabsId);
    RECT item{};
    SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&item));
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(tabs, &p);
    ClickAt(p.x, p.y);
  }
  // What the page shows matches the block, every radio button greyed.
  static void ExpectShows(HWND window, const uint8_t* block) {
    for (int o = 0; o < kRuleOptionCount; ++o) {
      HWND first = Radio(window, o, 1), second = Radio(window, o, 2);
      if (!first) continue;
      EXPECT_EQ(rule_steps::Checked(second), block[1 + o] == 1) << "option " << o;
      EXPECT_EQ(rule_steps::Checked(first), block[1 + o] != 1) << "option " << o;
      EXPECT_FALSE(IsWindowEnabled(first)) << "option " << o;
      EXPECT_FALSE(IsWindowEnabled(second)) << "option " << o;
    }
  }
  static std::string Name(HWND window) { return plat::testing::ControlText(window, NRXCRulePage::kNameBoxId); }
  NRXCMainWindow* main = nullptr;
};

// The name box names the game's rule set of the block's class, or
// "カスタム" for a class beyond the sets; nothing can be changed.
TEST_F(RuleInfoWindowTest, ShowsTheGamesRulesWithTheirSetsName) {
  struct Case {
    int ruleClass;
    std::string name;
  };
  const auto& sets = game_->Master().ruleSets;
  const Case cases[] = {{0, sets[0].name}, {2, sets[2].name}, {14, sets[14].name},
                        {22, sets[22].name}, {23, "カスタム"}, {200, "カスタム"}};
  for (const Case& c : cases) {
    game_->ruleBlock[0] = uint8_t(c.ruleClass);
    for (int o = 0; o < kRuleOptionCount; ++o) game_->ruleBlock[1 + o] = uint8_t((o * 7 + c.ruleClass) % 3 == 0);
    W* window = Toggle();
    ASSERT_NE(window, nullptr) << c.ruleClass;
    HWND w = window->GetHandle();
    EXPECT_EQ(Name(w), c.name) << c.ruleClass;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, NRXCRulePage::kNameBoxId)));
    EXPECT_EQ(GetDlgItem(w, NRXCRulePage::kClassListId), nullptr);
    ExpectShows(w, game_->ruleBlock);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, W::kClientWidth);
    EXPECT_EQ(client.bottom, W::kClientHeight);
    if (c.ruleClass == 200) plat::testing::SaveDesktopPng(Png("rule_info"));
    // Clicking the greyed buttons changes nothing of the game.
    uint8_t before[kRuleBlockBytes];
    std::memcpy(before, game_->ruleBlock, sizeof before);
    RECT r{};
    GetWindowRect(Radio(w, 33, 1), &r);
    ClickAt(r.left + 6, (r.top + r.bottom) / 2);
    EXPECT_EQ(std::memcmp(before, game_->ruleBlock, sizeof before), 0);
    // "OK" asks the main window to close it.
    ASSERT_TRUE(plat::testing::ClickControl(w, W::kOkId));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(ktCProfile("Environment", "ShowRuleInfo").ReadInt(-1), 0);
  }
}

// When a game starts the open window takes the new rules and keeps its
// tab; until then it keeps what it showed. With the setting on, a start
// opens the window when it is closed.
TEST_F(RuleInfoWindowTest, GameStartRefreshesTheOpenWindow) {
  game_->ruleBlock[0] = 1;
  game_->ruleBlock[1 + 3] = 1;
  W* window = Toggle();
  ASSERT_NE(window, nullptr);
  HWND w = window->GetHandle();
  ClickTab(w, 1);
  ASSERT_EQ(window->CurrentTab(), 1);
  game_->ruleBlock[0] = 200;
  game_->ruleBlock[1 + 3] = 0;
  game_->ruleBlock[1 + 17] = uint8_t(!game_->ruleBlock[1 + 17]);
  PumpFor(50);
  EXPECT_EQ(window->Block()[0], 1);
  EXPECT_EQ(Name(w), game_->Master().ruleSets[1].name);
  PostMessageA(main_, nrxc::kMsgRestoreToolWindows, 0, 0);
  PumpFor(100);
  ASSERT_EQ(Window(), window);
  EXPECT_EQ(Name(w), "カスタム");
  ExpectShows(w, game_->ruleBlock);
  EXPECT_EQ(window->CurrentTab(), 1);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, NRXCRulePage::kFirstPageId + 1)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, NRXCRulePage::kFirstPageId)));
  plat::testing::SaveDesktopPng(Png("rule_info_troops_tab"));
  // Closed by a right click, the setting off: a start leaves it closed;
  // with the setting on, a start opens it.
  RECT r{};
  GetWindowRect(w, &r);
  ClickAt(r.left + 40, r.bottom - 12, 1);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
  PostMessageA(main_, nrxc::kMsgRestoreToolWindows, 0, 0);
  PumpFor(100);
  EXPECT_EQ(Window(), nullptr);
  ktCProfile("Environment", "ShowRuleInfo").WriteInt(1);
  PostMessageA(main_, nrxc::kMsgRestoreToolWindows, 0, 0);
  PumpFor(100);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Name(Window()->GetHandle()), "カスタム");
}

// The close box, a right click on the window or on its button: each asks
// the main window, which closes it.
TEST_F(RuleInfoWindowTest, CloseRequestsGoThroughTheMainWindow) {
  enum Way { kCloseBox, kRightClickWindow, kRightClickButton, kEscape };
  for (Way way : {kCloseBox, kRightClickWindow, kRightClickButton, kEscape}) {
    W* window = Toggle();
    ASSERT_NE(window, nullptr) << way;
    HWND w = window->GetHandle();
    RECT r{};
    switch (way) {
      case kCloseBox: PostMessageA(w, WM_CLOSE, 0, 0); break;
      case kRightClickWindow:
        GetWindowRect(w, &r);
        ClickAt(r.left + 40, r.bottom - 12, 1);
        break;
      case kRightClickButton:
        GetWindowRect(GetDlgItem(w, W::kOkId), &r);
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1);
        break;
      case kEscape:
        SetForegroundWindow(w);
        PumpFor(30);
        plat::testing::KeyPress(VK_ESCAPE);
        break;
    }
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); })) << way;
    EXPECT_EQ(Window(), nullptr) << way;
  }
}

// The first opening is at the left edge of the map area, right of a left
// info panel; a later one comes where the window was left.
TEST_F(RuleInfoWindowTest, OpensWhereItWasLeft) {
  for (uint8_t left : {uint8_t(0), uint8_t(1)}) {
    // As on the first opening: no place saved.
    std::string ini;
    ktCProfile::GetIniPath(ini);
    for (const char* key : {"NRXC_RULEWINDOW_CNAMEWindowPosLeft", "NRXC_RULEWINDOW_CNAMEWindowPosTop"})
      WritePrivateProfileStringA("WindowInfo", key, nullptr, ini.c_str());
    game_->environment.leftInfoPanel = left;
    W* window = Toggle();
    ASSERT_NE(window, nullptr);
    HWND w = window->GetHandle();
    POINT corner{left ? 216 : GetSystemMetrics(SM_CXVSCROLL), 0};
    ClientToScreen(main_, &corner);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, corner.x) << int(left);
    EXPECT_EQ(r.top, corner.y) << int(left);
    SetWindowPos(w, nullptr, 300 + left, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Toggle();
    EXPECT_FALSE(IsWindow(w));
    window = Toggle();
    ASSERT_NE(window, nullptr);
    GetWindowRect(window->GetHandle(), &r);
    EXPECT_EQ(r.left, 300 + left);
    EXPECT_EQ(r.top, 120);
    Toggle();
  }
}

// Simple mode: the simple page without tabs, its five options, the name
// box greyed, "OK" below.
TEST_F(RuleInfoWindowTest, SimpleModeShowsTheSimplePage) {
  game_->Master().simpleMode = 1;
  game_->ruleBlock[0] = 0;
  for (int o : {3, 12, 31, 22, 20}) game_->ruleBlock[1 + o] = uint8_t(o % 2);
  W* window = Toggle();
  ASSERT_NE(dynamic_cast<NRXCSimpleRuleInfoWindow*>(window), nullptr);
  HWND w = window->GetHandle();
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, W::kClientWidth);
  EXPECT_EQ(client.bottom, NRXCSimpleRuleInfoWindow::kClientHeight);
  EXPECT_EQ(GetDlgItem(w, NRXCRulePage::kTabsId), nullptr);
  int shown = 0;
  for (int o = 0; o < kRuleOptionCount; ++o)
    if (Radio(w, o, 1)) ++shown;
  EXPECT_EQ(shown, 5);
  ExpectShows(w, game_->ruleBlock);
  EXPECT_EQ(Name(w), game_->Master().ruleSets[0].name);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, NRXCRulePage::kNameBoxId)));
  RECT ok{};
  GetWindowRect(GetDlgItem(w, W::kOkId), &ok);
  POINT at{ok.left, ok.top};
  ScreenToClient(w, &at);
  EXPECT_EQ(at.x, 296);
  EXPECT_EQ(at.y, 138);
  plat::testing::SaveDesktopPng(Png("simple_rule_info"));
  Toggle();
  EXPECT_EQ(Window(), nullptr);
}

// The debug edit of the played rules (Shift with the command) shows in an
// open window at once.
class RuleInfoInPlay : public InPlayFixture {};

TEST_F(RuleInfoInPlay, DebugEditOfThePlayedRulesShowsInTheOpenWindow) {
  ktCProfile("Environment", "OPALS_RIVER").WriteString("KELP");
  NRXCMainWindow* main = Start();
  ASSERT_TRUE(game_->gameRunning);
  game_->ruleBlock[1 + 38] = 0;
  const uint8_t classBefore = game_->ruleBlock[0];
  SendMessageA(main_, WM_COMMAND, IDM_RULE_INFO, 0);
  PumpFor(100);
  auto* window = dynamic_cast<W*>(main->ToolWindow(NRXCMainWindow::kRuleInfo));
  ASSERT_NE(window, nullptr);
  HWND w = window->GetHandle();
  EXPECT_FALSE(rule_steps::Checked(rule_steps::Radio(w, 38, 2)));
  plat::testing::KeyDown(VK_SHIFT);
  PumpFor(100);
  const std::string failure = Answered(
      {{NRXCRuleSettingDialog::Title(NRXCRuleSettingDialog::kModeChoose),
        [&](HWND d) {
          if (classBefore <= kLastBuiltInRuleClass && !rule_steps::ChooseEntry(d, 0)) return false;
          return rule_steps::ClickRadio(d, 38, 2) && plat::testing::ClickControl(d, NRXCRuleSettingDialog::kOkId);
        }}},
      [&] { SendMessageA(main_, WM_COMMAND, IDM_RULE_INFO, 0); });
  plat::testing::KeyUp(VK_SHIFT);
  PumpFor(100);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(game_->RuleOption(38), 1);
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kRuleInfo), window);
  EXPECT_TRUE(rule_steps::Checked(rule_steps::Radio(w, 38, 2)));
  EXPECT_EQ(plat::testing::ControlText(w, NRXCRulePage::kNameBoxId),
            W::RuleNameOf(game_, game_->ruleBlock[0]));
}

}  // namespace
