/*
 * Lets a carrier adopt a capturing infantry troop, fetch it and bring it near a building.
 * FindTarget records the infantry's index in the carrier's order, and ChooseDropBuilding records
 * the carrier and the building in the infantry's order. Execute takes the first case that applies:
 * a reachable transport target, a rendezvous for an infantry linked to a building, or a move
 * toward the infantry or the drop building. What must last between turns is kept in these two
 * orders, not in the action object.
 */
#include "game/think/think_pick_up_infantry.h"

#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_constants.h"
#include "game/think/think_destinations.h"
#include "game/think/think_order.h"
#include "game/think/think_rendezvous.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

// One bit per layer: 30 is 2 + 4 + 8 + 16, bits 1 to 4, while 0x01 is bit 0 and 0x20 is bit 5, so
// the masks can be joined with OR.
constexpr uint8_t kCoverHighToSea = 30;  // layers 1-4
constexpr uint8_t kCoverTop = 0x01;
constexpr uint8_t kCoverUnderwater = 0x20;

bool IsCaptureInfantry(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w && w->HasAttribute(kWeaponCaptures);
}

}  // namespace

bool NRXCThinkPickUpInfantry::AnotherCarrierComes(int infantry) const {
  const NRXCTroop& inf = *game_.Troops().GetTroop(side, infantry);
  const NRXCWeapon* iw = game_.Master().WeaponById(inf.weaponId);
  for (int j = 0; j < game_.Troops().GetTroopCount(side); ++j) {
    if (j == troop || !ThinkTroopAlive(game_, side, j)) continue;
    const NRXCTroop& c = *game_.Troops().GetTroop(side, j);
    const NRXCThinkOrder o = NRXCThinkOrder::Read(c);
    // The argument is the plain index, so 0 is a real troop and only the order code tells whether
    // it counts.
    if (o.orderCode != kOrderPickUpInfantry || o.orderArg1 != infantry) continue;
    if (c.HoldsInCargo(game_, side, infantry, side, 0) ||
        (iw && c.HasRoomFor(game_, iw->carryClass, inf.LivingUnits(), side)))
      return true;
  }
  return false;
}

// The order lasts while its infantry is alive and can still capture. The order code is tested
// first because the argument means a troop only under this order.
bool NRXCThinkPickUpInfantry::ContinueOrder() {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  if (o.orderCode != kOrderPickUpInfantry || !ThinkTroopAlive(game_, side, o.orderArg1)) return false;
  return IsCaptureInfantry(game_, *game_.Troops().GetTroop(side, o.orderArg1));
}

bool NRXCThinkPickUpInfantry::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || w->HasAttribute(kWeaponCaptures) || !knownRange) return false;
  // An empty carrier searches for an infantry; a loaded one skips the search and adopts what it
  // already carries.
  if (!(t.flags & kTroopCarriesCargo)) {
    int best = kNoCost, pick = -1;
    for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
      if (i == troop || !ThinkTroopAlive(game_, side, i)) continue;
      const NRXCTroop& q = *game_.Troops().GetTroop(side, i);
      const NRXCWeapon* qw = game_.Master().WeaponById(q.weaponId);
      if (!qw || qw->weaponType != kInfantryType || !qw->HasAttribute(kWeaponCaptures)) continue;
      if (t.HoldsInCargo(game_, side, i, side, 0)) continue;
      if (AnotherCarrierComes(i)) continue;
      const int c = knownRange->GetReachCost(q.col, q.row, -1);
      // The cheapest to reach wins, and among equal costs the lowest index.
      if (c >= 0 && c < best) {
        best = c;
        pick = i;
      }
    }
    if (pick < 0) return false;
    NRXCThinkOrder::Write(t, kOrderPickUpInfantry, 0, 0, pick, 0, 0);
    return true;
  }
  // The result is index + 1, with 0 for no such cargo, hence the - 1 below.
  const int cargo = t.FindCargoOfType(game_, side, kInfantryType);
  if (cargo == 0 || !IsCaptureInfantry(game_, *game_.Troops().GetTroop(side, cargo - 1))) return false;
  NRXCThinkOrder::Write(t, kOrderPickUpInfantry, 0, 0, cargo - 1, 0, 0);
  return true;
}

