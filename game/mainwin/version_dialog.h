// The version box of the help menu: the program's icon, its version and OK.
#pragma once
#include "classlib/modal_dialog.h"

class NRXCVersionDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 126;
  static constexpr int kTextId = 1001;
  static constexpr int kOkId = 1003;
  static constexpr int kClientWidth = 308;
  static constexpr int kClientHeight = 98;
  static constexpr const char* kVersionText = "Version 1.00";

  explicit NRXCVersionDialog(ktCWindow* owner);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
};
