// Action code 22: a troop that lost units or strength goes to a building
// that can replenish or repair it (order 18) when the side can pay.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkRefitAtBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
  // Below half strength (or, with flag 1, below full strength) and
  // affordable, under the replenish or the repair rule.
  virtual bool NeedsRefit(int flag);
};
