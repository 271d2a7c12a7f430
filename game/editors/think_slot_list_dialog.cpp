/*
 * Ties each of the twenty slots to a ratio id and runs the edit of the chosen one: dialog, stamp,
 * repaint, save.
 */
#include "game/editors/think_slot_list_dialog.h"

#include "classlib/error.h"
#include "game/editors/composition_ratio_dialog.h"
#include "game/editors/think_slot_button.h"
#include "game/state/game.h"
#include "game/state/master/product_def.h"

void NRXCThinkSlotListDialog::Stamp(NRXCProductDef& def, const SYSTEMTIME& at) { StampDateTime(def.date, def.time, at); }

NRXCThinkSlotListDialog::NRXCThinkSlotListDialog(ktCWindow* parentWindow)
    : NRXCSlotListDialog(parentWindow, "構成比率", "slot_think.bmp") {}

void NRXCThinkSlotListDialog::MakeSlot(int slot, int x, int y, HBITMAP background, HBITMAP buttons) {
  // Slot 3 gets control id 1005 and ratio id 103.
  auto* button = new NRXCThinkSlotButton(this, kFirstSlotId + slot, kFirstId + slot, x, y, background, buttons);
  button->heapOwned = 1;
  button->selected = slot == selected_ ? 1 : 0;
}

void NRXCThinkSlotListDialog::EditSlot() {
  if (!game_) return;
  const int id = kFirstId + selected_;
  NRXCCompositionRatioDialog dialog(this, id);
  dialog.DoModal();
  if (dialog.result != 1) return;
  NRXCProductDef* def = game_->Master().FindProductDef(id);
  if (!def) return;
  // Stamped before the repaint and the save, so both carry the new date; a failed save is reported
  // but leaves the stamped record in memory.
  Stamp(*def, clock_());
  RepaintSelected();
  try {
    game_->Master().SaveProductDef(id);
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
}
