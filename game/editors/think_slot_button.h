// One slot of the production-ratio slot list: an owner-drawn 232 × 20
// button showing the user ratio's name, date and time (or "--------"), over
// the list's picture or, when selected, over the selection strip.
#pragma once
#include "classlib/button.h"

class NRXCThinkSlotButton : public ktCButton {
 public:
  static constexpr int kWidth = 232, kHeight = 20;

  NRXCThinkSlotButton(ktCWindow* parent, int id, int ratioId, int x, int y, HBITMAP background, HBITMAP buttons);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  int OnMessage(ktCMessage* msg) override;
  void SetSelected(bool on);

  int ratioId;
  int atX, atY;
  uint8_t selected = 0;

 private:
  HBITMAP background_;
  HBITMAP buttons_;
};
