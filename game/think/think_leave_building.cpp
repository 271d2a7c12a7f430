/*
 * Moves a troop out of the building it stands in to a random hex it can reach.
 */
#include "game/think/think_leave_building.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/think/hex_scans.h"

using namespace nrxc;

bool NRXCThinkLeaveBuilding::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  return t && (t->flags & kTroopInBuilding);
}

void NRXCThinkLeaveBuilding::Execute() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t || !knownRange) return;
  NRXCReachableHexScan scan(game_, side, troop, knownRange);
  scan.Run(t->col, t->row, t->fuel);
  // Shuffling first makes the first valid destination a random choice; without any, the troop
  // stays.
  scan.ShuffleAll();
  for (const NRXCHexVisitResult& r : scan.Items()) {
    if (!knownRange->IsDestination(r.col, r.row)) continue;
    MoveAndAct(r.col, r.row, 0, 0, 0);
    return;
  }
}
