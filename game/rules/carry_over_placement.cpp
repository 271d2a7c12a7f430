// The player's placement of the troops carried over from the last campaign
// map: the deployment's layers and room, placing a record (with its cargo)
// on a hex or into a building, taking it back, switching it to its other
// form, and the automatic placement nearest the side's capitals and
// headquarters.
#include "game/rules/carry_over_placement.h"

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

void NRXCCarryOverPlacement::PrepareCarryOverDeployment() {
  const int s = game_.CampaignSide() % kSideCount;
  CarryOverDeployment& d = carryOverDeploy;
  d.layerMask = static_cast<uint8_t>(kGroundLayers | BuildingLayers(game_, s));
  d.placedSlot.assign(kTroopSlots, -1);
  game_.Troops().SetTroopCount(s, game_.SideTroopLimit(s));
  d.room = std::max(0, game_.SideTroopLimit(s) - game_.CountTroops(s));
  d.roomAtStart = d.room;
  game_.Progress().viewSide = static_cast<uint8_t>(s);
  game_.MarkCarryOverDeployArea();
  std::vector<NRXCHexPoint> area;
  game_.CollectDeployHexes(area);
  if (NRXCLayerMaskGrid* sight = game_.GetSightGrid())
    for (const NRXCHexPoint& p : area)
      for (int l = 0; l < NRXCLayerMaskGrid::kLayers; ++l) sight->Mark(s, p.col, p.row, l);
}

void NRXCCarryOverPlacement::SignalAnswer(int yes) {
  game_.Course().carryOverDeploying = 0;
  if (ktCEvent* event = game_.answerEvent.exchange(nullptr)) event->Signal(yes == 1 ? 1 : 0);
}

int NRXCCarryOverPlacement::CarryOverPlacedSlot(int p) const {
  if (p < 0 || p >= game_.Troops().carryOverCount || game_.Troops().carryOver[p].Appearance() != kAppearOnMap) return -1;
  const auto& slots = carryOverDeploy.placedSlot;
  if (static_cast<size_t>(p) < slots.size() && slots[p] >= 0) return slots[p];
  return game_.Troops().carryOver[p].thinkTask;
}

bool NRXCCarryOverPlacement::IsCarryOverLayerAllowed(int p) const {
  if (p < 0 || p >= game_.Troops().carryOverCount) return false;
  const NRXCTroop* t = &game_.Troops().carryOver[p];
  // The outermost carrier decides; a chain longer than the table is damaged.
  for (int steps = 0; (t->flags & kTroopCarried) && steps < game_.Troops().carryOverCount; ++steps) {
    const int c = t->carrierIndex - 1;
    if (c < 0 || c >= game_.Troops().carryOverCount) break;
    t = &game_.Troops().carryOver[c];
  }
  const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
  return w && w->layer < 8 && (carryOverDeploy.layerMask & (1 << w->layer)) != 0;
}

bool NRXCCarryOverPlacement::IsCarryOverTroopFree(int p) const {
  return IsCarryOverLayerAllowed(p) && !(game_.Troops().carryOver[p].flags & kTroopCarried);
}

bool NRXCCarryOverPlacement::PlaceCarryOverTroop(int side, int p, int col, int row, int intoBuilding) {
  if (side < 0 || side >= kSideCount || p < 0 || p >= game_.Troops().carryOverCount || !game_.Map().IsOnMap(col, row)) return false;
  // Only a waiting record is placed: a second copy of a troop would share
  // its carry-over record.
  if (game_.Troops().carryOver[p].Appearance() != kAppearCarryOver || carryOverDeploy.room <= 0) return false;
  const NRXCWeapon* w = game_.Master().WeaponById(game_.Troops().carryOver[p].weaponId);
  if (!w) return false;
  const int slot = game_.FindFreeTroopSlot(side);
  if (slot < 0) return false;
  NRXCBuilding* building = nullptr;
  if (intoBuilding) {
    const int bi = game_.FindBuildingAt(col, row);
    building = bi >= 0 ? game_.GetBuilding(bi) : nullptr;
    if (!building) return false;
  }
  const int number = game_.FindFreeTroopNumber(side);
  NRXCTroop& t = *game_.Troops().GetTroop(side, slot);
  t = game_.Troops().carryOver[p];
  t.col = static_cast<uint8_t>(col);
  t.row = static_cast<uint8_t>(row);
  t.SetAppearance(kAppearOnMap);
  t.troopNumber = static_cast<uint16_t>(number < 0 ? 0 : number);
  t.flags = static_cast<uint16_t>(t.flags & ~kTroopCarried);
  t.carrierTable = 0;
  t.carrierIndex = 0;
  if (building) {
    if (!building->StoreTroop(game_, side, slot)) {
      t.Clear();
      return false;
    }
    t.flags = static_cast<uint16_t>(t.flags | kTroopInBuilding);
  } else {
    game_.SetHexTroop(col, row, w->layer, side + 1, slot);
  }
  game_.MarkCarryOverPlaced(p, slot);
  --carryOverDeploy.room;
  if (HasCargoSlots(t)) PlaceCargo(side, slot);
  return true;
}