// Takes buildings in list order and stops at the first that passes, so a later one is not compared
// even if it is nearer. The infantry's order is written only on success.
bool NRXCThinkPickUpInfantry::ChooseDropBuilding(int infantry, int* outCol, int* outRow) {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  NRXCTroop& inf = *game_.Troops().GetTroop(side, infantry);
  const NRXCWeapon* infWeapon = game_.Master().WeaponById(inf.weaponId);
  if (!infWeapon || !knownRange) return false;
  const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
  NRXCHexList list;
  CollectOpenBuildings(game_, *this, &list);
  for (int k = 0; k < list.count; ++k) {
    const NRXCHexList::Entry& e = list.At(k);
    const int building = e.id;
    const NRXCBuilding& b = *game_.GetBuilding(building);
    // Only a building on land the side knows: a side that knows only its
    // own and open land (or its partners') would otherwise set its infantry
    // down in front of a hostile side's building on land it never enters,
    // and the infantry would wait there for good. Under invasion every hex
    // is known, so nothing changes.
    if (map && !map->IsHexKnown(b.col, b.row)) continue;
    // The infantry's range is made around the building rather than where it is now, because
    // Execute calls this while it is still aboard.
    auto infRange = MakeThinkFuelRange(game_, side, infantry, b.col, b.row, true, false, false, false);
    NRXCMeetingHexScan meet(game_, side, troop, side, infantry, knownRange, infRange.get());
    // Without stacking the search begins one hex away from the building.
    if (!game_.RuleOption(kRuleStacking)) meet.minRadius = 1;
    meet.Run(b.col, b.row, inf.fuel);
    if (meet.resultCol < 0) continue;
    // An unowned, intact building that supplies the infantry's platform class is accepted without
    // a fuel test. For others the carrier must have fuel left to reach supply after the drop.
    bool accept = b.owner == 0 && b.IsIntact() &&
                  TerrainSuppliesClass(game_, b.terrainType, WeaponPlatformClass(*infWeapon));
    if (!accept) {
      const int c = knownRange->GetReachCost(meet.resultCol, meet.resultRow, -1);
      if (c < 0) continue;
      const int remaining = t.fuel - c;
      // With a pack of 60, 31 left after the trip goes on and 30 is refused.
      if (remaining <= ThinkPackFuel(game_, t) / 2) continue;
      // A second range starts at the meeting hex with only the fuel left there, so the supply
      // search answers for the carrier after the drop, not from where it stands now.
      auto fuelRange = std::make_unique<NRXCMoveRange>(game_, side, troop);
      fuelRange->col = meet.resultCol;
      fuelRange->row = meet.resultRow;
      fuelRange->movePoints = remaining;
      fuelRange->useMarks = 1;
      fuelRange->Compute();
      accept = NRXCThinkSupplySearch(game_, side, false).FindBuilding(troop, *fuelRange, false) >= 0;
    }
    if (!accept) continue;
    // The carrier is stored as a plain index, but the building as number + 1, so that 0 can mean
    // none. Argument 2 starts at 0 and Execute sets it to 1 on arrival.
    NRXCThinkOrder::Write(inf, kOrderRideCarrier, 0, 0, troop, 0, building + 1);
    *outCol = meet.resultCol;
    *outRow = meet.resultRow;
    return true;
  }
  return false;
}

