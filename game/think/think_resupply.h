// Action code 8: a troop low on fuel or ammunition goes to a supplying
// building (order 8) or to an own supplier (order 30), and takes its
// faster form first when it has one.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCTroop;

class NRXCThinkResupply : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // The troop's ammunition is spent: the main slot of its pack for most
  // weapons, the whole load for surface ships.
  static bool NeedsAmmunition(const NRXCGame& game, const NRXCTroop& troop);

 private:
  bool NeedsSupply() const;
  // Order 30 on an own supplier (table = side).
  void OrderSupplier(int supplier, int way);
};
