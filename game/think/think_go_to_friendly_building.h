// Goes to a random own or allied building that can supply the troop.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkGoToFriendlyBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
};
