/*
 * Carries a troop along a route one hex at a time, then applies its command where the walk ended.
 * An automatic command first trims the path from the acting range to an allowed stop, prepares the
 * combat pair for an attack and hands the route on. Each hex is checked for a broken treaty,
 * mines, interception and enemy zones, in that order. Results pass through the shared command
 * state, the combat pair and the troop's own position, so the acting side and troop must be set
 * beforehand. The troop's position changes during the walk, while the map's record of who stands
 * where is left for the end.
 */
#include "game/rules/route_execution.h"
#include "game/rules/troop_command.h"

#include <algorithm>

#include "game/rules/action_notices.h"
#include "game/rules/action_state.h"
#include "game/rules/auto_moves.h"
#include "game/rules/combat_pair.h"
#include "game/rules/command_state.h"
#include "game/rules/game_view.h"
#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/rules/sight_visitors.h"
#include "game/rules/hex_visitors.h"
#include "game/rules/target_execution.h"
#include "game/rules/action_links.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "windows.h"

using namespace nrxc;

namespace {

constexpr int kEventIntercepted = 7;
constexpr int kEventTerritoryEntered = 13;
constexpr int kEventLandMines = 15;
constexpr int kEventSeaMines = 16;
constexpr uint16_t kMarkTroop = 32;
constexpr uint16_t kMarkMissile = 128;
// Least time a step stays on screen; the time spent redrawing counts towards it.
constexpr DWORD kPathStepMs = 20;
constexpr int kInterceptRadius = 99;

// Guards the unchecked GetTroop lookups: a reference needs a known table and an index from 0 to
// kTroopSlots - 1.
bool ValidRef(int table, int index) { return NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots; }

// Missile tables are numbered kMissileTableBase + side, so with the base of 100 given in the
// header, table 103 belongs to side 3. Ordinary tables are the side itself.
int SideOf(int table) { return table >= kMissileTableBase ? table - kMissileTableBase : table; }

const NRXCWeapon* WeaponOf(const NRXCGame& game, int table, int index) {
  return ValidRef(table, index) ? game.Master().WeaponById(game.Troops().GetTroop(table, index)->weaponId) : nullptr;
}

// On the map, out of production, with strength left.
bool StillThere(const NRXCGame& game, int table, int index) {
  // The reference is not checked here, so callers must have passed ValidRef first.
  const NRXCTroop& t = *game.Troops().GetTroop(table, index);
  return t.IsOnMap() && !(t.flags & kTroopInProduction) && t.TotalStrength() > 0;
}

// The bits also steer ShowMovePath, which in its thinned-out mode keeps hexes that are marked
// here.
void MarkRedraw(NRXCGame& game, int col, int row) {
  if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(col, row);
}

}  // namespace

// ---- Hazards of the walk ----

void TriggerMines(NRXCGame& game, int col, int row, int table, int troop, int most) {
  if (!ValidRef(table, troop) || !game.Map().IsOnMap(col, row)) return;
  NRXCTroop& t = *game.Troops().GetTroop(table, troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w) return;
  NRXCMapCell& cell = *game.Map().MapCell(col, row);
  const int mineKind = cell.mineKind;
  // Both totals are taken before the strike because the history entry reports before and after.
  const int unitsBefore = t.LivingUnits(), strengthBefore = t.TotalStrength();
  // Losses are worked out on a copy, so the troop changes in one SetUnitStrengths call instead of
  // unit by unit.
  int16_t strengths[10];
  for (int j = 0; j < 10; ++j) strengths[j] = t.units[j];
  int hit = 0;
  // Units are struck from the last slot down. Empty slots are skipped without counting, so most
  // limits the living units hit, not the slots looked at.
  for (int j = 9; j >= 0 && hit < most; --j) {
    if (strengths[j] <= 0) continue;
    // The loss is rolled per unit and floored at zero: strength 3 with a roll of 5 leaves 0, not
    // -2.
    strengths[j] = static_cast<int16_t>(std::max(0, strengths[j] - game.Random(0, w->strengthPerUnit)));
    ++hit;
  }
  t.SetUnitStrengths(game, table, strengths, kCivilianSide);
  if (game.environment.mapOnBombAnim) {
    game.View().AnimateExplosion(col, row);
    if (t.TotalStrength() <= 0) game.View().AnimateBombing(col, row, table, troop);
  }
  if (mineKind == 1)
    game.History().LogLandMineHit(table, troop, col, row, unitsBefore, t.LivingUnits(), strengthBefore, t.TotalStrength());
  else
    game.History().LogSeaMineHit(table, troop, col, row, unitsBefore, t.LivingUnits(), strengthBefore, t.TotalStrength());
  game.Map().CellMarksChanged();
  // A strike uses up one mine. With a count of 3 the cell keeps 2 and the struck side learns of
  // them; with a count of 1 the field is gone and there is nothing left to remember.
  if (cell.mineCount < 2) {
    cell.ClearMines();
  } else {
    --cell.mineCount;
    const int side = SideOf(table);
    // One bit per side, so side 2 adds the value 4 and leaves the knowledge of other sides
    // untouched.
    if (side >= 0 && side <= kCivilianSide) cell.minesKnown = static_cast<uint8_t>(cell.minesKnown | (1u << side));
  }
}

