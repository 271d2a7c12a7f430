/*
 * Finds the hexes where civilians carried by the troop can be set down. CanDoAt needs civilians
 * aboard and a non-empty list from CollectTargetHexes, which asks for ground that infantry can
 * enter and that no other seen troop holds.
 */
#include "game/rules/troop_command_civilian_release.h"

#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {
// Civilians walk as infantry.
constexpr int kCivilianMoveType = 14;
}  // namespace

bool NRXCTroopCommandCivilianRelease::CanDoAt(int col, int row, int) const {
  if (IsBlocked(col, row) || !Troop().CarriesCivilians()) return false;
  std::vector<NRXCHexPoint> list;
  CollectTargetHexes(&list, col, row);
  return !list.empty();
}

void NRXCTroopCommandCivilianRelease::CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const {
  const NRXCWeapon* w = Weapon();
  if (!w || !game_.CanMoveClassEnter(*w, col, row, side_)) return;
  // A ground-layer carrier fills its own hex, so its loop ends at the last neighbour; a carrier in
  // another layer may also set civilians down beneath it.
  const int last = w->layer == kLayerGround ? kDirectionCount - 1 : kDirSelf;
  for (int d = 0; d <= last; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (!game_.Map().IsOnMap(n.col, n.row)) continue;
    if (game_.IsHexLayerOtherSeen(n.col, n.row, kLayerGround, table_, troop_)) continue;
    if (game_.MoveCost(n.col, n.row, kCivilianMoveType) <= 0) continue;
    if (d != kDirSelf && (!game_.CanCrossHexEdge(col, row, d) || !game_.IsBridgeCrossable(col, row, d, table_)))
      continue;
    list->push_back(n);
  }
}
