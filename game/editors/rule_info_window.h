// The rule options of the running game.
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCRuleInfoWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXCRuleInfoWindow";
  explicit NRXCRuleInfoWindow(ktCWindow* parent);
  ~NRXCRuleInfoWindow() override;
};
