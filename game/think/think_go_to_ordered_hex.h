// A troop with a transport destination goes there when it gets there this turn.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkGoToOrderedHex : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  void Execute() override;
};
