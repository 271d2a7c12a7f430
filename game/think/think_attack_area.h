// Moves into a block where the visible enemy in the troop's fighting layer
// is at least half the own and allied strength there.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkAttackArea : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
};
