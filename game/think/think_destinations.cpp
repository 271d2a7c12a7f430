/*
 * Searches for destinations on behalf of several actions, mostly by walking all buildings or
 * troops and ranking them by reach cost or hex distance. The action object supplies side, troop
 * and claims, while FindBuilding and PickStepTowards work from a range the caller passes in.
 * ChooseDropHex stores its result in the troop's order; the others hand theirs back. Loop indexes
 * are 0-based, but owners, claims and building references are 1-based, hence the many +1 and -1
 * steps.
 */
#include "game/think/think_destinations.h"

#include <algorithm>

#include "game/rules/area_visitors.h"
#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_order.h"
#include "game/think/think_proc_action.h"
#include "game/think/think_region_map.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

// Same value as kOrderAirDrop in think_constants.h; the two have to change together.
constexpr int kDropOrder = 26;
constexpr int kCarrierThreatRadius = 8;
constexpr int kDropSearchRadius = 6;
// Least distance at which a building in the transport's own region counts as a drop goal. At 12
// hexes an airport qualifies and another building does not.
constexpr int kFarInRegion = 20;
constexpr int kFarAirportInRegion = 10;

bool Present(const NRXCTroop& t) { return t.IsOnMap() && !(t.flags & kTroopInProduction); }

int LandKind(const NRXCGame& game, const NRXCBuilding& b) {
  const NRXCLandType* land = game.Master().LandType(b.terrainType);
  return land ? land->kind : -1;
}

}  // namespace

// ---- The hex list ----

void NRXCHexList::Add(int col, int row, int value, int id) {
  if (count == capacity) {
    const int grown = capacity == 0 ? 10 : capacity + growth;
    auto fresh = std::make_unique<Entry[]>(static_cast<size_t>(grown));
    for (int i = 0; i < count; ++i) fresh[i] = items[i];
    items = std::move(fresh);
    capacity = grown;
  }
  // The mask keeps a negative column from spilling into the row bits. Row 3, column 5 is stored as
  // 196613.
  items[count++] = {(row << 16) | (col & 0xFFFF), value, id};
}

void NRXCHexList::Swap(int i, int j) {
  if (i >= 0 && j >= 0 && i < count && j < count) std::swap(items[i], items[j]);
}

void NRXCHexList::FreeItems() {
  items.reset();
  capacity = count = 0;
}

// Not stable, and not a plain reversal either: three equal entries a, b, c come out as c, a, b.
void NRXCHexList::SelectionSortByValue() {
  for (int i = 0; i < count; ++i) {
    int best = i;
    for (int j = i + 1; j < count; ++j)
      if (!(items[best].value < items[j].value)) best = j;
    if (best != i) Swap(i, best);
  }
}

// ---- Supply and repair building ----

int NRXCThinkSupplySearch::FindBuilding(int troop, const NRXCMoveRange& range, bool wantRepair) {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return -1;
  const int cls = WeaponPlatformClass(*w);
  const int mp = t->GetMovePoints(game_);
  // The first pass leaves out buildings that the intercept grid marks, and the second admits them.
  // A supply building found in the first pass therefore wins over a repair building that only the
  // second would allow.
  for (int pass = 0; pass < 2; ++pass) {
    int supply = -1, altSupply = -1, repair = -1, altRepair = -1;
    // Starting at fuel + 1 with a strict comparison lets a cost equal to the fuel through: with
    // fuel 30, cost 30 qualifies and 31 does not.
    int supplyCost = t->fuel + 1, altSupplyCost = supplyCost, repairCost = supplyCost, altRepairCost = supplyCost;
    for (int i = 0; i < game_.GetBuildingCount(); ++i) {
      const NRXCBuilding& b = *game_.GetBuilding(i);
      const int cost = range.GetReachCost(b.col, b.row, -1);
      if (cost < 0) continue;
      if (pass == 0 && game_.TestInterceptGrid(side, troop, b.col, b.row)) continue;
      const bool productionSite = game_.GetDeployCapability(b.col, b.row, side, 0, 1) != 0;
      if (cost < supplyCost && b.CanSupplyClass(game_, side, cls)) {
        supply = i, supplyCost = cost;
        if (!productionSite) altSupply = i, altSupplyCost = cost;
      }
      if (wantRepair && cost < repairCost && b.CanRepairForSide(game_, side, cls)) {
        repair = i, repairCost = cost;
        if (!productionSite) altRepair = i, altRepairCost = cost;
      }
    }
    // The building that is no production site may cost up to one turn's move points more. With a
    // best repair cost of 12 and 6 move points, it is taken up to cost 18.
    if (preferNonProductionSite && altRepair >= 0 && altRepairCost <= repairCost + mp) return altRepair;
    if (repair >= 0) return repair;
    if (preferNonProductionSite && altSupply >= 0 && altSupplyCost <= supplyCost + mp) return altSupply;
    if (supply >= 0) return supply;
  }
  return -1;
}