// The notice comes first because the strike may clear the cell, and with it the mine kind that
// picks the notice. The hex must be on the map, as it is read here before TriggerMines checks it.
void EnterMinefield(NRXCGame& game, int col, int row, int table, int troop, int most) {
  const int side = SideOf(table);
  if (game.IsUserSide(side))
    ShowEventNotice(game, game.Map().MapCell(col, row)->mineKind == 1 ? kEventLandMines : kEventSeaMines, table, troop);
  TriggerMines(game, col, row, table, troop, most);
}

// Looks through the neighbouring hexes for the first troop that qualifies and leaves it in the
// command state. The old result is cleared before the checks, so an early return reads as no
// encounter.
void CheckEncounter(NRXCGame& game, int col, int row) {
  NRXCCommandState& state = game.Commands();
  state.encounterFound = 0;
  state.encounterTable = -1;
  state.encounterIndex = -1;
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index) || side >= kTroopTableCount) return;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    game.Map().HexNeighbor(&n, col, row, d);
    if (!game.Map().IsOnMap(n.col, n.row)) continue;
    std::vector<NRXCHexTroopRef> troops;
    game.ListHexTroops(n.col, n.row, &troops);
    for (const NRXCHexTroopRef& r : troops) {
      if (!ValidRef(r.table, r.index) || r.table >= kTroopTableCount) continue;
      // Own and allied troops do not ambush, and a troop the acting side already sees is no
      // surprise.
      if (r.side == side || game.IsAllied(side, r.side) || game.IsTroopSeenBy(side, r.table, r.index)) continue;
      // Territory is stored as owner plus one, so 0 becomes -1 and fails the range tests below:
      // unowned land does not make the ground hostile.
      const int here = game.Map().MapCell(col, row)->territory - 1;
      const int there = game.Map().MapCell(n.col, n.row)->territory - 1;
      // Without a treaty any ground will do. With one, the ambush needs the mover on land of a
      // side not allied to it, or the hidden troop on land of a side not allied to its own.
      const bool hostileGround = !game.HasTreaty(side, r.side) ||
                                 (here >= 0 && here < kSideCount && !game.IsAllied(here, side)) ||
                                 (there >= 0 && there < kSideCount && !game.IsAllied(there, r.side));
      if (!hostileGround) continue;
      // A negative result means the hidden troop has no armament to use against the mover here, so
      // the search goes on.
      if (SelectAttackArmament(game, r.table, r.index, -1, 1, side, index, col, row, 9, 0, 0, nullptr, nullptr) < 0) continue;
      state.encounterFound = 1;
      state.encounterTable = r.table;
      state.encounterIndex = r.index;
      return;
    }
  }
}

// Returns true at once when the zone rule is off. Otherwise a single enemy troop that exerts a
// zone is enough to stop the acting troop.
bool IsClearOfEnemyZoc(NRXCGame& game, int col, int row) {
  if (!game.RuleOption(kRuleZoc)) return true;
  const int side = game.ActingSide(), index = game.ActingTroop();
  const NRXCWeapon* w = WeaponOf(game, side, index);
  const int targetClass = w ? w->TargetClass() : 0;
  // The loop runs up to and including kDirSelf, so troops on the hex itself count as well as those
  // on its neighbours.
  for (int d = 0; d <= kDirSelf; ++d) {
    NRXCHexPoint n;
    game.Map().HexNeighbor(&n, col, row, d);
    if (!game.Map().IsOnMap(n.col, n.row)) continue;
    std::vector<NRXCHexTroopRef> troops;
    game.ListHexTroops(n.col, n.row, &troops);
    for (const NRXCHexTroopRef& r : troops) {
      if (!ValidRef(r.table, r.index) || r.table >= kTroopTableCount) continue;
      if (r.side == SideOf(side) || game.IsAllied(SideOf(side), r.side)) continue;
      // Under this option an enemy exerts a zone only if it can hit the mover's target class. A
      // mover without a weapon record is tested as class 0.
      if (game.RuleOption(kRuleZocNeedsWeapon) && !game.Troops().GetTroop(r.table, r.index)->CanHitLayer(game, targetClass))
        continue;
      return false;
    }
  }
  return true;
}

