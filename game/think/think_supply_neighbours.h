// Action code 32: a supply troop stays next to needy own troops waiting for
// supply, or drives to the own troop lowest on fuel (order 25).
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkSupplyNeighbours : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;
};
