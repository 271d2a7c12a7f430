/*
 * Damages or levels a building, pillbox, temporary bridge or road and settles what follows from
 * its loss. CanDoAt accepts either a demolition target from CollectTargetHexes or one the troop's
 * arms can strike. ExecuteAt sends a hex with a building to DestroyBuilding and others to
 * DestroyStructure; both work out the damage from the given slot's strength and, once the
 * structure is gone, deal with the troops, terrain and links of the hex. Broken treaties, building
 * statistics and victory flags go into the shared game state.
 */
#include "game/rules/troop_command_destroy.h"

#include <algorithm>

#include "game/rules/action_state.h"
#include "game/rules/game_view.h"
#include "game/rules/hit_evaluation.h"
#include "game/rules/hex_visitors.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

// A destroyed capital is left as this terrain.
constexpr int kRuinedCapitalTerrain = 32;
constexpr int kLevelledPillboxTerrain = 8;
constexpr uint8_t kChangeCapital = 0x01;
constexpr uint8_t kChangeGoalHex = 0x02;

bool IsCrossingKind(int kind) {
  return kind == kTerrainTemporaryBridge || kind == kTerrainBridge || kind == kTerrainDam || kind == kTerrainTunnel;
}

int TerrainKindAt(const NRXCGame& game, int col, int row) {
  const NRXCLandType* land = game.EffectiveLandType(col, row);
  return land ? land->kind : -1;
}

// Territory is stored as side + 1, so 3 means side 2; 0, an out-of-range value or a hex off the
// map gives -1.
int TerritoryOwner(const NRXCGame& game, int col, int row) {
  if (!game.Map().IsOnMap(col, row)) return -1;
  const int t = game.Map().MapCell(col, row)->territory;
  return t >= 1 && t <= kSideCount ? t - 1 : -1;
}

}  // namespace

bool NRXCTroopCommandDestroy::CanDoAt(int col, int row, int moved) const {
  if (IsBlocked(col, row)) return false;
  std::vector<NRXCHexPoint> list;
  CollectTargetHexes(&list, col, row);
  if (!list.empty()) return true;
  // Without a demolition target the command can still be given if a usable armament slot has
  // something to strike from here; a troop that has moved is held to special armaments.
  if (!game_.RuleOption(kRuleBombing) || !Troop().CanUseArms(game_)) return false;
  if (FirstUsableArmamentSlot(game_, table_, troop_, moved ? kArmamentSpecial : 0, 0) < 0) return false;
  NRXCDestroyTargetVisitor visitor(game_, table_, troop_, col, row, moved);
  return visitor.Found();
}

void NRXCTroopCommandDestroy::CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const {
  const NRXCWeapon* w = Weapon();
  if (!w || !game_.RuleOption(kRuleBombing)) return;
  const bool engineering = w->HasAttribute(kWeaponEngineering);
  if (!engineering && !w->HasAttribute(kWeaponStructureWork)) return;
  for (int d = 0; d <= kDirSelf; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (!game_.Map().IsOnMap(n.col, n.row) || !IsDestroyTarget(n.col, n.row)) continue;
    const bool crossing = IsCrossingKind(TerrainKindAt(game_, n.col, n.row));
    // A crossing is demolished from a neighbouring hex, other structures from the hex they stand
    // on.
    if (d == kDirSelf ? !crossing : crossing) list->push_back(n);
  }
  if (engineering && TerrainKindAt(game_, col, row) == kTerrainPillbox) list->push_back({col, row});
}

// A demolition passes slot -1 and a missile's table is 100 or more, so neither uses up ammo.
void NRXCTroopCommandDestroy::UseShot(int slot) {
  if (slot < 0 || slot >= kWeaponSlotCount || table_ >= kMissileTableBase) return;
  NRXCTroop& t = Troop();
  if (t.ammo[slot] > 0) --t.ammo[slot];
}

