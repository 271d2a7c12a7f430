// The player's placement of the troops carried over from the last campaign
// map: the deployment's layers and room, placing a record (with its cargo)
// on a hex or into a building, taking it back, switching it to its other
// form, and the automatic placement nearest the side's capitals and
// headquarters.
#include <algorithm>

#include "classlib/event.h"
#include "game/rules/course_state.h"
#include "game/state/game.h"
#include "game/state/keyed_item.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

constexpr int kNoSource = 10000;
constexpr int kAirLayers = 0x07;
constexpr int kSeaLayers = 0x30;
constexpr int kGroundLayers = 0x08;

bool IsCarryOverRef(uint16_t ref, int count) {
  if (ref == 0 || (ref & 0x8000)) return false;
  const int b = ref - 1;
  return b >= 0 && b < count;
}

bool HasCargoSlots(const NRXCTroop& t) {
  for (uint16_t ref : t.cargo)
    if (ref != 0) return true;
  return false;
}

// A waiting carrier's cargo words still name its passengers: its flag
// follows them, so that placing it again brings them along.
void RestoreCargoFlag(NRXCTroop& t) {
  if (HasCargoSlots(t))
    t.flags = static_cast<uint16_t>(t.flags | kTroopCarriesCargo);
  else
    t.flags = static_cast<uint16_t>(t.flags & ~kTroopCarriesCargo);
}

// Which layers the allied or unowned airports (air) and ports (sea) open.
int BuildingLayers(const NRXCGame& game, int side) {
  int mask = 0;
  for (const NRXCBuilding& b : game.Buildings()) {
    if (b.owner != 0 && !game.IsAllied(side, b.owner - 1)) continue;
    const NRXCLandType* land = game.Master().LandType(b.terrainType);
    if (!land) continue;
    if (land->kind == kTerrainPort) mask |= kSeaLayers;
    if (land->kind == kTerrainAirport) mask |= kAirLayers;
  }
  return mask;
}

}  // namespace

void NRXCGame::PrepareCarryOverDeployment() {
  const int s = CampaignSide() % kSideCount;
  CarryOverDeployment& d = carryOverDeploy;
  d.layerMask = static_cast<uint8_t>(kGroundLayers | BuildingLayers(*this, s));
  d.placedSlot.assign(kTroopSlots, -1);
  troops_.SetTroopCount(s, SideTroopLimit(s));
  d.room = std::max(0, SideTroopLimit(s) - CountTroops(s));
  d.roomAtStart = d.room;
  Progress().viewSide = static_cast<uint8_t>(s);
  MarkCarryOverDeployArea();
  std::vector<NRXCHexPoint> area;
  CollectDeployHexes(area);
  if (NRXCLayerMaskGrid* sight = GetSightGrid())
    for (const NRXCHexPoint& p : area)
      for (int l = 0; l < NRXCLayerMaskGrid::kLayers; ++l) sight->Mark(s, p.col, p.row, l);
}

void NRXCGame::SignalAnswer(int yes) {
  course_->carryOverDeploying = 0;
  if (ktCEvent* event = answerEvent.exchange(nullptr)) event->Signal(yes == 1 ? 1 : 0);
}

int NRXCGame::CarryOverPlacedSlot(int p) const {
  if (p < 0 || p >= troops_.carryOverCount || troops_.carryOver[p].Appearance() != kAppearOnMap) return -1;
  const auto& slots = carryOverDeploy.placedSlot;
  if (static_cast<size_t>(p) < slots.size() && slots[p] >= 0) return slots[p];
  return troops_.carryOver[p].thinkTask;
}

bool NRXCGame::IsCarryOverLayerAllowed(int p) const {
  if (p < 0 || p >= troops_.carryOverCount) return false;
  const NRXCTroop* t = &troops_.carryOver[p];
  // The outermost carrier decides; a chain longer than the table is damaged.
  for (int steps = 0; (t->flags & kTroopCarried) && steps < troops_.carryOverCount; ++steps) {
    const int c = t->carrierIndex - 1;
    if (c < 0 || c >= troops_.carryOverCount) break;
    t = &troops_.carryOver[c];
  }
  const NRXCWeapon* w = master_.WeaponById(t->weaponId);
  return w && w->layer < 8 && (carryOverDeploy.layerMask & (1 << w->layer)) != 0;
}

bool NRXCGame::IsCarryOverTroopFree(int p) const {
  return IsCarryOverLayerAllowed(p) && !(troops_.carryOver[p].flags & kTroopCarried);
}

