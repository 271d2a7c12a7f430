// Action code 49: a troop holding the home-guard order stays on a free hex
// next to its capital.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkHomeGuard : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  void Execute() override;
  // 0 the capital itself allowed (stacking), 1 its ring, 2 the ring after
  // the one production needs.
  int MinimumRadius() const;
};
