// Which of the command codes 1-25 a troop may give at a destination hex, and
// the searches for the hexes and troops a command may go to. Only reads.
#include <algorithm>
#include <cassert>

#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/rules/auto_moves.h"
#include "game/rules/target_visitors.h"
#include "game/rules/troop_command_bridge.h"
#include "game/rules/troop_command_civilian_pickup.h"
#include "game/rules/troop_command_civilian_release.h"
#include "game/rules/troop_command_destroy.h"
#include "game/rules/troop_command_jam.h"
#include "game/rules/troop_command_reinforce.h"
#include "game/rules/troop_command_repair.h"
#include "game/state/game.h"
#include "game/state/map/hex_troop_visits.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

namespace {

// Range check in front of the troop tables, so callers may pass a table and index as they come. It
// does not itself ask whether the slot is in use; CarrierOf and CanMergeWith test IsUsed for that.
const NRXCTroop* TroopOf(const NRXCGame& game, int table, int index) {
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return nullptr;
  return game.Troops().GetTroop(table, index);
}

// Passes null through, so a caller can chain it after TroopOf and test only the weapon: a weapon
// here implies a troop.
const NRXCWeapon* WeaponOf(const NRXCGame& game, const NRXCTroop* t) {
  return t ? game.Master().WeaponById(t->weaponId) : nullptr;
}

int SideOfTable(int table) { return table >= kMissileTableBase ? table - kMissileTableBase : table; }

}  // namespace

// Needs the storage rule, a weapon that is no headquarters and a building at the destination. The
// building itself decides last whether it takes this platform class.
bool NRXCGame::CanStore(int side, int troop, int col, int row) const {
  if (!RuleOption(kRuleStorage)) return false;
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || w->weaponType == kWeaponTypeHeadquarters) return false;
  const NRXCBuilding* b = BuildingAt(col, row);
  if (!b) return false;
  const int s = SideOfTable(side);
  // The hostile test looks at the hex the troop is in now, not at the destination. With stacking
  // only the weapon's own layer counts, without it the whole hex.
  if (RuleOption(kRuleStacking) ? IsHexLayerHostile(t->col, t->row, w->layer, s) : HexHasHostileTroop(t->col, t->row, s))
    return false;
  // A troop already stored in this very building passes without asking for a garrison place again.
  if ((t->flags & kTroopInBuilding) && b->col == t->col && b->row == t->row) return true;
  return b->CanGarrison(*this, s, WeaponPlatformClass(*w));
}

// Looks for one troop that can take this one aboard. Candidates must be from the same table, and
// the troop itself is skipped so that it cannot become its own carrier.
bool NRXCGame::CanLoad(int side, int troop, int col, int row) const {
  if (!TroopOf(*this, side, troop) || !map_.IsOnMap(col, row)) return false;
  auto carries = [&](const NRXCHexTroopRef& r) {
    if (r.table != side || r.index == troop) return false;
    const NRXCTroop* candidate = TroopOf(*this, r.table, r.index);
    return candidate && candidate->CanLoadInto(*this, side, troop, r.table, r.index, -1, -1);
  };
  // The troops standing in the hex, then the building's garrison.
  return AnyHexTroop(col, row, carries) || AnyGarrisonTroop(col, row, carries);
}

namespace {

// Marks a building in a list of supply sources, where troops are listed by their own table; the
// entry's index is then the packed hex.
constexpr int kBuildingSourceTable = 250;
constexpr int kFatigueLimit = 50;
constexpr int kMineClearFatigueLimit = 45;
constexpr int kBridgePieceTerrain = 53;

bool IsCarried(const NRXCTroop& t) { return (t.flags & kTroopCarried) != 0; }
bool IsStored(const NRXCTroop& t) { return (t.flags & kTroopInBuilding) != 0; }

bool Flies(int layer) { return layer >= 0 && layer <= 2; }

// The carrier directly above a carried troop, null when the link is broken.
const NRXCTroop* CarrierOf(const NRXCGame& game, const NRXCTroop& t, int* table, int* index) {
  // Carrier links are stored plus one, so 0 means no carrier: a stored table 3 and index 8 point
  // to table 2, slot 7.
  if (!IsCarried(t) || t.carrierTable == 0 || t.carrierIndex == 0) return nullptr;
  *table = t.carrierTable - 1;
  *index = t.carrierIndex - 1;
  const NRXCTroop* c = TroopOf(game, *table, *index);
  // A link to a slot no longer in use counts as broken, so walks up the carriers end there.
  return c && c->IsUsed() ? c : nullptr;
}

// Tests the troop's own layer of the hex for another troop. Passing side and troop leaves the
// asking troop out, so it does not block the hex it stands in.
bool Blocked(const NRXCGame& game, int side, int troop, int col, int row) {
  const NRXCTroop* t = TroopOf(game, side, troop);
  return game.IsHexLayerOtherSeen(col, row, t ? t->Layer(game, 0) : 0, side, troop);
}

// Any of the three lowest goal marks or a positive distinction bars a troop from merging and
// splitting.
bool NoMergeMarks(const NRXCTroop& t) { return (t.goalMarks & 0x07) == 0 && t.distinction <= 0; }

// Without a selected range this is 0, and since the searches below need a cost of at least 1,
// merge and split then find no hex.
int SelectedMovePoints(const NRXCGame& game) { return game.selectedRange ? game.selectedRange->movePoints : 0; }

// The seven commands that act on a hex next to the troop decide through
// their command objects.
bool CanDoTargetCommand(const NRXCGame& game, int side, int troop, int col, int row, int code, int moved) {
  switch (code) {
    case kCommandDestroy: return NRXCTroopCommandDestroy(game, side, troop).Dispatch(col, row, moved);
    case kCommandJam: return NRXCTroopCommandJam(game, side, troop).Dispatch(col, row, moved);
    case kCommandRepair: return NRXCTroopCommandRepair(game, side, troop).Dispatch(col, row, moved);
    case kCommandReinforce: return NRXCTroopCommandReinforce(game, side, troop).Dispatch(col, row, moved);
    case kCommandBridge: return NRXCTroopCommandBridge(game, side, troop).Dispatch(col, row, moved);
    case kCommandCivilianPickup: return NRXCTroopCommandCivilianPickup(game, side, troop).Dispatch(col, row, moved);
    case kCommandCivilianRelease: return NRXCTroopCommandCivilianRelease(game, side, troop).Dispatch(col, row, moved);
    default: return false;
  }
}

}  // namespace