// The owner is read from the hex entered. The caller keeps it for the notice, which is shown after
// the command has run.
bool BreakTreatyOnEntry(NRXCGame& game, int side, int fromCol, int fromRow, int toCol, int toRow) {
  if (!game.CheckTerritoryEntry(toCol, toRow, fromCol, fromRow, side)) return false;
  game.BreakTreaty(side, game.Map().MapCell(toCol, toRow)->territory - 1);
  return true;
}

void ShowTerritoryEntry(NRXCGame& game, int side, int owner) {
  ShowEventNotice(game, kEventTerritoryEntered, side, owner);
}

// ---- Interceptions ----

bool CanInterceptAt(const NRXCGame& game, int table, int troop, int distance, int layer, int targetClass) {
  // An interceptor must pass two limits, its interception radius for the layer and its attack
  // range for the target class. With radius 3 and range 2, a target at distance 3 is refused and
  // one at distance 2 is accepted.
  const NRXCWeapon* w = WeaponOf(game, table, troop);
  if (!w || layer < 0 || layer >= 6) return false;
  const int radius = w->interception[layer];
  // Radius 0 means no interception in this layer, even at distance 0, which the second test alone
  // would let through.
  if (radius == 0 || radius < distance) return false;
  bool adjacent = false;
  const int range = GetMaxAttackRange(game, table, troop, targetClass, &adjacent);
  if (range <= 0 || range < distance) return false;
  // A neighbouring target also needs a weapon that can fire at an adjacent hex.
  return distance != 1 || CanFireAdjacent(game, table, troop, targetClass);
}

// The list outlives a single hex, so a troop that has fired is not collected again further along
// the walk.
void RememberInterceptor(NRXCGame& game, int table, int troop) {
  game.Commands().interceptors.push_back(MakeTroopRef(table, troop));
}

bool HasIntercepted(const NRXCGame& game, int table, int troop) {
  const std::vector<uint32_t>& list = game.Commands().interceptors;
  return std::find(list.begin(), list.end(), MakeTroopRef(table, troop)) != list.end();
}

// The search starts from the mover's stored position, so the walk must update col and row before
// calling this.
std::vector<uint32_t> CollectInterceptors(NRXCGame& game, int table, int troop) {
  std::vector<uint32_t> out;
  if (!ValidRef(table, troop)) return out;
  const NRXCTroop& mover = *game.Troops().GetTroop(table, troop);
  NRXCInterceptorVisitor visitor(game, table, troop);
  visitor.Run(mover.col, mover.row, kInterceptRadius);
  for (const NRXCHexVisitResult& r : visitor.Results()) {
    // The visitor returns the troop reference packed into value2.
    const uint32_t ref = static_cast<uint32_t>(r.value2);
    if (!HasIntercepted(game, TroopRefTable(ref), TroopRefIndex(ref))) out.push_back(ref);
  }
  return out;
}

