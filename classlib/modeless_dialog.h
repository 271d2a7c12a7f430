// A dialog that is always modeless: registered with the application while
// it lives, destroyed (and, when allocated with new, deleted) on close.
#pragma once
#include "classlib/dialog.h"

class NRXCModelessDialog : public ktCDialog {
 public:
  NRXCModelessDialog(int templateId, ktCWindow* parent, const ktCDialogControlEntry* table = nullptr);
  ~NRXCModelessDialog() override;
  void Destroy() override;
  bool Create() override;
};
