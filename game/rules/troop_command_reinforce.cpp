/*
 * Raises the durability of a sound structure above its normal value, up to the terrain's maximum.
 * CollectTargetHexes finds allied buildings, and pillboxes or temporary bridges through
 * StructureRecord, whose durability can still be raised; CanDoAt asks whether there are any.
 * ExecuteAt looks the structure up again, writes the new durability in place and spends one kind
 * 11 ammo.
 */
#include "game/rules/troop_command_reinforce.h"

#include <algorithm>

#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

// The structure record of a pillbox or temporary bridge, null for others.
NRXCHexRecord* StructureRecord(NRXCGame& game, const NRXCLandType& land, int col, int row) {
  if (land.kind == kTerrainPillbox) {
    const int i = game.FindKind7Hex(col, row);
    return i < 0 ? nullptr : game.GetKind7Hex(i);
  }
  if (land.kind == kTerrainTemporaryBridge) {
    const int i = game.FindKind10Hex(col, row);
    return i < 0 ? nullptr : game.GetKind10Hex(i);
  }
  return nullptr;
}

}  // namespace

bool NRXCTroopCommandReinforce::CanDoAt(int col, int row, int) const {
  if (!game_.RuleOption(kRuleReinforce) || IsBlocked(col, row)) return false;
  std::vector<NRXCHexPoint> list;
  CollectTargetHexes(&list, col, row);
  return !list.empty();
}

void NRXCTroopCommandReinforce::CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const {
  const NRXCWeapon* w = Weapon();
  if (!w || !w->HasAttribute(kWeaponEngineering) || Troop().GetSlotKind11Ammo(game_) < 1) return;
  for (int d = 0; d <= kDirSelf; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (!game_.Map().IsOnMap(n.col, n.row)) continue;
    int durability = -1;
    const NRXCLandType* land = nullptr;
    if (const NRXCBuilding* b = game_.BuildingAt(n.col, n.row)) {
      // Owner 0 is nobody's building and is passed over; other owners are stored as side + 1.
      if (b->owner == 0 || !game_.IsAllied(side_, b->owner - 1)) continue;
      land = game_.Master().LandType(b->terrainType);
      durability = b->durability;
    } else {
      land = game_.EffectiveLandType(n.col, n.row);
      const NRXCHexRecord* r = land ? StructureRecord(game_, *land, n.col, n.row) : nullptr;
      if (!r) continue;
      durability = r->durability;
    }
    // The range starts where repair ends. With a destruction durability of 50 and a maximum of 80,
    // values from 50 to 79 are offered; 49 has to be repaired first and 80 has no room left.
    if (land && durability >= land->destructionDurability && durability < land->maxDurability) list->push_back(n);
  }
}

void NRXCTroopCommandReinforce::ExecuteAt(uint32_t target, int) {
  const int col = PackedCol(target), row = PackedRow(target);
  const NRXCWeapon* w = Weapon();
  if (!w || !game_.Map().IsOnMap(col, row)) return;
  NRXCTroop& t = Troop();
  // Engineers add 5 for each living unit, half of what they repair, so 6 units add 30; other
  // weapons go by their strength.
  const int amount = w->weaponType == kWeaponTypeEngineers ? t.LivingUnits() * 5 : t.StrengthTenths(game_);
  uint8_t* durability = nullptr;
  const NRXCLandType* land = nullptr;
  int owner = 0, terrain = game_.Map().MapCell(col, row)->terrain, objectKind = -1;
  if (NRXCBuilding* b = game_.FindBuildingAt(col, row) >= 0 ? game_.GetBuilding(game_.FindBuildingAt(col, row)) : nullptr) {
    land = game_.Master().LandType(b->terrainType);
    durability = &b->durability;
    owner = b->owner;
    terrain = b->terrainType;
  } else {
    land = game_.EffectiveLandType(col, row);
    NRXCHexRecord* r = land ? StructureRecord(game_, *land, col, row) : nullptr;
    if (r) durability = &r->durability;
    if (land) objectKind = land->kind;
  }
  // A hex without a building or record leaves here, before ammo is spent or anything is logged.
  if (!durability || !land) return;
  const int before = *durability;
  // The cap is the larger of the maximum and the present value: 70 + 25 with a maximum of 80 gives
  // 80, while a structure already at 90 stays at 90 instead of dropping.
  const int64_t raised = int64_t{before} + std::max(amount, 0);
  *durability = static_cast<uint8_t>(std::min<int64_t>(raised, std::max<int>(land->maxDurability, before)));
  game_.History().LogReinforce(table_, troop_, *durability, before, land->maxDurability, owner, terrain);
  ShowStructureChange(col, row, false, kStructureReinforced, objectKind, before, *durability);
  GainExperience();
  t.UseSlotKind11Ammo(game_, 1);
  if (NRXCMapCellBits* bits = game_.GetMapCellBits()) bits->Set(col, row);
}
