// Action code 33: an engineer destroys a hostile building or, at level 1,
// cuts a bridge into foreign territory (order 27).
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkDestroyTarget : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
  bool ChooseBridgeCut();
};
