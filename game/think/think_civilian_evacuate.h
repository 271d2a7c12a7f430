// Civilians move toward the nearer of the evacuation points in use.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkCivilianEvacuate : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;
};
