// Action code 12: a troop with a usable armament strikes a hostile building
// (standing order 11, orderArg1 = building number + 1). Needs the bombing
// rule.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkAirRaidBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // How many moves of fuel the search may spend reaching a building; -1:
  // the whole fuel.
  int reachFactor = 2;
};
