// The modal pair of a dialog's close and create: EndDialog with the result,
// and the modal loop.
#pragma once
#include "classlib/dialog.h"

class ktCModalDialog : public ktCDialog {
 public:
  using ktCDialog::ktCDialog;
  void Destroy() override;
  bool Create() override;
};
