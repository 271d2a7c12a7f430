/*
 * Lets a mine clearer work from the hex it stands on. FindTarget asks whether there is anything to
 * clear or sweep, and Execute collects the mine hexes afresh and passes the first one to
 * MoveAndAct, with the troop's own hex as the destination.
 */
#include "game/think/think_clear_mines_here.h"

#include <vector>

#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

bool NRXCThinkClearMinesHere::FindTarget() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  return game_.CanClearLandMines(side, troop, t.col, t.row, 1) || game_.CanSweepSeaMines(side, troop, t.col, t.row, 1);
}

void NRXCThinkClearMinesHere::Execute() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w) return;
  std::vector<NRXCHexPoint> hexes;
  int mode;
  if (w->HasAttribute(kWeaponClearsLandMines)) {
    game_.CollectLandMineHexes(&hexes, side, t.col, t.row, 1);
    mode = think_mode::kClearMines;
  } else if (w->HasAttribute(kWeaponSweepsSeaMines)) {
    game_.CollectSeaMineHexes(&hexes, side, t.col, t.row, 1);
    mode = think_mode::kSweepMines;
  } else {
    return;
  }
  if (hexes.empty()) return;
  // The mine hex travels as one number, row in the high 16 bits: row 3, column 5 gives 196613.
  MoveAndAct(t.col, t.row, mode, (hexes[0].row << 16) | hexes[0].col, 0);
}