void NRXCCarryOverPlacement::PlaceCargo(int side, int slot) {
  NRXCTroop* carrier = game_.Troops().GetTroop(side, slot);
  if (!carrier) return;
  bool any = false;
  for (int k = 0; k < kCargoWords; ++k) {
    const uint16_t ref = carrier->cargo[k];
    if (ref == 0) continue;
    const int b = IsCarryOverRef(ref, game_.Troops().carryOverCount) ? ref - 1 : -1;
    const int q = b >= 0 && carryOverDeploy.room > 0 ? game_.FindFreeTroopSlot(side) : -1;
    if (b < 0 || q < 0 || game_.Troops().carryOver[b].Appearance() != kAppearCarryOver) {
      carrier->ClearCarried(k);
      continue;
    }
    --carryOverDeploy.room;
    const int number = game_.FindFreeTroopNumber(side);
    NRXCTroop& c = *game_.Troops().GetTroop(side, q);
    c = game_.Troops().carryOver[b];
    c.SetAppearance(kAppearOnMap);
    c.col = carrier->col;
    c.row = carrier->row;
    c.troopNumber = static_cast<uint16_t>(number < 0 ? 0 : number);
    c.flags = static_cast<uint16_t>(c.flags | kTroopCarried);
    c.carrierTable = static_cast<uint8_t>(side + 1);
    c.carrierIndex = static_cast<uint16_t>(slot + 1);
    carrier = game_.Troops().GetTroop(side, slot);
    carrier->SetCarried(k, q);
    any = true;
    game_.MarkCarryOverPlaced(b, q);
    if (HasCargoSlots(c)) PlaceCargo(side, q);
    carrier = game_.Troops().GetTroop(side, slot);
  }
  if (!any) carrier->flags = static_cast<uint16_t>(carrier->flags & ~kTroopCarriesCargo);
}

bool NRXCCarryOverPlacement::UnplaceCarryOverTroop(int p) {
  const int slot = CarryOverPlacedSlot(p);
  if (slot < 0) return false;
  const int side = game_.CampaignSide() % kSideCount;
  NRXCTroop* t = game_.Troops().GetTroop(side, slot);
  const bool present = t && t->IsUsed();
  if (present) {
    const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
    if (w && game_.IsHexLayerTroop(t->col, t->row, w->layer, side, slot)) game_.SetHexTroop(t->col, t->row, w->layer, 0, 0);
    if (t->flags & kTroopInBuilding) {
      const int bi = game_.FindBuildingAt(t->col, t->row);
      if (bi >= 0) game_.GetBuilding(bi)->RemoveGarrison(side, slot);
      t->flags = static_cast<uint16_t>(t->flags & ~kTroopInBuilding);
    }
  }
  UnplaceCargo(p);
  game_.MarkCarryOverWaiting(p);
  RestoreCargoFlag(game_.Troops().carryOver[p]);
  if (present) {
    game_.RemoveTroop(side, slot);
    ++carryOverDeploy.room;
  }
  return true;
}

