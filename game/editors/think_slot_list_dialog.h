// The twenty user production ratios (ids 100-119) as slots over
// "slot_think.bmp": one chosen, edited in the composition ratio dialog and
// then dated and saved. Modal; the built-in ratios are not listed.
#pragma once
#include "game/editors/slot_list_dialog.h"

struct NRXCProductDef;

class NRXCThinkSlotListDialog : public NRXCSlotListDialog {
 public:
  static constexpr int kFirstId = 100;

  explicit NRXCThinkSlotListDialog(ktCWindow* parent);

  // Date "%04d/%02d/%02d" and time "%02d:%02d:%02d" of the moment.
  static void Stamp(NRXCProductDef& def, const SYSTEMTIME& at);

 private:
  void MakeSlot(int slot, int x, int y, HBITMAP background, HBITMAP buttons) override;
  void EditSlot() override;
};