void NRXCThinkPickUpInfantry::Execute() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange) return;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  int infantry = o.orderArg1;

  int destCol, destRow;
  if (t.FindTransportTarget(game_, &destCol, &destRow, side) &&
      knownRange->GetReachCost(destCol, destRow, -1) >= 0) {
    coverLayers = kCoverHighToSea;
    if (w->layer <= kLastAirLayer) coverLayers |= kCoverTop;
    if (w->layer >= kFirstSeaLayer) coverLayers |= kCoverUnderwater;
    MoveAndAct(destCol, destRow, think_mode::kMove, 0, 0);
    return;
  }

  // The stored argument can be as large as 65535, so it is checked against the slot count before
  // the lookup.
  NRXCTroop* inf = infantry < kTroopSlots ? game_.Troops().GetTroop(side, infantry) : nullptr;
  if (!inf) return;
  // The link is a building number + 1; 0 means no link, and a number beyond the building count is
  // ignored.
  if (inf->thinkLink != 0 && inf->thinkLink <= game_.GetBuildingCount()) {
    auto infRange = MakeThinkFuelRange(game_, side, infantry, inf->col, inf->row, true, true, true, true);
    NRXCThinkRendezvous plan(game_, side, troop, side, infantry, inf->thinkLink - 1, knownRange, infRange.get());
    plan.Compute();
    int col = plan.pickCol, row = plan.pickRow;
    // The pick-up hex comes first; the drop hex serves only when there is none.
    if (col < 0) {
      col = plan.dropCol;
      row = plan.dropRow;
    }
    if (col < 0) return;
    // Already on the pick-up hex, the carrier stays and waits for the infantry.
    if (plan.pickCol >= 0 && t.col == plan.pickCol && t.row == plan.pickRow) return;
    MoveAndAct(col, row, think_mode::kMove, 0, 0);
    return;
  }

  // Order 5 keeps no hex: the infantry's hex is where the carrier goes
  // while it carries nothing.
  int targetCol = inf->col, targetRow = inf->row;
  bool fromBuilding = false;
  if (t.flags & kTroopCarriesCargo) {
    // The ordered infantry is not aboard but other cargo is: the first own capturing troop among
    // the slots takes its place, and both orders are rewritten to match.
    if (!t.HoldsInCargo(game_, side, infantry, side, 0)) {
      int found = -1;
      for (int k = 0; k < kWeaponCarrySlotCount && found < 0; ++k) {
        int table = side;
        // The slot holds index + 1, so an empty one gives -1. A troop of another side is passed
        // over, since its index belongs to a different list.
        const int idx = t.CarriedTroop(k, &table) - 1;
        if (idx < 0 || table != side) continue;
        if (IsCaptureInfantry(game_, *game_.Troops().GetTroop(side, idx))) found = idx;
      }
      if (found >= 0) {
        infantry = found;
        inf = game_.Troops().GetTroop(side, infantry);
        NRXCThinkOrder::Write(*inf, kOrderRideCarrier, 0, 0, troop, 0, 0);
        NRXCThinkOrder::Write(t, kOrderPickUpInfantry, 0, 0, infantry, 0, 0);
      }
    }
    if (t.HoldsInCargo(game_, side, infantry, side, 0)) {
      const NRXCThinkOrder io = NRXCThinkOrder::Read(*inf);
      // The freshly written ride order has 0 here, so a replacement infantry gets its building
      // from ChooseDropBuilding below.
      const int ref = io.orderCode == kOrderRideCarrier ? io.orderArg3 : 0;
      const NRXCBuilding* goal = ref > 0 && ref <= game_.GetBuildingCount() ? game_.GetBuilding(ref - 1) : nullptr;
      // A remembered building is kept while unowned or hostile; otherwise a new one is chosen.
      if (goal && (goal->owner == 0 || game_.IsHostile(side, goal->owner - 1))) {
        targetCol = goal->col;
        targetRow = goal->row;
      } else if (!ChooseDropBuilding(infantry, &targetCol, &targetRow)) {
        return;
      }
      fromBuilding = true;
    }
  }

  // Looks around the target for hexes the infantry can enter and takes the first where the carrier
  // may end its move. If none fits, the target itself stays the destination.
  NRXCEnterableHexScan scan(game_, side, infantry, targetCol, targetRow, inf->fuel, w);
  // A ground carrier, or any carrier without stacking, keeps off the target hex itself.
  if (w->layer == kLayerGround || !game_.RuleOption(kRuleStacking)) scan.minRadius = 1;
  scan.Run(targetCol, targetRow, inf->fuel);
  for (int i = 0; i < scan.Count(); ++i) {
    const NRXCHexVisitResult& r = scan.Item(i);
    if (knownRange->IsDestination(r.col, r.row)) {
      targetCol = r.col;
      targetRow = r.row;
      break;
    }
  }
  MoveAndAct(targetCol, targetRow, think_mode::kMove, 0, 0);
  const NRXCTroop* after = game_.Troops().GetTroop(side, troop);
  // Mark the drop only when the carrier really stands on the chosen hex; a move that ended short
  // leaves the argument as it was.
  if (fromBuilding && after && after->col == targetCol && after->row == targetRow &&
      NRXCThinkOrder::Read(*inf).orderCode == kOrderRideCarrier)
    NRXCThinkOrder::SetArg2(*inf, 1);
}
