// Action code 24: a troop with two forms travels in its faster form and
// takes its firing form at a post near an own building (order 20); after
// eight turns at the post without a shot it changes back.
#pragma once
#include <cstdint>

#include "game/think/attack_choice.h"
#include "game/think/think_proc_action.h"

class NRXCThinkTransform : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  static constexpr int kHoldTurns = 8;
  static constexpr int kFireFromPost = 1;
  uint8_t inPlace = 0;
  int state = 26;
  NRXCAttackChoice attack;
};
