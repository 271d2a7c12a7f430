// The general advance: hold a goal hex, take a hostile building, head for
// the nearest hostile capital, else fall back; decided anew every time.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkAdvance : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;

  int targetCol = -1;
  int targetRow = -1;
  int mode = 1;

 private:
  bool TowardCapital(int advanceMode);
  bool LeaveLowCarrier();
};
