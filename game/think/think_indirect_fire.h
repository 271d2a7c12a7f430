// Action code 42: area fire at a hex whose surroundings hold known land
// mines (the hex-target rule).
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkIndirectFire : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override { return ChooseMineTarget(); }
  void Execute() override;
  bool ChooseMineTarget();

  int targetCol = -1;
  int targetRow = -1;
  int slot = -1;
};
