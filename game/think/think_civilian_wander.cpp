/*
 * Moves a civilian one hex in a random direction, or leaves it in place when no neighbour
 * qualifies.
 */
#include "game/think/think_civilian_wander.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"

void NRXCThinkCivilianWander::Execute() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t || !knownRange) return;
  // A start of 4 tries directions 4, 5, 0, 1, 2, 3.
  const int start = game_.Random(0, 5);
  for (int k = 0; k < 6; ++k) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, t->col, t->row, (start + k) % 6);
    if (!game_.Map().IsOnMap(n.col, n.row) || knownRange->IsInZoc(n.col, n.row)) continue;
    MoveAndAct(n.col, n.row, 1, 0, 0);
    return;
  }
}