// ---- Dispatcher and masks ----

bool NRXCGame::CanDoCommand(int side, int troop, int col, int row, int code, int moved) const {
  // The range check comes first, so a bad table or index refuses any code. Each code then goes to
  // its own test, and an unknown code is refused.
  if (!TroopOf(*this, side, troop)) return false;
  switch (code) {
    case kCommandAttack: return CanAttack(side, troop, col, row, moved);
    case kCommandFire: return CanFire(side, troop, col, row, moved);
    // The final 0 leaves the strict mode off, so an ally's building may pass if the rules allow
    // attacks on allies.
    case kCommandCapture: return CanCapture(side, troop, col, row, 0);
    case kCommandTransform: return CanTransform(side, troop, moved);
    case kCommandMerge: return CanMerge(side, troop, col, row);
    case kCommandSplit: return CanSplit(side, troop, col, row);
    case kCommandStore: return CanStore(side, troop, col, row);
    case kCommandLoad: return CanLoad(side, troop, col, row);
    case kCommandAirborne: return CanAirborneDrop(side, troop);
    case kCommandExchangeArms: return CanExchangeArms(side, troop, col, row);
    case kCommandPillbox: return CanBuildPillbox(side, troop, col, row);
    // Road building needs a planned move (moved 1), while the supply command is only for a troop
    // that has not moved (moved 0).
    case kCommandRoad: return moved == 1 && CanBuildRoad(side, troop, col, row);
    case kCommandSupply: return moved == 0 && CanSupply(side, troop, col, row);
    case kCommandDisband: return CanDisband(side, troop, moved);
    case kCommandSelfDestruct: return CanSelfDestructAt(side, troop, col, row);
    case kCommandClearLandMines: return CanClearLandMines(side, troop, col, row, 0);
    case kCommandSweepSeaMines: return CanSweepSeaMines(side, troop, col, row, 0);
    case kCommandEndAction: return CanEndAction(side, troop, col, row);
    case kCommandDestroy:
    case kCommandJam:
    case kCommandRepair:
    case kCommandReinforce:
    case kCommandBridge:
    case kCommandCivilianPickup:
    case kCommandCivilianRelease:
      return CanDoTargetCommand(*this, side, troop, col, row, code, moved);
    default: return false;
  }
}

// Bit n stands for command code n, so bit 0 stays clear; code 3 alone would give 8.
uint32_t NRXCGame::GetCommandMask(int side, int troop, int col, int row, int moved) const {
  uint32_t mask = 0;
  for (int code = 1; code <= kCommandLast; ++code)
    if (CanDoCommand(side, troop, col, row, code, moved)) mask |= 1u << code;
  // Where an airborne drop is possible, only store, drop and supply remain; other commands found
  // in the loop are removed again.
  if (mask & (1u << kCommandAirborne))
    mask &= (1u << kCommandStore) | (1u << kCommandAirborne) | (1u << kCommandSupply);
  return mask;
}

// The variant for a troop that has moved: it tests with moved 1 and skips the airborne drop, so
// the restriction in GetCommandMask does not arise.
uint32_t NRXCGame::BuildCommandMask(int side, int troop, int col, int row) const {
  uint32_t mask = 0;
  for (int code = 1; code <= kCommandLast; ++code)
    if (code != kCommandAirborne && CanDoCommand(side, troop, col, row, code, 1)) mask |= 1u << code;
  // Load is removed even if its test passed, and end action is set without a test, so the mask
  // returned here is not 0.
  mask &= ~(1u << kCommandLoad);
  mask |= 1u << kCommandEndAction;
  return mask;
}

// ---- Attack and fire ----

bool NRXCGame::CanAttack(int side, int troop, int col, int row, int moved) const {
  // Two stages: first a visible target for the troop's weapons, then, if the rules allow fire at
  // hexes, a ground point within indirect range.
  const NRXCTroop* t = TroopOf(*this, side, troop);
  if (!t || !map_.IsOnMap(col, row)) return false;
  // Fatigue bars an attack only while the fatigue rule is on, and from exactly 50 upwards.
  if (RuleOption(kRuleFatigue) && t->fatigue >= kFatigueLimit) return false;
  if (Blocked(*this, side, troop, col, row)) return false;
  // The target visitors take a changeable game, hence the cast; this query is meant to read only.
  NRXCGame& self = const_cast<NRXCGame&>(*this);
  NRXCAttackTargetVisitor targets(self, side, troop, col, row, moved);
  targets.RunFromCentre();
  if (targets.Count() > 0) return true;
  if (!RuleOption(kRuleIndirectHexTarget)) return false;
  // Hex fire starts at distance 2, so a best range below 2 has no ring to search: range 3 searches
  // distances 2 and 3.
  const int r = t->GetBestRange(*this, kTargetArmourHard, moved, 0, 0);
  if (r < 2) return false;
  NRXCGroundTargetVisitor points(self, SideOfTable(side), troop, false);
  points.minRadius = 2;
  points.Run(col, row, r);
  return points.found != 0;
}

