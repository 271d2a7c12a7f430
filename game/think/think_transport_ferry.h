// Action code 29: a transport carries its cargo to the delivery hex once
// every booked passenger is aboard, waiting a few turns for more cargo
// while it has room; at the hex it marks the delivery done (order 32).
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkTransportFerry : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  void Execute() override;

  // Turns a transport with room waits on an enterable hex for more cargo.
  static constexpr int kWaitTurns = 3;
};
