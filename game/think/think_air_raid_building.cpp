/*
 * Sends a troop to strike a hostile building with its first usable armament. FindTarget picks a
 * building and stores its number plus one in the troop's standing order; ContinueOrder checks that
 * this order still holds, and Execute reads it back to choose a firing hex. The order on the troop
 * is what links the three, so they must agree on its encoding.
 */
#include "game/think/think_air_raid_building.h"

#include <algorithm>

#include "game/rules/area_visitors.h"
#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/action_codes.h"
#include "game/think/hex_scans.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_strike_sides.h"

using namespace nrxc;

namespace {


}  // namespace

bool NRXCThinkAirRaidBuilding::ContinueOrder() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderAirRaidBuilding) return false;
  if (FirstUsableArmamentSlot(game_, side, troop, 0, 0) < 0) return false;
  // Zero means no building, and the count itself is still valid: with 5 buildings, 1 to 5 stand
  // for indexes 0 to 4.
  if (o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return false;
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  if (b.owner != 0 && game_.IsAllied(side, b.owner - 1)) return false;
  return b.IsIntact();
}

bool NRXCThinkAirRaidBuilding::FindTarget() {
  if (!game_.RuleOption(kRuleBombing) || !knownRange) return false;
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const int slot = FirstUsableArmamentSlot(game_, side, troop, 0, 0);
  if (!w || slot < 0) return false;
  const int slotRange = w->SlotRange(game_, slot);
  // With factor 2, fuel 30, 12 move points and slot range 3 the reach is min(30, 24) + 3 = 27;
  // with -1 it is 33.
  const int reach = reachFactor == -1 ? slotRange + t.fuel
                                      : std::min<int>(t.fuel, t.GetMovePoints(game_) * reachFactor) + slotRange;
  // Bit 0 (unowned buildings) stays clear: only hostile sides are struck.
  const int mask = HostileSidesInPlay(game_, side) << 1;
  NRXCBuildingStrikeScan scan(game_, side, troop, mask, slotRange, knownRange);
  scan.reach = reach;
  scan.RunFromTroop();
  bool found = false;
  for (const NRXCHexVisitResult& e : scan.Items()) {
    // The column sits in the low 16 bits and the row in the high 16, the packing Execute uses for
    // its strike target.
    const int col = e.value2 & 0xFFFF, row = (e.value2 >> 16) & 0xFFFF;
    const int ref = game_.FindBuildingAt(col, row) + 1;
    // The first item that passes wins, so the scan's order decides between several candidates.
    if (ref == 0 || IsBuildingClaimed(ref) || !MayStrikeBuildingHex(game_, ref, side, delegated)) continue;
    NRXCThinkOrder::Write(t, kOrderAirRaidBuilding, 0, 0, ref, 0, 0);
    found = true;
    break;
  }
  scan.FreeItems();
  return found;
}

void NRXCThinkAirRaidBuilding::Execute() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  const int slot = FirstUsableArmamentSlot(game_, side, troop, 0, 0);
  if (!w || !knownRange || slot < 0 || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return;
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  const int r = w->SlotRange(game_, slot);
  NRXCNearestOpenDestinationVisitor firing(game_, *knownRange);
  firing.useRouteCost = game_.RuleOption(kRuleInterception) ? 1 : 0;
  firing.allowZoc = 1;
  firing.safe = 1;
  firing.costLimit = t.GetMovePoints(game_);
  // A range of 0 or 1 allows firing from the building's own hex; a longer range keeps at least 2
  // hexes away.
  firing.minRadius = r < 2 ? 0 : 2;
  firing.Run(b.col, b.row, r);
  // A negative column means no firing hex within this move's points, so the troop just moves
  // toward the building without striking.
  if (firing.best.col >= 0)
    MoveAndAct(firing.best.col, firing.best.row, think_mode::kAirRaid, (b.row << 16) | b.col, slot);
  else
    MoveAndAct(b.col, b.row, think_mode::kMove, 0, 0);
}
