/*
 * Moves a troop to its stored transport destination, provided that hex is a permitted destination
 * and its cost fits within this turn's move points.
 */
#include "game/think/think_go_to_ordered_hex.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr uint8_t kGoalTransport = 0x02;
constexpr uint8_t kCoverAirAndGround = 14;  // layers 1, 2 and 3

}  // namespace

bool NRXCThinkGoToOrderedHex::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t || !(t->goalMarks & kGoalTransport) || !knownRange) return false;
  if (!knownRange->IsDestination(t->transportCol, t->transportRow)) return false;
  const int cost = knownRange->GetReachCost(t->transportCol, t->transportRow, -1);
  return cost >= 0 && cost <= t->GetMovePoints(game_);
}

void NRXCThinkGoToOrderedHex::Execute() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return;
  // Set before MoveAndAct so that the move runs with it; 14 is 2 + 4 + 8, one bit for each layer.
  coverLayers = kCoverAirAndGround;
  MoveAndAct(t->transportCol, t->transportRow, 0, 0, 0);
}
