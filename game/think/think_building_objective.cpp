/*
 * Sends troops to hold weakly held buildings that are capture targets. FindTarget scans within two
 * turns' movement and writes the building number and the current turn into the order.
 * ContinueOrder uses that turn to let the order expire, and Execute works out afresh where to
 * stand each time. The level sets both how long an order lasts and how many troops may share a
 * building.
 */
#include "game/think/think_building_objective.h"

#include <algorithm>
#include <vector>

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_destinations.h"
#include "game/think/think_objective_support.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_troop_queries.h"

using namespace nrxc;

namespace {

constexpr uint16_t kNoTargetSide = 0xFFFF;

bool IsWatcherType(int type) { return (type >= 7 && type <= 9) || (type >= 16 && type <= 18) || type == 22; }

// Levels outside 0 to 2 take the nearest end, so the three-entry tables are not overrun.
int Clamp(int level) { return std::clamp(level, 0, 2); }

}  // namespace

int NRXCThinkBuildingObjective::TurnsKept(int level) {
  static constexpr int kTurns[3] = {4, 6, 8};
  return kTurns[Clamp(level)];
}

int NRXCThinkBuildingObjective::TroopsPerBuilding(int level) {
  static constexpr int kTroops[3] = {2, 4, 6};
  return kTroops[Clamp(level)];
}

bool NRXCThinkBuildingObjective::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderCode != kOrderHoldBuilding || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return false;
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  // The owner is stored as side + 1 with 0 for none, so 0 must be ruled out before subtracting.
  if (b.owner != 0 && game_.IsAllied(side, b.owner - 1)) return false;
  // At level 0 an order written in turn 10 holds through turn 13 and ends in turn 14.
  if (game_.Progress().turn >= o.orderArg2 + TurnsKept(level)) return false;
  // Holders stay at the limit, while FindTarget refuses newcomers there: at level 0 two troops
  // keep their building and no third joins.
  return CountObjectiveOrders(o.orderArg1) <= TroopsPerBuilding(level);
}

bool NRXCThinkBuildingObjective::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
  if (!w || !map || !knownRange || !MayLeaveCarrier(game_, *this)) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  const int current = o.orderCode == kOrderHoldBuilding ? o.orderArg1 : 0;
  NRXCBuildingRelationScan scan(game_, side, troop, 2 * t->GetMovePoints(game_), knownRange);
  scan.SelectCaptureTargets();
  scan.RunFromTroop();
  std::vector<NRXCHexVisitResult> list = scan.Items();
  const int n = static_cast<int>(list.size());
  if (n > 1) {
    // Only a light shuffle, so much of the scan order survives: 12 entries get 3 swaps, 3 entries
    // get 1.
    const int swaps = std::max(1, n / 4);
    for (int k = 0; k < swaps; ++k) {
      const int i = game_.Random(0, n - 1);
      const int j = game_.Random(0, n - 1);
      std::swap(list[i], list[j]);
    }
  }
  const int group = WeaponTypeGroup(*w);
  for (const NRXCHexVisitResult& r : list) {
    // The building of the present order is passed over, so a troop whose order has run out turns
    // to another one.
    if (r.value2 == current) continue;
    if (!IsHexWeaklyHeld(*map, r.col, r.row, group)) continue;
    if (CountObjectiveOrders(r.value2) >= TroopsPerBuilding(level)) continue;
    NRXCThinkOrder::Write(*t, kOrderHoldBuilding, 0, 0, r.value2, game_.Progress().turn, 0);
    return true;
  }
  return false;
}

void NRXCThinkBuildingObjective::Execute() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange) return;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return;
  const int building = o.orderArg1 - 1;
  const NRXCBuilding& b = *game_.GetBuilding(building);
  NRXCBuildingGuardHexScan guard(game_, side, troop, building, b.col, b.row, t->fuel, knownRange);
  guard.keepBest = 1;
  guard.RunAroundBuilding();
  // Without a free guard hex nobody moves, watcher types included.
  if (guard.Count() == 0) return;
  int tc = guard.Item(0).col, tr = guard.Item(0).row;
  // These types give up the guard hex for the best scored spot within one turn's movement of where
  // they stand, if there is one.
  if (IsWatcherType(w->weaponType)) {
    const int mp = t->GetMovePoints(game_);
    const uint16_t opponent = game_.GetSide(side)->thinkOpponent;
    // With no opponent set, the own side is passed in its place, so the marker value is not used
    // as a side number.
    NRXCScoredReachableHexVisitor spot(game_, *knownRange, side, troop, w->weaponType, w->layer, w->moveType, mp,
                                       MainSightRadius(*w), opponent != kNoTargetSide ? opponent : side);
    spot.Run(t->col, t->row, mp);
    if (spot.Count() > 0) {
      tc = spot.Results()[0].col;
      tr = spot.Results()[0].row;
    }
  }
  MoveAndAct(tc, tr, think_mode::kMoveNear, 0, 0);
}