bool NRXCGame::CanFire(int side, int troop, int col, int row, int moved) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  if (!t || !map_.IsOnMap(col, row)) return false;
  std::vector<int> slots;
  // Collecting the slots comes before the target search, so a troop with nothing to launch is
  // refused early.
  if (!t->CollectFireSlots(*this, 1, &slots, moved)) return false;
  if (Blocked(*this, side, troop, col, row)) return false;
  const NRXCWeapon* w = WeaponOf(*this, t);
  for (int s : slots) {
    // Each slot may launch a different weapon, so the targets are searched anew per slot; the
    // first slot that finds one settles the answer.
    NRXCMissileTargetVisitor v(const_cast<NRXCGame&>(*this), SideOfTable(side), w->SlotArmamentLaunchedWeapon(*this, s),
                               col, row, 0, false);
    v.RunFromLaunch();
    if (v.Count() > 0) return true;
  }
  return false;
}

// ---- Buildings: capture, store ----

bool NRXCGame::CanCapture(int side, int troop, int col, int row, int strict) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  // A missing troop is caught by the missing weapon, so the flags and fields below can be read.
  if (!w || Blocked(*this, side, troop, col, row)) return false;
  if (!w->HasAttribute(kWeaponCaptures)) return false;
  const NRXCBuilding* b = BuildingAt(col, row);
  if (!b) return false;
  // Owners are stored plus one: 0 is nobody's building and can be taken, 3 means side 2.
  if (b->owner == 0) return true;
  const int s = SideOfTable(side), owner = b->owner - 1;
  // A side's own building can be captured again only to restore its capture durability, so the
  // rule must be on and the value below that of the terrain type.
  if (owner == s) {
    const NRXCLandType* land = master_.LandType(b->terrainType);
    return RuleOption(kRuleCaptureDurability) && land && b->captureDurability < land->captureDurability;
  }
  if (!IsAllied(s, owner)) return true;
  // An ally's building needs both the rule for attacking allies and a caller that does not ask
  // strictly.
  return strict != 1 && RuleOption(kRuleAttackAllies);
}

// ---- Transform, merge, split ----

bool NRXCGame::CanTransform(int side, int troop, int moved) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  // Only an unmoved troop may change form, which is why the tests use the troop's own hex and no
  // destination is passed.
  if (moved != 0 || !w) return false;
  if (Blocked(*this, side, troop, t->col, t->row)) return false;
  // The other form must exist and find its own layer of the hex free: the
  // transform would otherwise leave the troop as it is.
  const NRXCWeapon* form = w->baseWeapon != 0 ? master_.WeaponById(w->baseWeapon - 1) : nullptr;
  // The weapon link is stored plus one, so 0 gives no form and the answer is false. The layer
  // tested is that of the new form, which can differ from the present one.
  return form && !IsHexLayerOtherTroop(t->col, t->row, form->layer, side, troop);
}

// Judges the partner troop2: its marks and free room are tested here, while the marks of the
// asking troop are tested in CanMerge.
bool NRXCGame::CanMergeWith(int side, int troop, int side2, int troop2) const {
  if (side2 != side || troop2 == troop) return false;
  const NRXCTroop* a = TroopOf(*this, side, troop);
  const NRXCTroop* b = TroopOf(*this, side2, troop2);
  const NRXCWeapon* w = WeaponOf(*this, a);
  if (!w || !b || !b->IsUsed()) return false;
  // Cargo on either troop prevents the merge.
  if ((a->flags & kTroopCarriesCargo) || (b->flags & kTroopCarriesCargo)) return false;
  const int units = w->unitsPerTroop;
  if (units <= 1) return false;
  // The partner must have room: with ten units per troop, nine living ones pass and ten do not.
  // The asking troop's own number is not limited.
  if (!NoMergeMarks(*b) || b->LivingUnits() >= units) return false;
  return a->weaponId == b->weaponId && a->pack == b->pack;
}

// Lists the neighbouring hexes that hold a merge partner the troop can reach. The list may be null
// when only the answer matters, as in CanMerge.
bool NRXCGame::CollectMergeHexes(std::vector<NRXCHexPoint>* list, int side, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || !map_.IsOnMap(col, row)) return false;
  bool any = false;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    // A cost of 0 or less closes the hex, and a higher cost must fit the selected range's move
    // points: with 3 points left, a cost of 4 is refused.
    const int cost = MoveCost(n.col, n.row, w->moveType);
    if (cost <= 0 || cost > SelectedMovePoints(*this)) continue;
    NRXCHexTroopRef r;
    if (!GetHexTroop(n.col, n.row, w->layer, &r) || !CanMergeWith(side, troop, r.table, r.index)) continue;
    // A partner next door is not enough; the edge between the two hexes must be passable, and
    // ground troops must also be able to use its bridge.
    if (!CanCrossHexEdge(col, row, d)) continue;
    if (w->layer == kLayerGround && !IsBridgeCrossable(col, row, d, SideOfTable(side))) continue;
    if (list) list->push_back(n);
    any = true;
  }
  return any;
}

// The cheap tests on the troop and the rule come before the search around the hex.
bool NRXCGame::CanMerge(int side, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  if (!t || (t->flags & kTroopCarriesCargo)) return false;
  if (Blocked(*this, side, troop, col, row) || !NoMergeMarks(*t)) return false;
  if (!RuleOption(kRuleMerge)) return false;
  return CollectMergeHexes(nullptr, side, troop, col, row);
}

