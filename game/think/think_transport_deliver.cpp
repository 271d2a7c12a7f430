/*
 * Chooses the hex a transport carries its cargo to and keeps that choice in the troop's order
 * record, where the ferry action reads it to make the move. ContinueOrder tests a stored order
 * against the present map. FindTarget makes a new one from the cargo's own destination or from the
 * active regions, and SeaLanding is a separate search for landing ships. Nothing here moves the
 * troop: the results are the order and the arrived flag.
 */
#include "game/think/think_transport_deliver.h"

#include <algorithm>
#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_constants.h"
#include "game/think/think_destinations.h"
#include "game/think/think_order.h"
#include "game/think/think_region_map.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kCapitalMoveType = 3;
constexpr int kNearRegionFloor = 10;
// A hex in the transport's own region must lie at least this share of the longer map side away: 90
// hexes give 15, while 40 would give 6 and so fall back to the floor of 10.
constexpr int kMapShare = 6;
constexpr int kLookAhead = 4;
constexpr int kPickCap = 4;
constexpr int kLandingSlack = 10;
constexpr int kNoOpponent = 0xFFFF;

// A region that is active only because of troops fails this test.
bool HasBuildingsToTake(const NRXCThinkRegionRecord& r) { return r.otherBuildings() + r.unownedBuildings() > 0; }

}  // namespace

bool NRXCThinkTransportDeliver::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (!w || (o.orderCode != kOrderDeliverCargo && o.orderCode != kOrderAirDrop)) return false;
  // The ferry action writes an air drop with all arguments zero, so a zero second argument means
  // the hex is still to be chosen. The order is read again because o is a copy taken before the
  // choice.
  if (o.orderCode == kOrderAirDrop && o.orderArg2 == 0) {
    ChooseDropHex(game_, *this);
    o = NRXCThinkOrder::Read(t);
  }
  const int col = NRXCThinkOrder::PackedCol(o.orderArg1), row = NRXCThinkOrder::PackedRow(o.orderArg1);
  // Tested before the region and terrain checks, so a transport already on its hex keeps the order
  // even if the region has gone quiet.
  if (t.col == col && t.row == row) {
    arrived = 1;
    return true;
  }
  if (o.orderCode == kOrderDeliverCargo) {
    // A hex without a region label gives a null record below, which drops the order just as a
    // quiet region does.
    if (!game_.CanMoveClassEnter(*w, col, row, side)) return false;
    const NRXCThinkRegionRecord* r = ThinkRegionRecord(game_, *this, ThinkRegionAt(game_, *this, col, row));
    return r && IsRegionActive(*r);
  }
  return game_.HexHasTerrainFlag10(col, row);
}

bool NRXCThinkTransportDeliver::SeaLanding() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  NRXCKnownEnterableHexScan scan(game_, side, troop, w, knownRange);
  scan.minRadius = 1;
  // The search is held to half the pack's fuel as well as to what is left: 45 left of 60 gives 30.
  scan.Run(t.col, t.row, std::min<int>(t.fuel, ThinkPackFuel(game_, t) / 2));
  scan.SortByScore();
  const int own = ThinkRegionAt(game_, *this, t.col, t.row);
  int region = 0, cost = 0;
  for (const NRXCHexVisitResult& r : scan.Items()) {
    const int label = ThinkRegionAt(game_, *this, r.col, r.row);
    const NRXCThinkRegionRecord* rec = ThinkRegionRecord(game_, *this, label);
    // The first hex in score order that passes fixes both the region and the base cost; later
    // regions are not compared.
    if (label == own || !rec || !HasBuildingsToTake(*rec)) continue;
    region = label;
    cost = r.value;
    break;
  }
  if (region == 0) return false;
  std::vector<NRXCHexVisitResult> candidates;
  for (const NRXCHexVisitResult& r : scan.Items())
    if (ThinkRegionAt(game_, *this, r.col, r.row) == region && r.value <= cost + kLandingSlack) candidates.push_back(r);
  // The list holds at least the hex that fixed the region, since its value equals cost, so the
  // draw has a valid range. With a cost of 14, hexes of that region up to 24 take part.
  const NRXCHexVisitResult& pick = candidates[game_.Random(0, static_cast<int>(candidates.size()) - 1)];
  NRXCThinkOrder::Write(t, kOrderDeliverCargo, 0, 0, NRXCThinkOrder::PackHex(pick.col, pick.row), 0, 0);
  return true;
}

