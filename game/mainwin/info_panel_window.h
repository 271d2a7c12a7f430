// The panel beside the map: the selected troop, the hex under the cursor,
// the turn and a mini-map. Here: its place in the main window and its
// requests; the panel's pages are drawn by its own painters.
#pragma once
#include "classlib/window.h"

class NRXCInfoPanelWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXCInfoPanelWindow";

  explicit NRXCInfoPanelWindow(ktCWindow* parent);
  ~NRXCInfoPanelWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;

  // Stands at the left (setting "LeftInfoPanel") or right edge of a client
  // area of width × height, the game's panel width wide; show 1 shows it.
  void Resize(int width, int height, int show);
  bool AtLeft() const { return atLeft_; }

 private:
  void Paint(HDC dc);
  bool atLeft_ = true;
};