// The counterpart of CollectMergeHexes: instead of a partner, the neighbour must have the weapon's
// layer free of other troops. The list may again be null.
bool NRXCGame::CollectSplitHexes(std::vector<NRXCHexPoint>* list, int side, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || !map_.IsOnMap(col, row)) return false;
  // Move type group 3 is tested at bridges as the civilian side rather than as its own side.
  const int bridgeSide = MoveTypeGroup(*w) == 3 ? kCivilianSide : SideOfTable(side);
  bool any = false;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    const int cost = MoveCost(n.col, n.row, w->moveType);
    if (cost <= 0 || cost > SelectedMovePoints(*this)) continue;
    if (IsHexLayerOtherSeen(n.col, n.row, w->layer, side, troop)) continue;
    if (!CanCrossHexEdge(col, row, d)) continue;
    if (w->layer == kLayerGround && !IsBridgeCrossable(col, row, d, bridgeSide)) continue;
    if (list) list->push_back(n);
    any = true;
  }
  return any;
}

bool NRXCGame::CanSplit(int side, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || Blocked(*this, side, troop, col, row)) return false;
  if (!RuleOption(kRuleDispersion)) return false;
  const int s = SideOfTable(side);
  // Splitting adds a troop, so the side must be below its limit, not at it: with a limit of 100,
  // 99 troops may still split.
  if (s >= kSideCount + 1 || CountTroops(s) >= SideTroopLimit(s)) return false;
  if (t->flags & kTroopCarriesCargo) return false;
  // Both resulting troops need a living unit, so at least two must be alive.
  if (t->UnitCount(w) < 2 || t->LivingUnits() < 2) return false;
  if (!NoMergeMarks(*t)) return false;
  return CollectSplitHexes(nullptr, side, troop, col, row);
}

// ---- Carriers, airborne drops, arms exchange ----

void NRXCGame::GetOutermostCarrier(int side, int troop, int* table, int* index) const {
  *table = side;
  *index = troop;
  // An uncarried troop is reported as its own outermost carrier; CanAirborneDrop recognises a
  // missing carrier by that.
  const NRXCTroop* t = TroopOf(*this, side, troop);
  // Bounded: a damaged saved game can hold a carrier loop.
  for (int step = 0; t && step <= kCargoNestingLimit; ++step) {
    int ct = 0, ci = 0;
    const NRXCTroop* c = CarrierOf(*this, *t, &ct, &ci);
    // A broken link ends the climb, and the last valid troop stays in the outputs.
    if (!c) break;
    *table = ct;
    *index = ci;
    t = c;
  }
}

// Returns the number of hexes a drop may land on, out of the hex itself and its neighbours. The
// list may be null.
int NRXCGame::CollectDropHexes(std::vector<NRXCHexPoint>* list, int side, int troop, int col, int row) const {
  int n = 0;
  for (int d = 0; d <= kDirSelf; ++d) {
    NRXCHexPoint h;
    map_.HexNeighbor(&h, col, row, d);
    if (h.col < 0 || !map_.IsOnMap(h.col, h.row)) continue;
    // The landing is tested on the ground layer whatever layer the troop's weapon has.
    if (IsHexLayerOtherSeen(h.col, h.row, kLayerGround, side, troop)) continue;
    if (!HexHasTerrainFlag10(h.col, h.row)) continue;
    // The hex itself has no edge to cross, so that test is only for neighbours.
    if (d != kDirSelf && !CanCrossHexEdge(col, row, d)) continue;
    if (list) list->push_back(h);
    ++n;
  }
  return n;
}

// Conditions in order: an airborne troop being carried, a flying outermost carrier, fuel left, and
// at least one hex to land on.
bool NRXCGame::CanAirborneDrop(int side, int troop) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || !IsCarried(*t) || !w->HasAttribute(kWeaponAirborne)) return false;
  int ct = side, ci = troop;
  GetOutermostCarrier(side, troop, &ct, &ci);
  const NRXCTroop* carrier = TroopOf(*this, ct, ci);
  // Finding the troop itself again means its carrier link was broken, so there is nothing to jump
  // from.
  if (!carrier || (ct == side && ci == troop)) return false;
  if (!Flies(carrier->Layer(*this, 0))) return false;
  // A drop is offered only where the outermost carrier cannot stop; elsewhere the answer is no.
  if (carrier->CanStopAt(*this, t->col, t->row, SideOfTable(side))) return false;
  if (t->fuel == 0) return false;
  return CollectDropHexes(nullptr, side, troop, t->col, t->row) > 0;
}

// Asks the same table's troops in the hex, then in its building, for their load targets. Results
// are appended, so the caller supplies an empty list if it wants only this hex.
void NRXCGame::CollectLoadCandidates(std::vector<uint32_t>* list, int side, int troop, int col, int row) const {
  std::vector<NRXCHexTroopRef> here;
  ListHexTroops(col, row, &here);
  ListBuildingGarrison(col, row, &here);
  for (const NRXCHexTroopRef& r : here) {
    if (r.table != side || r.index == troop) continue;
    const NRXCTroop* c = TroopOf(*this, r.table, r.index);
    if (c) c->CollectLoadTargets(*this, list, side, troop, r.table, r.index);
  }
}

