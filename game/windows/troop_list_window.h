// The list of the troops of the sides the player may see.
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCTroopListWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXCTroopListWindow";
  explicit NRXCTroopListWindow(ktCWindow* parent);
  ~NRXCTroopListWindow() override;
};