bool NRXCThinkTransportDeliver::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkAreaMap* area = this->area ? this->area : game_.GetAreaMap();
  if (!w || !knownRange || !area) return false;
  if (!game_.CanMoveClassEnter(*w, t.col, t.row, side) && !(t.flags & kTroopCarriesCargo)) return false;
  if (w->layer >= kFirstSeaLayer && w->HasAttribute(kWeaponLandingShip) && SeaLanding()) return false;

  const int mask = TransportRegionMask(*w);
  std::vector<int> regions;
  for (int i = 0; i < area->Regions().RegionCount(); ++i) {
    const NRXCThinkRegionRecord& r = area->Regions().Region(i);
    // Labels count from 1 because 0 means no region, hence i + 1. A ground transport has mask 0,
    // so it gets no region here and can only use a cargo destination within reach.
    if ((r.kind() & mask) && IsRegionActive(r)) regions.push_back(i + 1);
  }
  int destCol = -1, destRow = -1, destRegion = 0;
  if (t.FindTransportTarget(game_, &destCol, &destRow, side)) {
    // A negative reach cost means the destination is out of range this turn; then only its region
    // is kept, to be tried first below.
    if (knownRange->GetReachCost(destCol, destRow, -1) >= 0) {
      NRXCThinkOrder::Write(t, kOrderDeliverCargo, 0, 0, NRXCThinkOrder::PackHex(destCol, destRow), 0, 0);
      return true;
    }
    destRegion = ThinkRegionAt(game_, *this, destCol, destRow);
  }
  const int n = static_cast<int>(regions.size());
  for (int i = 0; i < n; ++i) std::swap(regions[i], regions[game_.Random(0, n - 1)]);
  if (destRegion > 0) {
    auto at = std::find(regions.begin(), regions.end(), destRegion);
    // The cargo's region may be missing because the list holds active regions only. It is put in
    // front all the same, and its kind is still tested in the loop.
    if (at == regions.end())
      regions.insert(regions.begin(), destRegion);
    else
      std::iter_swap(regions.begin(), at);
  }

  NRXCKnownEnterableHexScan scan(game_, side, troop, w, knownRange);
  scan.minRadius = 1;
  scan.Run(t.col, t.row, t.fuel);
  const int own = ThinkRegionAt(game_, *this, t.col, t.row);
  const int targetSide = game_.GetSide(side)->thinkOpponent;
  const bool hasTarget = targetSide != kNoOpponent && targetSide >= 0 && targetSide < kSideCount;
  // Without a target side d0 stays -1, which switches off the distance comparison in the loop.
  const int d0 = hasTarget ? game_.GetCapitalDistance(targetSide, kCapitalMoveType, t.col, t.row) : -1;
  const int near = std::max(kNearRegionFloor, std::max(game_.Map().width, game_.Map().height) / kMapShare);
  for (int g : regions) {
    const NRXCThinkRegionRecord* rec = ThinkRegionRecord(game_, *this, g);
    if (!rec || !(rec->kind() & mask)) continue;
    std::vector<NRXCHexVisitResult> candidates;
    int lookLeft = -1;
    for (const NRXCHexVisitResult& r : scan.Items()) {
      if (lookLeft == 0) break;
      if (lookLeft > 0) --lookLeft;
      if (ThinkRegionAt(game_, *this, r.col, r.row) != g) continue;
      // The cargo's region is exempt from both filters. Elsewhere a hex close by in the own region
      // is passed over, and so is one farther from the target's capital than the transport is now:
      // with d0 at 40, 40 passes and 41 does not.
      if (g != destRegion) {
        if (g == own && HexDistance({t.col, t.row}, {r.col, r.row}) < near) continue;
        if (d0 != -1 && game_.GetCapitalDistance(targetSide, kCapitalMoveType, r.col, r.row) > d0) continue;
      }
      candidates.push_back(r);
      // The first match allows four more scanned hexes, whatever their region, so at most five
      // candidates are gathered. Landing ships go through the whole scan.
      if (lookLeft < 0 && w->weaponType != kLandingShipType) lookLeft = kLookAhead;
    }
    const int count = static_cast<int>(candidates.size());
    if (count == 0) continue;
    int hi = count - 1;
    if (g != own) hi = std::min(hi, kPickCap);
    // A landing ship staying in its own region draws from the later half of the list: 9 candidates
    // give indexes 4 to 8. In another region 12 candidates give 0 to 4.
    const int lo = w->weaponType == kLandingShipType && g == own ? count / 2 : 0;
    const NRXCHexVisitResult& pick = candidates[game_.Random(lo, hi)];
    NRXCThinkOrder::Write(t, kOrderDeliverCargo, 0, 0, NRXCThinkOrder::PackHex(pick.col, pick.row), 0, 0);
    return true;
  }
  return false;
}

void NRXCThinkTransportDeliver::Execute() {
  if (!arrived) done = 1;
}
