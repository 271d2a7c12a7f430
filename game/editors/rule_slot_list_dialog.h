// The player's twenty rule sets (classes 3-22) by name. Modal.
#pragma once
#include "game/setup/form_dialog.h"

class NRXCRuleSlotListDialog : public NRXCFormDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kFirstClass = 3, kClassCount = 23;
  explicit NRXCRuleSlotListDialog(ktCWindow* parent);
};
