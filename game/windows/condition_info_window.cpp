#include "game/windows/condition_info_window.h"

NRXCConditionInfoWindow::NRXCConditionInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "状況表", WM_USER + 145, 420, 300) {}

NRXCConditionInfoWindow::~NRXCConditionInfoWindow() = default;