// Collects the places from which the troop could change arms at one hex. It returns the total size
// of the list, not the number added, so a caller counting one hex must pass a fresh list.
int NRXCGame::CollectBoardingTargets(std::vector<NRXCSourceEntry>* sources, int side, int troop, int destCol,
                                     int destRow, int col, int row, int neighbour) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || !map_.IsOnMap(col, row)) return sources ? static_cast<int>(sources->size()) : 0;
  const int s = SideOfTable(side);
  const int platform = WeaponPlatformClass(*w);
  // Buildings and carriers count only in the troop's destination hex; for a neighbouring hex only
  // the ground supplier below is considered.
  if (neighbour == 0) {
    const NRXCBuilding* b = BuildingAt(col, row);
    // Under the storage rule the building needs a free slot, unless the troop is already stored in
    // it.
    if (b && b->CanSupplyAmmunition(*this, s, platform) &&
        (!RuleOption(kRuleStorage) || (IsStored(*t) && t->col == col && t->row == row) || b->HasFreeSlot(*this))) {
      // Row and column each fit a byte: maps are at most 255 × 255.
      assert(col >= 0 && col < 256 && row >= 0 && row < 256);
      // The hex becomes the index: row 5, column 3 gives 5 * 256 + 3 = 1283.
      sources->push_back({kBuildingSourceTable, static_cast<int16_t>(row * 256 + col), 0});
    }
    std::vector<uint32_t> carriers;
    CollectLoadCandidates(&carriers, side, troop, col, row);
    for (uint32_t ref : carriers) {
      const NRXCTroop* c = TroopOf(*this, TroopRefTable(ref), TroopRefIndex(ref));
      // A carrier is a source only while it still has supplies in stock.
      if (c && c->GetSupplyStock(*this) > 0)
        sources->push_back({static_cast<int16_t>(TroopRefTable(ref)), static_cast<int16_t>(TroopRefIndex(ref)),
                            static_cast<int16_t>(s)});
    }
    // If another troop holds the weapon's layer in the destination hex, the ground supplier there
    // is left out, but the building and carriers found so far stay.
    if (IsHexLayerOtherTroop(col, row, w->layer, side, troop)) return static_cast<int>(sources->size());
  }
  NRXCHexTroopRef r;
  // The supplier must stand on the ground layer and be of the same side, and a troop cannot supply
  // itself.
  if (GetHexTroop(col, row, kLayerGround, &r) && r.side == s && !(r.table == side && r.index == troop)) {
    const NRXCTroop* supplier = TroopOf(*this, r.table, r.index);
    if (supplier && supplier->CanSupplyTroop(*this, side, troop, destCol, destRow))
      sources->push_back({r.table, r.index, static_cast<int16_t>(s)});
  }
  return static_cast<int>(sources->size());
}

// Counts the hexes that offer a source, starting with the destination hex itself.
int NRXCGame::CollectArmsExchangeHexes(std::vector<NRXCHexPoint>* list, int side, int troop, int col,
                                       int row) const {
  int n = 0;
  // Direction -1 stands for the hex itself, which is searched with neighbour 0; the real
  // directions use 1.
  for (int d = -1; d < kDirectionCount; ++d) {
    NRXCHexPoint h{col, row};
    if (d >= 0) map_.HexNeighbor(&h, col, row, d);
    if (h.col < 0 || !map_.IsOnMap(h.col, h.row)) continue;
    // A new list per hex is needed because CollectBoardingTargets returns the whole list's size; a
    // shared one would make later hexes count too.
    std::vector<NRXCSourceEntry> sources;
    if (CollectBoardingTargets(&sources, side, troop, col, row, h.col, h.row, d >= 0 ? 1 : 0) > 0) {
      if (list) list->push_back(h);
      ++n;
    }
  }
  return n;
}

// A weapon with only one pack has nothing to exchange, so the hexes are not searched for it.
bool NRXCGame::CanExchangeArms(int side, int troop, int col, int row) const {
  const NRXCWeapon* w = WeaponOf(*this, TroopOf(*this, side, troop));
  return w && w->HasSeveralPacks() && CollectArmsExchangeHexes(nullptr, side, troop, col, row) > 0;
}

// ---- Engineering: pillboxes and roads ----

bool NRXCGame::CanBuildPillbox(int side, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || !map_.IsOnMap(col, row) || !w->HasAttribute(kWeaponEngineering)) return false;
  // A pillbox needs two units of the slot kind 11 ammunition, where a road needs one.
  if (t->GetSlotKind11Ammo(*this) < 2 || Blocked(*this, side, troop, col, row)) return false;
  const NRXCLandType* land = EffectiveLandType(col, row);
  return land && land->HasFlag(kTerrainFlagPillbox);
}

bool NRXCGame::IsRoadSite(int col, int row) const {
  const NRXCLandType* land = EffectiveLandType(col, row);
  return land && land->HasFlag(kTerrainFlagRoadWork);
}

// Terrain 53 counts as the far end of a road step although it need not be a road site itself.
bool NRXCGame::IsRoadSiteOrBridge(int col, int row) const {
  return IsRoadSite(col, row) || (map_.IsOnMap(col, row) && EffectiveTerrain(col, row) == kBridgePieceTerrain);
}

// True when the two hexes are neighbours and the road between them is missing on at least one
// side.
bool NRXCGame::CanBuildRoadStep(int colA, int rowA, int colB, int rowB) const {
  if (!map_.IsOnMap(colA, rowA) || !map_.IsOnMap(colB, rowB)) return false;
  // At least one end must be a real road site, so two hexes that are only bridge pieces do not
  // qualify.
  if (!((IsRoadSite(colA, rowA) && IsRoadSiteOrBridge(colB, rowB)) ||
        (IsRoadSite(colB, rowB) && IsRoadSiteOrBridge(colA, rowA))))
    return false;
  // A building hex is treated as having roads in all six directions (0x3F sets bits 0 to 5), so
  // only the other hex can lack one.
  auto roads = [&](int c, int r) { return FindBuildingAt(c, r) >= 0 ? 0x3F : map_.MapCell(c, r)->roadMask; };
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, colA, rowA, d);
    if (n.col != colB || n.row != rowB) continue;
    // The road is complete only if A has the bit for direction d and B the one for the opposite
    // direction. With d 2 and A's mask 4, A is done, but the step still counts while B lacks its
    // bit.
    return !((roads(colA, rowA) >> d) & 1) || !((roads(colB, rowB) >> OppositeDirection(d)) & 1);
  }
  return false;
}

