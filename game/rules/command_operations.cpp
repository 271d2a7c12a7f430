/*
 * Carries out the steps of a troop command that change the game: capture, merge, split, civilian
 * transport and missile launch. Most steps take their troop from game.ActingSide() and
 * game.ActingTroop(), so these must be set before the call. A step usually moves strengths and
 * positions first, then lets mines, interceptors, ambushes and treaties take effect, and last
 * removes a troop left without units. The map's occupancy entry and the troop's own col and row
 * are separate records, so a step that moves a troop has to change both.
 */
#include "game/rules/command_operations.h"

#include <algorithm>
#include <cstring>

#include "game/rules/action_notices.h"
#include "game/rules/action_state.h"
#include "game/rules/auto_moves.h"
#include "game/rules/command_state.h"
#include "game/rules/game_view.h"
#include "game/rules/route_execution.h"
#include "game/rules/target_execution.h"
#include "game/rules/action_links.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

constexpr int kEventTransported = 3;
constexpr uint8_t kChangeCapital = 0x01;
constexpr uint8_t kChangeGoalHex = 0x02;
constexpr uint8_t kChangeDelivered = 0x04 | 0x08;

void RedrawHex(NRXCGame& game, int col, int row) {
  if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(col, row);
}

// The caller saves `before` ahead of the gain; the new value is read from the troop here, so the
// call must follow the change.
void ShowLevel(NRXCGame& game, int table, int index, int before) {
  const NRXCTroop& t = *game.Troops().GetTroop(table, index);
  game.ShowLevelChange(table, index, t.col, t.row, before, t.experience, 0);
}

// The step cost into (col, row) as merge and split charge it.
int StepCost(const NRXCGame& game, const NRXCTroop& a, int col, int row, int secondMove, int cost) {
  const NRXCWeapon* w = game.Master().WeaponById(a.weaponId);
  if (!w) return 0;
  const int f = game.MoveCost(col, row, w->moveType);
  // On the second move the terrain cost is doubled and the cost so far plays no part: a terrain
  // cost of 3 gives 6.
  if (secondMove) return 2 * f;
  const int firstPoints = w->packs[std::min<int>(a.pack, kWeaponPackCount - 1)].movePoints;
  return cost + f > firstPoints ? cost + 2 * f : f;
}

// Takes the ten strengths out of `from`: the first n go to `to` from unit
// `at`, the rest stay with `from`, moved to the front.
void MoveStrengths(NRXCTroop& from, NRXCTroop* to, int at, int n) {
  // Works from a copy because the source is zeroed first. With units 5, 4, 3, n = 2 and at = 3,
  // the receiver gets 5 and 4 in places 3 and 4, and the source becomes 3 followed by zeros. A
  // null `to` drops the first n strengths.
  uint8_t all[10];
  std::memcpy(all, from.units, sizeof all);
  std::memset(from.units, 0, sizeof from.units);
  int k = 0;
  for (int j = 0; j < n && k < 10; ++j, ++k)
    if (to && at + j < 10) to->units[at + j] = all[k];
  for (int j = 0; k < 10; ++k)
    if (all[k] != 0) from.units[j++] = all[k];
}

// Counts places with a strength above zero, so empty places among the units handed over are not
// taken for living units.
int StrengthCount(const uint8_t* units, int from, int n) {
  int c = 0;
  for (int j = from; j < from + n && j < 10; ++j) c += units[j] > 0;
  return c;
}

// The mines of (col, row) strike the troop when it has them; the troop's
// notice is shown to a person.
void MinesAt(NRXCGame& game, int col, int row, int table, int index, int most) {
  if (!HasMinesForTroop(game, col, row, table, index)) return;
  RedrawHex(game, col, row);
  EnterMinefield(game, col, row, table, index, most);
}

void EnterTerritory(NRXCGame& game, int side, int fromCol, int fromRow, int toCol, int toRow) {
  if (!game.Map().IsOnMap(toCol, toRow)) return;
  // Territory is stored as side + 1, so a hex that belongs to nobody gives -1. The notice and the
  // window change follow only when BreakTreatyOnEntry returns true.
  const int owner = game.Map().MapCell(toCol, toRow)->territory - 1;
  if (!BreakTreatyOnEntry(game, side, fromCol, fromRow, toCol, toRow)) return;
  ShowTerritoryEntry(game, side, owner);
  game.View().BringMainWindowToFront();
}

