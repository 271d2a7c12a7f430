/*
 * Keeps a troop on guard around one of its side's buildings. FindTarget picks the building and
 * writes the order, Execute fills in a guard hex through ChooseGuardHex and moves there, and
 * ContinueOrder keeps the order alive on later turns. The state between turns lives in the troop's
 * order record, not in this object.
 */
#include "game/think/think_defend_own_building.h"

#include <utility>
#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/attack_choice.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_destinations.h"
#include "game/think/think_objective_support.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"

using namespace nrxc;

namespace {

int DefendersPerBuilding(int level) { return level == 0 ? 1 : level == 1 ? 3 : 2; }

}  // namespace

// The order stands while the building still belongs to the side. Owners are stored 1-based with 0
// for nobody, so side 0 matches owner 1.
bool NRXCThinkDefendOwnBuilding::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderCode != kOrderDefendOwnBuilding || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount())
    return false;
  return game_.GetBuilding(o.orderArg1 - 1)->owner == side + 1;
}

bool NRXCThinkDefendOwnBuilding::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
  if (!w || !map || !knownRange) return false;
  const int group = WeaponTypeGroup(*w);
  const int limit = DefendersPerBuilding(level);
  NRXCRepairBuildingScan scan(game_, side, troop, WeaponPlatformClass(*w), knownRange);
  scan.Run(t->col, t->row, t->fuel);
  for (const NRXCHexVisitResult& r : scan.Items()) {
    if (!IsHexWeaklyHeld(*map, r.col, r.row, group)) continue;
    // Counts the defenders of this weapon group already ordered to the building. At level 1 a
    // third may join two others, but a fourth is turned away.
    if (CountDefendOrders(r.value2, group) >= limit) continue;
    // Column -1 means no guard hex yet, which makes Execute choose one.
    NRXCThinkOrder::Write(*t, kOrderDefendOwnBuilding, -1, -1, r.value2, 0, 0);
    return true;
  }
  return false;
}

bool NRXCThinkDefendOwnBuilding::ChooseGuardHex(int building) {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange || building < 0 || building >= game_.GetBuildingCount()) return false;
  int radii[4] = {0, 1, 2, 3};
  // Swapping entries keeps each radius from 0 to 3 in the list exactly once, so the distances are
  // tried in random order and none is lost.
  for (int i = 0; i < 4; ++i) std::swap(radii[i], radii[game_.Random(0, 3)]);
  std::vector<int> sides;
  ListHostileSidesShuffled(game_, *this, &sides);
  if (sides.empty()) return false;
  const int target = sides[game_.Random(0, static_cast<int>(sides.size()) - 1)];
  const NRXCBuilding& b = *game_.GetBuilding(building);
  for (const int r : radii) {
    NRXCNearCapitalHexScan scan(game_, side, troop, w->moveType, 0, knownRange);
    scan.capitalSide = target;
    scan.Run(b.col, b.row, r);
    if (scan.resultCol < 0) continue;
    NRXCThinkOrder::SetTarget(*t, scan.resultCol, scan.resultRow);
    return true;
  }
  return false;
}

void NRXCThinkDefendOwnBuilding::Execute() {
  if (AttackIfChosen(game_, *this)) return;
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return;
  NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  // On reaching its guard hex the troop drops it, so a new one is drawn below and the troop keeps
  // moving around the building. The local copy is changed too, because the next test reads it.
  if (t->col == o.orderCol && t->row == o.orderRow) {
    NRXCThinkOrder::SetTarget(*t, -1, o.orderRow);
    o.orderCol = -1;
  }
  if (o.orderCol == -1 && !ChooseGuardHex(o.orderArg1 - 1)) return;
  // ChooseGuardHex writes to the troop's record, so the local copy has to be read again.
  o = NRXCThinkOrder::Read(*t);
  if (o.orderCol < 0) return;
  MoveAndAct(o.orderCol, o.orderRow, 0, 0, 0);
}
