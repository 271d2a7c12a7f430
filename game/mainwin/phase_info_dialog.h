// The description of a phase at its start (simple mode, a person's side):
// what the phase is for, with the choice not to be told again.
#pragma once
#include "classlib/modal_dialog.h"

class NRXCPhaseInfoDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 151;
  static constexpr int kTextId = 1000;
  static constexpr int kOkId = 1001;
  static constexpr int kNeverAgainId = 1002;
  static constexpr int kClientWidth = 408;
  static constexpr int kClientHeight = 104;

  // phase: the game's phase number 0-7.
  NRXCPhaseInfoDialog(ktCWindow* owner, int phase);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // Caption and text of a phase; empty for the phases without a text.
  static const char* Caption(int phase);
  static const char* Text(int phase);

 private:
  int phase_;
};