void NRXCTroopCommandDestroy::BreakTerritoryTreaty(int col, int row) {
  const int owner = TerritoryOwner(game_, col, row);
  if (owner >= 0 && game_.IsSideTerritoryAllied(side_, col, row)) game_.BreakTreaty(side_, owner);
}

void NRXCTroopCommandDestroy::TakeGroundTroop(int col, int row) {
  NRXCHexTroopRef r;
  if (!game_.GetHexTroop(col, row, kLayerGround, &r)) return;
  // Without stacking one entry names the hex's troop of whatever layer: an
  // aircraft or missile above the bridge is not on it and stays.
  const NRXCTroop* on = game_.Troops().GetTroop(r.table, r.index);
  if (!on || on->Layer(game_) != kLayerGround) return;
  game_.SetHexTroop(col, row, kLayerGround, 0, 0);
  if (r.table == table_ && r.index == troop_) return;
  game_.DestroyTroop(r.table, r.index, 0);
}

void NRXCTroopCommandDestroy::ExecuteAt(uint32_t target, int extra) {
  const int col = PackedCol(target), row = PackedRow(target);
  if (!game_.Map().IsOnMap(col, row)) return;
  const int b = game_.FindBuildingAt(col, row);
  if (b >= 0)
    DestroyBuilding(b, col, row, extra);
  else
    DestroyStructure(col, row, extra);
  if (NRXCMapCellBits* bits = game_.GetMapCellBits()) bits->Set(col, row);
}

