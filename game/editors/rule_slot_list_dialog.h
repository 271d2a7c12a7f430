// The player's twenty rule sets (classes 3-22) as slots over
// "slot_rule.bmp": one chosen, edited with its name in the rule setting
// dialog, then dated and written to its "class%d.rul". Modal; the built-in
// sets are not listed.
#pragma once
#include "game/editors/slot_list_dialog.h"

class NRXCRuleSlotListDialog : public NRXCSlotListDialog {
 public:
  static constexpr int kFirstRuleSet = 3;
  // The window's title: the list has no caption, but a person's helper
  // finds it by this name.
  static constexpr const char* kTitle = "ルール作成";

  explicit NRXCRuleSlotListDialog(ktCWindow* parent);

 private:
  void MakeSlot(int slot, int x, int y, HBITMAP background, HBITMAP buttons) override;
  void EditSlot() override;
};
