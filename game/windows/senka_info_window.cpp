#include "game/windows/senka_info_window.h"

NRXCSenkaInfoWindow::NRXCSenkaInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "戦果表", WM_USER + 147, 420, 300) {}

NRXCSenkaInfoWindow::~NRXCSenkaInfoWindow() = default;