// Lets the interceptors fire one after another, using the game's combat pair for each shot and
// putting the planned pair back afterwards. The list must already be free of troops that have
// fired, as that is not tested here.
void InterceptMovingTroop(NRXCGame& game, int table, int troop, int code, const std::vector<uint32_t>& interceptors) {
  if (!ValidRef(table, troop)) return;
  const int side = SideOf(table);
  for (uint32_t ref : interceptors) {
    const int it = TroopRefTable(ref), ii = TroopRefIndex(ref);
    // The list was collected before the first shot, so a later entry may have left its slot by
    // now.
    if (!ValidRef(it, ii) || !game.Troops().GetTroop(it, ii)->IsUsed()) continue;
    const NRXCTroop& interceptor = *game.Troops().GetTroop(it, ii);
    NRXCTroop& mover = *game.Troops().GetTroop(table, troop);
    const NRXCCombatPair saved = game.CombatPair();
    NRXCCombatPair pair(&game);
    pair.SetAttacker(it, ii, interceptor.col, interceptor.row, 0);
    pair.SetDefender(table, troop);
    pair.Prepare();
    // Without a usable slot the interceptor is passed over. The game's pair has not been touched
    // yet, so nothing needs restoring.
    if (pair.entry[0].slot < 0) continue;
    // The mover is left without a weapon slot before the forecast, so the exchange is worked out
    // with the interceptor's weapon alone.
    pair.entry[1].slot = -1;
    pair.Forecast();
    pair.entry[1].known = 1;
    game.CombatPair() = pair;
    // Only a user's own interceptors are put to the question. A refusal restores the planned pair
    // and does not remember the troop, so it can be asked again at a later hex.
    if (game.environment.askIntercept && game.IsUserSide(SideOf(it))) {
      const int confirmed = game.View().SelectAttackArms(game.CombatPair(), 1, 0);
      game.View().BringMainWindowToFront();
      if (!confirmed) {
        game.CombatPair() = saved;
        continue;
      }
      // The choice was made on the game's pair, so its forecast must be redone before the attack
      // is resolved.
      game.CombatPair().Forecast();
    }
    if (game.Action().missileFlying) {
      const int layer = game.Troops().GetTroop(table, troop)->Layer(game);
      game.Map().MapCell(mover.col, mover.row)->layerMarks1 |= static_cast<uint8_t>(1u << layer);
      game.Map().CellMarksChanged();
    }
    if (game.IsUserSide(side)) ShowEventNotice(game, kEventIntercepted, table, troop);
    game.ResolveAttack();
    RememberInterceptor(game, it, ii);
    NRXCCombatPair restored = saved;
    // If the mover was on its way to attack this very interceptor, the saved forecast predates the
    // shot. Prepare may pick another slot, so the chosen one is kept aside and put back before
    // forecasting again.
    if (code == kCommandAttack && mover.LivingUnits() > 0 && restored.IsTroop(1) && restored.entry[1].table == it &&
        restored.entry[1].index == ii) {
      const int slot = restored.entry[0].slot;
      restored.Prepare();
      restored.entry[0].slot = static_cast<int16_t>(slot);
      restored.Forecast();
    }
    game.CombatPair() = restored;
    // A destroyed mover draws no more fire, and the remaining interceptors keep their shot.
    if (mover.LivingUnits() <= 0) break;
  }
}

void RunInterceptions(NRXCGame& game, int table, int troop, int code) {
  const std::vector<uint32_t> interceptors = CollectInterceptors(game, table, troop);
  if (!interceptors.empty()) InterceptMovingTroop(game, table, troop, code, interceptors);
}

// ---- Roads ----

bool BuildRoadStep(NRXCGame& game, NRXCHexPoint from, NRXCHexPoint to) {
  // Stays -1 when the two hexes are not neighbours, which also covers a step from a hex to itself.
  int dir = -1;
  for (int d = 0; d < kDirectionCount && dir < 0; ++d) {
    NRXCHexPoint n;
    game.Map().HexNeighbor(&n, from.col, from.row, d);
    if (n == to) dir = d;
  }
  if (dir < 0 || !game.CanBuildRoadStep(from.col, from.row, to.col, to.row)) return false;
  // A road is a direction bit on both ends: leaving in direction 2 sets the value 4 here, and the
  // far hex gets the opposite direction. Bits are ORed in, so going over the same step twice
  // leaves the masks unchanged.
  if (game.IsRoadSite(from.col, from.row))
    game.Map().MapCell(from.col, from.row)->roadMask |= static_cast<uint8_t>(1u << dir);
  if (game.IsRoadSite(to.col, to.row))
    game.Map().MapCell(to.col, to.row)->roadMask |= static_cast<uint8_t>(1u << OppositeDirection(dir));
  game.Map().TerrainChanged();
  MarkRedraw(game, from.col, from.row);
  MarkRedraw(game, to.col, to.row);
  game.Commands().roadBuilt = 1;
  return true;
}

// Runs once per command, not per step: a road of five hexes earns experience once and uses one
// unit of ammunition.
void FinishRoadBuilding(NRXCGame& game) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  const int before = t.ExperienceLevel();
  t.AddExperienceForUnits(game);
  if (t.ExperienceLevel() != before) game.Commands().levelChanged = 1;
  t.UseSlotKind11Ammo(game, 1);
  game.Action().buildingLinksDirty = 1;
}

// ---- The walked path on the map ----

