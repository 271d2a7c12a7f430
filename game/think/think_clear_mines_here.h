// Action code 40: a mine clearer clears land mines, or sweeps sea mines, at
// or next to its own hex.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkClearMinesHere : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;
};