// Asked again after each danger in a split, because the one before may have wiped out the troop.
bool Alive(const NRXCTroop& t) { return t.IsOnMap() && !(t.flags & kTroopInProduction) && t.TotalStrength() > 0; }

}  // namespace

// The entry is cleared only when it names this very troop, so another troop recorded in the same
// layer stays on the map.
void TakeOffHex(NRXCGame& game, int table, int index) {
  const NRXCTroop& t = *game.Troops().GetTroop(table, index);
  const int layer = t.Layer(game);
  if (game.IsHexLayerTroop(t.col, t.row, layer, table, index)) game.SetHexTroop(t.col, t.row, layer, 0, 0);
}

// Uses the troop's present col, row and layer, so these must be set before the call. Whatever the
// layer held is overwritten.
void PlaceOnHex(NRXCGame& game, int table, int index) {
  const NRXCTroop& t = *game.Troops().GetTroop(table, index);
  game.SetHexTroop(t.col, t.row, t.Layer(game), OccupancyTableRef(table), index);
}

// ---- Capture ----

void CaptureBuilding(NRXCGame& game) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (side < 0 || side >= kSideCount) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  const int bi = game.FindBuildingAt(t.col, t.row);
  if (bi < 0) return;
  NRXCBuilding& b = *game.GetBuilding(bi);
  const NRXCLandType* land = game.Master().LandType(b.terrainType);
  const int full = land ? land->captureDurability : 0;
  const int living = t.LivingUnits();
  // The former values are kept because the log and the pop-up need them after the durability has
  // been changed.
  const int formerOwner = b.owner, formerDurability = b.captureDurability, formerTerrain = b.terrainType;
  const NRXCBuilding formerState = b;
  // The capture pop-up, for a person who takes part: the capturer, or (for
  // a capture from another side) the side that loses the building.
  auto showPopup = [&](bool formerOwnerToo) {
    const bool person =
        game.IsUserSide(side) || (formerOwnerToo && formerOwner != 0 && game.IsUserSide(formerOwner - 1));
    if (!person || !game.environment.showBuildDialog || !game.View().IsMainWindowShown()) return;
    game.View().ShowCapturePopup(b, formerState);
    if (game.Action().missileFlying) game.View().BringMainWindowToFront();
  };

  // For its own building the troop only restores capture durability, up to the terrain's full
  // value: 15 with 8 living units and a full value of 20 becomes 20. This path gives no experience
  // and touches no treaty.
  if (b.owner == side + 1) {
    if (!game.RuleOption(kRuleCaptureDurability) || b.captureDurability >= full) return;
    b.captureDurability = static_cast<uint8_t>(std::min(b.captureDurability + living, full));
    game.History().LogCapture(side, index, b.captureDurability, formerDurability, formerOwner, formerTerrain);
    showPopup(false);
    return;
  }

  // Without the durability rule one capture is enough. With it, each living unit takes off one
  // point: 20 against 8 units leaves 12 and the owner stays, while 8 against 8 takes the building,
  // since only a smaller count fails.
  bool taken = true;
  if (game.RuleOption(kRuleCaptureDurability)) {
    if (living < b.captureDurability) {
      b.captureDurability = static_cast<uint8_t>(b.captureDurability - living);
      taken = false;
    } else {
      b.captureDurability = 0;
    }
  }
  game.History().LogCapture(side, index, b.captureDurability, formerDurability, formerOwner, formerTerrain);
  showPopup(true);

  // The diplomatic price is paid even when the building is only weakened. An alliance is tested
  // before a treaty, and for a building without an owner the treaty with the side holding the
  // territory is the one broken.
  if (formerOwner != 0) {
    const int owner = formerOwner - 1;
    if (game.IsAllied(side, owner))
      game.BreakAlliance(side);
    else if (game.HasTreaty(side, owner))
      game.BreakTreaty(side, owner);
  } else {
    const int territory = game.Map().MapCell(t.col, t.row)->territory - 1;
    if (territory >= 0 && territory < kSideCount && game.HasTreaty(side, territory)) game.BreakTreaty(side, territory);
  }

  // Experience is earned for a partial capture too, so it is given before the early return.
  const int before = t.experience;
  t.AddExperienceForUnits(game);
  ShowLevel(game, side, index, before);
  if (!taken) return;

  game.Action().buildingLinksDirty = 1;
  game.StatsMoveBuilding(side + 1, b.terrainType, formerOwner, b.IsIntact(), -1);
  if (formerOwner == 0) ++game.GetSide(side)->buildingsCaptured;
  b.owner = static_cast<uint8_t>(side + 1);
  // The new owner starts with full capture durability, not with the zero that the capture left.
  b.captureDurability = static_cast<uint8_t>(full);
  // A garrison entry names its troop as {side + 1, troop index}.
  for (NRXCGarrisonSlot& g : b.garrison) {
    if (g.side == 0) continue;
    // The side and index are copied out first, because g is a reference and emptying the slot
    // would lose them before the troop is destroyed.
    const int gt = g.side - 1, gi = g.index;
    g = NRXCGarrisonSlot{};
    if (NRXCTroopTables::IsTroopTable(gt) && gi < kTroopSlots) game.DestroyTroop(gt, gi, 0);
  }
  if (NRXCHexOccupancy* o = game.Map().HexOccupancy(t.col, t.row)) {
    for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
      NRXCHexTroopRef r;
      // Allied troops keep their place; for the others the reserved entry is zeroed before the
      // troop itself is destroyed.
      if (!game.GetHexTroop2(t.col, t.row, l, &r) || game.IsAllied(side, r.side)) continue;
      o->reservedTable[l] = 0;
      o->reservedIndex[l] = 0;
      if (NRXCTroopTables::IsTroopTable(r.table) && r.index >= 0 && r.index < kTroopSlots) game.DestroyTroop(r.table, r.index, 0);
    }
  }
  if (b.IsIntact()) game.AddBuildingSight(*game.GetBuilding(bi));
  const int label = game.hexLabels.FindAt(t.col, t.row);
  if (label >= 0 && game.hexLabels.GetEntry(label)->IsGoal()) game.victoryCheckFlags |= kChangeGoalHex;
  // A captured capital turns into a big city. The victory flag is set even if that terrain is not
  // found. Both durabilities are lowered to the city's limits but never raised: 30 with a limit of
  // 20 becomes 20, and 10 stays 10.
  if (land && land->kind == kTerrainCapital) {
    game.victoryCheckFlags |= kChangeCapital;
    const NRXCLandType* city = game.Master().LandType(game.Master().bigCityTerrain);
    if (city) {
      game.Map().MapCell(t.col, t.row)->terrain = static_cast<uint8_t>(game.Master().bigCityTerrain);
      game.Map().TerrainChanged();
      game.Map().MapCell(t.col, t.row)->tile = city->tilePicture;
      b.terrainType = static_cast<uint8_t>(game.Master().bigCityTerrain);
      b.captureDurability = std::min(b.captureDurability, city->captureDurability);
      b.durability = std::min(b.durability, city->destructionDurability);
    }
  }
  RedrawHex(game, t.col, t.row);
}

