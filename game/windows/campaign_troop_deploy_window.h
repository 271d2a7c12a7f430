// The campaign's deployment of the troops carried over from the last map:
// open while the player places them; when it closes, the answer goes to the
// waiting phase thread through the main window (WM_USER+183).
#pragma once
#include "game/windows/tool_popup_window.h"

class NRXCCampaignTroopDeployWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXCCampaignTroopDeployWindow";
  explicit NRXCCampaignTroopDeployWindow(ktCWindow* parent);
  ~NRXCCampaignTroopDeployWindow() override;
};
