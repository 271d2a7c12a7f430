// Action code 46: an engineer destroys a bridge piece within its move
// points plus one: one carrying a hostile ground troop of value first,
// else a loose end.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkHexScan;

class NRXCThinkDestroyNearby : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;
  // The first result with a free destination next to it.
  bool TakeFirstApproach(const NRXCThinkHexScan& scan);

  int approachCol = -1;
  int approachRow = -1;
  int targetCol = -1;
  int targetRow = -1;
};