// ---- Merge and split ----

void MergeIntoTroop(NRXCGame& game, int targetTable, int targetIndex, int unitsAfter, int secondMove, int cost) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!NRXCTroopTables::IsTroopTable(targetTable) || targetIndex < 0 || targetIndex >= kTroopSlots) return;
  if (targetTable == side && targetIndex == index) return;
  NRXCTroop& a = *game.Troops().GetTroop(side, index);
  NRXCTroop& t = *game.Troops().GetTroop(targetTable, targetIndex);
  if (!t.IsUsed()) return;
  const int living = t.LivingUnits();
  // unitsAfter is the size wanted for the target, so n is the difference, held to the free places.
  // With 6 living, 9 gives n = 3, 12 gives 4, and 4 gives 0.
  const int n = std::clamp(unitsAfter - living, 0, 10 - living);
  // Must be counted before MoveStrengths, which takes these places out of the acting troop.
  const int given = StrengthCount(a.units, 0, n);
  const int experienceBefore = t.experience;
  // The new strengths go in from place `living` on, which relies on the target's living units
  // standing at the front of its array.
  MoveStrengths(a, &t, living, n);

  const int c = StepCost(game, a, t.col, t.row, secondMove, cost);
  // Fuel, experience, fatigue and ammunition become averages weighted by n and the target's
  // earlier living units, rounded down. For fuel, 2 units with 50 less a step cost of 8, joining 4
  // units with 30, give (42 * 2 + 30 * 4) / 6 = 34. The test keeps the divisor from being zero.
  if (n + living > 0) {
    const int64_t d = n + living;
    t.fuel = static_cast<uint16_t>((int64_t{std::max(0, a.fuel - c)} * n + int64_t{t.fuel} * living) / d);
    t.SetExperience(static_cast<int>((int64_t{t.experience} * living + int64_t{n} * a.experience) / d), 0);
    t.fatigue = static_cast<uint16_t>((int64_t{n} * a.fatigue + int64_t{t.fatigue} * living) / d);
    if (const NRXCWeapon* w = game.Master().WeaponById(a.weaponId)) {
      for (int s = 0; s < kWeaponSlotCount; ++s) {
        // A slot that the acting troop's pack does not have leaves the target's ammunition as it
        // was, instead of thinning it with nothing.
        if (w->PackSlotCount(game, a.pack, s) <= 0) continue;
        t.ammo[s] = static_cast<uint8_t>(
            std::min<int64_t>((int64_t{n} * a.ammo[s] + int64_t{t.ammo[s]} * living) / d, 255));
      }
    }
  }
  // The target's maximum can grow but not shrink, while the acting troop's falls to the units it
  // has left.
  t.maxUnits = static_cast<uint8_t>(std::max<int>(t.maxUnits, t.LivingUnits()));
  a.maxUnits = static_cast<uint8_t>(a.LivingUnits());
  ShowLevel(game, targetTable, targetIndex, experienceBefore);
  game.History().LogMerge(targetTable, targetIndex, a.LivingUnits());

  // The mines get the number of living units that came over, not the target's whole size. They can
  // still empty the target, so its living units are counted again below.
  MinesAt(game, t.col, t.row, targetTable, targetIndex, given);
  EnterTerritory(game, side, a.col, a.row, t.col, t.row);
  if (t.LivingUnits() > 0) {
    t.MarkActed(game);
  } else {
    TakeOffHex(game, targetTable, targetIndex);
    game.DestroyTroop(targetTable, targetIndex, 0);
  }
}

