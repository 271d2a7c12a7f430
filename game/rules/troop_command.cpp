/*
 * Gives the troop commands their shared ground: a command is bound to one troop record by table
 * and index, and looks the record, its weapon and its layer up in the game at each call instead of
 * keeping them. The hex tests only read the game and answer whether a bridge or a demolition is
 * possible there. The display and experience helpers are for the execution, after the change has
 * been made, and take the earlier durability as an argument.
 */
#include "game/rules/troop_command.h"
#include <algorithm>


#include "game/rules/action_state.h"
#include "game/rules/game_view.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"

using namespace nrxc;

namespace {
constexpr int kDestroyedStructureSound = 13;
}

// Both kinds of table give the plain side number: with a base of 100, table 103 and table 3 both
// belong to side 3.
NRXCTroopCommand::NRXCTroopCommand(NRXCGame& game, int table, int troop)
    : game_(game), table_(table), troop_(troop), side_(table >= kMissileTableBase ? table - kMissileTableBase : table) {}

bool NRXCTroopCommand::CanDoAt(int, int, int) const { return false; }

void NRXCTroopCommand::ExecuteAt(uint32_t, int) {}

// Dereferences the record directly, so table and index must name an existing one; Weapon checks
// both before it calls this.
NRXCTroop& NRXCTroopCommand::Troop() const { return *game_.Troops().GetTroop(table_, troop_); }

const NRXCWeapon* NRXCTroopCommand::Weapon() const {
  if (!NRXCTroopTables::IsTroopTable(table_) || troop_ < 0 || troop_ >= kTroopSlots) return nullptr;
  return game_.Master().WeaponById(Troop().weaponId);
}

int NRXCTroopCommand::Layer() const {
  const NRXCWeapon* w = Weapon();
  return w ? w->layer : kLayerGround;
}

bool NRXCTroopCommand::IsBlocked(int col, int row) const {
  return game_.IsHexLayerOtherSeen(col, row, Layer(), table_, troop_);
}

bool NRXCTroopCommand::IsBridgeableHex(int col, int row) const {
  const NRXCLandType* land = game_.EffectiveLandType(col, row);
  if (!land || !land->HasFlag(kTerrainFlagBridging)) return false;
  const NRXCLandType* bridge = game_.Master().LandType(kBridgeHexTerrain);
  std::vector<NRXCHexTroopRef> troops;
  game_.ListHexTroops(col, row, &troops);
  // One troop that could not stand on the bridge refuses the hex; a move cost of 0 means its move
  // type cannot enter. An empty hex passes on its terrain alone.
  for (const NRXCHexTroopRef& r : troops) {
    if (!NRXCTroopTables::IsTroopTable(r.table) || r.index < 0 || r.index >= kTroopSlots) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(game_.Troops().GetTroop(r.table, r.index)->weaponId);
    if (!w || !bridge || w->moveType >= kMoveTypeCount || bridge->moveCost[w->moveType] == 0) return false;
  }
  return true;
}

// The first structure found decides, in the order building, kind 7, kind 10, road. A building that
// may not be destroyed therefore refuses the hex even when a road runs through it.
bool NRXCTroopCommand::IsDestroyTarget(int col, int row) const {
  if (!game_.Map().IsOnMap(col, row)) return false;
  if (const NRXCBuilding* b = game_.BuildingAt(col, row)) {
    // Owners are stored as side + 1 with 0 for none: side 2 is refused buildings of owner 3. The
    // ally test below excludes 0 before it subtracts 1.
    if (b->durability == 0 || b->owner == side_ + 1) return false;
    if (!game_.RuleOption(kRuleAttackAllies) && b->owner != 0 && game_.IsAllied(side_, b->owner - 1)) return false;
    const NRXCLandType* land = game_.Master().LandType(b->terrainType);
    if (land && land->kind == kTerrainCapital && !game_.RuleOption(kRuleCapitalDestruction)) return false;
    return true;
  }
  const int pillbox = game_.FindKind7Hex(col, row);
  if (pillbox >= 0) return game_.GetKind7Hex(pillbox)->durability > 0;
  const int bridge = game_.FindKind10Hex(col, row);
  if (bridge >= 0) return game_.GetKind10Hex(bridge)->durability > 0;
  return game_.Map().MapCell(col, row)->roadMask != 0;
}

bool NRXCTroopCommand::CanShowStructureNotice() const {
  return game_.environment.showBuildDialog && game_.View().IsMainWindowShown();
}

void NRXCTroopCommand::ShowStructureChange(int col, int row, bool destroyed, int change, int objectKind, int before,
                                           int after) const {
  if (!CanShowStructureNotice()) return;
  NRXCGameView& view = game_.View();
  if (game_.environment.mapOnBombAnim) view.AnimateExplosion(col, row);
  const int b = objectKind < 0 ? game_.FindBuildingAt(col, row) : -1;
  if (b >= 0) {
    const NRXCBuilding& live = *game_.GetBuilding(b);
    // The pop-up compares two states, so the old one is rebuilt as a copy of the live building
    // with its former durability, held to the 0 to 255 of its byte.
    NRXCBuilding was = live;
    was.durability = static_cast<uint8_t>(std::clamp(before, 0, 255));
    view.ShowBuildingPopup(change, live, was);
  } else if (objectKind >= 0) {
    view.ShowTerrainPopup(change, objectKind, after, before);
  }
  if (destroyed && game_.environment.playSe && game_.playSoundEffect) game_.playSoundEffect(kDestroyedStructureSound);
  if (game_.Action().missileFlying) game_.View().Refresh();
}

void NRXCTroopCommand::GainExperience() const {
  NRXCTroop& t = Troop();
  if (t.LivingUnits() <= 0) return;
  // Read before the gain is added, since the level display needs both values.
  const int before = t.experience;
  t.AddExperienceForUnits(game_);
  game_.ShowLevelChange(table_, troop_, t.col, t.row, before, t.experience, 0);
}
