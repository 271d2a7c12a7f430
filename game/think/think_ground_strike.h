// Action code 45: area fire at a hex next to a hostile troop (the hex-target
// rule), from the troop's hex or, with an armament that fires after a move,
// from a hex reached first.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkGroundStrike : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override { return ChooseStrike(); }
  void Execute() override;
  bool ChooseStrike();

  int firingCol = -1;
  int firingRow = -1;
  int targetCol = -1;
  int targetRow = -1;
  int slot = -1;

 private:
  int ChooseSlot() const;
  bool MayStrikeSide(int enemySide) const;
};