void NRXCTroopCommandDestroy::DestroyBuilding(int index, int col, int row, int slot) {
  NRXCBuilding& b = *game_.GetBuilding(index);
  // A negative strength counts as 0, so a strike cannot raise the durability.
  const int damage = std::max(Troop().GetStrength(game_, slot), 0);
  const int before = b.durability;
  b.durability = static_cast<uint8_t>(std::max(before - damage, 0));
  game_.History().LogDestroy(table_, troop_, b.durability, before, b.owner, b.terrainType);
  ShowStructureChange(col, row, b.durability == 0, kStructureDamaged, -1, before, b.durability);

  // Under the missile phase rule a missile's strike breaks no alliance or treaty at this point.
  const bool missileWaits = table_ >= kMissileTableBase && game_.RuleOption(kRuleMissilePhase);
  if (!missileWaits) {
    // Owners are stored as side + 1, with 0 for none. Hitting an ally ends the alliance, hitting a
    // treaty partner ends that treaty, and for an ownerless building the territory it stands in
    // decides.
    const int owner = b.owner - 1;
    if (b.owner != 0 && owner != side_ && game_.IsAllied(side_, owner))
      game_.BreakAlliance(side_);
    else if (b.owner != 0 && game_.HasTreaty(side_, owner))
      game_.BreakTreaty(side_, owner);
    else if (b.owner == 0)
      BreakTerritoryTreaty(col, row);
  }
  UseShot(slot);
  GainExperience();

  if (b.durability > 0) {
    // A garrison entry names its troop as {side + 1, troop index}.
    for (NRXCGarrisonSlot& g : b.garrison) {
      if (g.side == 0) continue;
      const int t = g.side - 1, i = g.index;
      if (!NRXCTroopTables::IsTroopTable(t) || i >= kTroopSlots) continue;
      NRXCTroop& troop = *game_.Troops().GetTroop(t, i);
      if (!troop.IsUsed()) continue;
      // The garrison shrinks with the building, rounded down: strength 30 with durability falling
      // from 40 to 10 keeps 30 * 10 / 40 = 7.
      int left = static_cast<int>(int64_t{troop.TotalStrength()} * b.durability / std::max(before, 1));
      if (left <= 0) {
        g = NRXCGarrisonSlot{};
        game_.DestroyTroop(t, i, 0);
        continue;
      }
      // What is left is dealt out from the first unit on: 7 over units of 5 and 5 leaves 5 and 2,
      // and later units get 0.
      int16_t strengths[10] = {};
      for (int j = 0; j < 10 && left > 0; ++j) {
        strengths[j] = static_cast<int16_t>(std::min<int>(troop.units[j], left));
        left -= strengths[j];
      }
      troop.SetUnitStrengths(game_, t, strengths, side_);
    }
    return;
  }

  const NRXCLandType* land = game_.Master().LandType(b.terrainType);
  const int kind = land ? land->kind : -1;
  game_.Action().buildingLinksDirty = 1;
  // Income is taken off only while the building is still intact, so striking a ruin again does not
  // subtract it twice; NRXCTroopCommandRepair adds it back.
  if (b.IsIntact()) game_.StatsSubtractBuildingIncome(b.owner, b.terrainType);
  b.ruined = 1;
  if (kind == kTerrainBridge || kind == kTerrainDam || kind == kTerrainTunnel) TakeGroundTroop(col, row);
  for (NRXCGarrisonSlot& g : b.garrison) {
    if (g.side == 0) continue;
    const int t = g.side - 1, i = g.index;
    // t and i are copied out first, because emptying the entry wipes the troop it names.
    g = NRXCGarrisonSlot{};
    if (NRXCTroopTables::IsTroopTable(t) && i < kTroopSlots) game_.DestroyTroop(t, i, 0);
  }
  if (NRXCHexOccupancy* o = game_.Map().HexOccupancy(col, row)) {
    for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
      NRXCHexTroopRef r;
      // Layers held by sides allied with the acting side keep their reservation; for others it is
      // cleared and the troop destroyed.
      if (!game_.GetHexTroop2(col, row, l, &r) || game_.IsAllied(side_, r.side)) continue;
      o->reservedTable[l] = 0;
      o->reservedIndex[l] = 0;
      if (NRXCTroopTables::IsTroopTable(r.table) && r.index >= 0 && r.index < kTroopSlots) game_.DestroyTroop(r.table, r.index, 0);
    }
  }
  // Under this rule a ruin loses its owner. The statistics move first, since they need the old
  // owner; a capital is left to the block below, which chooses its new owner itself.
  if (game_.RuleOption(kRuleRuinedOwner) && kind != kTerrainCapital && b.owner != 0) {
    game_.StatsMoveBuilding(0, b.terrainType, b.owner, false, -1);
    b.owner = 0;
  }
  const int label = game_.hexLabels.FindAt(col, row);
  if (label >= 0 && game_.hexLabels.GetEntry(label)->IsGoal()) game_.victoryCheckFlags |= kChangeGoalHex;
  if (kind == kTerrainCapital) {
    game_.victoryCheckFlags |= kChangeCapital;
    if (const NRXCLandType* ruin = game_.Master().LandType(kRuinedCapitalTerrain)) {
      game_.Map().MapCell(col, row)->terrain = static_cast<uint8_t>(kRuinedCapitalTerrain);
      game_.Map().TerrainChanged();
      game_.Map().MapCell(col, row)->tile = ruin->tilePicture;
      // The old terrain number is kept because StatsMoveBuilding is given it after terrainType has
      // become the ruin's.
      const int former = b.terrainType;
      b.terrainType = static_cast<uint8_t>(kRuinedCapitalTerrain);
      b.captureDurability = std::min(b.captureDurability, ruin->captureDurability);
      b.durability = std::min(b.durability, ruin->destructionDurability);
      // Depending on the rule the ruined capital belongs to nobody or passes to the destroyer:
      // side 2 is stored as 3.
      const int newOwner = game_.RuleOption(kRuleCapitalLossOwner) ? 0 : side_ + 1;
      if (newOwner != b.owner) game_.StatsMoveBuilding(newOwner, b.terrainType, b.owner, false, former);
      b.owner = static_cast<uint8_t>(newOwner);
    }
  }
}

