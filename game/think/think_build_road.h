// Action code 35: a road builder links an own building of its region to the
// supply network (order 29): it goes to the network's nearest hex, then
// lays road toward the building.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkBuildRoad : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  static constexpr int kGoing = 0;
  static constexpr int kLaying = 1;
};