bool NRXCGame::PlaceCarryOverTroop(int side, int p, int col, int row, int intoBuilding) {
  if (side < 0 || side >= kSideCount || p < 0 || p >= troops_.carryOverCount || !map_.IsOnMap(col, row)) return false;
  // Only a waiting record is placed: a second copy of a troop would share
  // its carry-over record.
  if (troops_.carryOver[p].Appearance() != kAppearCarryOver || carryOverDeploy.room <= 0) return false;
  const NRXCWeapon* w = master_.WeaponById(troops_.carryOver[p].weaponId);
  if (!w) return false;
  const int slot = FindFreeTroopSlot(side);
  if (slot < 0) return false;
  NRXCBuilding* building = nullptr;
  if (intoBuilding) {
    const int bi = FindBuildingAt(col, row);
    building = bi >= 0 ? GetBuilding(bi) : nullptr;
    if (!building) return false;
  }
  const int number = FindFreeTroopNumber(side);
  NRXCTroop& t = *troops_.GetTroop(side, slot);
  t = troops_.carryOver[p];
  t.col = static_cast<uint8_t>(col);
  t.row = static_cast<uint8_t>(row);
  t.SetAppearance(kAppearOnMap);
  t.troopNumber = static_cast<uint16_t>(number < 0 ? 0 : number);
  t.flags = static_cast<uint16_t>(t.flags & ~kTroopCarried);
  t.carrierTable = 0;
  t.carrierIndex = 0;
  if (building) {
    if (!building->StoreTroop(*this, side, slot)) {
      t.Clear();
      return false;
    }
    t.flags = static_cast<uint16_t>(t.flags | kTroopInBuilding);
  } else {
    SetHexTroop(col, row, w->layer, side + 1, slot);
  }
  MarkCarryOverPlaced(p, slot);
  --carryOverDeploy.room;
  if (HasCargoSlots(t)) PlaceCargo(side, slot);
  return true;
}

void NRXCGame::PlaceCargo(int side, int slot) {
  NRXCTroop* carrier = troops_.GetTroop(side, slot);
  if (!carrier) return;
  bool any = false;
  for (int k = 0; k < kCargoWords; ++k) {
    const uint16_t ref = carrier->cargo[k];
    if (ref == 0) continue;
    const int b = IsCarryOverRef(ref, troops_.carryOverCount) ? ref - 1 : -1;
    const int q = b >= 0 && carryOverDeploy.room > 0 ? FindFreeTroopSlot(side) : -1;
    if (b < 0 || q < 0 || troops_.carryOver[b].Appearance() != kAppearCarryOver) {
      carrier->ClearCarried(k);
      continue;
    }
    --carryOverDeploy.room;
    const int number = FindFreeTroopNumber(side);
    NRXCTroop& c = *troops_.GetTroop(side, q);
    c = troops_.carryOver[b];
    c.SetAppearance(kAppearOnMap);
    c.col = carrier->col;
    c.row = carrier->row;
    c.troopNumber = static_cast<uint16_t>(number < 0 ? 0 : number);
    c.flags = static_cast<uint16_t>(c.flags | kTroopCarried);
    c.carrierTable = static_cast<uint8_t>(side + 1);
    c.carrierIndex = static_cast<uint16_t>(slot + 1);
    carrier = troops_.GetTroop(side, slot);
    carrier->SetCarried(k, q);
    any = true;
    MarkCarryOverPlaced(b, q);
    if (HasCargoSlots(c)) PlaceCargo(side, q);
    carrier = troops_.GetTroop(side, slot);
  }
  if (!any) carrier->flags = static_cast<uint16_t>(carrier->flags & ~kTroopCarriesCargo);
}

bool NRXCGame::UnplaceCarryOverTroop(int p) {
  const int slot = CarryOverPlacedSlot(p);
  if (slot < 0) return false;
  const int side = CampaignSide() % kSideCount;
  NRXCTroop* t = troops_.GetTroop(side, slot);
  const bool present = t && t->IsUsed();
  if (present) {
    const NRXCWeapon* w = master_.WeaponById(t->weaponId);
    if (w && IsHexLayerTroop(t->col, t->row, w->layer, side, slot)) SetHexTroop(t->col, t->row, w->layer, 0, 0);
    if (t->flags & kTroopInBuilding) {
      const int bi = FindBuildingAt(t->col, t->row);
      if (bi >= 0) GetBuilding(bi)->RemoveGarrison(side, slot);
      t->flags = static_cast<uint16_t>(t->flags & ~kTroopInBuilding);
    }
  }
  UnplaceCargo(p);
  MarkCarryOverWaiting(p);
  RestoreCargoFlag(troops_.carryOver[p]);
  if (present) {
    RemoveTroop(side, slot);
    ++carryOverDeploy.room;
  }
  return true;
}

