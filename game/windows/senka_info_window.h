// The war results: what each side destroyed and lost.
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCSenkaInfoWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXCSenkaInfoWindow";
  explicit NRXCSenkaInfoWindow(ktCWindow* parent);
  ~NRXCSenkaInfoWindow() override;
};
