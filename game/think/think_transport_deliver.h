// Action code 27: a transport chooses where to deliver its cargo (order 22,
// or 26 for an air drop): its cargo's destination, or a hex of an active
// region of its kind, nearer the target side than where it stands.
#pragma once
#include <cstdint>

#include "game/think/think_proc_action.h"

class NRXCThinkTransportDeliver : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // A landing ship's landing: the nearest active region with buildings to
  // take other than its own; true when it wrote order 22.
  bool SeaLanding();

  // Set when the transport stands on its delivery hex.
  uint8_t arrived = 0;
};
