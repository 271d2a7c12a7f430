#include "game/editors/simple_rule_info_window.h"

#include "game/controls/main_window_messages.h"

NRXCSimpleRuleInfoWindow::NRXCSimpleRuleInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "ルール情報", nrxc::kMsgCloseRuleInfo, 360, 300) {}

NRXCSimpleRuleInfoWindow::~NRXCSimpleRuleInfoWindow() = default;