void AnimateMovePath(NRXCGame& game, const std::vector<NRXCHexPoint>& path, int sound, int keepMark) {
  if (path.empty()) return;
  const uint16_t mark = game.Progress().phase == kPhaseMissile ? kMarkMissile : kMarkTroop;
  // The sound does not depend on the map window, so it is played before the window check.
  if (game.environment.playSe && sound > 0 && game.playSoundEffect) game.playSoundEffect(sound);
  if (!game.View().HasMapWindow()) return;
  // With animation setting 0 the loop starts at the second hex, so a path of one hex draws
  // nothing.
  const size_t first = game.environment.troopMoveAnim == 0 ? 1 : 0;
  for (size_t i = first; i + 1 <= path.size(); ++i) {
    const DWORD start = GetTickCount();
    const NRXCHexPoint& at = i == 0 ? path[0] : path[i - 1];
    game.ClearHexFlag(at.col, at.row, mark);
    game.View().RedrawCell(at.col, at.row);
    game.SetHexFlag(path[i].col, path[i].row, mark);
    game.View().RedrawCell(path[i].col, path[i].row);
    // Redrawing counts towards the step: 12 ms spent leaves 8 ms to wait. At 20 ms or more the
    // wait is skipped, which also keeps the unsigned subtraction from wrapping round.
    const DWORD spent = GetTickCount() - start;
    if (spent < kPathStepMs && !game.SleepOrStop(kPathStepMs - spent)) break;
  }
  if (!keepMark) game.ClearHexFlag(path.back().col, path.back().row, mark);
}

// Thins the path to the hexes the viewing side may see and the animation setting asks for, then
// plays it. For a road command it also builds the road as it goes.
void ShowMovePath(NRXCGame& game, const std::vector<NRXCHexPoint>& path, int sound, int code) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  const int viewer = game.GetViewSide();
  std::vector<NRXCHexPoint> kept;
  int seenCount = 0;
  const int mode = code == kCommandRoad ? 0 : game.environment.troopMoveAnim;
  for (size_t i = 0; i < path.size(); ++i) {
    const NRXCHexPoint& h = path[i];
    // Building comes before the visibility test, so hexes the viewer cannot see get their road
    // too.
    if (code == kCommandRoad && i > 0) BuildRoadStep(game, path[i - 1], h);
    // A view side outside 0 to kCivilianSide sees the whole path.
    const bool seen = viewer < 0 || viewer > kCivilianSide || game.IsTroopSeenAt(viewer, side, index, h.col, h.row);
    if (!seen) continue;
    // The last hex is kept whatever the setting, if it is seen. Of five seen hexes, mode 1 keeps
    // the first, third and fifth, and higher modes the first and fifth.
    const bool last = i + 1 == path.size();
    bool keep = false;
    if (mode == 0)
      keep = true;
    else if (mode == 1)
      keep = seenCount % 2 == 0 || (game.GetMapCellBits() && game.GetMapCellBits()->Test(h.col, h.row));
    else
      keep = seenCount == 0;
    if (keep || last) kept.push_back(h);
    ++seenCount;
  }
  AnimateMovePath(game, kept, sound, 1);
}

// ---- The walk ----