void NRXCGame::UnplaceCargo(int p) {
  if (p < 0 || p >= troops_.carryOverCount) return;
  for (int k = 0; k < kCargoWords; ++k) {
    const uint16_t ref = troops_.carryOver[p].cargo[k];
    if (!IsCarryOverRef(ref, troops_.carryOverCount)) continue;
    const int b = ref - 1;
    if (b == p || troops_.carryOver[b].Appearance() != kAppearOnMap) continue;
    UnplaceCargo(b);
    MarkCarryOverWaiting(b);
    RestoreCargoFlag(troops_.carryOver[b]);
    ++carryOverDeploy.room;
  }
}

void NRXCGame::UnplaceAllCarryOverTroops() {
  for (int p = 0; p < troops_.carryOverCount; ++p) {
    const int a = troops_.carryOver[p].Appearance();
    if (a != kAppearFree && a != kAppearCarryOver) UnplaceCarryOverTroop(p);
  }
}

bool NRXCGame::TransformCarryOverTroop(int p) {
  const int slot = CarryOverPlacedSlot(p);
  if (slot < 0) return false;
  const int side = CampaignSide() % kSideCount;
  NRXCTroop* t = troops_.GetTroop(side, slot);
  const NRXCWeapon* w = t && t->IsUsed() ? master_.WeaponById(t->weaponId) : nullptr;
  const NRXCWeapon* other = w && w->baseWeapon != 0 ? master_.WeaponById(w->baseWeapon - 1) : nullptr;
  if (!other) return false;
  // A troop standing on its hex changes layer with its form: the new layer
  // must be free there.
  if (IsHexLayerTroop(t->col, t->row, w->layer, side, slot) && other->layer != w->layer) {
    if (IsHexLayerOccupied(t->col, t->row, other->layer)) return false;
    SetHexTroop(t->col, t->row, w->layer, 0, 0);
    SetHexTroop(t->col, t->row, other->layer, side + 1, slot);
  }
  t->weaponId = static_cast<uint16_t>(w->baseWeapon - 1);
  troops_.carryOver[p].weaponId = t->weaponId;
  return true;
}

bool NRXCGame::AutoPlaceOne(const std::vector<NRXCHexPoint>& candidates, int side, int p) {
  if (FindFreeTroopSlot(side) < 0) return false;
  for (const NRXCHexPoint& c : candidates) {
    if (!CanDeployCarryOverAt(p, c.col, c.row)) continue;
    return PlaceCarryOverTroop(side, p, c.col, c.row, CanDeployCarriedTroopInBuilding(p, c.col, c.row) ? 1 : 0);
  }
  return false;
}

void NRXCGame::CarryOverTroops() {
  const int s = CampaignSide() % kSideCount;
  std::vector<NRXCHexPoint> area, sources;
  CollectDeployHexes(area);
  CollectSideSources(sources);
  std::vector<NRXCKeyedItem> keyed;
  for (size_t i = 0; i < area.size() && i < 0x10000; ++i) {
    int nearest = kNoSource;
    for (const NRXCHexPoint& src : sources) nearest = std::min(nearest, HexDistance(area[i], src));
    keyed.push_back(NRXCKeyedItem{static_cast<uint16_t>(i), static_cast<uint32_t>(nearest)});
  }
  SortKeyedItems(keyed, CompareKeyedItemAscending);
  std::vector<NRXCHexPoint> candidates;
  for (const NRXCKeyedItem& k : keyed) candidates.push_back(area[k.item]);

  // Passengers whose carrier record is gone travel alone.
  for (int p = 0; p < troops_.carryOverCount; ++p) {
    NRXCTroop& t = troops_.carryOver[p];
    if (t.Appearance() != kAppearCarryOver || !(t.flags & kTroopCarried)) continue;
    const int c = t.carrierIndex - 1;
    const bool carrierFree = c < 0 || c >= troops_.carryOverCount || !troops_.carryOver[c].IsUsed();
    if (carrierFree || t.carrierTable != s + 1) {
      t.flags = static_cast<uint16_t>(t.flags & ~kTroopCarried);
      t.carrierTable = 0;
      t.carrierIndex = 0;
    }
  }

  const int open = BuildingLayers(*this, s);
  static const int kLayerOrder[] = {3, 0, 1, 2, 4, 5};
  for (int layer : kLayerOrder) {
    if ((layer == 1 || layer == 2) && !(open & kAirLayers)) continue;
    if ((layer == 4 || layer == 5) && !(open & kSeaLayers)) continue;
    for (int p = 0; p < troops_.carryOverCount && carryOverDeploy.room > 0; ++p) {
      const NRXCTroop& t = troops_.carryOver[p];
      if (t.Appearance() != kAppearCarryOver || (t.flags & kTroopCarried)) continue;
      const NRXCWeapon* w = master_.WeaponById(t.weaponId);
      if (w && w->layer == layer) AutoPlaceOne(candidates, s, p);
    }
  }
}