// Walks the planned route from the troop's present hex; one step that lacks a road is enough.
bool NRXCGame::CanBuildRoad(int side, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || !map_.IsOnMap(col, row) || !w->HasAttribute(kWeaponEngineering)) return false;
  if (t->GetSlotKind11Ammo(*this) < 1 || Blocked(*this, side, troop, col, row)) return false;
  std::vector<NRXCHexPoint> route;
  if (!GetActionRoute(const_cast<NRXCGame&>(*this), &route, col, row)) return false;
  // The walk starts at the troop's own hex, so the first pair is that hex and the first point of
  // the route.
  NRXCHexPoint prev{t->col, t->row};
  for (const NRXCHexPoint& next : route) {
    if (CanBuildRoadStep(prev.col, prev.row, next.col, next.row)) return true;
    prev = next;
  }
  return false;
}

// ---- Supply, disband ----

bool NRXCGame::IsSupplyBuildingHex(int side, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  const NRXCBuilding* b = BuildingAt(col, row);
  if (!w || !b) return false;
  const int s = SideOfTable(side), platform = WeaponPlatformClass(*w);
  // Each need is paired with the matching supply: a troop that lacks only fuel gets nothing from a
  // building that supplies only ammunition.
  return (t->NeedsFuel(*this) && b->CanSupplyClass(*this, s, platform)) ||
         (t->NeedsAmmo(*this) && b->CanSupplyAmmunition(*this, s, platform));
}

// Looks for a supplier of the same table in the supplier hex, while the last two arguments give
// the hex where the troop would receive the supplies.
bool NRXCGame::CanSupplyFrom(int side, int troop, int supplierCol, int supplierRow, int col, int row) const {
  return AnyHexTroop(supplierCol, supplierRow, [&](const NRXCHexTroopRef& r) {
    if (r.table != side) return false;
    const NRXCTroop* s = TroopOf(*this, r.table, r.index);
    return s && s->CanSupplyTroop(*this, side, troop, col, row);
  });
}

bool NRXCGame::CanSupply(int side, int troop, int col, int row) const {
  // With a separate supply phase the command is not offered at all.
  if (RuleOption(kRuleSupplyPhase)) return false;
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w) return false;
  const bool f = t->NeedsFuel(*this), a = t->NeedsAmmo(*this);
  if (!f && !a) return false;
  const int s = SideOfTable(side), platform = WeaponPlatformClass(*w);
  // Buildings are looked up at the troop's present hex, while the supplier search at the end uses
  // the given hex.
  const NRXCBuilding* b = BuildingAt(t->col, t->row);
  auto buildingStep = [&] {
    return b && ((f && b->CanSupplyClass(*this, s, platform)) || (a && b->CanSupplyAmmunition(*this, s, platform)));
  };
  // A carried troop is served by its direct carrier first and then by the building in its hex; the
  // search for nearby suppliers is not reached.
  if (IsCarried(*t)) {
    int ct = 0, ci = 0;
    const NRXCTroop* carrier = CarrierOf(*this, *t, &ct, &ci);
    if ((f || t->HasMissingAmmo(*this)) && carrier && carrier->GetSupplyStock(*this) > 0) return true;
    if (!b || !(b->CanSupplyClass(*this, s, platform) || b->CanSupplyAmmunition(*this, s, platform))) return false;
    return buildingStep();
  }
  // Under the storage rule the building helps only troops stored in it; without the rule, standing
  // in its hex is enough.
  if ((IsStored(*t) || !RuleOption(kRuleStorage)) && buildingStep()) return true;
  // Missing ammunition does not start the supplier search for weapons of layer 1; they need
  // missing fuel for it.
  if (f || (w->layer != 1 && t->HasMissingAmmo(*this)))
    return t->FindSupplier(*this, side, troop, col, row) >= 0;
  return false;
}

// Only a troop that has neither moved nor acted can disband, and only in the action phase.
bool NRXCGame::CanDisband(int side, int troop, int moved) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  if (!t || moved != 0 || (t->flags & kTroopActed)) return false;
  if (Progress().phase != kPhaseAction) return false;
  // A carried troop must also pass CanTroopAct, that is, be able to leave its carrier.
  return !IsCarried(*t) || CanTroopAct(side, troop, 0);
}

// ---- Self-destruct and mines ----

bool NRXCGame::CollectSelfDestructTargets(std::vector<NRXCSourceEntry>* list, int side, int troop, int col, int row,
                                          int around) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w) return false;
  std::vector<int> slots;
  t->CollectSlotsKind12(*this, &slots);
  const int s = SideOfTable(side);
  // The size at the start is kept so that entries already in the caller's list do not count as
  // found targets.
  const size_t before = list->size();
  // With around 1 the loop covers the neighbours and the hex itself; otherwise it starts at the
  // last direction and covers the hex alone.
  for (int d = around == 1 ? 0 : kDirSelf; d <= kDirSelf; ++d) {
    NRXCHexPoint h;
    map_.HexNeighbor(&h, col, row, d);
    if (h.col < 0 || !map_.IsOnMap(h.col, h.row)) continue;
    std::vector<NRXCHexTroopRef> here;
    ListHexTroops(h.col, h.row, &here);
    for (const NRXCHexTroopRef& r : here) {
      if (r.side == s) continue;
      // Allies are targets only under the rule for attacking them, civilians among them not even
      // then; hostile troops must be seen by the side.
      if (IsAllied(s, r.side)) {
        if (!RuleOption(kRuleAttackAllies) || r.side == kCivilianSide) continue;
      } else if (!IsTroopSeenBy(s, r.table, r.index)) {
        continue;
      }
      const NRXCWeapon* tw = WeaponOf(*this, TroopOf(*this, r.table, r.index));
      if (!tw) continue;
      bool hits = false;
      // One slot with an attack value above 0 against the target's class is enough; a target no
      // slot can harm is passed over.
      for (int slot : slots) hits = hits || w->SlotAttackValue(*this, slot, tw->TargetClass()) > 0;
      if (!hits) continue;
      list->push_back({r.table, r.index, r.side});
      // One target per hex is listed, the first that qualifies, so the order of ListHexTroops
      // decides.
      break;
    }
  }
  return list->size() > before;
}

