#include "game/windows/auto_move_set_window.h"

#include "game/mainwin/main_window_messages.h"

NRXCAutoMoveSetWindow::NRXCAutoMoveSetWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "オート移動", nrxc::kMsgCloseAutoMoveSet, 200, 160) {}

NRXCAutoMoveSetWindow::~NRXCAutoMoveSetWindow() = default;
