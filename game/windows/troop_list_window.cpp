#include "game/windows/troop_list_window.h"

#include "game/mainwin/main_window_messages.h"

NRXCTroopListWindow::NRXCTroopListWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "部隊表", nrxc::kMsgCloseTroopList, 480, 360) {}

NRXCTroopListWindow::~NRXCTroopListWindow() = default;
