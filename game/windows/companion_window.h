// A small window of check boxes that stands beside the list window it
// belongs to (the terrain list's and the history's column and kind
// options): at the list's right edge, level with its client area, just
// under it in the Z order, and a click in it brings the list up again.
#pragma once
#include <cstdint>

#include "classlib/window.h"

class NRXCCompanionWindow : public ktCWindow {
 public:
  // A caption-less tool pop-up in the menu colour, not yet created.
  NRXCCompanionWindow(const char* className, ktCWindow* parent, ktCWindow* companion);

  // Moves the window beside its companion, kept inside the work area.
  void Place();
  int OnMessage(ktCMessage* msg) override;

  // The list window this one stands beside; null once either has gone.
  ktCWindow* companion = nullptr;

 protected:
  // Gives the window the frame size for a client area of w × h.
  void SizeClient(int w, int h);
  // Check box `id` switched: its bits set in or cleared from `option` as it
  // now stands, the new value written to section "Environment" under `key`,
  // and `refresh` posted to the companion.
  void ToggleOption(int id, uint32_t bits, int32_t& option, const char* key, UINT refresh);
  // Clears the companion's pointer to this window as it goes.
  virtual void LeaveCompanion() = 0;

 private:
  void RaiseCompanion();
};
