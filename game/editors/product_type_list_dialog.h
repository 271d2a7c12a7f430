// The list of the player's 100 product types (ids 150-249), opened to edit
// (mode 0), import (1) or export (2) them. Modal.
#pragma once
#include "game/setup/form_dialog.h"

class NRXCProductTypeListDialog : public NRXCFormDialog {
 public:
  static constexpr int kTemplate = 130;

  NRXCProductTypeListDialog(ktCWindow* parent, int mode);
  int Mode() const { return mode_; }
  // The heading of each mode; modes outside 0-2 read as editing.
  static const char* ModeHeading(int mode);

 private:
  int mode_ = 0;
};
