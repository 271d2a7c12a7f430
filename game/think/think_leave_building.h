// A troop inside a building moves out to a random reachable hex.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkLeaveBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  void Execute() override;
};
