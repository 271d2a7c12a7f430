// Action code 3: a troop goes back to its post building, alone or with the
// own carrier coming for it.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkGarrison : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  void Execute() override;
};
