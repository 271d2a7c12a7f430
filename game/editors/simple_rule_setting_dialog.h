// The rule setting dialog of simple mode: the simple rule page, no tabs.
#pragma once
#include "game/editors/rule_setting_dialog.h"

class NRXCSimpleRuleSettingDialog : public NRXCRuleSettingDialog {
 public:
  static constexpr int kClientHeight = 170;
  using NRXCRuleSettingDialog::NRXCRuleSettingDialog;
  int OnInitDialog() override;
};
