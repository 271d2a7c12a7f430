// Action code 34: an engineer repairs a damaged own or allied building
// (order 28).
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkRepairBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
};
