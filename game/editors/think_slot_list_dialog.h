// The twenty user production ratios (ids 100-119): name and the air, land
// and sea shares. Modal.
#pragma once
#include "game/setup/form_dialog.h"

class NRXCThinkSlotListDialog : public NRXCFormDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kFirstId = 100, kSlotCount = 20;
  explicit NRXCThinkSlotListDialog(ktCWindow* parent);
};
