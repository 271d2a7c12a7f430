/*
 * Guides a mine clearer to a field and has it work from a neighbouring hex. FindTarget scans
 * around the troop and stores the mined hex itself as the destination. ContinueOrder keeps the
 * order while that hex still holds a kind of mine the weapon can clear. Execute chooses the
 * standing hex anew from the known range and hands the mined hex over as an argument.
 */
#include "game/think/think_sweep_mine_field.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kLandMine = 1;
constexpr int kSeaMine = 2;

}  // namespace

bool NRXCThinkSweepMineField::ContinueOrder() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  // The map test must come before MapCell is asked for the stored hex.
  if (!w || o.orderCode != kOrderSweepMineField || !game_.Map().IsOnMap(o.orderCol, o.orderRow)) return false;
  const int kind = game_.Map().MapCell(o.orderCol, o.orderRow)->mineKind;
  return (w->HasAttribute(kWeaponClearsLandMines) && kind == kLandMine) ||
         (w->HasAttribute(kWeaponSweepsSeaMines) && kind == kSeaMine);
}

bool NRXCThinkSweepMineField::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange) return false;
  const bool land = w->HasAttribute(kWeaponClearsLandMines), sea = w->HasAttribute(kWeaponSweepsSeaMines);
  if (!land && !sea) return false;
  // The search radius comes from fuel, halved for sea sweepers: fuel 60 gives 60 for land and 30
  // for sea.
  const int radius = land ? t.fuel : t.fuel / 2;
  // Exactly one flag is set, and land wins. A weapon with both attributes looks for land mines
  // here, though ContinueOrder would accept either kind.
  NRXCMineFieldScan scan(game_, side, troop, knownRange, radius, land ? 1 : 0, land ? 0 : 1);
  scan.Run(t.col, t.row, radius);
  if (scan.Count() == 0) return false;
  const NRXCHexVisitResult& r = scan.Item(0);
  NRXCThinkOrder::Write(t, kOrderSweepMineField, r.col, r.row, r.col, r.row, 0);
  return true;
}

void NRXCThinkSweepMineField::Execute() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderSweepMineField || !knownRange) return;
  int bestCol = -1, bestRow = -1;
  // The first pass takes neighbours where the troop may end its action. The second drops that
  // condition and runs if the first found none.
  for (int pass = 0; pass < 2 && bestCol < 0; ++pass) {
    // One above the fuel lets a route that costs exactly the remaining fuel pass the strict
    // comparison.
    int best = t.fuel + 1;
    for (int d = 0; d < kDirectionCount; ++d) {
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, o.orderCol, o.orderRow, d);
      if (n.col < 0) continue;
      const int c = knownRange->GetRouteCost(n.col, n.row, -1);
      // Unreachable hexes and hexes with a known mine are refused in both passes; among equal
      // costs the earlier direction stays.
      if (c < 0 || c >= best || knownRange->IsKnownMine(n.col, n.row)) continue;
      if (pass == 0 && !game_.CanEndAction(side, troop, n.col, n.row)) continue;
      best = c;
      bestCol = n.col;
      bestRow = n.row;
    }
  }
  if (bestCol < 0) return;
  // The mined hex is packed into one argument, row in the upper 16 bits and column in the lower:
  // column 5, row 3 gives 196613.
  MoveAndAct(bestCol, bestRow, think_mode::kMineField, (o.orderRow << 16) | o.orderCol, 0);
}
