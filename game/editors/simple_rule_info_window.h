// The running game's rules in simple mode: the simple rule page, no tabs.
#pragma once
#include "game/editors/rule_info_window.h"

class NRXCSimpleRuleInfoWindow : public NRXCRuleInfoWindow {
 public:
  static constexpr int kClientHeight = 170;
  using NRXCRuleInfoWindow::NRXCRuleInfoWindow;
  int OnInitDialog() override;
};