// ---- Operations of the action object ----

bool ArrivesBeforeOthers(NRXCGame& game, NRXCThinkProcAction& action, int buildingRef, int turns, int cost) {
  // Compares the caller's turns and cost with those of the side's other troops on a garrison order
  // for the same building. Troops whose arrival can't be estimated are ignored.
  const int side = action.side;
  for (int i = 0; i < game.Troops().GetTroopCount(side); ++i) {
    if (i == action.troop) continue;
    const NRXCTroop& t = *game.Troops().GetTroop(side, i);
    if (!Present(t)) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
    if (o.orderCode != kOrderGarrison || o.orderArg1 != buildingRef) continue;
    NRXCThinkArrivalEstimate estimate(game, side, i);
    int ot = 0, oc = 0;
    if (!estimate.Estimate(buildingRef - 1, &ot, &oc)) continue;
    // A full tie goes to the other troop. For a caller with 3 turns and cost 14, a rival at 3 and
    // 14 gives false, one at 3 and 15 does not.
    if (ot < turns || (ot == turns && oc <= cost)) return false;
  }
  return true;
}

// Finds the route to the far hex, follows it as far as this turn's move points allow, then draws a
// random reachable hex around that spot. The output stays -1, -1 when there is no route or no
// affordable step.
void PickStepTowards(NRXCGame& game, NRXCThinkProcAction&, const NRXCMoveRange& range, int troop, int col, int row,
                     int capitalSide, int* outCol, int* outRow) {
  *outCol = *outRow = -1;
  const int side = range.side;
  const NRXCTroop* t = game.Troops().GetTroop(side, troop);
  if (!t) return;
  const int mp = t->GetMovePoints(game);
  if (mp <= 0) return;
  std::vector<NRXCHexPoint> route;
  if (!range.BuildPath(col, row, &route, -1) || route.empty()) return;
  NRXCHexPoint last{-1, -1};
  int n = 0;
  for (const NRXCHexPoint& cell : route) {
    // Reach costs add up from the start. With 5 move points and route costs 2, 4, 7, the walk
    // stops after two cells, at the one with cost 4.
    if (range.GetReachCost(cell.col, cell.row, -1) > mp) break;
    last = cell;
    ++n;
  }
  // Not even the first step is affordable: no hex.
  if (n == 0) return;
  // The search radius is the number of route cells covered, so a longer step this turn also
  // scatters more widely.
  NRXCReachableHexVisitor visitor(game, range, mp);
  visitor.Run(last.col, last.row, n);
  if (visitor.Count() == 0) return;
  int c = -1, r = -1;
  visitor.GetResult(game.Random(0, visitor.Count() - 1), &c, &r);
  if (capitalSide >= 0) {
    const NRXCWeapon* w = game.Master().WeaponById(t->weaponId);
    const int moveType = w ? w->moveType : 0;
    // With a capital given, the troop stays where it is unless the drawn hex is strictly nearer:
    // from distance 8, a hex at 8 is refused and one at 7 accepted.
    if (game.GetCapitalDistance(capitalSide, moveType, t->col, t->row) <=
        game.GetCapitalDistance(capitalSide, moveType, c, r)) {
      c = t->col;
      r = t->row;
    }
  }
  *outCol = c;
  *outRow = r;
}

// Appends to the list without clearing it, so callers pass an empty one. Sides under a treaty are
// used only when no hostile side is in play, and the list can still end up empty.
void ListHostileSidesShuffled(NRXCGame& game, NRXCThinkProcAction& action, std::vector<int>* list) {
  for (int s = 0; s < kSideCount; ++s)
    if (game.IsSideInPlay(s) && game.IsHostile(action.side, s)) list->push_back(s);
  if (list->empty())
    for (int s = 0; s < kSideCount; ++s)
      if (game.IsSideInPlay(s) && game.HasTreaty(action.side, s)) list->push_back(s);
  const int n = static_cast<int>(list->size());
  for (int i = 0; i < n; ++i) {
    const int j = game.Random(0, n - 1);
    if (i != j) std::swap((*list)[i], (*list)[j]);
  }
}

// Gathers buildings that are unowned or hostile and not yet claimed, nearest first by hex
// distance. Each entry's id is the 0-based building index.
int CollectOpenBuildings(NRXCGame& game, NRXCThinkProcAction& action, NRXCHexList* list) {
  const NRXCTroop* t = game.Troops().GetTroop(action.side, action.troop);
  for (int i = 0; i < game.GetBuildingCount(); ++i) {
    const NRXCBuilding& b = *game.GetBuilding(i);
    if (b.owner != 0 && !game.IsHostile(b.owner - 1, action.side)) continue;
    if (action.IsBuildingClaimed(i + 1)) continue;
    list->Add(b.col, b.row, HexDistance({t->col, t->row}, {b.col, b.row}), i);
  }
  list->SelectionSortByValue();
  return list->count;
}

