// Holds a building near a weak spot for some turns (more at higher levels),
// a bounded number of troops per building.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkBuildingObjective : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  static int TurnsKept(int level);
  static int TroopsPerBuilding(int level);
};
