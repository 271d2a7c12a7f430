// The custom colour dialog's preview panel: a plain child window that holds
// the labels and grid buttons and hands their commands to the dialog.
#pragma once
#include "classlib/window.h"

class NRXCCustomColorWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_CUSTOMCOLORWINDOW_CNAME";
  // What the panel posts to its parent for every command (wParam and lParam
  // of the command).
  static constexpr UINT kMsgCommand = WM_USER + 205;

  NRXCCustomColorWindow(ktCWindow* parent, int x, int y, int width, int height);
  int OnCommand(ktCMessage* msg, int id, int code) override;
};
