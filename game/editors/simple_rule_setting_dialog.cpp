/*
 * Sets up the rule setting dialog around the simple page, with no tab to show.
 */
#include "game/editors/simple_rule_setting_dialog.h"

#include "game/editors/simple_rule_page.h"

int NRXCSimpleRuleSettingDialog::OnInitDialog() {
  Frame(kClientHeight, 138);
  NRXCSimpleRulePage::Build(this, block_, mode_ != kModeShow, mode_ == kModeEdit, &controls_);
  return 1;
}
