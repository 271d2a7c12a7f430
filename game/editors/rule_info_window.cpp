#include "game/editors/rule_info_window.h"

#include "game/controls/main_window_messages.h"

NRXCRuleInfoWindow::NRXCRuleInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "ルール情報", nrxc::kMsgCloseRuleInfo, 360, 400) {}

NRXCRuleInfoWindow::~NRXCRuleInfoWindow() = default;