void ExecuteTroopCommand(NRXCGame& game, const std::vector<NRXCHexPoint>& routeIn, int finalCol, int finalRow,
                         int code, int32_t p1, int32_t p2, int attackAfterMove) {
  // These results are cleared before the first return, so a command that ends at once leaves
  // nothing stale. The list of interceptors is not reset here.
  NRXCCommandState& state = game.Commands();
  state.roadBuilt = 0;
  state.stoppedByInterception = 0;
  state.encounterFound = 0;
  state.splitEncounterFound = 0;
  state.splitTroop = -1;
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;

  switch (code) {
    case kCommandDisband:
      DisbandActingTroop(game);
      return;
    case kCommandSupply:
      // With p1 equal to 1, p2 holds the packed hex to draw supplies from.
      if (p1 == 1)
        SupplyActingTroopFrom(game, PackedCol(p2), PackedRow(p2));
      else
        SupplyActingTroop(game);
      return;
    case kCommandTransform:
      TransformActingTroop(game);
      return;
    default:
      break;
  }
  // Firing with no more than one route hex happens on the spot. A longer route is walked first and
  // the command is carried out at the end.
  if (code == kCommandFire && routeIn.size() <= 1) {
    FireFromHex(game, p1, p2);
    return;
  }
  if (code == kCommandExchangeArms && routeIn.size() <= 1) {
    ChangePack(game, p1, p2);
    NRXCTroop& t = *game.Troops().GetTroop(side, index);
    // The layer is read after ChangePack because new arms may put the troop in another layer.
    const int layer = game.Troops().GetTroop(side, index)->Layer(game);
    // A troop inside a building or a carrier must not hold a place on the map, so its entry is
    // emptied if it is there.
    if ((t.flags & (kTroopInBuilding | kTroopCarried)) && game.IsHexLayerTroop(t.col, t.row, layer, side, index))
      game.SetHexTroop(t.col, t.row, layer, 0, 0);
    return;
  }

  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  const int sideOfTable = SideOf(side);
  const int layer = game.Troops().GetTroop(side, index)->Layer(game);
  const NRXCHexPoint start{t.col, t.row};
  std::vector<NRXCHexPoint> route = routeIn;
  // During automatic moves a route holding just the troop's own hex means standing still. Left in,
  // it would be walked as a step and could set off mines or interceptions.
  if (state.autoMovesRunning && code == kCommandNone && route.size() == 1 && route[0] == start) route.clear();

  // Three records with different uses: walked is the stretch still to be shown and begins with the
  // current hex, passed holds the hexes that count for cost, sight and roads, and entered holds
  // the border notices for the end.
  std::vector<NRXCHexPoint> walked{start};
  std::vector<NRXCHexPoint> passed;
  std::vector<std::pair<int, int>> entered;
  // The troop may pass through hexes held by others but not stop there, so lastFree is where it
  // falls back to.
  NRXCHexPoint lastFree = start, prev = start;
  NRXCHexPoint blocking{-1, -1};
  // Counts the unbroken run of occupied hexes up to now. For a free hex followed by two occupied
  // ones it is 2 and lastFree is the first of the three.
  int occupiedRun = 0;
  bool early = false;
  for (const NRXCHexPoint& n : route) {
    walked.push_back(n);
    if (!(n == prev) && BreakTreatyOnEntry(game, sideOfTable, prev.col, prev.row, n.col, n.row))
      entered.emplace_back(sideOfTable, game.Map().MapCell(n.col, n.row)->territory - 1);
    if (game.IsHexLayerOtherTroop(n.col, n.row, layer, side, index)) {
      ++occupiedRun;
    } else {
      lastFree = n;
      occupiedRun = 0;
    }
    if (HasMinesForTroop(game, n.col, n.row, side, index)) {
      // The position follows lastFree and not n, which may hold another troop. It is provisional
      // and goes back to start after the loop.
      t.col = static_cast<uint8_t>(lastFree.col);
      t.row = static_cast<uint8_t>(lastFree.row);
      ShowMovePath(game, walked, 0, code);
      // What has been shown is dropped, so the next stretch begins at this hex.
      walked.assign(1, n);
      EnterMinefield(game, n.col, n.row, side, index, 10);
      if (!StillThere(game, side, index)) {
        early = true;
        break;
      }
      MarkRedraw(game, n.col, n.row);
    }
    // The cheaper-looking question is not enough by itself: troops that have already fired are
    // filtered out by CollectInterceptors, and the list may end up empty.
    if (game.RuleOption(kRuleInterception) && IsInterceptedAt(game, n.col, n.row, side, index)) {
      t.col = static_cast<uint8_t>(lastFree.col);
      t.row = static_cast<uint8_t>(lastFree.row);
      const std::vector<uint32_t> interceptors = CollectInterceptors(game, side, index);
      if (!interceptors.empty()) {
        ShowMovePath(game, walked, 0, code);
        walked.assign(1, n);
        InterceptMovingTroop(game, side, index, code, interceptors);
      }
      if (!StillThere(game, side, index)) {
        state.stoppedByInterception = 1;
        passed.push_back(n);
        early = true;
        break;
      }
      MarkRedraw(game, n.col, n.row);
    }
    // The zone stops the troop after it has entered the hex, so the hex still counts as passed. If
    // it is the first occupied one after a free hex, it is remembered so that it can be marked as
    // sighted below.
    if (!IsClearOfEnemyZoc(game, n.col, n.row)) {
      if (occupiedRun == 1) blocking = n;
      passed.push_back(n);
      early = true;
      break;
    }
    passed.push_back(n);
    prev = n;
  }

  // With no route, a troop coming out of a building or carrier has not yet faced the dangers of
  // its hex, so they are applied here.
  if (route.empty() && (t.flags & (kTroopInBuilding | kTroopCarried))) {
    bool skip = false;
    // Changing between carriers that share the same outermost carrier never leaves the shelter, so
    // mines and interceptors are skipped.
    if (code == kCommandLoad && (t.flags & kTroopCarried)) {
      int ot = -1, oi = -1, tt = -1, ti = -1;
      game.GetOutermostCarrier(side, index, &ot, &oi);
      game.GetOutermostCarrier(p1, p2, &tt, &ti);  // the carrier: table p1, index p2
      skip = ot == tt && oi == ti;
    }
    if (!skip) {
      if (HasMinesForTroop(game, start.col, start.row, side, index))
        EnterMinefield(game, start.col, start.row, side, index, 10);
      if (game.RuleOption(kRuleInterception) && IsInterceptedAt(game, start.col, start.row, side, index)) {
        RunInterceptions(game, side, index, code);
        if (!StillThere(game, side, index)) state.stoppedByInterception = 1;
      }
    }
  }

  NRXCHexPoint end = lastFree;
  // These commands go inside a building or carrier, so they may end on an occupied hex; others
  // must stop on a free one.
  const bool entersContainer = code == kCommandStore || code == kCommandLoad || code == kCommandExchangeArms;
  if (!early) {
    if (entersContainer && !route.empty()) {
      end = {finalCol, finalRow};
    } else if (!entersContainer && occupiedRun > 0) {
      // The occupied tail is cut off. With four passed hexes, the last two occupied, two remain,
      // and walked shrinks from five to three but keeps at least one entry.
      const size_t drop = std::min<size_t>(occupiedRun, passed.size());
      passed.resize(passed.size() - drop);
      walked.resize(walked.size() - std::min(drop, walked.size() - 1));
    }
  }
  ShowMovePath(game, walked, 0, code);
  // The map still records the troop at start, so the provisional position is undone before that
  // entry is removed.
  t.col = static_cast<uint8_t>(start.col);
  t.row = static_cast<uint8_t>(start.row);

  if (t.TotalStrength() > 0) {
    CheckEncounter(game, end.col, end.row);
    // The second check runs only if the first found nobody, because CheckEncounter overwrites the
    // shared result. Its finding moves to the split flag, while the troop it found stays in
    // encounterTable and encounterIndex.
    if (code == kCommandSplit && !state.encounterFound) {
      CheckEncounter(game, PackedCol(p1), PackedRow(p1));
      state.splitEncounterFound = state.encounterFound;
      state.encounterFound = 0;
    }
  }
  if (game.IsHexLayerTroop(start.col, start.row, layer, side, index)) game.SetHexTroop(start.col, start.row, layer, 0, 0);

  int cost = 0;
  // Settles the walk: sight is added and movement cost summed over the passed hexes, so costs of
  // 1, 2 and 3 give 6.
  if (!(end == start) || !passed.empty()) {
    const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
    NRXCHexPoint from = start;
    for (const NRXCHexPoint& h : passed) {
      game.AddTroopSight(h.col, h.row, side, index, 0);
      if (w) cost += game.MoveCost(h.col, h.row, w->moveType);
      if (code == kCommandRoad) BuildRoadStep(game, from, h);
      from = h;
    }
    if (code == kCommandRoad) {
      if (state.roadBuilt) FinishRoadBuilding(game);
      const NRXCHexPoint last = passed.empty() ? start : passed.back();
      game.History().LogRoad(side, index, last.col, last.row);
    }
  }
  // The side gets to see, in each layer, what stands on the hex that stopped it.
  if (blocking.col >= 0 && sideOfTable < kSideCount) {
    for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
      NRXCSightMarkVisitor mark(game, sideOfTable, l, false);
      mark.Run(blocking.col, blocking.row, 0);
    }
  }
  t.col = static_cast<uint8_t>(end.col);
  t.row = static_cast<uint8_t>(end.row);

  // A computer side that merely moved may turn its move into an attack. The target hex then
  // becomes the place where the troop stands.
  if (code == kCommandNone && attackAfterMove == 1 && sideOfTable < kSideCount && !game.IsUserSide(sideOfTable)) {
    ChooseAttackAfterMove(game, finalCol, finalRow, end, &code, &p1, &p2);
    if (code == kCommandAttack) {
      finalCol = end.col;
      finalRow = end.row;
    }
  }
  ExecuteCommandAtTarget(game, start.col, start.row, finalCol, finalRow, code, p1, p2, cost);
  // Entry notices wait until the command has taken effect and appear in the order the borders were
  // crossed.
  for (const auto& e : entered) {
    ShowTerritoryEntry(game, e.first, e.second);
    game.View().BringMainWindowToFront();
  }
}

