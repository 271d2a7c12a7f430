/*
 * Sends a troop to a randomly chosen building of its own or an allied side that can serve its
 * platform class. FindTarget gathers the reachable buildings and writes the choice as an order,
 * ContinueOrder holds it until the troop arrives or the building stops being allied, and Execute
 * moves there and stores the troop if it can.
 */
#include "game/think/think_go_to_friendly_building.h"

#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/think/think_destinations.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"

using namespace nrxc;

namespace {


}  // namespace

bool NRXCThinkGoToFriendlyBuilding::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderCode != kOrderGoToFriendlyBuilding || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount())
    return false;
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  if (b.owner == 0 || !game_.IsAllied(side, b.owner - 1)) return false;
  return !(t->col == b.col && t->row == b.row);
}

bool NRXCThinkGoToFriendlyBuilding::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange || !MayLeaveCarrier(game_, *this)) return false;
  const int platform = WeaponPlatformClass(*w);
  std::vector<int> candidates;
  int underTroop = 0;
  for (int i = 0; i < game_.GetBuildingCount(); ++i) {
    const NRXCBuilding& b = *game_.GetBuilding(i);
    if (b.owner == 0 || !game_.IsAllied(side, b.owner - 1)) continue;
    if (knownRange->GetReachCost(b.col, b.row, -1) < 0) continue;
    const NRXCLandType* land = game_.Master().LandType(b.terrainType);
    // Bit number platform of fuelClasses must be set: a mask of 5 serves classes 0 and 2 but not
    // 1.
    if (!land || land->storage == 0 || !((land->fuelClasses >> platform) & 1)) continue;
    if (b.col == t->col && b.row == t->row)
      underTroop = 1;
    else
      candidates.push_back(i);
  }
  // The building under the troop counts toward the two required but is not a candidate. Since
  // underTroop is at most 1, passing this test leaves at least one candidate, which keeps the
  // random range below valid. One building elsewhere is not enough unless the troop also stands on
  // one.
  if (static_cast<int>(candidates.size()) + underTroop < 2) return false;
  const int chosen = candidates[game_.Random(0, static_cast<int>(candidates.size()) - 1)];
  NRXCThinkOrder::Write(*t, kOrderGoToFriendlyBuilding, 0, 0, chosen + 1, 0, 0);
  return true;
}

void NRXCThinkGoToFriendlyBuilding::Execute() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange) return;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return;
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  int mode = think_mode::kMove;
  if (game_.RuleOption(kRuleStorage)) {
    const int mp = UsesSecondMove(b.col, b.row) ? t->GetSecondMovePoints(game_) : t->GetMovePoints(game_);
    const int cost = knownRange->GetReachCost(b.col, b.row, -1);
    // Storing needs arrival this turn: with 8 move points a cost of 8 may store, while 9 is a
    // plain move.
    if (cost >= 0 && cost <= mp && b.CanGarrison(game_, side, WeaponPlatformClass(*w))) mode = think_mode::kStore;
  }
  MoveAndAct(b.col, b.row, mode, 0, 0);
}
