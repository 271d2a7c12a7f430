// Action code 28: a troop books a seat on a random own transport in reach
// (order 23), boards it and rides until the transport stands on its
// delivery hex.
#pragma once
#include <cstdint>

#include "game/think/think_proc_action.h"

class NRXCThinkBoardTransport : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // Whether the transport (an own troop) may take this troop: platform,
  // carry class, reach, room, bookings and free slots.
  bool AcceptsTransport(int transport, int budget) const;

  // Set once the booking has reached its end for this try.
  uint8_t finished = 0;
};
