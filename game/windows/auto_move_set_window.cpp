#include "game/windows/auto_move_set_window.h"

NRXCAutoMoveSetWindow::NRXCAutoMoveSetWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "オート移動", WM_USER + 191, 200, 160) {}

NRXCAutoMoveSetWindow::~NRXCAutoMoveSetWindow() = default;