int SplitActingTroop(NRXCGame& game, int col, int row, int units, int secondMove, int cost) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (side < 0 || side >= kTroopTableCount || !game.Map().IsOnMap(col, row)) return -1;
  // A freed slot is used before the table is made longer. All refusals come before any unit moves,
  // so a return of -1 up to here leaves the acting troop unchanged.
  int slot = game.FindFreeTroopSlot(side);
  if (slot < 0) {
    slot = game.Troops().GetTroopCount(side);
    // A full table cannot take the new troop.
    if (slot >= kTroopSlots || slot >= game.SideTroopLimit(side)) return -1;
  }
  const int number = game.FindFreeTroopNumber(side);
  if (number < 0) return -1;
  NRXCTroop& a = *game.Troops().GetTroop(side, index);
  NRXCTroop& n = *game.Troops().GetTroop(side, slot);
  // The new troop starts as a full copy, then loses what must not exist twice: number, strengths,
  // cargo and ties to a carrier or building. The cargo stays with the acting troop.
  n = a;
  n.troopNumber = static_cast<uint16_t>(number);
  std::memset(n.units, 0, sizeof n.units);
  std::memset(n.cargo, 0, sizeof n.cargo);
  n.flags = static_cast<uint16_t>(n.flags & ~(kTroopCarriesCargo | kTroopCarried | kTroopInBuilding));
  n.carrierTable = 0;
  n.carrierIndex = 0;
  MoveStrengths(a, &n, 0, std::clamp(units, 0, 10));
  // The count grows only for an appended slot; a reused one already lies within it.
  if (slot >= game.Troops().GetTroopCount(side)) game.Troops().SetTroopCount(side, slot + 1);

  n.col = static_cast<uint8_t>(col);
  n.row = static_cast<uint8_t>(row);
  // Fuel is taken from the acting troop's own and stops at zero: 5 with a step cost of 8 gives 0.
  // The acting troop pays nothing here.
  n.fuel = static_cast<uint16_t>(std::max(0, a.fuel - StepCost(game, a, col, row, secondMove, cost)));
  n.maxUnits = static_cast<uint8_t>(n.LivingUnits());
  a.maxUnits = static_cast<uint8_t>(a.LivingUnits());
  PlaceOnHex(game, side, slot);
  game.History().LogSplit(side, slot, a.LivingUnits());
  // Stored before the dangers below, and set back to -1 if the new troop does not survive them.
  game.Commands().splitTroop = slot;

  MinesAt(game, col, row, side, slot, 10);
  if (Alive(n) && game.RuleOption(kRuleInterception) && IsInterceptedAt(game, col, row, side, slot)) {
    const std::vector<uint32_t> interceptors = CollectInterceptors(game, side, slot);
    if (!interceptors.empty()) InterceptMovingTroop(game, side, slot, 10, interceptors);
  }
  NRXCCommandState& state = game.Commands();
  // The encounter is read from the command state, so it must have been recorded there before the
  // split is carried out.
  if (Alive(n) && state.splitEncounterFound) AmbushTroop(game, state.encounterTable, state.encounterIndex, side, slot);
  EnterTerritory(game, side, a.col, a.row, col, row);
  // A troop that is no longer in use was already removed by one of the steps above, so it is
  // cleaned up only when its slot is still used.
  if (n.LivingUnits() > 0 && n.IsUsed()) {
    n.MarkActed(game);
    return slot;
  }
  if (n.IsUsed()) {
    TakeOffHex(game, side, slot);
    game.DestroyTroop(side, slot, 0);
  }
  game.Commands().splitTroop = -1;
  return -1;
}

