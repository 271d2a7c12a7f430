#include "game/rules/auto_moves.h"

#include <algorithm>
#include <memory>

#include "game/rules/action_notices.h"
#include "game/rules/action_state.h"
#include "game/rules/area_visitors.h"
#include "game/rules/combat_pair.h"
#include "game/rules/command_state.h"
#include "game/rules/game_view.h"
#include "game/rules/missile_flight.h"
#include "game/rules/move_range.h"
#include "game/rules/route_execution.h"
#include "game/rules/rules_constants.h"
#include "game/rules/troop_command_destroy.h"
#include "game/rules/action_links.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

constexpr int kEventAutoMoveBlocked = 9;
constexpr int kEventAutoTargetLost = 10;
constexpr int kEventMissileLanded = 14;
constexpr int kMissileCoverBallistic = 6;
constexpr int kMissileCoverCruise = 7;

bool ValidRef(int table, int index) { return NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots; }

void DropWayPoint(NRXCTroop& t) {
  const int n = std::min<int>(t.autoMoveWaypointCount, 8);
  for (int i = 0; i + 1 < n; ++i) {
    t.autoMoveWaypoints[2 * i] = t.autoMoveWaypoints[2 * i + 2];
    t.autoMoveWaypoints[2 * i + 1] = t.autoMoveWaypoints[2 * i + 3];
  }
  if (n > 0) {
    t.autoMoveWaypoints[2 * (n - 1)] = 0;
    t.autoMoveWaypoints[2 * (n - 1) + 1] = 0;
    t.autoMoveWaypointCount = static_cast<uint8_t>(n - 1);
  }
}

// The hex among the destinations of `reach` nearest to `goal` by the cost
// from the goal (`fromGoal`), the cheaper one for the troop on a tie; the
// nearest-reach visitor's walk decides among equals.
NRXCHexPoint NearestReachable(NRXCGame& game, const NRXCMoveRange& fromGoal, const NRXCMoveRange& reach,
                              NRXCHexPoint goal, int radius) {
  NRXCNearestReachVisitor visitor(game, fromGoal, reach);
  visitor.Run(goal.col, goal.row, radius);
  return visitor.best;
}

}  // namespace

bool GetActionRoute(NRXCGame& game, std::vector<NRXCHexPoint>* out, int col, int row) {
  const std::vector<uint32_t>& forced = game.Action().forcedRoute;
  if (!forced.empty()) {
    for (uint32_t p : forced) out->push_back(NRXCHexPoint::FromPacked(p));
    return true;
  }
  const NRXCMoveRange* range = game.actingRange.get();
  if (!game.routeLegs.empty()) {
    out->insert(out->end(), game.routeCells.begin(), game.routeCells.end());
    if (!range) return false;
    range->BuildPath(col, row, out, -1);
    return range->GetReachCost(col, row, -1) >= 0;
  }
  if (!range) return false;
  return range->BuildPath(col, row, out, -1);
}

void ExecuteCommandAlongRoute(NRXCGame& game, int col, int row, int code, int a, int b, int alone, int c) {
  std::vector<NRXCHexPoint> route;
  if (alone == 1)
    route.push_back({col, row});
  else if (!GetActionRoute(game, &route, col, row))
    return;
  if (!route.empty()) {
    const NRXCHexPoint last = route.back();
    game.ClearHexFlag(last.col, last.row, kHexShowHead);
    if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(last.col, last.row);
    game.View().RequestCentre(last.col, last.row);
  }
  ExecuteTroopCommand(game, route, col, row, code, a, b, c);
}

bool IsInterceptedAt(const NRXCGame& game, int col, int row, int table, int troop) {
  if (!ValidRef(table, troop) || !game.Map().IsOnMap(col, row)) return false;
  const int s = table >= kMissileTableBase ? table - kMissileTableBase : table;
  const int layer = game.Troops().GetTroop(table, troop)->Layer(game);
  const int k = table >= kMissileTableBase ? (layer == 0 ? kMissileCoverBallistic : kMissileCoverCruise) : layer;
  NRXCSideFlagGrids* grids = const_cast<NRXCGame&>(game).GetInterceptGrids();
  if (!grids || !grids->CoveredByOthers(s, col, row, k)) return false;
  if (game.IsHexLayerOtherTroop(col, row, layer, table, troop)) return false;
  const uint8_t bits = grids->LayerBits(col, row, k);
  for (int i = 0; i < kSideCount; ++i) {
    if (!((bits >> i) & 1) || i == s || game.IsAllied(i, s)) continue;
    if (game.IsTroopSeenAt(i, table, troop, col, row)) return true;
  }
  return false;
}