// Searches the neighbours as well as the hex, after the troop itself has confirmed it can
// self-destruct.
bool NRXCGame::CanSelfDestructAt(int side, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  if (!t || !t->CanSelfDestruct(*this)) return false;
  std::vector<NRXCSourceEntry> list;
  return CollectSelfDestructTargets(&list, side, troop, col, row, 1);
}

namespace {

// Shared search for land and sea mines over the hex and its neighbours. With known 1 it takes
// fields of the given kind that the side knows; any other value leaves the choice to mayLay. The
// list may be null.
template <class MayLay>
bool CollectMineHexes(const NRXCGame& game, std::vector<NRXCHexPoint>* list, int side, int col, int row, int known,
                      int kind, MayLay mayLay) {
  bool any = false;
  for (int d = 0; d <= kDirSelf; ++d) {
    NRXCHexPoint h;
    game.Map().HexNeighbor(&h, col, row, d);
    if (h.col < 0 || !game.Map().IsOnMap(h.col, h.row)) continue;
    const NRXCMapCell& cell = *game.Map().MapCell(h.col, h.row);
    // Knowledge is one bit per side, so side 2 reads the bit of value 4. The range test keeps the
    // shift within the eight sides; others know of no mines.
    const bool take = known == 1 ? cell.mineKind == kind && side >= 0 && side < 8 && ((cell.minesKnown >> side) & 1)
                                 : mayLay(cell);
    if (!take) continue;
    if (list) list->push_back(h);
    any = true;
  }
  return any;
}

}  // namespace

// Land mines are stored as mine kind 1, sea mines below as kind 2.
bool NRXCGame::CollectLandMineHexes(std::vector<NRXCHexPoint>* list, int side, int col, int row, int known) const {
  return CollectMineHexes(*this, list, side, col, row, known, 1,
                          [&](const NRXCMapCell& c) { return c.CanLayLandMines(*this); });
}

bool NRXCGame::CollectSeaMineHexes(std::vector<NRXCHexPoint>* list, int side, int col, int row, int known) const {
  return CollectMineHexes(*this, list, side, col, row, known, 2,
                          [&](const NRXCMapCell& c) { return c.CanLaySeaMines(*this); });
}

bool NRXCGame::CanClearLandMines(int side, int troop, int col, int row, int known) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || !map_.IsOnMap(col, row) || Blocked(*this, side, troop, col, row)) return false;
  // Fatigue above 45 bars this work, so 45 still passes; unlike in CanAttack, the limit holds
  // whether or not the fatigue rule is on.
  if (t->fatigue > kMineClearFatigueLimit || !w->HasAttribute(kWeaponClearsLandMines)) return false;
  return CollectLandMineHexes(nullptr, SideOfTable(side), col, row, known);
}

bool NRXCGame::CanSweepSeaMines(int side, int troop, int col, int row, int known) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!w || !map_.IsOnMap(col, row) || Blocked(*this, side, troop, col, row)) return false;
  // The same fatigue limit as for land mines, with the weapon attribute for sweeping.
  if (t->fatigue > kMineClearFatigueLimit || !w->HasAttribute(kWeaponSweepsSeaMines)) return false;
  return CollectSeaMineHexes(nullptr, SideOfTable(side), col, row, known);
}

bool NRXCGame::CanEndAction(int side, int troop, int col, int row) const {
  if (!TroopOf(*this, side, troop) || !map_.IsOnMap(col, row)) return false;
  // Where a drop is possible, ending the action is refused, which agrees with the reduced mask of
  // GetCommandMask.
  return !Blocked(*this, side, troop, col, row) && !CanAirborneDrop(side, troop);
}

// ---- Shared tests ----

