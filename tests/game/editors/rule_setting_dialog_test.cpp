// The rule setting dialog as a person uses it over the real main window:
// its pages and tabs in each mode, the built-in classes read-only, a class
// refused while troops are placed, OK and Cancel on the dialog's copy; the
// map settings summary's rule button; and the debug edit of a running
// game's rules. Pictures of each page are written to the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "classlib/profile.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/editors/simple_rule_setting_dialog.h"
#include "game/mainwin/in_play_fixture.h"
#include "game/setup/map_setting_list_dialog.h"
#include "tests/game/editors/rule_dialog_steps.h"

namespace {

using plat::testing::DialogStep;
using namespace rule_steps;

class RuleSettingDialogTest : public MainWindowFixture {
 public:
  void SetUp() override {
    MainWindowFixture::SetUp();
    MakeMainWindow();
  }
  void LoadMap() { ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str())); }
  // Runs the dialog while the person does `act` in it; its result.
  int Run(NRXCRuleSettingDialog& dialog, std::function<bool(HWND)> act) {
    EXPECT_EQ(Answered({DialogStep{NRXCRuleSettingDialog::Title(dialog.Mode()), std::move(act)}},
                       [&] { dialog.DoModal(); }),
              "");
    return dialog.result;
  }
  static NRXCRuleSet Custom() {
    NRXCRuleSet set;
    set.ruleClass = kCustomRuleClass;
    for (uint8_t& o : set.options) o = 1;
    set.options[6] = 0;
    return set;
  }
};

