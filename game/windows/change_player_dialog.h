// The change-player dialog: each side in play is set to "USER" or "COMP";
// sides out of the game or destroyed are shown but cannot be changed.
#pragma once
#include "classlib/dialog.h"

class NRXCGame;

class NRXCChangePlayerDialog : public NRXCDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kOk = 1006, kCancel = 1007, kFirstSide = 1008;
  static constexpr int kClientWidth = 603, kClientHeight = 169;

  // modeless 1 only where a test looks at it open.
  explicit NRXCChangePlayerDialog(ktCWindow* parent, int modeless = 0);
  ~NRXCChangePlayerDialog() override;
  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

 private:
  void End(int value);
  NRXCGame* game_ = nullptr;
  HBITMAP picture_ = nullptr;
};
