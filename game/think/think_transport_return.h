// Action code 30: a transport that delivered its cargo (order 32) waits in
// an active region while it still carries troops, else returns to a random
// friendly building that supplies it (order 17).
#pragma once
#include <cstdint>

#include "game/think/think_proc_action.h"

class NRXCThinkTransportReturn : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // Set when this try has nothing more to do.
  uint8_t finished = 0;
};
