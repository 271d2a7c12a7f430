// The viewer's version box: its icon, the title, the version, the maker's
// line and OK.
#pragma once
#include "classlib/modal_dialog.h"

class NRXWBCAboutDialog : public ktCModalDialog {
 public:
  static constexpr int kTitleId = 1000;
  static constexpr int kVersionId = 1001;
  static constexpr int kMakerId = 1002;
  static constexpr int kOkId = 1003;
  static constexpr int kClientWidth = 338;
  static constexpr int kClientHeight = 98;
  static constexpr const char* kVersionText = "Version 1.00";
  static constexpr const char* kMakerText = "Linux 版 兵器図鑑ビューア";

  explicit NRXWBCAboutDialog(ktCWindow* parent);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
};
