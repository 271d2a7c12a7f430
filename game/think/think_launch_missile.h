// Action code 39: now and then (one try in three) a troop with a missile
// armament fires it at a random hex where the missile finds targets.
#pragma once
#include <vector>

#include "game/rules/hex_visitor.h"
#include "game/think/think_proc_action.h"

class NRXCThinkLaunchMissile : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool FindTarget() override;
  void Execute() override;
  // A random one of the hexes; refused when a delegated side may not strike
  // there.
  bool TakeRandomTarget(const std::vector<NRXCHexVisitResult>& hexes, int slot, int missileId);

  int targetCol = -1;
  int targetRow = -1;
  int slot = -1;
  int missileId = -1;
};
