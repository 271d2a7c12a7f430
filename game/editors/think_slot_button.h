// One slot of the production-ratio slot list: an owner-drawn 232 × 20
// button showing the user ratio's name, date and time (or "--------"), over
// the list's picture or, when selected, over the selection strip.
#pragma once
#include <string>

#include "classlib/button.h"

// What a slot line shows in its 232 × 20 box, drawn by both slot lists:
// the selection strip of the button picture or the list's picture under
// the box at (atX, atY); then in white the name, date and time, or
// "--------" centred where the name goes when the name is empty.
void DrawSlotLine(HDC dc, bool selected, HBITMAP background, HBITMAP buttons, int atX, int atY, const std::string& name,
                  const std::string& date, const std::string& time);

// A slot button's double click arrives at its parent as BN_DOUBLECLICKED;
// true when the message was one.
bool ForwardSlotDoubleClick(ktCWindow& button, const ktCMessage& msg);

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
