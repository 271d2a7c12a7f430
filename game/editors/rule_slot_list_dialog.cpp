/*
 * Fills the slot list with rule sets and edits the selected one. EditSlot works on a copy, so a
 * cancelled dialog changes nothing; after OK the copy is stamped, stored, repainted and saved.
 */
#include "game/editors/rule_slot_list_dialog.h"

#include "classlib/error.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/editors/rule_slot_button.h"
#include "game/state/game.h"
#include "game/state/master/rule_set.h"

NRXCRuleSlotListDialog::NRXCRuleSlotListDialog(ktCWindow* parentWindow)
    : NRXCSlotListDialog(parentWindow, kTitle, "slot_rule.bmp") {}

void NRXCRuleSlotListDialog::MakeSlot(int slot, int x, int y, HBITMAP background, HBITMAP buttons) {
  auto* button = new NRXCRuleSlotButton(this, kFirstSlotId + slot, kFirstRuleSet + slot, x, y, background, buttons);
  button->heapOwned = 1;
  button->selected = slot == selected_ ? 1 : 0;
}

void NRXCRuleSlotListDialog::EditSlot() {
  if (!game_) return;
  // Slot 0 is set 3, so slot 4 edits set 7.
  const int r = kFirstRuleSet + selected_;
  if (r >= int(game_->Master().ruleSets.size())) return;
  NRXCRuleSet copy = game_->Master().ruleSets[size_t(r)];
  if (RunRuleSettingDialog(this, copy, NRXCRuleSettingDialog::kModeEdit) != 1) return;
  StampDateTime(copy.date, copy.time, clock_());
  // The set keeps its own class: its file is named after it, and an edit
  // must never write over another set's file.
  copy.ruleClass = uint8_t(r);
  // SaveRuleSet receives only the index, so the edited copy must be handed to the game first.
  game_->SetRuleSet(r, copy);
  RepaintSelected();
  try {
    game_->Master().SaveRuleSet(r);
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
}
