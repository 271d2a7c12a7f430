/*
 * Moves a civilian troop toward the cheaper to reach of two evacuation points, provided at least
 * one is switched on.
 */
#include "game/think/think_civilian_evacuate.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"

bool NRXCThinkCivilianEvacuate::FindTarget() {
  return game_.GetEvacuationPoint(0).on || game_.GetEvacuationPoint(1).on;
}

void NRXCThinkCivilianEvacuate::Execute() {
  if (!knownRange) return;
  NRXCGame::EvacuationPoint point[2];
  int cost[2];
  for (int i = 0; i < 2; ++i) {
    point[i] = game_.GetEvacuationPoint(i);
    // A point off the map (a damaged file) counts as not in use.
    cost[i] = point[i].on && game_.Map().IsOnMap(point[i].col, point[i].row)
                  ? knownRange->GetReachCost(point[i].col, point[i].row, -1)
                  : -1;
  }
  if (cost[0] == -1 && cost[1] == -1) return;
  // Equal costs go to point 0: costs 7 and 7 pick 0, 7 and 4 pick 1, and -1 and 4 pick 1.
  const int pick = cost[0] != -1 && (cost[1] == -1 || cost[1] >= cost[0]) ? 0 : 1;
  MoveAndAct(point[pick].col, point[pick].row, 1, 0, 0);
}
