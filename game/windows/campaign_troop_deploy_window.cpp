#include "game/windows/campaign_troop_deploy_window.h"

#include "game/mainwin/main_window_messages.h"

// Closing it is the answer "done" (0): the troops not placed stay behind.
NRXCCampaignTroopDeployWindow::NRXCCampaignTroopDeployWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "部隊配置", nrxc::kMsgCampaignDeployDone, 320, 360) {}

NRXCCampaignTroopDeployWindow::~NRXCCampaignTroopDeployWindow() = default;