// Pillboxes and temporary bridges have a durability record and may take several strikes; whatever
// else gets here is handled as a road and goes in one. The treaty is broken first, even if the
// structure survives the strike.
void NRXCTroopCommandDestroy::DestroyStructure(int col, int row, int slot) {
  BreakTerritoryTreaty(col, row);
  const int damage = std::max(Troop().GetStrength(game_, slot), 0);
  const int kind = TerrainKindAt(game_, col, row);
  if (kind == kTerrainPillbox || kind == kTerrainTemporaryBridge) {
    const int i = kind == kTerrainPillbox ? game_.FindKind7Hex(col, row) : game_.FindKind10Hex(col, row);
    if (i < 0) return;
    NRXCHexRecord& record = kind == kTerrainPillbox ? *game_.GetKind7Hex(i) : *game_.GetKind10Hex(i);
    const int before = record.durability;
    const int after = std::max(before - damage, 0);
    record.durability = static_cast<uint8_t>(after);
    const bool destroyed = after == 0;
    game_.History().LogDestroy(table_, troop_, after, before, 0, game_.Map().MapCell(col, row)->terrain);
    UseShot(slot);
    ShowStructureChange(col, row, destroyed, kStructureDamaged, kind, before, after);
    if (!destroyed) {
      GainExperience();
      return;
    }
    if (kind == kTerrainTemporaryBridge) {
      // The cell gets back what it was before the bridge, read from the record before
      // RemoveKind10Hex drops it. The troop on the bridge goes after that.
      const NRXCHexRecord saved = record;
      game_.Action().buildingLinksDirty = 1;
      NRXCMapCell& cell = *game_.Map().MapCell(col, row);
      cell.terrain = saved.extra[0];
      cell.tile = saved.extra[1];
      cell.overlay = saved.extra[2];
      game_.RemoveKind10Hex(col, row);
      cell.roadMask = 0;
      game_.Map().TerrainChanged();
      TakeGroundTroop(col, row);
    } else {
      DemolishAt(col, row);
    }
    return;
  }
  // A road.
  NRXCMapCell& cell = *game_.Map().MapCell(col, row);
  cell.roadMask = 0;
  game_.Map().TerrainChanged();
  game_.Action().buildingLinksDirty = 1;
  if (game_.environment.mapOnBombAnim) game_.View().AnimateExplosion(col, row);
  NRXCHexTroopRef r;
  // With the road gone, the troop's move cost on a hex with an overlay may be 0, meaning it cannot
  // be there, and it is lost. The cost has to be asked after roadMask is cleared.
  if (cell.overlay != 0 && game_.GetHexTroop(col, row, kLayerGround, &r) && NRXCTroopTables::IsTroopTable(r.table)) {
    const NRXCWeapon* w = game_.Master().WeaponById(game_.Troops().GetTroop(r.table, r.index)->weaponId);
    if (w && game_.MoveCost(col, row, w->moveType) == 0) TakeGroundTroop(col, row);
  }
  GainExperience();
  // Land mines stay only where they could still be laid once the road is gone.
  if (cell.mineKind == 1 && !cell.CanLayLandMines(game_)) {
    cell.ClearMines();
    game_.Map().CellMarksChanged();
  }
  UseShot(slot);
}

// DestroyStructure calls this once a pillbox's durability is 0; the durability is not checked
// here, and the hex has to be on the map. Experience for a levelled pillbox is added here, so
// DestroyStructure gives none on that path.
void NRXCTroopCommandDestroy::DemolishAt(int col, int row) {
  if (TerrainKindAt(game_, col, row) == kTerrainPillbox) {
    NRXCMapCell& cell = *game_.Map().MapCell(col, row);
    cell.terrain = static_cast<uint8_t>(kLevelledPillboxTerrain);
    game_.Map().TerrainChanged();
    if (const NRXCLandType* land = game_.Master().LandType(kLevelledPillboxTerrain)) cell.tile = land->tilePicture;
    Troop().AddExperienceForUnits(game_);
    game_.RemoveKind7Hex(col, row);
  }
  NRXCMapCell& cell = *game_.Map().MapCell(col, row);
  if (cell.roadMask != 0) {
    cell.roadMask = 0;
    game_.Map().TerrainChanged();
    game_.Action().buildingLinksDirty = 1;
  }
}