// Writes a drop order on every path. It tries buildings first, then any suitable hex in the
// transport's own region, and finally the hex the troop is on.
void ChooseDropHex(NRXCGame& game, NRXCThinkProcAction& action) {
  NRXCTroop& t = *game.Troops().GetTroop(action.side, action.troop);
  auto write = [&](int col, int row, int arg2) {
    NRXCThinkOrder::Write(t, kDropOrder, col, row, NRXCThinkOrder::PackHex(col, row), arg2, 0);
  };
  NRXCThinkAreaMap* area = action.area ? action.area : game.GetAreaMap();
  if (!area || !action.knownRange) {
    write(t.col, t.row, 1);
    return;
  }
  const NRXCThinkRegionMap& regions = area->Regions();
  const int own = regions.RegionAt(t.col, t.row);
  const int half = t.fuel / 2, third = t.fuel / 3;
  NRXCHexList near, far;
  for (int i = 0; i < game.GetBuildingCount(); ++i) {
    const NRXCBuilding& b = *game.GetBuilding(i);
    if (b.owner != 0 && !game.IsAllied(action.side, b.owner - 1)) continue;
    if (action.IsBuildingClaimed(i + 1)) continue;
    const int d = HexDistance({t.col, t.row}, {b.col, b.row});
    if (regions.RegionAt(b.col, b.row) != own)
      far.Add(b.col, b.row, d, i);
    else if (d >= kFarInRegion || (LandKind(game, b) == kTerrainAirport && d >= kFarAirportInRegion))
      near.Add(b.col, b.row, d, i);
  }
  // Buildings in other regions take priority; those in the own region are looked at only when
  // there are none elsewhere, even if no drop hex is then found near the far ones.
  NRXCHexList& work = far.count > 0 ? far : near;
  work.SelectionSortByValue();
  for (int k = 0; k < work.count; ++k) {
    const NRXCHexList::Entry& e = work.At(k);
    const int col = NRXCHexList::Col(e), row = NRXCHexList::Row(e);
    // The cost must stay below half the fuel: with fuel 40, cost 19 passes and 20 does not.
    if (action.knownRange->GetReachCost(col, row, -1) >= half) continue;
    NRXCFlaggedHexScan scan(game, action.side, action.troop, action.knownRange, half, regions.RegionAt(col, row));
    scan.minRadius = 1;
    scan.Run(col, row, kDropSearchRadius);
    if (scan.Count() > 0) {
      const NRXCHexVisitResult& r = scan.Item(0);
      write(r.col, r.row, e.id + 1);
      return;
    }
  }
  NRXCFlaggedHexScan scan(game, action.side, action.troop, action.knownRange, half, own);
  // Keeps the fallback drop away from the start. Fuel 45 searches from 15 to 22 hexes out, fuel 90
  // from 20 to 45.
  scan.minRadius = std::min(third, kFarInRegion);
  scan.Run(t.col, t.row, half);
  if (scan.Count() > 0) {
    write(scan.Item(0).col, scan.Item(0).row, 1);
    return;
  }
  write(t.col, t.row, 1);
}

// Returns true for a troop this question doesn't concern: one without weapon data, not of an air
// layer, or not carried. A carried aircraft stays aboard while its carrier has lost no strength;
// after that, one hostile troop in the threat radius able to hit the carrier is enough to let it
// go.
bool MayLeaveCarrier(NRXCGame& game, NRXCThinkProcAction& action) {
  NRXCTroop& t = *game.Troops().GetTroop(action.side, action.troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w || w->layer > 2 || !(t.flags & kTroopCarried)) return true;
  if (!t.CarrierLostStrength(game)) return false;
  // Carrier table and index are 1-based, with 0 for none.
  if (t.carrierTable == 0 || t.carrierIndex == 0) return true;
  const int ct = t.carrierTable - 1, ci = t.carrierIndex - 1;
  const NRXCTroop* c = game.Troops().GetTroop(ct, ci);
  const NRXCWeapon* cw = c ? game.Master().WeaponById(c->weaponId) : nullptr;
  if (!cw) return true;
  const int cls = cw->TargetClass();
  // A hostile troop near the carrier that can hit it: better in the air.
  for (int s = 0; s < kTroopTableCount; ++s) {
    if (!game.IsHostile(ct, s)) continue;
    for (int i = 0; i < game.Troops().GetTroopCount(s); ++i) {
      const NRXCTroop& o = *game.Troops().GetTroop(s, i);
      if (!Present(o) || (o.flags & kTroopOffMapMask)) continue;
      if (HexDistance({c->col, c->row}, {o.col, o.row}) > kCarrierThreatRadius) continue;
      if (GetMaxAttackRange(game, s, i, cls, nullptr) > 0) return true;
    }
  }
  return false;
}
