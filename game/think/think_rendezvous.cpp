/*
 * Plans a carrier trip backwards: first the hex where the troop is set down for the building, then
 * the hex where it is picked up to get there. Compute leaves its results in public fields and
 * resets only turns and cost, so a drop hex can be set while turns is -1.
 */
#include "game/think/think_rendezvous.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/think/hex_scans.h"
#include "game/think/think_arrival_estimate.h"

using namespace nrxc;

NRXCThinkRendezvous::NRXCThinkRendezvous(NRXCGame& game, int cs, int c, int s, int t, int b, NRXCMoveRange* cr,
                                         NRXCMoveRange* tr)
    : carrierSide(cs), carrier(c), side(s), troop(t), building(b), carrierRange(cr), troopRange(tr), game_(game) {}

void NRXCThinkRendezvous::Compute() {
  turns = cost = -1;
  if (!carrierRange || building < 0 || building >= game_.GetBuildingCount()) return;
  const NRXCBuilding& b = *game_.GetBuilding(building);
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  // Drop leg: where the carrier can set the troop down for the building.
  auto atBuilding = MakeThinkFuelRange(game_, side, troop, b.col, b.row, false, false, true, true);
  NRXCMeetingHexScan drop(game_, carrierSide, carrier, side, troop, carrierRange, atBuilding.get());
  drop.Run(b.col, b.row, t->fuel);
  if (drop.resultCol < 0) return;
  dropCol = drop.resultCol;
  dropRow = drop.resultRow;
  turns = drop.bestTurns;
  cost = drop.bestCost;
  const NRXCTroop* c = game_.Troops().GetTroop(carrierSide, carrier);
  // A troop already aboard this carrier needs no pick-up, so the drop leg alone is the plan and
  // the pick-up hex is left untouched.
  if ((t->flags & kTroopCarried) && c && c->HoldsInCargo(game_, side, troop, carrierSide, 0)) return;
  // Pick-up leg: where the carrier meets the troop on its way.
  auto atDrop = MakeThinkFuelRange(game_, side, troop, dropCol, dropRow, false, false, true, true);
  NRXCPickUpHexScan pick(game_, carrierSide, carrier, side, troop, carrierRange, atDrop.get());
  pick.Run(t->col, t->row, t->fuel);
  if (pick.resultCol < 0) {
    // The drop leg's figures are withdrawn, since they would pass for a complete plan.
    turns = cost = -1;
    return;
  }
  pickCol = pick.resultCol;
  pickRow = pick.resultRow;
  turns += pick.bestTurns;
  cost += pick.bestCost;
}
