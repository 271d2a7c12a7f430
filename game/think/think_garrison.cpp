#include "game/think/think_garrison.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_order.h"
#include "game/think/think_rendezvous.h"

using namespace nrxc;

namespace {

constexpr int kPostOrder = 3;
constexpr int kModeMove = 0;
constexpr int kModeCapture = 2;
constexpr int kModeLoad = 3;

}  // namespace

bool NRXCThinkGarrison::ContinueOrder() {
  NRXCTroop& t = *game_.GetTroop(side, troop);
  if (t.thinkLink == 0 || t.thinkLink > game_.GetBuildingCount()) return false;
  const NRXCBuilding& post = *game_.GetBuilding(t.thinkLink - 1);
  NRXCThinkOrder::Write(t, kPostOrder, post.col, post.row, t.thinkLink, 0, 0);
  return true;
}

void NRXCThinkGarrison::Execute() {
  NRXCTroop& t = *game_.GetTroop(side, troop);
  if (t.thinkLink == 0 || t.thinkLink > game_.GetBuildingCount() || !knownRange) return;
  const int building = t.thinkLink - 1;
  const NRXCBuilding& post = *game_.GetBuilding(building);
  const int cost = knownRange->GetReachCost(post.col, post.row, -1);
  const int turns = cost >= 0 ? ThinkTurnsFor(game_, side, troop, cost) : -1;
  const bool carried = (t.flags & kTroopCarried) != 0;
  int targetCol = post.col, targetRow = post.row, mode = kModeCapture, carrier = -1;
  const int pick = (turns >= 0 && (turns <= 1 || (turns == 2 && !carried))) ? 0 : FindPickUpCarrierFor(game_, side, troop);
  if (pick > 0) {
    carrier = pick - 1;
    NRXCTroop& c = *game_.GetTroop(side, carrier);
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
    if (plan.pickCol < 0) {
      stepCarrier(plan.dropCol, plan.dropRow);
    } else {
      stepCarrier(plan.pickCol, plan.pickRow);
      targetCol = plan.pickCol;
      targetRow = plan.pickRow;
      mode = c.col == plan.pickCol && c.row == plan.pickRow ? kModeLoad : kModeMove;
    }
  }
  MoveAndAct(targetCol, targetRow, mode, mode == kModeLoad ? side : 0, mode == kModeLoad ? carrier : 0);
}
