/*
 * Brings damaged structures back up to their terrain's destruction durability, the level from
 * which NRXCTroopCommandReinforce takes over. CollectTargetHexes picks the hexes by kind,
 * durability and the weapon's attributes, and CanDoAt asks whether there are any. ExecuteAt works
 * out an amount from the troop, adds it to the building or to the pillbox or bridge record, and
 * puts a ruined building back to work once it is fully repaired. It does not test owner or
 * attributes again, so the target has to come from CollectTargetHexes.
 */
#include "game/rules/troop_command_repair.h"

#include <algorithm>

#include "game/rules/action_state.h"
#include "game/rules/action_links.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

bool IsCrossingKind(int kind) {
  return kind == kTerrainTemporaryBridge || kind == kTerrainBridge || kind == kTerrainDam || kind == kTerrainTunnel;
}

}  // namespace

bool NRXCTroopCommandRepair::CanDoAt(int col, int row, int) const {
  if (IsBlocked(col, row)) return false;
  std::vector<NRXCHexPoint> list;
  CollectTargetHexes(&list, col, row);
  return !list.empty();
}

void NRXCTroopCommandRepair::CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const {
  const NRXCWeapon* w = Weapon();
  if (!w || !(w->HasAttribute(kWeaponStructureWork) || w->HasAttribute(kWeaponEngineering))) return;
  for (int d = 0; d <= kDirSelf; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (!game_.Map().IsOnMap(n.col, n.row)) continue;
    const NRXCLandType* land = game_.EffectiveLandType(n.col, n.row);
    if (!land) continue;
    bool damaged = false;
    // Kinds above kTerrainBuilding keep their durability in the building entry. Ownerless ones may
    // be repaired too, while reinforcing needs an allied owner.
    if (land->kind > kTerrainBuilding) {
      const NRXCBuilding* b = game_.BuildingAt(n.col, n.row);
      const NRXCLandType* own = b ? game_.Master().LandType(b->terrainType) : nullptr;
      damaged = b && own && (b->owner == 0 || game_.IsAllied(side_, b->owner - 1)) &&
                b->durability < own->destructionDurability;
    } else if (land->kind == kTerrainPillbox || land->kind == kTerrainTemporaryBridge) {
      const int i = land->kind == kTerrainPillbox ? game_.FindKind7Hex(n.col, n.row) : game_.FindKind10Hex(n.col, n.row);
      const NRXCHexRecord* r =
          i < 0 ? nullptr : land->kind == kTerrainPillbox ? game_.GetKind7Hex(i) : game_.GetKind10Hex(i);
      damaged = r && r->durability < land->destructionDurability;
    } else {
      continue;
    }
    if (!damaged) continue;
    const bool crossing = IsCrossingKind(land->kind);
    // A crossing is repaired from a hex next to it, not from on top of it.
    if (d == kDirSelf && crossing) continue;
    // A weapon with structure work is held to crossings on neighbouring hexes, even if it also has
    // engineering; one with engineering alone may repair other structures there.
    if (d != kDirSelf && w->HasAttribute(kWeaponStructureWork) && !crossing) continue;
    list->push_back(n);
  }
}

void NRXCTroopCommandRepair::ExecuteAt(uint32_t target, int) {
  const int col = PackedCol(target), row = PackedRow(target);
  if (!game_.Map().IsOnMap(col, row)) return;
  const NRXCWeapon* w = Weapon();
  if (!w) return;
  const NRXCTroop& t = Troop();
  // Engineers restore 10 for each living unit, so 6 units give 60; other weapons go by their
  // strength.
  const int amount = w->weaponType == kWeaponTypeEngineers ? t.LivingUnits() * 10 : t.StrengthTenths(game_);
  const int bi = game_.FindBuildingAt(col, row);
  if (bi >= 0) {
    NRXCBuilding& b = *game_.GetBuilding(bi);
    const NRXCLandType* land = game_.Master().LandType(b.terrainType);
    const int full = land ? land->destructionDurability : b.durability;
    const int before = b.durability;
    // The cap is the larger of full and the present value: 35 + 40 with full at 60 gives 60, and a
    // building reinforced to 70 stays at 70.
    b.durability = static_cast<uint8_t>(std::clamp(before + amount, 0, std::max(full, before)));
    game_.History().LogRepair(table_, troop_, b.durability, before, full, b.owner, b.terrainType);
    ShowStructureChange(col, row, false, kStructureRepaired, -1, before, b.durability);
    // A partial repair leaves the building ruined. On reaching full its income and sight come
    // back; the IsIntact test keeps income from being added again to a building that never lost
    // it.
    if (b.durability >= full && !b.IsIntact()) {
      game_.Action().buildingLinksDirty = 1;
      b.ruined = 0;
      game_.StatsAddBuildingIncome(b.owner, b.terrainType);
      game_.AddBuildingSight(*game_.GetBuilding(bi));
    }
  } else {
    const NRXCLandType* land = game_.EffectiveLandType(col, row);
    if (!land) return;
    const int i = land->kind == kTerrainPillbox ? game_.FindKind7Hex(col, row)
                  : land->kind == kTerrainTemporaryBridge ? game_.FindKind10Hex(col, row)
                                                          : -1;
    // Without a record there is nothing to repair: no experience is gained and the cell is not
    // marked.
    if (i < 0) return;
    NRXCHexRecord& r = land->kind == kTerrainPillbox ? *game_.GetKind7Hex(i) : *game_.GetKind10Hex(i);
    const int before = r.durability;
    const int full = land->destructionDurability;
    r.durability = static_cast<uint8_t>(std::clamp(before + amount, 0, std::max(full, before)));
    game_.History().LogRepair(table_, troop_, r.durability, before, full, 0, game_.Map().MapCell(col, row)->terrain);
    ShowStructureChange(col, row, false, kStructureRepaired, land->kind, before, r.durability);
  }
  if (NRXCMapCellBits* bits = game_.GetMapCellBits()) bits->Set(col, row);
  GainExperience();
}