// A built-in class shows its options read-only; "カスタム" opens them with
// the same values. Every page is looked at.
TEST_F(RuleSettingDialogTest, BuiltInClassIsReadOnlyUntilCustom) {
  NRXCRuleSet set = RuleSetOfBlock(game_->ruleBlock);
  set.ruleClass = 2;
  std::copy(std::begin(game_->ruleSets[2].options), std::end(game_->ruleSets[2].options), set.options);
  NRXCRuleSettingDialog dialog(theApp.mainWindow, set, NRXCRuleSettingDialog::kModeChoose);
  std::string entry, entryAfter;
  bool anyEditable = true, allEditable = false, valuesKept = true, tabsShown = true;
  const int result = Run(dialog, [&](HWND d) {
    entry = EntryText(d);
    anyEditable = false;
    for (int o = 0; o < kRuleOptionCount; ++o)
      if (Radio(d, o, 1) && Editable(d, o)) anyEditable = true;
    static const char* kPages[4] = {"camp", "troops", "attack", "alliance"};
    for (int tab = 0; tab < 4; ++tab) {
      if (!ClickTab(d, tab)) tabsShown = false;
      Nap(200), plat::testing::SaveDesktopPng(Png(std::string("rule_setting_") + kPages[tab]));
    }
    if (!ClickTab(d, 0) || !ChooseEntry(d, 0)) return false;
    entryAfter = EntryText(d);
    // With nothing stored and nothing else locked, the top options open.
    allEditable = Editable(d, 32) && Editable(d, 33) && Editable(d, 8);
    for (int o = 0; o < kRuleOptionCount; ++o)
      if (Radio(d, o, 1) && o != 14 && o != 26 && Shown(d, o) != game_->ruleSets[2].options[o]) valuesKept = false;
    Nap(200), plat::testing::SaveDesktopPng(Png("rule_setting_custom"));
    return plat::testing::ClickControl(d, NRXCRuleSettingDialog::kCancelId);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(entry, game_->ruleSets[2].name);
  EXPECT_FALSE(anyEditable);
  EXPECT_TRUE(tabsShown);
  EXPECT_EQ(entryAfter, "カスタム");
  EXPECT_TRUE(allEditable);
  EXPECT_TRUE(valuesKept);
}

// OK gives back what the page shows, with the class and the two options no
// page holds as they were; Cancel, the close box and a right click give
// nothing back.
TEST_F(RuleSettingDialogTest, OkKeepsTheBytesNoPageShows) {
  NRXCRuleSet set = Custom();
  set.options[35] = 1, set.options[36] = 1;
  NRXCRuleSettingDialog dialog(theApp.mainWindow, set, NRXCRuleSettingDialog::kModeChoose);
  EXPECT_EQ(Run(dialog,
                [&](HWND d) {
                  // "●生産" off, then "●迎撃" off on the third tab.
                  if (!ClickRadio(d, 33, 1) || !ClickTab(d, 2) || !ClickRadio(d, 31, 1)) return false;
                  return plat::testing::ClickControl(d, NRXCRuleSettingDialog::kOkId);
                }),
            1);
  const NRXCRuleSet out = dialog.RuleSet();
  EXPECT_EQ(out.ruleClass, kCustomRuleClass);
  EXPECT_EQ(out.options[35], 1);
  EXPECT_EQ(out.options[36], 1);
  for (int o : {33, 31, 13, 9, 45, 50, 14, 37}) EXPECT_EQ(out.options[o], 0) << o;
  for (int o = 0; o < kRuleOptionCount; ++o) {
    if (o != 33 && o != 31 && o != 13 && o != 9 && o != 45 && o != 50 && o != 14 && o != 37 && o != 6) {
      EXPECT_EQ(out.options[o], 1) << o;
    }
  }

  for (int way = 0; way < 3; ++way) {
    NRXCRuleSettingDialog again(theApp.mainWindow, set, NRXCRuleSettingDialog::kModeChoose);
    EXPECT_EQ(Run(again,
                  [&](HWND d) {
                    if (!ClickRadio(d, 33, 1)) return false;
                    if (way == 0) return plat::testing::ClickControl(d, NRXCRuleSettingDialog::kCancelId);
                    if (way == 1) return PostMessageA(d, WM_CLOSE, 0, 0) != 0;
                    RECT r{};
                    GetWindowRect(GetDlgItem(d, NRXCRuleSettingDialog::kOkId), &r);
                    plat::testing::Click(r.left - 20, r.top + 4, 1);
                    return true;
                  }),
              0)
        << way;
    EXPECT_EQ(std::memcmp(again.Block() + 1, set.options, kRuleOptionCount), 0) << way;
  }
}

// With troops on the map stacking is locked, and a rule set whose stacking
// differs is refused with its message; the list returns to the current
// class ("カスタム" for a custom block).
TEST_F(RuleSettingDialogTest, PlacedTroopsRefuseAnotherStacking) {
  LoadMap();
  ASSERT_FALSE(game_->NoTroopPlaced());
  int other = -1;
  NRXCRuleSet set = Custom();
  for (int c = 0; c < int(game_->ruleSets.size()); ++c)
    if (game_->ruleSets[size_t(c)].options[17] != set.options[17]) other = c;
  if (other < 0) {
    set.options[17] = uint8_t(!game_->ruleSets[0].options[17]);
    other = 0;
  }
  plat::testing::ClearMessageBoxCalls();
  NRXCRuleSettingDialog dialog(theApp.mainWindow, set, NRXCRuleSettingDialog::kModeChoose);
  bool stackingLocked = false;
  std::string entry;
  EXPECT_EQ(Run(dialog,
                [&](HWND d) {
                  stackingLocked = !Editable(d, 17);
                  if (!ChooseEntry(d, other + 1)) {
                    // Refused: the list went back by itself.
                  }
                  Nap(200);
                  entry = EntryText(d);
                  return plat::testing::ClickControl(d, NRXCRuleSettingDialog::kOkId);
                }),
            1);
  EXPECT_TRUE(stackingLocked);
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "部隊が配置されているために、スタックありなしの変更はできません。");
  EXPECT_EQ(boxes[0].caption, "注意");
  EXPECT_EQ(entry, "カスタム");
  EXPECT_EQ(dialog.Block()[0], kCustomRuleClass);
  EXPECT_EQ(dialog.Block()[1 + 17], set.options[17]);
}

// Editing a stored set: a name of blanks is refused and the dialog stays;
// a name is taken without its trailing blanks.
TEST_F(RuleSettingDialogTest, EditRefusesABlankName) {
  NRXCRuleSet set = Custom();
  set.ruleClass = 3;
  set.name = "旧名";
  plat::testing::ClearMessageBoxCalls();
  NRXCRuleSettingDialog dialog(theApp.mainWindow, set, NRXCRuleSettingDialog::kModeEdit);
  bool stayed = false, stackingOpen = false;
  EXPECT_EQ(Run(dialog,
                [&](HWND d) {
                  stackingOpen = Editable(d, 17);
                  auto retype = [&](const std::string& text) {
                    if (!plat::testing::ClickControl(d, NRXCRulePage::kNameBoxId)) return false;
                    plat::testing::KeyPress(VK_END);
                    for (int i = 0; i < 14; ++i) plat::testing::KeyPress(VK_BACK);
                    plat::testing::TypeText(text);
                    Nap(100);
                    return true;
                  };
                  if (!retype("　 ") || !plat::testing::ClickControl(d, NRXCRuleSettingDialog::kOkId)) return false;
                  Nap(300);
                  stayed = IsWindowVisible(d) != 0;
                  if (!retype("市街戦　 ")) return false;
                  return plat::testing::ClickControl(d, NRXCRuleSettingDialog::kOkId);
                }),
            1);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(stackingOpen);  // editing a stored set knows no running game
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ルール名を設定してください。");
  EXPECT_EQ(dialog.RuleSet().name, "市街戦");
}

// Simple mode: five options on one page, the list of its one set.
TEST_F(RuleSettingDialogTest, SimpleDialogShowsFiveOptions) {
  NRXCRuleSet set = Custom();
  set.options[3] = 0;
  NRXCSimpleRuleSettingDialog dialog(theApp.mainWindow, set, NRXCRuleSettingDialog::kModeChoose);
  int options = 0, entries = 0;
  bool noTabs = false;
  EXPECT_EQ(Run(dialog,
                [&](HWND d) {
                  for (int o = 0; o < kRuleOptionCount; ++o) options += Radio(d, o, 1) ? 1 : 0;
                  entries = int(SendMessageA(GetDlgItem(d, NRXCRulePage::kClassListId), CB_GETCOUNT, 0, 0));
                  noTabs = GetDlgItem(d, NRXCRulePage::kTabsId) == nullptr;
                  if (!ClickRadio(d, 3, 2) || !ClickRadio(d, 20, 1)) return false;
                  Nap(200), plat::testing::SaveDesktopPng(Png("rule_setting_simple"));
                  return plat::testing::ClickControl(d, NRXCRuleSettingDialog::kOkId);
                }),
            1);
  EXPECT_EQ(options, 5);
  EXPECT_EQ(entries, 2);
  EXPECT_TRUE(noTabs);
  EXPECT_EQ(dialog.Block()[1 + 3], 1);
  EXPECT_EQ(dialog.Block()[1 + 20], 0);
  EXPECT_EQ(dialog.Block()[1 + 4], 1);  // not on the page: untouched
}

// The summary of a campaign map shows the game's rules read-only and takes
// nothing back.
TEST_F(RuleSettingDialogTest, SummaryRuleButtonShowsTheMapsRules) {
  LoadMap();
  game_->campaignBlock[0] = 1;
  game_->ruleBlock[1 + 38] = uint8_t(!game_->ruleBlock[1 + 38]);
  uint8_t before[kRuleBlockBytes];
  std::memcpy(before, game_->ruleBlock, sizeof before);
  NRXCMapSettingListDialog summary(theApp.mainWindow, 1, 0);
  int supplyShown = -1;
  bool anyEditable = true, listEnabled = true;
  std::vector<DialogStep> steps{
      {NRXCMapSettingListDialog::kCaption,
       [](HWND d) { return plat::testing::ClickControl(d, NRXCMapSettingListDialog::kRulesId); }, true},
      {NRXCRuleSettingDialog::Title(NRXCRuleSettingDialog::kModeShow),
       [&](HWND d) {
         supplyShown = Shown(d, 38);
         anyEditable = false;
         for (int o = 0; o < kRuleOptionCount; ++o)
           if (Radio(d, o, 1) && Editable(d, o)) anyEditable = true;
         listEnabled = IsWindowEnabled(GetDlgItem(d, NRXCRulePage::kClassListId)) != 0;
         Nap(200), plat::testing::SaveDesktopPng(Png("rule_setting_show"));
         return plat::testing::ClickControl(d, NRXCRuleSettingDialog::kOkId);
       }},
      {NRXCMapSettingListDialog::kCaption,
       [](HWND d) { return plat::testing::ClickControl(d, NRXCMapSettingListDialog::kOkId); }}};
  EXPECT_EQ(Answered(steps, [&] { summary.DoModal(); }), "");
  EXPECT_EQ(summary.result, 1);
  EXPECT_EQ(supplyShown, before[1 + 38]);
  EXPECT_FALSE(anyEditable);
  EXPECT_FALSE(listEnabled);
  EXPECT_EQ(std::memcmp(before, game_->ruleBlock, sizeof before), 0);
  game_->campaignBlock[0] = 0;
}

// ---- Debug edit of a running game ----

class RunningRulesEdit : public InPlayFixture {};

// In the debug edit mode the rule information command with Shift held edits
// the running game's rules: OK puts them into play (the supply-line view of
// the menu follows), Cancel leaves them; without Shift the command opens
// the rule information window as ever.
TEST_F(RunningRulesEdit, ShiftedRuleCommandEditsThePlayedRules) {
  ktCProfile("Environment", "OPALS_RIVER").WriteString("KELP");
  Start();
  ASSERT_TRUE(game_->gameRunning);
  game_->ruleBlock[1 + 38] = 0;
  const uint8_t classBefore = game_->ruleBlock[0];
  auto supplyViewEnabled = [&] {
    // The View menu opened and closed as by a person.
    HMENU view = GetSubMenu(GetMenu(main_), 4);
    SendMessageA(main_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 4);
    const bool enabled = (GetMenuState(view, 40073, MF_BYCOMMAND) & MF_GRAYED) == 0;
    SendMessageA(main_, WM_EXITMENULOOP, 0, 0);
    PumpFor(200);
    return enabled;
  };
  ASSERT_FALSE(supplyViewEnabled());

  plat::testing::KeyDown(VK_SHIFT);
  PumpFor(100);
  auto edit = [&](int closeWith) {
    std::vector<DialogStep> steps{{NRXCRuleSettingDialog::Title(NRXCRuleSettingDialog::kModeChoose), [&](HWND d) {
                                     // A built-in class opens only as "カスタム".
                                     if (classBefore <= kLastBuiltInRuleClass && !ChooseEntry(d, 0)) return false;
                                     if (!ClickRadio(d, 38, 2)) return false;
                                     return plat::testing::ClickControl(d, closeWith);
                                   }}};
    return Answered(steps, [&] { SendMessageA(main_, WM_COMMAND, 40020, 0); });
  };
  EXPECT_EQ(edit(NRXCRuleSettingDialog::kCancelId), "");
  EXPECT_EQ(game_->RuleOption(38), 0);
  EXPECT_EQ(game_->ruleBlock[0], classBefore);
  EXPECT_EQ(edit(NRXCRuleSettingDialog::kOkId), "");
  EXPECT_EQ(game_->RuleOption(38), 1);
  EXPECT_EQ(game_->ruleBlock[0], classBefore <= kLastBuiltInRuleClass ? kCustomRuleClass : classBefore);
  EXPECT_TRUE(supplyViewEnabled());
  plat::testing::KeyUp(VK_SHIFT);
  PumpFor(100);

  EXPECT_EQ(plat::testing::FindDialogByCaption("ルール設定"), nullptr);
  SendMessageA(main_, WM_COMMAND, 40020, 0);
  PumpFor(100);
  EXPECT_NE(theApp.mainWindow, nullptr);
  EXPECT_EQ(plat::testing::FindDialogByCaption("ルール設定"), nullptr);
  EXPECT_NE(plat::testing::FindWindowByTitle("ルール情報"), nullptr);
}

}  // namespace
