// Action codes 4 and 5: a carrier takes the nearest own capture-capable
// infantry under its care (order 5), picks it up and sets it down near a
// building worth taking; code 5 makes the same choice without moving.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkPickUpInfantry : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // The first open building where carrier and infantry can meet and the
  // carrier keeps fuel enough; gives the infantry order 4 toward it and the
  // meeting hex. False when none qualifies.
  bool ChooseDropBuilding(int infantry, int* col, int* row);
  // Another own carrier holds order 5 for the infantry and already carries
  // it or has room for it (this carrier's own order does not count).
  bool AnotherCarrierComes(int infantry) const;
};

class NRXCThinkPickUpInfantryOrder : public NRXCThinkPickUpInfantry {
 public:
  using NRXCThinkPickUpInfantry::NRXCThinkPickUpInfantry;
  void Execute() override {}
};