bool HasMinesForTroop(const NRXCGame& game, int col, int row, int table, int troop) {
  if (!ValidRef(table, troop) || !game.Map().IsOnMap(col, row)) return false;
  const NRXCMapCell& cell = *game.Map().MapCell(col, row);
  if (cell.mineCount == 0) return false;
  const int layer = game.Troops().GetTroop(table, troop)->Layer(game);
  return (layer == kLayerGround && cell.mineKind == 1) || (layer == kLayerSea && cell.mineKind == 2);
}

// ---- Standing automatic-move orders ----

bool NRXCGame::HasAutoMoveTroop() const {
  const int side = Progress().currentSide;
  if (side < 0 || side >= kTroopTableCount) return false;
  const int count = troops_.GetTroopCount(side);
  for (int i = 0; i < count; ++i) {
    const NRXCTroop& t = *troops_.GetTroop(side, i);
    if (!t.IsOnMap() || (t.flags & kTroopInProduction) || t.autoMoveSet != 1) continue;
    if (CanTroopAct(side, i, 0)) return true;
  }
  return false;
}

void NRXCGame::ExecuteAllAutoMoves() {
  NRXCCommandState& state = Commands();
  const int side = Progress().currentSide;
  if (side < 0 || side >= kTroopTableCount) return;
  state.autoMovesRunning = 1;
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    if (Progress().gameResult != 0 || (side < kSideCount && !IsSideInPlay(side))) break;
    const NRXCTroop& t = *troops_.GetTroop(side, i);
    if (!t.IsOnMap() || (t.flags & kTroopInProduction) || t.autoMoveSet != 1 || !CanTroopAct(side, i, 0)) continue;
    SetCurrentTroop(side, i);
    ExecuteAutoMove(*this, 0);
    EndTroopActionQuiet();
  }
  state.autoMovesRunning = 0;
}