// ---- Civilians ----

void PickUpCivilian(NRXCGame& game, int col, int row) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!NRXCTroopTables::IsTroopTable(side) || !game.Map().IsOnMap(col, row)) return;
  NRXCTroop& a = *game.Troops().GetTroop(side, index);
  if (game.IsHexLayerOtherSeen(a.col, a.row, a.Layer(game), side, index)) return;
  NRXCHexTroopRef r;
  if (!game.GetHexTroop(col, row, kLayerGround, &r) || r.table != kCivilianSide) return;
  NRXCTroop& c = *game.Troops().GetTroop(kCivilianSide, r.index);
  // A civilian waiting on another hex than the carrier first faces the mines of its own hex, and
  // may be lost before it can board.
  if (c.col != a.col || c.row != a.row) MinesAt(game, c.col, c.row, kCivilianSide, r.index, 10);
  if (c.LivingUnits() <= 0) {
    TakeOffHex(game, kCivilianSide, r.index);
    game.DestroyTroop(kCivilianSide, r.index, 0);
    return;
  }
  // If loading is refused, the civilian stays on its hex with no carrier set. The carrier is
  // stored one higher than its table and index, so zero can mean none: side 2, troop 5 is kept as
  // 3 and 6.
  if (!a.LoadTroop(game, kCivilianSide, r.index, side)) return;
  c.flags = static_cast<uint16_t>(c.flags | kTroopCarried);
  c.carrierTable = static_cast<uint8_t>(side + 1);
  c.carrierIndex = static_cast<uint16_t>(index + 1);
  // Has to run before the position changes, since it looks up the entry through the civilian's own
  // col and row.
  TakeOffHex(game, kCivilianSide, r.index);
  c.col = a.col;
  c.row = a.row;
  RedrawHex(game, col, row);
}

