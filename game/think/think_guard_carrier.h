// Warships guard an own carrier, and fighters escort an own loaded
// aircraft: one escort of each weapon type per charge. Both wait for their
// charge to move first, then take the farthest hex they reach near it.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkGuardCarrier : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

 protected:
  // The order this escort writes and whether a troop may be its charge.
  virtual int OrderCode() const;
  virtual bool IsCharge(int index) const;
  virtual bool HasEscortOfMyType(int charge, int weaponType) const;
};
