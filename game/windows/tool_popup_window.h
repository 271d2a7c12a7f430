// The shape every tool window of the main window shares: a captioned pop-up
// owned by the main window, placed where the player left it (section
// "WindowInfo" under its class name) or beside the info panel, that asks
// the main window to close it and saves its place when it goes.
#pragma once
#include "classlib/window.h"

class NRXCToolPopupWindow : public ktCWindow {
 public:
  // closeRequest: posted to the owner for the close box and a right click
  // (0: the window only hides).
  NRXCToolPopupWindow(const char* className, ktCWindow* owner, const char* caption, UINT closeRequest,
                      int defaultWidth, int defaultHeight);
  ~NRXCToolPopupWindow() override;

  // Made at 40 × 40, then placed and shown.
  bool Create() override;
  int OnMessage(ktCMessage* msg) override;

  // How many refresh requests (WM_USER+105 and +106) it has taken.
  int Refreshes() const { return refreshes_; }

 protected:
  // The window's own drawing; the base draws a plain background.
  virtual void Paint(HDC dc, const RECT& client);
  void RequestClose();

 private:
  UINT closeRequest_;
  int defaultWidth_;
  int defaultHeight_;
  int refreshes_ = 0;
};
