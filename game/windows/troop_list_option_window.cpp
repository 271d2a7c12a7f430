#include "game/windows/troop_list_option_window.h"

// Closed with its list, never on its own.
NRXCTroopListOptionWindow::NRXCTroopListOptionWindow(ktCWindow* parent, ktCWindow*)
    : NRXCToolPopupWindow(kClassName, parent, "表示項目", 0, 160, 240) {}

NRXCTroopListOptionWindow::~NRXCTroopListOptionWindow() = default;
