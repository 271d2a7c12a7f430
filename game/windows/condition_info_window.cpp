#include "game/windows/condition_info_window.h"

#include "game/mainwin/main_window_messages.h"

NRXCConditionInfoWindow::NRXCConditionInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "状況表", nrxc::kMsgCloseConditionInfo, 420, 300) {}

NRXCConditionInfoWindow::~NRXCConditionInfoWindow() = default;
