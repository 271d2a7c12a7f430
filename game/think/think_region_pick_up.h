// Action codes 51, 52 and 53: a transport goes to a quiet region of its
// kind (mask 4, 8 or 16) to pick up an own troop idling there (order 35).
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkRegionPickUp : public NRXCThinkProcAction {
 public:
  NRXCThinkRegionPickUp(NRXCGame& game, int side, int troop, int level, int regionMask)
      : NRXCThinkProcAction(game, side, troop, level), regionMask(regionMask) {}
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  // The passenger waiting in the region: a capture-capable one at once,
  // else the last one found; -1 when the region is not a quiet one of the
  // mask or nobody there fits aboard.
  int RegionHasPassenger(int region) const;
  // Moves order 35 onto the hex where the transport meets the passenger
  // soonest.
  void AimAtPassenger(int passenger);

  int regionMask;
};