void NRXCCarryOverPlacement::UnplaceCargo(int p) {
  if (p < 0 || p >= game_.Troops().carryOverCount) return;
  for (int k = 0; k < kCargoWords; ++k) {
    const uint16_t ref = game_.Troops().carryOver[p].cargo[k];
    if (!IsCarryOverRef(ref, game_.Troops().carryOverCount)) continue;
    const int b = ref - 1;
    if (b == p || game_.Troops().carryOver[b].Appearance() != kAppearOnMap) continue;
    UnplaceCargo(b);
    game_.MarkCarryOverWaiting(b);
    RestoreCargoFlag(game_.Troops().carryOver[b]);
    ++carryOverDeploy.room;
  }
}

void NRXCCarryOverPlacement::UnplaceAllCarryOverTroops() {
  for (int p = 0; p < game_.Troops().carryOverCount; ++p) {
    const int a = game_.Troops().carryOver[p].Appearance();
    if (a != kAppearFree && a != kAppearCarryOver) UnplaceCarryOverTroop(p);
  }
}

bool NRXCCarryOverPlacement::TransformCarryOverTroop(int p) {
  const int slot = CarryOverPlacedSlot(p);
  if (slot < 0) return false;
  const int side = game_.CampaignSide() % kSideCount;
  NRXCTroop* t = game_.Troops().GetTroop(side, slot);
  const NRXCWeapon* w = t && t->IsUsed() ? game_.Master().WeaponById(t->weaponId) : nullptr;
  const NRXCWeapon* other = w && w->baseWeapon != 0 ? game_.Master().WeaponById(w->baseWeapon - 1) : nullptr;
  if (!other) return false;
  // A troop standing on its hex changes layer with its form: the new layer
  // must be free there.
  if (game_.IsHexLayerTroop(t->col, t->row, w->layer, side, slot) && other->layer != w->layer) {
    if (game_.IsHexLayerOccupied(t->col, t->row, other->layer)) return false;
    game_.SetHexTroop(t->col, t->row, w->layer, 0, 0);
    game_.SetHexTroop(t->col, t->row, other->layer, side + 1, slot);
  }
  t->weaponId = static_cast<uint16_t>(w->baseWeapon - 1);
  game_.Troops().carryOver[p].weaponId = t->weaponId;
  return true;
}

bool NRXCCarryOverPlacement::AutoPlaceOne(const std::vector<NRXCHexPoint>& candidates, int side, int p) {
  if (game_.FindFreeTroopSlot(side) < 0) return false;
  for (const NRXCHexPoint& c : candidates) {
    if (!game_.CanDeployCarryOverAt(p, c.col, c.row)) continue;
    return PlaceCarryOverTroop(side, p, c.col, c.row, game_.CanDeployCarriedTroopInBuilding(p, c.col, c.row) ? 1 : 0);
  }
  return false;
}

void NRXCCarryOverPlacement::CarryOverTroops() {
  const int s = game_.CampaignSide() % kSideCount;
  std::vector<NRXCHexPoint> area, sources;
  game_.CollectDeployHexes(area);
  game_.CollectSideSources(sources);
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
  for (int p = 0; p < game_.Troops().carryOverCount; ++p) {
    NRXCTroop& t = game_.Troops().carryOver[p];
    if (t.Appearance() != kAppearCarryOver || !(t.flags & kTroopCarried)) continue;
    const int c = t.carrierIndex - 1;
    const bool carrierFree = c < 0 || c >= game_.Troops().carryOverCount || !game_.Troops().carryOver[c].IsUsed();
    if (carrierFree || t.carrierTable != s + 1) {
      t.flags = static_cast<uint16_t>(t.flags & ~kTroopCarried);
      t.carrierTable = 0;
      t.carrierIndex = 0;
    }
  }

  const int open = BuildingLayers(game_, s);
  static const int kLayerOrder[] = {3, 0, 1, 2, 4, 5};
  for (int layer : kLayerOrder) {
    if ((layer == 1 || layer == 2) && !(open & kAirLayers)) continue;
    if ((layer == 4 || layer == 5) && !(open & kSeaLayers)) continue;
    for (int p = 0; p < game_.Troops().carryOverCount && carryOverDeploy.room > 0; ++p) {
      const NRXCTroop& t = game_.Troops().carryOver[p];
      if (t.Appearance() != kAppearCarryOver || (t.flags & kTroopCarried)) continue;
      const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
      if (w && w->layer == layer) AutoPlaceOne(candidates, s, p);
    }
  }
}