void ReleaseCivilian(NRXCGame& game, int col, int row) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!NRXCTroopTables::IsTroopTable(side) || !game.Map().IsOnMap(col, row)) return;
  NRXCTroop& a = *game.Troops().GetTroop(side, index);
  if (game.IsHexLayerOtherSeen(a.col, a.row, a.Layer(game), side, index)) return;
  if (game.IsHexLayerOccupied(col, row, kLayerGround)) return;
  int civilian = -1;
  // Takes the first civilian found in the cargo and leaves the others aboard. A cargo reference is
  // index + 1, with 0 for an empty place.
  for (int k = 0; k < kCargoWords && civilian < 0; ++k) {
    int table = side;
    const int ref = a.CarriedTroop(k, &table);
    if (ref != 0 && table == kCivilianSide && ref - 1 < kTroopSlots) civilian = ref - 1;
  }
  if (civilian < 0) return;
  NRXCTroop& c = *game.Troops().GetTroop(kCivilianSide, civilian);
  c.flags = static_cast<uint16_t>(c.flags & ~kTroopCarried);
  c.carrierTable = 0;
  c.carrierIndex = 0;
  c.col = static_cast<uint8_t>(col);
  c.row = static_cast<uint8_t>(row);
  game.SetHexTroop(col, row, kLayerGround, OccupancyTableRef(kCivilianSide), civilian);
  a.UnloadTroop(kCivilianSide, civilian);
  // Mines come before delivery, so a civilian killed on the way out is not counted as delivered.
  MinesAt(game, col, row, kCivilianSide, civilian, 10);
  if (c.LivingUnits() <= 0) {
    TakeOffHex(game, kCivilianSide, civilian);
    game.DestroyTroop(kCivilianSide, civilian, 0);
    return;
  }
  RedrawHex(game, col, row);
  DeliverCivilian(game, kCivilianSide, civilian, col, row);
}

namespace {

void DeliverAt(NRXCGame& game, int table, int index, int col, int row, int depth) {
  // The depth limit ends the recursion even if cargo references should form a circle.
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots || depth > kCargoNestingLimit) return;
  NRXCTroop& t = *game.Troops().GetTroop(table, index);
  if (!t.IsUsed()) return;
  // Cargo is delivered before its carrier, because clearing the carrier at the end would lose the
  // references to it. Each troop aboard is tested against its own destination, so some may be
  // delivered while the carrier stays.
  for (int k = 0; k < kCargoWords; ++k) {
    int cargoTable = table;
    const int ref = t.CarriedTroop(k, &cargoTable);
    if (ref != 0) DeliverAt(game, cargoTable, ref - 1, col, row, depth + 1);
  }
  if (!t.IsTransportTroop() || t.transportCol != col || t.transportRow != row) return;
  const int side = game.ActingSide();
  const int living = t.LivingUnits();
  // The goal test governs only the notice and the log; the delivered totals below are raised
  // either way.
  if (game.CheckCivilianGoal(side)) {
    if (table == kCivilianSide && game.IsUserSide(side)) ShowEventNotice(game, kEventTransported, table, index);
    game.History().LogTransportDone(side, game.ActingTroop(), table, index, living, col, row);
  }
  // The total stops at 65535 instead of wrapping: 65530 plus 10 units stays at 65535.
  game.Progress().transportUnitsDelivered[table] =
      static_cast<uint16_t>(std::min(game.Progress().transportUnitsDelivered[table] + living, 0xFFFF));
  if (table < kSideCount) game.GetSide(table)->unitsEvacuated += static_cast<uint32_t>(living);
  game.victoryCheckFlags |= kChangeDelivered;
  // The carrier must drop its reference before the troop is cleared, or it would go on listing an
  // empty slot as cargo.
  if (t.flags & kTroopCarried) {
    const int ct = t.carrierTable - 1, ci = t.carrierIndex - 1;
    if (NRXCTroopTables::IsTroopTable(ct) && ci >= 0 && ci < kTroopSlots) game.Troops().GetTroop(ct, ci)->UnloadTroop(table, index);
  }
  if (game.IsHexLayerTroop(col, row, kLayerGround, table, index)) game.SetHexTroop(col, row, kLayerGround, 0, 0);
  t.Clear();
}

}  // namespace

