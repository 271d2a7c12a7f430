// Ships head for a random port or shallows hex of a hostile side or their own.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkMoveToHex : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
};
