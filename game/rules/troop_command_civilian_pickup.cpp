/*
 * Tells whether civilians on the ground next to the troop or on its own hex can be taken aboard:
 * the acting side must be allied with the civilian side, and CollectTargetHexes must find a hex.
 */
#include "game/rules/troop_command_civilian_pickup.h"

#include "game/state/game.h"

using namespace nrxc;

bool NRXCTroopCommandCivilianPickup::CanDoAt(int col, int row, int) const {
  if (IsBlocked(col, row) || !game_.IsAllied(side_, kCivilianSide)) return false;
  std::vector<NRXCHexPoint> list;
  CollectTargetHexes(&list, col, row);
  return !list.empty();
}

void NRXCTroopCommandCivilianPickup::CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const {
  for (int d = 0; d <= kDirSelf; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (!game_.Map().IsOnMap(n.col, n.row)) continue;
    NRXCHexTroopRef r;
    if (!game_.GetHexTroop(n.col, n.row, kLayerGround, &r) || r.table != kCivilianSide) continue;
    // The troop's own hex has no edge to cross, so the edge and bridge tests are left out there.
    if (d != kDirSelf && (!game_.CanCrossHexEdge(col, row, d) || !game_.IsBridgeCrossable(col, row, d, table_)))
      continue;
    if (!Troop().CanTakeAboard(game_, kCivilianSide, r.index, table_, troop_, n.col, n.row, 1)) continue;
    list->push_back(n);
  }
}
