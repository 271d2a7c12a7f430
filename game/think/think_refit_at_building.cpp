/*
 * Sends a worn-down troop to a building that can restore it and carries the trip across turns.
 * FindTarget opens the order when NeedsRefit passes its strict test, ContinueOrder keeps it alive
 * under the looser one, and Execute turns it into one turn's move plus a store or arms exchange on
 * arrival. The building travels in orderArg1 as a one-based number, with 0 for none, so both
 * readers check its range before subtracting one.
 */
#include "game/think/think_refit_at_building.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/troops/supply_order.h"
#include "game/think/hex_scans.h"
#include "game/think/think_arms_choice.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kArmsExchangeAtBuilding = 8;
constexpr int kTenths = 10;

}  // namespace

// With units of 10, flag 0 asks for 4 or fewer living units and flag 1 for 9 or fewer. FindTarget
// passes 0 and ContinueOrder 1, so a troop that set out below half does not drop the trip once it
// climbs past half. The cost must be strictly below the side's funds.
bool NRXCThinkRefitAtBuilding::NeedsRefit(int flag) {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  // A zero unitsPerTroop must leave here because the repair test divides by it.
  if (!w || w->unitsPerTroop == 0 || side < 0 || side >= kSideCount) return false;
  const NRXCSide& s = *game_.GetSide(side);
  const int d = flag ? 1 : 2;
  const int n = t.LivingUnits();
  const int units = w->unitsPerTroop;
  if (game_.RuleOption(kRuleReplenish) && n < t.maxUnits && n < units / d &&
      static_cast<uint32_t>(TroopRefillCost(*w, s, units - n, units)) < s.funds)
    return true;
  if (game_.RuleOption(kRuleRepair)) {
    const int tenths = t.StrengthTenths(game_);
    // The threshold shrinks with maxUnits and rounds down: maxUnits 5 of 10 units gives 5 tenths
    // with flag 1, but 5 * 5 / 10 = 2 with flag 0.
    if (tenths < t.maxUnits * (kTenths / d) / units &&
        static_cast<uint32_t>(TroopRefillCost(*w, s, kTenths - tenths, kTenths)) < s.funds)
      return true;
  }
  return false;
}

bool NRXCThinkRefitAtBuilding::ContinueOrder() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (!w || o.orderCode != kOrderRefitAtBuilding || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount())
    return false;
  if (!NeedsRefit(1)) return false;
  return game_.GetBuilding(o.orderArg1 - 1)->CanSupplyClass(game_, side, WeaponPlatformClass(*w));
}

bool NRXCThinkRefitAtBuilding::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || !NeedsRefit(0)) return false;
  NRXCDeployBuildingScan scan(game_, side, troop, WeaponPlatformClass(*w), 0, knownRange);
  scan.keepBest = 1;
  // Bounded by fuel, not by one turn's movement, so the chosen building may lie several turns
  // away.
  scan.Run(t.col, t.row, t.fuel);
  if (scan.Count() == 0) return false;
  const NRXCHexVisitResult& r = scan.Item(0);
  NRXCThinkOrder::Write(t, kOrderRefitAtBuilding, r.col, r.row, r.value2, 0, 0);
  return true;
}

void NRXCThinkRefitAtBuilding::Execute() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (!w || !knownRange || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return;
  // Already inside a building whose deploy capability covers this weapon's layer, so the troop
  // holds its place instead of moving on.
  if ((t.flags & kTroopInBuilding) && ((game_.GetDeployCapability(t.col, t.row, side, 0, 1) >> w->layer) & 1)) {
    StandStill();
    return;
  }
  if (w->weaponType == kInfantryType) CancelPickUpOrders(troop);
  const int building = o.orderArg1 - 1;
  const NRXCBuilding& b = *game_.GetBuilding(building);
  const int budget = UsesSecondMove(b.col, b.row) ? t.GetSecondMovePoints(game_) : t.GetMovePoints(game_);
  const int cost = knownRange->GetReachCost(b.col, b.row, -1);
  int col = b.col, row = b.row, mode = think_mode::kMove, pa = 0, pb = 0;
  // A pack found here replaces the mode set earlier, so kStore has to be assigned before this is
  // called; without a pack that mode stands.
  auto exchangeAt = [&](int buildingRef) {
    const int pack = NRXCThinkArmsChoice(game_, side, troop, buildingRef).Choose();
    if (pack >= 0) {
      mode = think_mode::kArmsExchange;
      pa = pack;
      pb = kArmsExchangeAtBuilding;
    }
  };
  // The building is out of reach this turn. A second scan, limited to move points, looks for a
  // nearer building as a stopover; if it finds none, the target stays the ordered building and the
  // troop just moves towards it.
  if (cost < 0 || cost > budget) {
    NRXCDeployBuildingScan near(game_, side, troop, WeaponPlatformClass(*w), 1, knownRange);
    near.keepBest = 1;
    near.Run(t.col, t.row, t.GetMovePoints(game_));
    if (near.Count() > 0) {
      col = near.Item(0).col;
      row = near.Item(0).row;
    }
    const int c = knownRange->GetReachCost(col, row, -1);
    if (c >= 0 && c <= budget) {
      if (game_.RuleOption(kRuleStorage)) mode = think_mode::kStore;
      exchangeAt(game_.FindBuildingAt(col, row) + 1);
    }
  } else {
    if (game_.RuleOption(kRuleStorage)) mode = think_mode::kStore;
    // Under the storage rule the exchange is tried only where the building can garrison this
    // platform class; without that rule it is tried regardless.
    if (!game_.RuleOption(kRuleStorage) || b.CanGarrison(game_, side, WeaponPlatformClass(*w))) exchangeAt(building + 1);
  }
  MoveAndAct(col, row, mode, pa, pb);
}
