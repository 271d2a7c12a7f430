// Action code 11: the plain attack on the best target in reach.
#pragma once
#include "game/think/attack_choice.h"
#include "game/think/think_proc_action.h"

class NRXCThinkAttack : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;

  NRXCAttackChoice choice;
};