void ExecuteAutoMove(NRXCGame& game, int c) {
  const int side = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(side, index)) return;
  NRXCTroop& t = *game.Troops().GetTroop(side, index);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w || !t.autoMoveSet) return;
  int budget = t.GetMovePoints(game);
  std::vector<uint32_t>& forced = game.Action().forcedRoute;
  forced.clear();
  bool dropped = false;
  auto drop = [&] {
    t.ClearAutoMove();
    dropped = true;
  };

  if (t.autoMoveTargetIsTroop) {
    const int ts = t.autoMoveTargetCol, ti = t.autoMoveTargetRow;
    const NRXCTroop* target = ValidRef(ts, ti) && ti < game.Troops().GetTroopCount(ts) ? game.Troops().GetTroop(ts, ti) : nullptr;
    const bool gone = !target || (ts < kSideCount && !game.IsSideInPlay(ts)) || !target->IsOnMap() ||
                      (target->flags & (kTroopInProduction | kTroopCarried)) ||
                      (!game.IsAllied(side, ts) && !game.IsTroopSeenBy(side, ts, ti));
    if (gone) drop();
  }

  NRXCHexPoint here{t.col, t.row};
  NRXCHexPoint lastReached{-1, -1};
  bool fulfilled = false;
  while (t.autoMoveSet && !fulfilled) {
    auto range = std::make_unique<NRXCMoveRange>(game, side, index);
    range->movePoints = t.fuel;
    range->useMarks = 1;
    range->safe = 1;
    range->col = here.col;
    range->row = here.row;
    range->Compute();
    range->MarkDestinations(true);

    // The next goal: a way point, the target troop's hex, or the target hex.
    NRXCHexPoint goal{};
    bool found = false;
    while (t.autoMoveSet && !found) {
      const bool wayPoint = t.autoMoveWaypointCount > 0;
      if (wayPoint) {
        goal = {t.autoMoveWaypoints[0], t.autoMoveWaypoints[1]};
      } else if (t.autoMoveTargetIsTroop) {
        const NRXCTroop& target = *game.Troops().GetTroop(t.autoMoveTargetCol, t.autoMoveTargetRow);
        goal = {target.col, target.row};
      } else {
        goal = {t.autoMoveTargetCol, t.autoMoveTargetRow};
      }
      if (!(goal == here)) {
        if (range->GetReachCost(goal.col, goal.row, -1) >= 0 || HexDistance(goal, here) > 2) {
          found = true;
          break;
        }
      } else if (!t.autoMoveTargetIsTroop || !wayPoint) {
        found = true;
        break;
      }
      if (!wayPoint) {
        drop();
        break;
      }
      DropWayPoint(t);
    }
    if (!found) break;

    std::vector<NRXCHexPoint> path;
    if (goal == here) {
      path.push_back(goal);
    } else if (range->IsDestination(goal.col, goal.row)) {
      range->BuildPath(goal.col, goal.row, &path, -1);
    } else {
      NRXCMoveRange fromGoal(game, side, goal.col, goal.row, w->moveType, w->layer);
      fromGoal.movePoints = t.fuel;
      fromGoal.safe = 1;
      fromGoal.Compute();
      const NRXCHexPoint best = NearestReachable(game, fromGoal, *range, goal, HexDistance(goal, here));
      if (best.col >= 0) range->BuildPath(best.col, best.row, &path, -1);
    }
    if (path.empty()) break;

    std::vector<NRXCHexPoint> held;
    for (const NRXCHexPoint& h : path) {
      if (range->GetReachCost(h.col, h.row, -1) > budget) break;
      held.push_back(h);
      if (!range->IsDestination(h.col, h.row)) continue;
      for (const NRXCHexPoint& p : held) forced.push_back(p.Packed());
      held.clear();
      lastReached = h;
    }
    budget -= std::max(range->GetReachCost(path.back().col, path.back().row, -1), 0);
    if (budget < 1) break;
    if (t.autoMoveWaypointCount > 0) {
      here = path.back();
      DropWayPoint(t);
      continue;
    }
    if (!t.autoMoveTargetIsTroop) fulfilled = true;
    break;
  }

  const bool human = game.IsUserSide(side);
  if (t.autoMoveSet && !forced.empty() && lastReached.col >= 0) {
    game.SetHexFlag(t.col, t.row, kHexShowSelected);
    ExecuteCommandAlongRoute(game, lastReached.col, lastReached.row, kCommandNone, 0, 0, 0, c);
    if (fulfilled && game.Troops().GetTroop(side, index)->IsUsed()) game.Troops().GetTroop(side, index)->ClearAutoMove();
  } else if (t.autoMoveSet && !t.autoMoveTargetIsTroop) {
    if (human) ShowEventNotice(game, kEventAutoMoveBlocked, side, index);
    t.ClearAutoMove();
  }
  if (dropped && human) ShowEventNotice(game, kEventAutoTargetLost, side, index);
}

// ---- Interceptions at the end of an action phase ----

void RunSideInterceptions(NRXCGame& game, int side) {
  if (!game.RuleOption(kRuleInterception) || side < 0 || side >= kTroopTableCount) return;
  game.Commands().interceptors.clear();
  game.Action().actingSide = side;
  for (int i = 0; i < game.Troops().GetTroopCount(side); ++i) {
    NRXCTroop& t = *game.Troops().GetTroop(side, i);
    if (!t.IsOnMap() || (t.flags & (kTroopInProduction | kTroopOffMapMask | kTroopActed))) continue;
    game.Action().actingTroop = i;
    if (!IsInterceptedAt(game, t.col, t.row, side, i)) continue;
    game.Action().missileFlying = 1;
    RunInterceptions(game, side, i, 0);
    game.Action().missileFlying = 0;
    NRXCTroop& after = *game.Troops().GetTroop(side, i);
    if (!after.IsOnMap() || (after.flags & kTroopInProduction) || after.LivingUnits() <= 0) {
      const int layer = game.Troops().GetTroop(side, i)->Layer(game);
      if (game.IsHexLayerTroop(after.col, after.row, layer, side, i)) game.SetHexTroop(after.col, after.row, layer, 0, 0);
      game.RemoveTroop(side, i);
    } else {
      after.flags = static_cast<uint16_t>(after.flags | kTroopActed);
    }
    game.RebuildInterceptMaps();
    if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->SetAll();
    game.View().RefreshInfoPanel();
  }
  if (game.victoryCheckFlags != 0) {
    game.CheckVictory(1);
  }
}

