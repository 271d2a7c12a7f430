#include "game/editors/rule_info_window.h"

NRXCRuleInfoWindow::NRXCRuleInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "ルール情報", WM_USER + 115, 360, 400) {}

NRXCRuleInfoWindow::~NRXCRuleInfoWindow() = default;
