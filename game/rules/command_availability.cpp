// Which of the command codes 1-25 a troop may give at a destination hex, and
// the searches for the hexes and troops a command may go to. Only reads.
#include <algorithm>

#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

namespace {

const NRXCTroop* TroopOf(const NRXCGame& game, int table, int index) {
  if (!NRXCGame::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return nullptr;
  return game.GetTroop(table, index);
}

const NRXCWeapon* WeaponOf(const NRXCGame& game, const NRXCTroop* t) {
  return t ? game.WeaponById(t->weaponId) : nullptr;
}

int SideOfTable(int table) { return table >= kMissileTableBase ? table - kMissileTableBase : table; }

}  // namespace

bool NRXCGame::CanStore(int side, int troop, int col, int row) const {
  if (!RuleOption(kRuleStorage)) return false;
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || w->weaponType == kWeaponTypeHeadquarters) return false;
  const NRXCBuilding* b = BuildingAt(col, row);
  if (!b) return false;
  const int s = SideOfTable(side);
  if (RuleOption(kRuleStacking) ? IsHexLayerHostile(t->col, t->row, w->layer, s) : HexHasHostileTroop(t->col, t->row, s))
    return false;
  if ((t->flags & kTroopInBuilding) && b->col == t->col && b->row == t->row) return true;
  return b->CanGarrison(*this, s, WeaponPlatformClass(*w));
}

bool NRXCGame::CanLoad(int side, int troop, int col, int row) const {
  if (!TroopOf(*this, side, troop) || !IsOnMap(col, row)) return false;
  std::vector<NRXCHexTroopRef> list;
  ListHexTroops(col, row, &list);
  ListBuildingGarrison(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    if (r.table != side || r.index == troop) continue;
    const NRXCTroop* candidate = TroopOf(*this, r.table, r.index);
    if (candidate && candidate->CanLoadInto(*this, side, troop, r.table, r.index, -1, -1)) return true;
  }
  return false;
}
