// The title window: the game's title screen inside the main window, from
// which scenarios are started or resumed (WM_USER+203 / +204 to the main
// window with the catalogue entry's root and node).
#pragma once
#include "classlib/window.h"

class NRXCMainMenuWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXCMainMenuWindow";

  explicit NRXCMainMenuWindow(ktCWindow* parent);
  ~NRXCMainMenuWindow() override;

  // Covers the parent's client area.
  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  void Resize(int width, int height);

 private:
  void Paint(HDC dc);
};
