// The player's own production ratio and rule set, made from the File menu
// of the real program, then chosen in the map settings of a new game and
// in effect in the game that starts; the rule information window names
// the set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../mainwin/main_window_fixture.h"
#include "game/editors/composition_ratio_dialog.h"
#include "game/editors/rule_info_window.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/editors/rule_slot_list_dialog.h"
#include "game/editors/think_slot_list_dialog.h"
#include "game/state/master/product_def.h"
#include "resources/wargame_ids.h"
#include "support/game_dialogs.h"
#include "tests/game/editors/rule_dialog_steps.h"

namespace {

using plat::testing::DialogStep;
using namespace rule_steps;
using C = NRXCCompositionRatioDialog;
using R = NRXCRuleSettingDialog;
using S = NRXCMapSettingDialog;

class UserRulesAndRatios : public MainWindowFixture {
 public:
  void SetUp() override {
    MainWindowFixture::SetUp();
    OwnFolder("qprule");
    OwnFolder("qpproduct");
    main = MakeMainWindow();
    plat::testing::ClearMessageBoxCalls();
    plat::testing::ClearFileDialogScript();
  }
  void TearDown() override {
    if (game_ && game_->gameRunning) game_->EndGame();
    MainWindowFixture::TearDown();
  }
  // Types into a box as a person does: click, clear, type.
  static bool TypeInto(HWND dialog, int id, const char* text) {
    if (!plat::testing::ClickControl(dialog, id)) return false;
    plat::testing::KeyPress(VK_END);
    for (int i = 0; i < 16; ++i) plat::testing::KeyPress(VK_BACK);
    plat::testing::TypeText(text);
    Nap(60);
    return true;
  }
  // Drops the list and takes the entry that reads `text` with the keys.
  static bool ChooseText(HWND dialog, int id, const char* text) {
    HWND list = GetDlgItem(dialog, id);
    const LRESULT at = SendMessageA(list, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    if (at < 0 || !plat::testing::WaitEnabled(dialog, id)) return false;
    RECT r{};
    GetWindowRect(list, &r);
    plat::testing::Click(r.left + 20, r.top + 10);
    Nap(100);
    plat::testing::KeyPress(VK_HOME);
    for (LRESULT i = 0; i < at; ++i) plat::testing::KeyPress(VK_DOWN);
    plat::testing::KeyPress(VK_RETURN);
    Nap(150);
    return SendMessageA(list, CB_GETCURSEL, 0, 0) == at;
  }
  NRXCMainWindow* main = nullptr;
};

TEST_F(UserRulesAndRatios, MadeFromTheMenusChosenForANewGameAndInEffect) {
  // A ratio in the second user slot.
  ASSERT_EQ(Answered({{"構成比率",
                       [](HWND list) {
                         return plat::testing::ClickControl(list, NRXCThinkSlotListDialog::kFirstSlotId + 1) &&
                                plat::testing::ClickControl(list, NRXCThinkSlotListDialog::kEditId);
                       },
                       true},
                      {"構成比率設定",
                       [](HWND d) {
                         return TypeInto(d, C::kNameId, "海空重視") && TypeInto(d, C::kAirId, "45") &&
                                TypeInto(d, C::kLandId, "15") && TypeInto(d, C::kSeaId, "40") &&
                                plat::testing::ClickControl(d, C::kOkId);
                       }},
                      {"構成比率", [](HWND list) { return plat::testing::ClickControl(list, NRXCThinkSlotListDialog::kCloseId); }}},
                     [this] { SendMessageA(main_, WM_COMMAND, IDM_COMPOSITION, 0); }),
            "");
  // A rule set in the fifth user slot (class 7), with the supply line
  // switched and the critical hits too.
  const NRXCRuleSet before = game_->Master().ruleSets[7];
  ASSERT_EQ(Answered({{NRXCRuleSlotListDialog::kTitle,
                       [](HWND list) {
                         return plat::testing::ClickControl(list, NRXCRuleSlotListDialog::kFirstSlotId + 4) &&
                                plat::testing::ClickControl(list, NRXCRuleSlotListDialog::kEditId);
                       },
                       true},
                      {R::Title(R::kModeEdit),
                       [&](HWND d) {
                         return TypeInto(d, NRXCRulePage::kNameBoxId, "補給戦") &&
                                ClickRadio(d, 38, before.options[38] ? 1 : 2) && ClickTab(d, 2) &&
                                ClickRadio(d, 22, before.options[22] ? 1 : 2) && plat::testing::ClickControl(d, R::kOkId);
                       }},
                      {NRXCRuleSlotListDialog::kTitle,
                       [](HWND list) { return plat::testing::ClickControl(list, NRXCRuleSlotListDialog::kCloseId); }}},
                     [this] { SendMessageA(main_, WM_COMMAND, IDM_RULE_SLOTS, 0); }),
            "");
  const NRXCRuleSet made = game_->Master().ruleSets[7];
  ASSERT_EQ(made.name, "補給戦");
  ASSERT_NE(made.options[38], before.options[38]);
  ASSERT_NE(made.options[22], before.options[22]);
  ASSERT_EQ(game_->Master().FindProductDef(101)->name, "海空重視");

  // A new map: its settings, the rules chosen by the set's name and the
  // first column's ratio by the ratio's name.
  const std::string path = (sandbox_->Dir() / "qpmap" / "Heiya.n5m").string();
  std::string columnSide;
  ASSERT_EQ(Answered({wgtest::PickNewGameFile(path), wgtest::MapSummary(NRXCMapSettingListDialog::kChangeId),
                      {S::kCaption, [](HWND d) { return plat::testing::ClickControl(d, S::kRulesId); }, true},
                      {R::Title(R::kModeChoose),
                       [](HWND d) {
                         return ChooseEntry(d, 1 + 7) && EntryText(d) == "補給戦" && plat::testing::ClickControl(d, R::kOkId);
                       }},
                      {S::kCaption,
                       [&](HWND d) {
                         columnSide = plat::testing::ControlText(d, S::kSideNameId);
                         if (!ChooseText(d, S::kRatioId, "海空重視")) return false;
                         if (plat::testing::ControlText(d, S::kAirId) != "45") return false;
                         plat::testing::SaveDesktopPng(Png("map_settings_own_ratio"));
                         return plat::testing::ClickControl(d, S::kOkId);
                       }}},
                     [this] { SendMessageA(main_, WM_COMMAND, IDM_NEW_GAME, 0); }),
            "");
  ASSERT_EQ(game_->gameRunning.load(), 1);
  // The game plays by the set ...
  EXPECT_EQ(game_->ruleBlock[0], 7);
  for (int o = 0; o < kRuleOptionCount; ++o) EXPECT_EQ(game_->RuleOption(o), made.options[o]) << "option " << o;
  // ... and the first column's side produces by the ratio.
  int sides = 0;
  for (int s = 0; s < 8; ++s) {
    const NRXCSide& side = *game_->GetSide(s);
    if (side.productionRatioSet != 101) continue;
    ++sides;
    EXPECT_EQ(std::string(side.name), columnSide);
    EXPECT_EQ(side.airShare, 45);
    EXPECT_EQ(side.landShare, 15);
    EXPECT_EQ(side.seaShare, 40);
  }
  EXPECT_EQ(sides, 1);
  // The rule information window names the set.
  EXPECT_TRUE(PumpUntil([&] { return game_->CanUserOperate(); }, 5000));
  SendMessageA(main_, WM_COMMAND, IDM_RULE_INFO, 0);
  PumpFor(100);
  auto* info = dynamic_cast<NRXCRuleInfoWindow*>(main->ToolWindow(NRXCMainWindow::kRuleInfo));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(plat::testing::ControlText(info->GetHandle(), NRXCRulePage::kNameBoxId), "補給戦");
  plat::testing::SaveDesktopPng(Png("rule_info_in_game"));
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
}

}  // namespace