// ---- The computer's way in ----

void ExecuteAutoCommand(NRXCGame& game, int col, int row, int code, int32_t p1, int32_t p2, int useSecondMove) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  // The path comes out of this range, so it must have been computed for the acting troop before
  // the call.
  const NRXCMoveRange* range = game.actingRange.get();
  if (!ValidRef(side, index) || !range) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  std::vector<NRXCHexPoint> path;
  // BuildPath is the fallback when FindPath fails. Having no path is accepted only if the troop
  // already stands on the destination.
  if (!range->FindPath(col, row, &path, -1) && !range->BuildPath(col, row, &path, -1) && !(col == t.col && row == t.row))
    return;
  const int points = useSecondMove ? t.GetSecondMovePoints(game) : t.GetMovePoints(game);
  const int layer = game.Troops().GetTroop(side, index)->Layer(game);
  std::vector<NRXCHexPoint> route;
  // A drop goes exactly one hex from the carrier and needs a free place in the troop's layer. The
  // reach costs and end modes are not consulted.
  if ((t.flags & kTroopCarried) && game.CanAirborneDrop(side, index)) {
    if (path.empty()) return;
    NRXCHexPoint first = path[0];
    if (HexDistance(first, {t.col, t.row}) != 1 || game.IsHexLayerOccupied(first.col, first.row, layer)) return;
    route.push_back(first);
  } else {
    const NRXCActionState& a = game.Action();
    const int mode = a.autoCommandMode;
    // Approaching a hex stops short of it.
    if (mode == kAutoEndApproach && !path.empty() &&
        (a.autoCommandTarget.col < 0 || a.autoCommandTarget == path.back()))
      path.pop_back();
    // Length of the path up to the last acceptable stop. If hexes 1, 2 and 4 are acceptable and 3
    // is not, it ends as 4 and the troop passes through 3.
    size_t endAt = 0;
    for (size_t i = 0; i < path.size(); ++i) {
      const NRXCHexPoint& h = path[i];
      // The reach cost is the safe way's where the range has one.
      if (range->GetReachCost(h.col, h.row, -1) > points) break;
      bool ok;
      if (game.IsHexLayerOtherTroop(h.col, h.row, layer, side, index)) {
        ok = false;
        // An occupied hex can be the stop only as the destination itself, for a command that goes
        // into a building with a free slot or a carrier with room.
        if (h.col == col && h.row == row) {
          if (code == kCommandStore || code == kCommandExchangeArms) {
            const NRXCBuilding* b = game.BuildingAt(h.col, h.row);
            ok = b && b->HasFreeSlot(game);
          } else if (code == kCommandLoad) {
            // A load names its carrier as (table, index) in p1 and p2, as
            // the load itself reads them.
            const int ct = p1, ci = p2;
            const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
            ok = ValidRef(ct, ci) && w &&
                 game.Troops().GetTroop(ct, ci)->HasRoomFor(game, w->carryClass, t.LivingUnits(), side);
          }
        }
      } else if (mode == kAutoEndOutsideZoc) {
        ok = IsClearOfEnemyZoc(game, h.col, h.row);
      } else if (mode == kAutoEndNoOneToSupply) {
        ok = !game.CanSupplyNeighbour(h.col, h.row, side, index);
      } else if (mode == kAutoEndNoSupplier) {
        ok = !game.HasAdjacentSupplier(h.col, h.row, side, index);
      } else {
        ok = true;
      }
      if (ok) endAt = i + 1;
    }
    route.assign(path.begin(), path.begin() + static_cast<long>(endAt));
  }
  // An attack packs its target's table and index into p1, unlike a load. The empty table is let
  // through as a target without a troop.
  const int targetTable = TroopRefTable(static_cast<uint32_t>(p1));
  if (code == kCommandAttack && !ValidRef(targetTable, TroopRefIndex(static_cast<uint32_t>(p1))) &&
      targetTable != NRXCCombatPair::kEmptyTable)
    code = kCommandNone;  // no such target: the troop only moves
  if (code == kCommandAttack) {
    NRXCCombatPair& pair = game.CombatPair();
    // A route of just the troop's own hex does not count as having moved.
    const bool moved = !route.empty() && !(route.size() == 1 && route[0] == NRXCHexPoint{t.col, t.row});
    pair.SetAttacker(side, index, col, row, moved ? 1 : 0);
    pair.SetDefender(TroopRefTable(static_cast<uint32_t>(p1)), TroopRefIndex(static_cast<uint32_t>(p1)));
    pair.Prepare();
    // The slot is set after Prepare, which chooses one itself. A p2 outside the slot range becomes
    // -1, no slot.
    pair.entry[0].slot = static_cast<int16_t>(p2 >= 0 && p2 < kWeaponSlotCount ? p2 : -1);
    pair.Forecast();
    if (pair.IsTroop(1)) pair.entry[1].known = 1;
  }
  game.SetHexFlag(t.col, t.row, kHexShowSelected);
  const int viewer = game.GetViewSide();
  if (route.empty() && (viewer < 0 || viewer > kCivilianSide || game.IsTroopSeenBy(viewer, side, index)))
    game.SetHexFlag(t.col, t.row, kHexShowHead);
  game.View().RedrawCell(t.col, t.row);
  const NRXCHexPoint end = route.empty() ? NRXCHexPoint{t.col, t.row} : route.back();
  // The command belongs to the destination, so a troop that falls short of it only moves.
  if (!(end.col == col && end.row == row)) code = kCommandNone;
  ExecuteTroopCommand(game, route, col, row, code, p1, p2, 0);
}
