// A capture-capable troop heads for its post or for a valuable building
// farther away, riding the own carrier coming for it when that is faster.
#pragma once
#include <memory>

#include "game/think/think_proc_action.h"

class NRXCThinkSeekBuilding : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // Some own troop has the building (number + 1) as its post.
  bool HasPostAt(int buildingRef) const;

 private:
  bool Eligible() const;
  // Turns of a troop over a route cost: -1 unreachable, 999 without moves.
  int Turns(int who, int cost) const;
  // Order 3 → order 4 when the carrier coming for the troop gets it to the
  // order's building sooner.
  void SwitchToCarrier(int buildingRef);
};
