/*
 * Connects an unlinked own building to the supply network by road. FindTarget picks the cheapest
 * building to reach in the troop's region, then searches from it for a network hex the troop can
 * get to. The order carries the building number and a phase: Execute first travels to the network
 * hex, then switches the phase and lays road toward the building on later calls.
 */
#include "game/think/think_build_road.h"

#include "game/rules/hex_search.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_region_map.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

// Set in regions holding an own road depot (terrain 31 or 32).
constexpr uint8_t kRoadRegionBit = 0x02;

bool Linked(const NRXCBuilding& b) { return (b.linkFlags & 1) != 0; }

}  // namespace

bool NRXCThinkBuildRoad::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderBuildRoad) return false;
  // The order lasts only while material is left and the building is own, intact and unlinked. The
  // number is checked against the building count first, as it serves as an index below.
  const bool keep = t.GetSlotKind11Ammo(game_) > 0 && o.orderArg1 > 0 && o.orderArg1 <= game_.GetBuildingCount() &&
                    game_.GetBuilding(o.orderArg1 - 1)->owner == side + 1 &&
                    game_.GetBuilding(o.orderArg1 - 1)->IsIntact() && !Linked(*game_.GetBuilding(o.orderArg1 - 1));
  if (!keep) NRXCThinkOrder::Clear(t);
  return keep;
}

bool NRXCThinkBuildRoad::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || !game_.RuleOption(kRuleSupplyLines) || !w->HasAttribute(kWeaponEngineering) ||
      t.GetSlotKind11Ammo(game_) <= 0)
    return false;
  const int region = ThinkRegionAt(game_, *this, t.col, t.row);
  const NRXCThinkRegionRecord* rec = ThinkRegionRecord(game_, *this, region);
  if (!rec || !(rec->ownSpecial() & kRoadRegionBit)) return false;
  int best = kNoCost, pick = -1;
  for (int i = 0; i < game_.GetBuildingCount(); ++i) {
    const NRXCBuilding& b = *game_.GetBuilding(i);
    if (b.owner != side + 1 || Linked(b) || ThinkRegionAt(game_, *this, b.col, b.row) != region) continue;
    // Passes the building number counted from 1, as orderArg1 holds it.
    if (HasOrder29(i + 1)) continue;
    const int c = knownRange->GetReachCost(b.col, b.row, -1);
    // On equal costs the building with the lower index stays, since only a smaller cost replaces
    // it.
    if (c >= 0 && c < best) {
      best = c;
      pick = i;
    }
  }
  if (pick < 0) return false;
  const NRXCBuilding& b = *game_.GetBuilding(pick);
  NRXCHexSearch search(game_, side);
  search.SearchToMarkedHexes(b.col, b.row);
  for (const NRXCHexPoint& p : search.Goals()) {
    // The first goal within the troop's own range is taken; if none is, no order is written.
    if (knownRange->GetReachCost(p.col, p.row, -1) < 0) continue;
    NRXCThinkOrder::Write(t, kOrderBuildRoad, p.col, p.row, pick + 1, kGoing, 0);
    return true;
  }
  return false;
}

void NRXCThinkBuildRoad::Execute() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderBuildRoad || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return;
  if (o.orderArg2 == kGoing) {
    if (t.col != o.orderCol || t.row != o.orderRow) {
      MoveAndAct(o.orderCol, o.orderRow, think_mode::kMoveNear, 0, 0);
      return;
    }
    // Arrival only changes the phase; laying starts with the next call of Execute.
    NRXCThinkOrder::SetArg2(t, kLaying);
    return;
  }
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  NRXCHexSearch search(game_, side);
  NRXCHexPoint step{-1, -1};
  search.SearchToHex(t.col, t.row, b.col, b.row, &step);
  // The search only confirms that a way exists; the command itself names the building's hex, not
  // the step found.
  if (step.col >= 0) MoveAndAct(b.col, b.row, think_mode::kRoad, 0, 0);
}
