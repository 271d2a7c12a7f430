// Action code 41: a mine clearer goes to a known mine field and clears it
// from a neighbouring hex (order 31).
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkSweepMineField : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
};
