/*
 * Sends a troop whose weapon can do structure work or engineering to a damaged own or allied
 * building. FindTarget writes the order into the troop, and ContinueOrder and Execute read it back
 * from there.
 */
#include "game/think/think_repair_building.h"

#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kOwnTerritoryMode = 1;
constexpr int kReachFactor = 3;

}  // namespace

bool NRXCThinkRepairBuilding::ContinueOrder() {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  // orderArg1 is the building index plus one: with 5 buildings, 1 to 5 are valid and 0 means none.
  if (o.orderCode != kOrderRepairBuilding || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return false;
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  return b.owner != 0 && game_.IsAllied(side, b.owner - 1) && b.IsDamaged(game_);
}

bool NRXCThinkRepairBuilding::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || !game_.RuleOption(kRuleBombing) ||
      !(w->HasAttribute(kWeaponStructureWork) || w->HasAttribute(kWeaponEngineering)))
    return false;
  NRXCFriendlyBuildingScan scan(game_, side, troop, level == kLevelOwnLand ? kOwnTerritoryMode : 0, knownRange);
  scan.reach = kReachFactor * t.GetMovePoints(game_);
  scan.RunFromTroop();
  if (scan.Count() == 0) return false;
  const NRXCHexVisitResult& r = scan.Item(0);
  const int building = game_.FindBuildingAt(r.col, r.row);
  if (building < 0) return false;
  int col = r.col, row = r.row;
  // value2 packs a separate standing hex as column + 256 * row + 1, and below 1 the building's own
  // hex is used. For example 1284 gives 1283, which is column 3, row 5.
  if (r.value2 >= 1) {
    col = (r.value2 - 1) & 0xFF;
    row = ((r.value2 - 1) >> 8) & 0xFF;
  }
  NRXCThinkOrder::Write(t, kOrderRepairBuilding, col, row, building + 1, 0, 0);
  return true;
}

void NRXCThinkRepairBuilding::Execute() {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  if (o.orderCode != kOrderRepairBuilding || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return;
  // The order's hex is where the troop stands to work, so the building's own hex is fetched
  // separately.
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  // The repair command takes its target as one packed hex.
  MoveAndAct(o.orderCol, o.orderRow, think_mode::kRepair, (b.row << 16) | b.col, 0);
}
