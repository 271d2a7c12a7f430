#include "game/windows/senka_info_window.h"

#include "game/mainwin/main_window_messages.h"

NRXCSenkaInfoWindow::NRXCSenkaInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "戦果表", nrxc::kMsgCloseSenkaInfo, 420, 300) {}

NRXCSenkaInfoWindow::~NRXCSenkaInfoWindow() = default;
