// Action code 23: a sensor troop posts itself near an own building in its
// better-sighted form (order 19) and holds the post while it keeps seeing
// air targets.
#pragma once
#include <cstdint>

#include "game/think/think_proc_action.h"

class NRXCThinkTransformAtPost : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // Turns a posted sensor holds without seeing anything.
  static constexpr int kHoldTurns = 6;
  uint8_t inPlace = 0;
};