void DeliverCivilian(NRXCGame& game, int table, int index, int col, int row) {
  DeliverAt(game, table, index, col, row, 0);
}

// ---- Missile launch ----

int LaunchMissile(NRXCGame& game, int col, int row, int weapon, int slot) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (side < 0 || side >= kSideCount) return -1;
  const NRXCWeapon* w = game.Master().WeaponById(weapon);
  NRXCTroop& launcher = *game.Troops().GetTroop(side, index);
  const NRXCWeapon* lw = game.Master().WeaponById(launcher.weaponId);
  if (!w || !lw) return -1;
  const int table = kMissileTableBase + side;
  const int count = game.Troops().GetTroopCount(table);
  int m = -1;
  // The first unused slot is taken, and the table grows only when there is none.
  for (int i = 0; i < count && m < 0; ++i)
    if (!game.Troops().GetTroop(table, i)->IsUsed()) m = i;
  if (m < 0) {
    if (count >= kTroopSlots) return -1;  // a full missile table launches nothing
    m = count;
  }
  NRXCTroop& missile = *game.Troops().GetTroop(table, m);
  // A reused slot may still hold an earlier missile's values, so everything is reset before the
  // new ones are set.
  missile.Clear();
  missile.SetAppearance(kAppearOnMap);
  std::memcpy(missile.name, w->name, std::min(sizeof missile.name, sizeof w->name));
  missile.name[sizeof missile.name - 1] = 0;
  missile.weaponId = static_cast<uint16_t>(weapon);
  // The missile troop gets one unit for each living unit of the launcher, at most 10, each with
  // the missile weapon's own strength.
  const int units = std::min(launcher.LivingUnits(), 10);
  for (int j = 0; j < units; ++j) missile.units[j] = w->strengthPerUnit;
  missile.maxUnits = static_cast<uint8_t>(units);
  missile.col = launcher.col;
  missile.row = launcher.row;
  missile.SelectPack(game, w->defaultPack < kWeaponPackCount ? w->defaultPack : 0);
  missile.targetCol = static_cast<uint16_t>(col);
  missile.targetRow = static_cast<uint16_t>(row);
  // With the missile phase rule the missile is left waiting in its table; without it,
  // MissileImpact runs within this call.
  missile.flags = static_cast<uint16_t>(kTroopActed | kTroopMissile |
                                        (game.RuleOption(kRuleMissilePhase) ? kTroopMissileWaiting : 0));
  if (m >= count) game.Troops().SetTroopCount(table, m + 1);

  const int before = launcher.experience;
  if (slot >= 0 && slot < kWeaponSlotCount) {
    // Ammunition drops only if this slot launches the given weapon and has some left, but the
    // reload time is set for any valid slot.
    if (lw->SlotArmamentLaunchedWeapon(game, slot) == weapon && launcher.ammo[slot] > 0) --launcher.ammo[slot];
    launcher.slotReload[slot] = static_cast<uint8_t>(lw->SlotArmamentReloadTurns(game, slot));
  }
  launcher.AddFireExperience(game);
  game.History().LogMissileLaunch(side, index, col, row, slot);
  if (!game.RuleOption(kRuleMissilePhase)) MissileImpact(game, side, m);

  ShowLevel(game, side, index, before);
  launcher.MarkActed(game);
  // Firing brings a garrisoned troop out: the building's list and the troop's own state are both
  // updated, then its sight is marked from the hex.
  if (launcher.flags & kTroopInBuilding) {
    const int b = game.FindBuildingAt(launcher.col, launcher.row);
    launcher.LeaveBuilding(b + 1);
    if (b >= 0) game.GetBuilding(b)->RemoveGarrison(side, index);
    game.AddTroopSight(launcher.col, launcher.row, side, index, 1);
    if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->SetAll();
  }
  // The launcher is put on the map only if its layer is free, so a troop already there is not
  // overwritten. The missile's index is returned even when its impact has already run.
  if (!game.IsHexLayerOccupied(launcher.col, launcher.row, launcher.Layer(game))) PlaceOnHex(game, side, index);
  return m;
}
