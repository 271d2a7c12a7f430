#include "game/think/think_civilian_evacuate.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"

bool NRXCThinkCivilianEvacuate::FindTarget() {
  return game_.evacuationPoints[0].on != 0 || game_.evacuationPoints[1].on != 0;
}

void NRXCThinkCivilianEvacuate::Execute() {
  if (!knownRange) return;
  int cost[2];
  for (int i = 0; i < 2; ++i) {
    const NRXCGame::EvacuationPoint& p = game_.evacuationPoints[i];
    cost[i] = p.on ? knownRange->GetReachCost(p.col, p.row, -1) : -1;
  }
  if (cost[0] == -1 && cost[1] == -1) return;
  const int pick = cost[0] != -1 && (cost[1] == -1 || cost[1] >= cost[0]) ? 0 : 1;
  MoveAndAct(game_.evacuationPoints[pick].col, game_.evacuationPoints[pick].row, 1, 0, 0);
}
