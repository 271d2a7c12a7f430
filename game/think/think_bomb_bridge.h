// Action code 47: an aircraft strikes a bridge piece carrying a hostile
// ground troop with its first usable armament.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkBombBridge : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;

  // With supply costs on, an armament dearer than this is not spent on
  // bridges.
  static constexpr int kMaxShotPrice = 10;
  int approachCol = -1;
  int approachRow = -1;
  int targetCol = -1;
  int targetRow = -1;
};
