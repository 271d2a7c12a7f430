// The floating palette of picture buttons over the main window: next troop
// and building, zoom, map display switches, the most used information
// windows and the end of the phase or turn. Each button clicks and posts
// its request to the main window; the main window keeps the buttons' looks
// in step through the window's own requests (kMsgToolFirst to kMsgToolLast).
#pragma once
#include <windows.h>

#include "classlib/window.h"

class ktCBitmap;
class NRXCImageButton;

class NRXCToolWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_TOOLWINDOW_CNAME";
  static constexpr int kClientWidth = 176;
  static constexpr int kClientHeight = 228;

  explicit NRXCToolWindow(ktCWindow* mainWindow);
  ~NRXCToolWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  void RefreshEndButtons();
  void RefreshWindowButtons();
  void RefreshZoomButtons();

  NRXCImageButton* Button(int id) const;
  ktCBitmap* background = nullptr;

 private:
  void MakeButtons();
  void ApplyShape();
  void Latch(int id, bool on);
  void Enable(int id, bool on);
  void Show(int id, bool on);
  void Click();
  void Post(UINT request, WPARAM wParam = 0);

  NRXCImageButton* buttons_[18] = {};
};
