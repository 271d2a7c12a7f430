#include "game/rules/missile_flight.h"

#include <algorithm>
#include <memory>

#include "game/rules/action_links.h"
#include "game/rules/action_notices.h"
#include "game/rules/action_state.h"
#include "game/rules/area_visitors.h"
#include "game/rules/auto_moves.h"
#include "game/rules/command_state.h"
#include "game/rules/game_view.h"
#include "game/rules/move_range.h"
#include "game/rules/route_execution.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

namespace {

constexpr int kEventFuelCrash = 0;
constexpr int kUnboundedPoints = 30000;

bool ValidRef(int table, int index) { return NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots; }

// The step's end: the nearest ring around `at` holding a free hex that the
// range reaches within `limit`, the cheapest of that ring (the reach
// visitor's order, so that ties fall as everywhere else).
NRXCHexPoint NearestFreeReachable(NRXCGame& game, const NRXCMoveRange& range, NRXCHexPoint at, int limit) {
  NRXCReachableHexVisitor visitor(game, range, limit);
  visitor.Run(at.col, at.row, limit + 1);
  NRXCHexPoint best{-1, -1};
  int col = -1, row = -1;
  if (visitor.Count() > 0 && visitor.GetResult(0, &col, &row)) best = {col, row};
  return best;
}

}  // namespace

bool MoveMissileToward(NRXCGame& game, int col, int row) {
  const int table = game.ActingSide(), index = game.ActingTroop();
  if (!ValidRef(table, index) || table < kMissileTableBase) return false;
  NRXCTroop& m = *game.Troops().GetTroop(table, index);
  const NRXCWeapon* w = game.Master().WeaponById(m.weaponId);
  if (!w) return false;
  if (m.col == col && m.row == row) return true;
  const int mp = std::min<int>(m.GetMovePoints(game), m.fuel);
  const int side = table - kMissileTableBase;

  const NRXCMoveRange* range = game.actingRange.get();
  std::unique_ptr<NRXCMoveRange> own;
  std::vector<NRXCHexPoint> path;
  if (!range || !range->BuildPath(col, row, &path, -1)) {
    own = std::make_unique<NRXCMoveRange>(game, side, m.col, m.row, w->moveType, w->layer);
    own->movePoints = m.fuel;
    own->Compute();
    range = own.get();
    path.clear();
    if (!range->BuildPath(col, row, &path, -1)) {
      // A target beyond the fuel still gives the way to fly; the step stays
      // within the move points.
      own = std::make_unique<NRXCMoveRange>(game, side, m.col, m.row, w->moveType, w->layer);
      own->movePoints = kUnboundedPoints;
      own->Compute();
      range = own.get();
      path.clear();
      range->BuildPath(col, row, &path, -1);
    }
  }
  NRXCHexPoint farthest{-1, -1};
  for (const NRXCHexPoint& h : path)
    if (range->GetReachCost(h.col, h.row, -1) <= mp) farthest = h;
  if (farthest.col < 0) return false;
  const NRXCHexPoint dest = NearestFreeReachable(game, *range, farthest, mp);
  if (dest.col < 0) return false;
  path.clear();
  range->BuildPath(dest.col, dest.row, &path, -1);

  const int layer = m.Layer(game);
  if (game.IsHexLayerTroop(m.col, m.row, layer, table, index)) {
    game.SetHexTroop(m.col, m.row, layer, 0, 0);
    if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(m.col, m.row);
  }
  m.flags = static_cast<uint16_t>(m.flags & ~(kTroopActed | kTroopMissileWaiting));

  const NRXCHexPoint start{m.col, m.row};
  std::vector<NRXCHexPoint> walked{start};
  std::vector<NRXCHexPoint> passed;
  NRXCHexPoint lastFree = start;
  bool stopped = false;
  for (const NRXCHexPoint& h : path) {
    if (range->GetReachCost(h.col, h.row, -1) > mp) break;
    walked.push_back(h);
    passed.push_back(h);
    if (!game.IsHexLayerOtherTroop(h.col, h.row, layer, table, index)) {
      lastFree = h;
      if (game.RuleOption(kRuleInterception) && IsInterceptedAt(game, h.col, h.row, table, index)) {
        const NRXCHexPoint keep{m.col, m.row};
        m.col = static_cast<uint8_t>(h.col);
        m.row = static_cast<uint8_t>(h.row);
        const std::vector<uint32_t> interceptors = CollectInterceptors(game, table, index);
        if (!interceptors.empty()) {
          ShowMovePath(game, walked, 0, 0);
          walked.assign(1, h);
          InterceptMovingTroop(game, table, index, 0, interceptors);
          if (!m.IsOnMap() || !m.IsUsed() || m.TotalStrength() <= 0) {
            game.Commands().stoppedByInterception = 1;
            stopped = true;
            break;
          }
        }
        if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->Set(h.col, h.row);
        m.col = static_cast<uint8_t>(keep.col);
        m.row = static_cast<uint8_t>(keep.row);
      }
    }
    if (h == dest) break;
  }
  if (stopped) {
    // Shot down: nothing of it stays on the map.
    if (m.IsUsed()) {
      if (game.IsHexLayerTroop(m.col, m.row, layer, table, index)) game.SetHexTroop(m.col, m.row, layer, 0, 0);
      m.Clear();
    }
    return false;
  }
  ShowMovePath(game, walked, 0, 0);
  for (const NRXCHexPoint& h : passed) game.AddTroopSight(h.col, h.row, table, index, 0);
  const int spent = std::max(range->GetReachCost(lastFree.col, lastFree.row, -1), 0);
  m.col = static_cast<uint8_t>(lastFree.col);
  m.row = static_cast<uint8_t>(lastFree.row);
  m.fuel = static_cast<uint16_t>(std::max(0, m.fuel - spent));

  const bool onTarget = m.col == col && m.row == row;
  if (!m.IsUsed()) return false;
  if (m.fuel == 0 && !onTarget) {
    m.Clear();  // out of fuel short of its target: lost
    return false;
  }
  if (onTarget) return true;
  if (!game.IsHexLayerOccupied(m.col, m.row, layer)) game.SetHexTroop(m.col, m.row, layer, table, index);
  return HexDistance({m.col, m.row}, {col, row}) == 1;
}

