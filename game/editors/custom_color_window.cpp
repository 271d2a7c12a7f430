/*
 * Creates a visible child panel at the given place with the menu colour behind it, and passes each
 * command on to its parent as kMsgCommand.
 */
#include "game/editors/custom_color_window.h"

NRXCCustomColorWindow::NRXCCustomColorWindow(ktCWindow* parentWindow, int atX, int atY, int w, int h)
    : ktCWindow(kClassName, parentWindow, 0) {
  style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  windowClass.hbrBackground = GetSysColorBrush(COLOR_MENU);
  x = atX, y = atY, width = w, height = h;
  Create();
}

int NRXCCustomColorWindow::OnCommand(ktCMessage* msg, int, int) {
  // Posted, not sent: this handler returns before the parent acts.
  if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), kMsgCommand, msg->wParam, msg->lParam);
  return 1;
}
