/*
 * Sends a troop back to the building named by its thinkLink, the link that NRXCThinkGroup::Run
 * hands out. ContinueOrder rebuilds the order from that link each time, and Execute decides
 * between walking and being fetched. When a carrier helps, the carrier steps first, then the troop
 * loads or moves, and then the carrier may step on toward the drop hex. Each step can move or use
 * up the troop, so its state is read again in between.
 */
#include "game/think/think_garrison.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_order.h"
#include "game/think/think_rendezvous.h"
#include "game/think/think_troop_queries.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

constexpr uint8_t kGoalTransport = 0x02;

}  // namespace

bool NRXCThinkGarrison::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  if (t.thinkLink == 0 || t.thinkLink > game_.GetBuildingCount()) return false;
  const NRXCBuilding& post = *game_.GetBuilding(t.thinkLink - 1);
  NRXCThinkOrder::Write(t, kOrderGarrison, post.col, post.row, t.thinkLink, 0, 0);
  return true;
}

void NRXCThinkGarrison::Execute() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  if (t.thinkLink == 0 || t.thinkLink > game_.GetBuildingCount() || !knownRange) return;
  const int building = t.thinkLink - 1;
  const NRXCBuilding& post = *game_.GetBuilding(building);
  const int cost = knownRange->GetReachCost(post.col, post.row, -1);
  const int turns = cost >= 0 ? ThinkTurnsFor(game_, side, troop, cost) : -1;
  const bool carried = (t.flags & kTroopCarried) != 0;
  // A trip of one turn is made without help, and so is one of two turns unless the troop is aboard
  // a carrier. Three turns, or an unreachable post, calls for a carrier.
  const bool straight = turns >= 0 && (turns <= 1 || (turns == 2 && !carried));
  const int pick = straight ? 0 : FindPickUpCarrierFor(game_, side, troop);
  // The result is a carrier index plus one, so 0 or less means that none was found.
  if (pick <= 0) {
    MoveAndAct(post.col, post.row, think_mode::kCapture, side, 0);
    return;
  }
  const int carrier = pick - 1;
  NRXCTroop& c = *game_.Troops().GetTroop(side, carrier);
  auto carrierRange = MakeThinkFuelRange(game_, side, carrier, c.col, c.row, true, true, true, true);
  NRXCThinkRendezvous plan(game_, side, carrier, side, troop, building, carrierRange.get(), knownRange);
  plan.Compute();
  auto stepCarrier = [&](int col, int row) {
    if (col < 0 || (c.col == col && c.row == row)) return;
    NRXCThinkStepAction step(game_, side, carrier, level);
    step.knownRange = carrierRange.get();
    step.targetCol = col;
    step.targetRow = row;
    step.Run();
  };
  const int oldCol = t.col, oldRow = t.row;
  int targetCol = post.col, targetRow = post.row, mode = think_mode::kMove;
  if (plan.dropCol < 0) {
    // No meeting can be planned: the troop makes its own way.
  } else if (plan.pickCol < 0) {
    stepCarrier(plan.dropCol, plan.dropRow);
    // With no pick-up hex the carrier heads straight for the drop hex; until it stands there, the
    // troop waits.
    if (!(c.col == plan.dropCol && c.row == plan.dropRow)) return;
  } else {
    stepCarrier(plan.pickCol, plan.pickRow);
    targetCol = plan.pickCol;
    targetRow = plan.pickRow;
    // Loading is possible only if the carrier really reached the meeting hex; otherwise the troop
    // just moves toward it.
    if (c.col == plan.pickCol && c.row == plan.pickRow) mode = think_mode::kLoad;
  }
  if (!t.IsUsed()) return;
  if (t.col != oldCol || t.row != oldRow) {
    // Carried along by the carrier's step: the ranges start from the new hex.
    for (NRXCMoveRange* r : {knownRange, openRange, plainRange}) {
      if (!r) continue;
      r->col = t.col;
      r->row = t.row;
      r->Compute();
      if (r != plainRange) r->MarkDestinations(false);
    }
  }
  if (targetCol == post.col && targetRow == post.row) mode = think_mode::kCapture;
  MoveAndAct(targetCol, targetRow, mode, side, carrier);
  if (mode != think_mode::kLoad || !t.IsUsed() || !IsCarriedByTroop(game_, side, troop, side, carrier)) return;
  if ((c.col == plan.dropCol && c.row == plan.dropRow) || (c.flags & kTroopActed)) return;
  if (t.goalMarks & kGoalTransport) {
    // A carrier whose half fuel covers the way to the troop's transport destination stops here.
    // With fuel 40, a cost of 20 stops it, while 21 lets it go on to the drop hex.
    const int toGoal = carrierRange->GetReachCost(t.transportCol, t.transportRow, -1);
    if (!(c.fuel / 2 < toGoal)) return;
  }
  stepCarrier(plan.dropCol, plan.dropRow);
}