bool NRXCGame::CanTroopAct(int side, int troop, int ignoreActed) const {
  // Decides whether a troop can start an action, above all whether one inside a building or
  // carrier can get out at its present hex.
  const NRXCTroop* t = TroopOf(*this, side, troop);
  const NRXCWeapon* w = WeaponOf(*this, t);
  if (!t) return false;
  if ((t->flags & kTroopActed) && ignoreActed != 1) return false;
  // A troop standing free in its hex has no exit to check.
  if (!IsCarried(*t) && !IsStored(*t)) return true;
  const int s = SideOfTable(side);
  if (s < kSideCount) {
    if (RuleOption(kRuleStacking)) {
      // A hostile troop shuts in stored and carried troops. With stacking it matters only on the
      // troop's own layer, and a possible airborne drop lifts the bar.
      if (IsHexLayerHostile(t->col, t->row, t->Layer(*this, 0), s) && !CanAirborneDrop(side, troop)) return false;
    } else if (HexHasHostileTroop(t->col, t->row, s)) {
      return false;
    }
  }
  // From here on only carried troops are left; a stored one needs nothing more.
  if (!IsCarried(*t)) return true;
  if (!w) return false;
  // The cost of the hex the troop would step out into. Off the map it is 0, which the tests below
  // take as closed.
  const int ownCost = map_.IsOnMap(t->col, t->row) ? MoveCost(t->col, t->row, w->moveType) : 0;
  // These carry classes leave without regard to where the carrier can stop; only their own cost
  // for the hex counts.
  if ((w->carryClass & (kCarryHelicopter | kCarryVtol | kCarryShipborne)) || (w->carryClass & kCarryHovercraft))
    return ownCost >= 1;
  const NRXCTroop* cur = t;
  // Climbs from carrier to carrier. The limit on the steps ends a loop of links, which then gives
  // false.
  for (int step = 0; step <= kCargoNestingLimit; ++step) {
    int ct = 0, ci = 0;
    const NRXCTroop* c = CarrierOf(*this, *cur, &ct, &ci);
    if (!c) return false;
    // Normal unloading: the carrier can stop in this hex and the troop can enter it.
    bool r = c->CanStopAt(*this, t->col, t->row, ct) && ownCost > 0;
    // If that fails, an airborne troop with fuel may still jump from a flying carrier, provided
    // there is a hex to land on.
    if (!r && Flies(c->Layer(*this, 0)) && w->HasAttribute(kWeaponAirborne) && t->fuel > 0)
      r = CollectDropHexes(nullptr, side, troop, t->col, t->row) > 0;
    // The result counts only at the outermost carrier; one found for a carrier that is itself
    // carried is dropped and worked out anew one level up.
    if (!IsCarried(*c)) return r;
    cur = c;
  }
  return false;
}

// Tells whether a carried troop that has not acted could move to some other carrier in its hex.
bool NRXCGame::HasForeignCarrierLink(int side, int troop) const {
  const NRXCTroop* t = TroopOf(*this, side, troop);
  if (!t || !IsCarried(*t) || (t->flags & kTroopActed)) return false;
  std::vector<uint32_t> list;
  CollectLoadCandidates(&list, side, troop, t->col, t->row);
  // The stored link is plus one, so it is reduced before it is compared with the candidates.
  const uint32_t present = MakeTroopRef(t->carrierTable - 1, t->carrierIndex - 1);
  for (uint32_t ref : list)
    if (ref != present) return true;
  return false;
}

bool NRXCGame::CanAttackTarget(int side, int troop, int fromCol, int fromRow, int targetTable, int targetIndex,
                               int moved, int distance, const NRXCMoveRange* range) const {
  const NRXCTroop* target = TroopOf(*this, targetTable, targetIndex);
  if (!target || !TroopOf(*this, side, troop)) return false;
  // Sides are compared, not tables, so a missile of the troop's own side is refused as a target
  // too.
  const int s = SideOfTable(side), ts = SideOfTable(targetTable);
  if (ts == s) return false;
  if (IsAllied(s, ts)) {
    if (!RuleOption(kRuleAttackAllies) || ts == kCivilianSide) return false;
  } else if (!IsTroopSeenBy(s, targetTable, targetIndex)) {
    return false;
  }
  // The distance is not the armament choice's missile flag: at distance 1
  // that would offer only missile slots, so a troop could never attack the
  // enemy next to it with the gun the attack itself then fires. The check
  // asks what the attack uses: the ordinary (non-missile) slots.
  (void)distance;
  // An attack after a move also asks for kArmamentSpecial, so a slot has to meet both conditions.
  const int required = moved == 1 ? kArmamentOnAttack | kArmamentSpecial : kArmamentOnAttack;
  // Slots are numbered from 0, so a negative result means no usable armament against this target
  // from the given hex.
  return SelectAttackArmament(const_cast<NRXCGame&>(*this), side, troop, fromCol, fromRow, targetTable, targetIndex,
                              target->col, target->row, required, 0, 0, nullptr, range) >= 0;
}

bool NRXCGame::CanPlaceOnHex(int side, int col, int row, int check, int troop) const {
  if (!map_.IsOnMap(col, row)) return false;
  const int terrain = EffectiveTerrain(col, row);
  // Terrain 0 and 30 take no troops, whatever the other arguments say.
  if (terrain == 0 || terrain == 30) return false;
  // Occupation matters only when the caller asks for it with check 1 and stacking is off.
  if (check != 1 || RuleOption(kRuleStacking)) return true;
  NRXCHexTroopRef r;
  if (!GetHexTroop(col, row, kLayerGround, &r) || (r.table == side && r.index == troop)) return true;
  const NRXCWeapon* w = WeaponOf(*this, TroopOf(*this, r.table, r.index));
  // The occupant blocks only if the side sees it and its weapon belongs to the ground layer; the
  // troop's own presence was accepted above.
  return !(IsTroopSeenBy(SideOfTable(side), r.table, r.index) && w && w->layer == kLayerGround);
}

bool NRXCGame::IsHexNotTerrain30(int col, int row) const { return map_.IsOnMap(col, row) && EffectiveTerrain(col, row) != 30; }

// Asks whether sides other than the troop's own cover the hex in the intercept grids; without a
// troop, grids or a hex on the map the answer is false.
bool NRXCGame::TestInterceptGrid(int table, int troop, int col, int row) const {
  const NRXCTroop* t = TroopOf(*this, table, troop);
  const NRXCSideFlagGrids* grids = const_cast<NRXCGame&>(*this).GetInterceptGrids();
  if (!t || !grids || !map_.IsOnMap(col, row)) return false;
  const int layer = t->Layer(*this, 0);
  // Ordinary troops use their layer as the grid number; missiles have two grids of their own, 6
  // for layer 0 and 7 for the other layers.
  const int k = table >= kMissileTableBase ? (layer == 0 ? 6 : 7) : layer;
  return grids->CoveredByOthers(SideOfTable(table), col, row, k);
}
