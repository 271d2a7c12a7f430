#include "game/windows/troop_list_window.h"

NRXCTroopListWindow::NRXCTroopListWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "部隊表", WM_USER + 138, 480, 360) {}

NRXCTroopListWindow::~NRXCTroopListWindow() = default;
