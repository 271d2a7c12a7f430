// Civilians step to a random neighbour outside the zones of control.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkCivilianWander : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override { return true; }
  void Execute() override;
};
