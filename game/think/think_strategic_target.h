// Scouts take a block the side sees poorly, or an unowned building there,
// and watch it; anti-submarine aircraft attack on the way.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkStrategicTarget : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
  // Another own troop watches the building (order 2) with a weapon of the
  // same main sight layer.
  bool IsBuildingTargeted(int buildingRef, int layer) const;
};
