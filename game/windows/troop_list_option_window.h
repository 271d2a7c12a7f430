// The column chooser beside the troop list.
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCTroopListOptionWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXCTroopListOptionWindow";
  NRXCTroopListOptionWindow(ktCWindow* parent, ktCWindow* list);
  ~NRXCTroopListOptionWindow() override;
};
