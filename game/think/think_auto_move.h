// Carries out the troop's standing automatic-move order.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkAutoMove : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  void Execute() override;
};