bool IsUnsafeForAircraft(const NRXCGame& game, int table, int index, int col, int row) {
  if (!ValidRef(table, index)) return false;
  const NRXCTroop& t = *game.Troops().GetTroop(table, index);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w || MoveTypeGroup(*w) != 0) return false;
  const int platform = WeaponPlatformClass(*w);
  const int side = table >= kMissileTableBase ? table - kMissileTableBase : table;
  if (platform == kPlatformVtol && game.IsBaseHexClass1(col, row, side)) return false;
  if (platform == kPlatformHelicopter && game.IsBaseHexClass2(col, row, side)) return false;
  if (!game.RuleOption(kRuleStorage)) {
    const NRXCBuilding* b = game.BuildingAt(col, row);
    if (b && b->CanSupplyClass(game, side, platform)) return false;
  }
  return true;
}

void NRXCGame::EndTurnUpkeep(int t) {
  if (t < 0 || t >= kTroopTableCount) return;
  const int count = troops_.GetTroopCount(t);
  for (int i = 0; i < count; ++i) {
    NRXCTroop& troop = *troops_.GetTroop(t, i);
    if (!troop.IsOnMap()) continue;
    if (troop.flags & (kTroopInProduction | kTroopActed | kTroopCarried | kTroopInBuilding)) continue;
    const NRXCWeapon* w = master_.WeaponById(troop.weaponId);
    if (!w || MoveTypeGroup(*w) != 0) continue;
    const int platform = WeaponPlatformClass(*w);
    const NRXCBuilding* b = BuildingAt(troop.col, troop.row);
    const bool safe = !RuleOption(kRuleStorage) && b && b->CanSupplyClass(*this, t, platform);
    bool away = true;
    if (platform == kPlatformVtol || platform == kPlatformHelicopter) {
      const bool base = platform == kPlatformVtol ? IsBaseHexClass1(troop.col, troop.row, -1)
                                                  : IsBaseHexClass2(troop.col, troop.row, -1);
      const bool ownerOk = RuleOption(kRuleAnyBuildingBase) || (b && b->owner != 0 && IsAllied(t, b->owner - 1));
      away = !base || !ownerOk;
    }
    if (!away || safe) continue;
    const int points = w->packs[std::min<int>(troop.pack, kWeaponPackCount - 1)].movePoints;
    const int g = RuleOption(kRuleMinimumFuel) ? points / 4 : points / 2;
    if (g < troop.fuel) {
      troop.fuel = static_cast<uint16_t>(troop.fuel - g);
      continue;
    }
    History().LogFuelOutCrash(t, i);
    troop.fuel = 0;
    if (IsUserSide(t)) ShowEventNotice(*this, kEventFuelCrash, t, i);
    const int layer = w->layer;
    if (IsHexLayerTroop(troop.col, troop.row, layer, t, i)) SetHexTroop(troop.col, troop.row, layer, 0, 0);
    const int col = troop.col, row = troop.row;
    DestroyTroop(t, i, 0);
    if (NRXCMapCellBits* bits = GetMapCellBits()) bits->Set(col, row);
    View().RefreshInfoPanel();
    View().RefreshInfoPanelTroop();
    View().RedrawCell(col, row);
  }
  for (int i = 0; i < count; ++i) {
    NRXCTroop& troop = *troops_.GetTroop(t, i);
    if (troop.IsOnMap() && !(troop.flags & kTroopInProduction))
      troop.flags = static_cast<uint16_t>(troop.flags & ~kTroopActed);
  }
  if (t < kSideCount) {
    const int table = kMissileTableBase + t;
    for (int i = 0; i < troops_.GetTroopCount(table); ++i) {
      NRXCTroop& m = *troops_.GetTroop(table, i);
      if (m.IsOnMap() && !(m.flags & kTroopInProduction)) m.flags = static_cast<uint16_t>(m.flags & ~kTroopActed);
    }
  }
  if (victoryCheckFlags != 0) CheckVictory(1);
}
