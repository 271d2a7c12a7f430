// Ships close in on a hostile building and stay near it for a few checks.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkApproachEnemyBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
  // Owned by a hostile side, or by a treaty partner outside treaty territory.
  bool IsEnemyBuilding(int building) const;
};
