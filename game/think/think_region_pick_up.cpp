/*
 * Sends a transport to a region where one of its side's troops could use a ride. FindTarget walks
 * enterable hexes in score order and takes the first region with a suitable passenger, and
 * AimAtPassenger then moves the order's target to a hex where the two can meet. ContinueOrder
 * repeats the passenger search each time, as the order stores only a hex and not the troop.
 * Execute just travels there or enters storage.
 */
#include "game/think/think_region_pick_up.h"

#include <algorithm>
#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

// The first capturing troop in index order wins at once; failing that, the last one that fits is
// returned. If troops 2, 5 and 7 fit and only 5 captures, the result is 5; if none captures, it is
// 7. A region outside regionMask or already active gives -1.
int NRXCThinkRegionPickUp::RegionHasPassenger(int region) const {
  const NRXCThinkRegionRecord* rec = ThinkRegionRecord(game_, *this, region);
  if (!rec || !(rec->kind() & regionMask) || IsRegionActive(*rec)) return -1;
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  int found = -1;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (i == troop || !ThinkTroopAlive(game_, side, i)) continue;
    const NRXCTroop& q = *game_.Troops().GetTroop(side, i);
    const NRXCWeapon* qw = game_.Master().WeaponById(q.weaponId);
    // Troops already riding something are not waiting for a ride.
    if (!qw || (q.flags & kTroopCarried) || ThinkRegionAt(game_, *this, q.col, q.row) != region) continue;
    // Room is checked for the living units, so a depleted troop may fit where a full one would
    // not.
    if (!t.HasRoomFor(game_, qw->carryClass, q.LivingUnits(), side)) continue;
    if (qw->HasAttribute(kWeaponCaptures)) return i;
    found = i;
  }
  return found;
}

void NRXCThinkRegionPickUp::AimAtPassenger(int passenger) {
  NRXCTroop& p = *game_.Troops().GetTroop(side, passenger);
  if (!knownRange) return;
  // The scan works with a raw pointer into this range, so it has to stay alive until Run is done.
  auto range = MakeThinkFuelRange(game_, side, passenger, p.col, p.row, true, false, true, false);
  NRXCPickUpHexScan scan(game_, side, troop, side, passenger, knownRange, range.get());
  scan.Run(p.col, p.row, p.fuel);
  // When no meeting hex turns up, the order keeps the target it had.
  if (scan.resultCol >= 0) NRXCThinkOrder::SetTarget(*game_.Troops().GetTroop(side, troop), scan.resultCol, scan.resultRow);
}

bool NRXCThinkRegionPickUp::ContinueOrder() {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  if (o.orderCode != kOrderRegionPickUp) return false;
  const int passenger = RegionHasPassenger(ThinkRegionAt(game_, *this, o.orderCol, o.orderRow));
  if (passenger < 0) return false;
  AimAtPassenger(passenger);
  return true;
}

bool NRXCThinkRegionPickUp::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || (t.flags & kTroopCarried)) return false;
  NRXCKnownEnterableHexScan scan(game_, side, troop, w, knownRange);
  // Whichever is smaller, the fuel left or half the pack, limits the search: 50 left with a pack
  // of 60 gives 30.
  scan.Run(t.col, t.row, std::min<int>(t.fuel, ThinkPackFuel(game_, t) / 2));
  scan.SortByScore();
  std::vector<uint8_t> seen(NRXCThinkRegionMap::kHexes, 0);
  for (const NRXCHexVisitResult& r : scan.Items()) {
    const int region = ThinkRegionAt(game_, *this, r.col, r.row);
    // Many hexes share a region, so each region is judged once, at its best-scored hex. Labels are
    // 16-bit and fit the 65536 flags.
    if (region <= 0 || region >= static_cast<int>(seen.size()) || seen[region]) continue;
    seen[region] = 1;
    const int passenger = RegionHasPassenger(region);
    if (passenger < 0) continue;
    // The order must be written first, since AimAtPassenger only replaces its target; the scanned
    // hex remains as the fallback.
    NRXCThinkOrder::Write(t, kOrderRegionPickUp, r.col, r.row, 0, 0, 0);
    AimAtPassenger(passenger);
    return true;
  }
  return false;
}

void NRXCThinkRegionPickUp::Execute() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (!w || o.orderCode != kOrderRegionPickUp) return;
  int mode = think_mode::kMove;
  const int b = game_.FindBuildingAt(o.orderCol, o.orderRow);
  // FindBuildingAt can return a negative index, so b is tested before GetBuilding uses it.
  if (game_.RuleOption(kRuleStorage) && b >= 0 &&
      game_.GetBuilding(b)->CanGarrison(game_, side, WeaponPlatformClass(*w)))
    mode = think_mode::kStore;
  MoveAndAct(o.orderCol, o.orderRow, mode, 0, 0);
}
