// Armoured troops and artillery escort the nearest own capture-capable
// infantry, one escort of each weapon type per infantry.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkJoinInfantry : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
};
