// One slot of the rule-set slot list: an owner-drawn 232 × 20 button
// showing the player's rule set (classes 3-22) by name, date and time, or
// "--------" while it has no name.
#pragma once
#include "classlib/button.h"

class NRXCRuleSlotButton : public ktCButton {
 public:
  static constexpr int kWidth = 232, kHeight = 20;

  NRXCRuleSlotButton(ktCWindow* parent, int id, int ruleSet, int x, int y, HBITMAP background, HBITMAP buttons);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  int OnMessage(ktCMessage* msg) override;
  void SetSelected(bool on);

  int ruleSet;
  int atX, atY;
  uint8_t selected = 0;

 private:
  HBITMAP background_;
  HBITMAP buttons_;
};
