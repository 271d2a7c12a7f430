// The automatic-move settings of the player's troops.
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCAutoMoveSetWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXCAutoMoveSetWindow";
  explicit NRXCAutoMoveSetWindow(ktCWindow* parent);
  ~NRXCAutoMoveSetWindow() override;
};
