#include "game/editors/simple_rule_info_window.h"

NRXCSimpleRuleInfoWindow::NRXCSimpleRuleInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "ルール情報", WM_USER + 115, 360, 300) {}

NRXCSimpleRuleInfoWindow::~NRXCSimpleRuleInfoWindow() = default;
