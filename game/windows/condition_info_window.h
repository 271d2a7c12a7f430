// The status table: every side's buildings, troops and funds.
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCConditionInfoWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXCConditionInfoWindow";
  explicit NRXCConditionInfoWindow(ktCWindow* parent);
  ~NRXCConditionInfoWindow() override;
};