// ---- Missiles in flight ----

void MissileFlightStep(NRXCGame& game, int side, int missile) {
  const int table = kMissileTableBase + side;
  if (side < 0 || side >= kSideCount || missile < 0 || missile >= kTroopSlots) return;
  NRXCTroop& m = *game.Troops().GetTroop(table, missile);
  if (!m.IsUsed()) return;
  const int targetCol = m.targetCol, targetRow = m.targetRow;
  game.BeginTroopAction(table, missile);
  game.Action().missileFlying = 1;
  const int fuelBefore = m.fuel;
  if (MoveMissileToward(game, targetCol, targetRow)) MissileImpact(game, side, missile);
  if (m.IsUsed()) {
    const NRXCWeapon* w = game.Master().WeaponById(m.weaponId);
    const int use = w ? w->packs[std::min<int>(m.pack, kWeaponPackCount - 1)].movePoints : 0;
    const int consumption = game.RuleOption(kRuleMinimumFuel) ? use / 4 : use / 2;
    const int f = std::max(fuelBefore - consumption, 0);
    if (f < m.fuel) m.fuel = static_cast<uint16_t>(f);
    if (m.fuel == 0) {
      const int layer = game.Troops().GetTroop(table, missile)->Layer(game);
      if (game.IsHexLayerTroop(m.col, m.row, layer, table, missile)) game.SetHexTroop(m.col, m.row, layer, 0, 0);
      m.Clear();
    }
  }
  game.Action().missileFlying = 0;
  if (m.IsOnMap() && !(m.flags & kTroopInProduction)) m.flags = static_cast<uint16_t>(m.flags | kTroopActed);
  game.EndMissileAction();
}

void MissileImpact(NRXCGame& game, int side, int missile) {
  const int table = kMissileTableBase + side;
  if (side < 0 || side >= kSideCount || missile < 0 || missile >= kTroopSlots) return;
  NRXCTroop& m = *game.Troops().GetTroop(table, missile);
  if (!m.IsUsed()) return;
  const int col = m.targetCol, row = m.targetRow;
  const int savedSide = game.Action().actingSide, savedTroop = game.Action().actingTroop;
  game.Action().actingSide = table;
  game.Action().actingTroop = missile;
  // Asked before the strike: the strike itself breaks the treaty.
  const int owner = game.Map().IsOnMap(col, row) ? game.Map().MapCell(col, row)->territory - 1 : -1;
  const bool treatyLand =
      owner >= 0 && owner < kSideCount && owner != side && game.IsSideTerritoryAllied(side, col, row);
  NRXCCombatPair pair(&game);
  pair.SetAttacker(table, missile, m.col, m.row, 0);
  pair.SetDefenderHex(col, row);
  pair.Prepare();
  pair.Forecast();
  game.CombatPair() = pair;
  game.ResolveAttack();
  if (game.RuleOption(kRuleBombing)) {
    NRXCTroopCommandDestroy destroy(game, table, missile);
    if (destroy.IsDestroyTarget(col, row)) destroy.ExecuteAt((static_cast<uint32_t>(row) << 16) | col, 0);
  }
  const int layer = game.Troops().GetTroop(table, missile)->Layer(game);
  if (game.IsHexLayerTroop(m.col, m.row, layer, table, missile)) game.SetHexTroop(m.col, m.row, layer, 0, 0);
  if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(col, row);
  if (game.Progress().phase != kPhaseAction || game.Action().missileFlying) game.View().RequestCentre(col, row);
  m.Clear();
  game.Action().actingSide = savedSide;
  game.Action().actingTroop = savedTroop;
  // A treaty partner's territory is closed to the side: a strike there
  // breaks the treaty, and both sides hear of it.
  if (treatyLand) {
    game.BreakTreaty(side, owner);
    ShowEventNotice(game, kEventMissileLanded, side, owner);
  }
}
