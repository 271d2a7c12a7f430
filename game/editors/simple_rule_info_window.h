// The rule options of the running game in simple mode.
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCSimpleRuleInfoWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXCSimpleRuleInfoWindow";
  explicit NRXCSimpleRuleInfoWindow(ktCWindow* parent);
  ~NRXCSimpleRuleInfoWindow() override;
};
