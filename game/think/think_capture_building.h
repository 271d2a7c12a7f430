// Action code 25: a capture-capable troop takes the nearest building it can
// capture this turn.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkCaptureBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;

  int targetCol = -1;
  int targetRow = -1;
};
