// One slot of the rule-set slot list: the player's rule set (classes 3-22)
// by name, date and time, or "--------" while it has no name.
#pragma once
#include "game/editors/slot_button.h"

class NRXCRuleSlotButton : public NRXCSlotButton {
 public:
  NRXCRuleSlotButton(ktCWindow* parent, int id, int ruleSet, int x, int y, HBITMAP background, HBITMAP buttons);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  int ruleSet;
};
