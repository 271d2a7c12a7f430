// The map settings dialog's rule button over the real main window: the
// rules are taken when the rule dialog ends with OK and stay through the
// settings' Cancel; Cancel puts back the side records with their
// product-type copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/editors/rule_setting_dialog.h"
#include "game/mainwin/main_window_fixture.h"
#include "game/setup/map_setting_dialog.h"
#include "tests/game/editors/rule_dialog_steps.h"

namespace {

using plat::testing::DialogStep;
using namespace rule_steps;

class MapSettingRules : public MainWindowFixture {
 public:
  void SetUp() override {
    MainWindowFixture::SetUp();
    MakeMainWindow();
    ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  }
  // The rule dialog from the settings: the supply-line rule switched, then
  // `ruleButton`; the settings end with `settingsButton`.
  int Run(int ruleButton, int settingsButton, bool* builtIn = nullptr) {
    const uint8_t ruleClass = game_->ruleBlock[0];
    const int supply = game_->RuleOption(38);
    std::vector<DialogStep> steps{
        {NRXCMapSettingDialog::kCaption,
         [](HWND d) { return plat::testing::ClickControl(d, NRXCMapSettingDialog::kRulesId); }, true},
        {NRXCRuleSettingDialog::Title(NRXCRuleSettingDialog::kModeChoose),
         [&, ruleButton](HWND d) {
           if (builtIn) *builtIn = !Editable(d, 38);
           if (ruleClass <= kLastBuiltInRuleClass && !ChooseEntry(d, 0)) return false;
           if (!ClickRadio(d, 38, supply ? 1 : 2)) return false;
           Nap(200), plat::testing::SaveDesktopPng(Png("map_settings_rules"));
           return plat::testing::ClickControl(d, ruleButton);
         }},
        {NRXCMapSettingDialog::kCaption,
         [settingsButton](HWND d) { return plat::testing::ClickControl(d, settingsButton); }}};
    NRXCMapSettingDialog dialog(theApp.mainWindow, 0);
    EXPECT_EQ(Answered(steps, [&] { dialog.DoModal(); }), "");
    return dialog.result;
  }
};

TEST_F(MapSettingRules, RulesTakenByTheirOkStayThroughCancel) {
  const int supply = game_->RuleOption(38);
  EXPECT_EQ(Run(NRXCRuleSettingDialog::kCancelId, NRXCMapSettingDialog::kOkId), 1);
  EXPECT_EQ(game_->RuleOption(38), supply);
  EXPECT_EQ(Run(NRXCRuleSettingDialog::kOkId, NRXCMapSettingDialog::kCancelId), 0);
  EXPECT_EQ(game_->RuleOption(38), !supply);
}

TEST_F(MapSettingRules, CancelPutsBackTheProductTypeCopies) {
  NRXCProductType before[8];
  for (int s = 0; s < 8; ++s) before[s] = *game_->GetSideProductType(s);
  auto changeAndClose = [&](int button) {
    std::vector<DialogStep> steps{{NRXCMapSettingDialog::kCaption, [&, button](HWND d) {
                                     // What a tab change stores of a column's product type.
                                     NRXCProductType other = *game_->GetSideProductType(0);
                                     std::strcpy(other.name, "改造型");
                                     other.SetWeapon(1, !other.HasWeapon(1));
                                     game_->SetSideProductType(0, other);
                                     return plat::testing::ClickControl(d, button);
                                   }}};
    NRXCMapSettingDialog dialog(theApp.mainWindow, 0);
    EXPECT_EQ(Answered(steps, [&] { dialog.DoModal(); }), "");
    return dialog.result;
  };
  EXPECT_EQ(changeAndClose(NRXCMapSettingDialog::kCancelId), 0);
  for (int s = 0; s < 8; ++s)
    EXPECT_EQ(std::memcmp(game_->GetSideProductType(s), &before[s], sizeof before[s]), 0) << s;
  // OK stores the column's product type over the copy.
  EXPECT_EQ(changeAndClose(NRXCMapSettingDialog::kOkId), 1);
  EXPECT_STREQ(game_->GetSideProductType(0)->name, game_->Master().GetProductType(game_->GetSide(0)->productTypeId)->name);
}

}  // namespace
