// Fighters escort an own aircraft that carries troops; a helicopter escorts
// helicopters only.
#pragma once
#include "game/think/think_guard_carrier.h"

class NRXCThinkEscortLoadedAircraft : public NRXCThinkGuardCarrier {
 public:
  using NRXCThinkGuardCarrier::NRXCThinkGuardCarrier;
  bool FindTarget() override;
  // Alive and present, carrying, of an air layer and not a fighter type or
  // attack helicopter.
  bool IsEscortable(int index) const;

 protected:
  int OrderCode() const override;
  bool IsCharge(int index) const override;
  bool HasEscortOfMyType(int charge, int weaponType) const override;

 private:
  bool heliOnly_ = false;
};
