// Guards an own building whose block the troop's weapon group holds
// weakly, from a guard hex toward a hostile capital.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkDefendOwnBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
  // Writes the guard hex into the order; false when none was found.
  bool ChooseGuardHex(int building);
};
