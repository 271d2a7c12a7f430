// The whole state of a game object that play reads, cut into named parts:
// what a saved game holds (its own blocks) and what the object keeps beside
// it (occupancy, sight and interception grids, the computer's area map and
// target list, the capital distance caches, orders and counters). Two games
// that should play on the same are compared part by part; the report names
// every part that differs and where.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/rules/action_state.h"
#include "game/rules/course_state.h"
#include "game/state/game.h"
#include "game/state/map/coverage_grid.h"
#include "game/state/map/hex_occupancy.h"
#include "game/state/map/interception_grid.h"
#include "game/state/map/layer_mask_grid.h"
#include "game/think/think_area_map.h"

namespace game_state_parts {

using Parts = std::map<std::string, std::vector<uint8_t>>;

// Parts that a computer turn makes anew before it reads them (the area map
// for the side to move, its target list, the capital distance maps) and
// the troop list window's order (rebuilt when a game starts): a game at the
// start of a computer action phase may hold anything there.
inline const char* const kAreaMap = "area map (made anew each turn)";
inline const char* const kAreaMapKnown = "area map known hexes (made anew each turn)";
inline const char* const kAreaMapRegions = "area map regions (made anew each turn)";
inline const char* const kAreaMapTargets = "area map targets (made anew each turn)";
inline const char* const kTroopListOrders = "troop list orders (made anew at a start)";
// The checks a destruction outside an action (the fill phase's crashes, a
// missile) leaves for the end of the next action: what they look at again
// (victory) or refresh (the war results). A saved game does not keep them.
inline const char* const kPendingChecks = "checks pending for the next action's end (not saved)";
inline const std::string kCapitalDistances = "capital distances (made anew each computer phase) of side ";
// The parts a game at the start of a computer action phase may hold
// anything in, left out of the comparison of a saved and a loaded game.
inline std::vector<std::string> NotCompared() {
  std::vector<std::string> names = {kAreaMap, kAreaMapKnown, kAreaMapRegions, kAreaMapTargets, kTroopListOrders};
  for (int side = 0; side < nrxc::kSideCount; ++side) names.push_back(kCapitalDistances + std::to_string(side));
  names.push_back(kPendingChecks);
  return names;
}

class Sink {
 public:
  explicit Sink(std::vector<uint8_t>& out) : out_(out) {}
  template <class T>
  void Put(const T& v) {
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    out_.insert(out_.end(), b, b + sizeof v);
  }
  void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }

 private:
  std::vector<uint8_t>& out_;
};

// Takes the parts of `game`. The troop counts are read before the saved
// image (whose writing recounts the tables).
inline Parts Take(NRXCGame& game) {
  Parts parts;
  {
    Sink s(parts["troop counts"]);
    for (int t = 0; t < nrxc::kTroopTableCount; ++t) s.Put(game.Troops().GetTroopCount(t));
    for (int m = 0; m < nrxc::kSideCount; ++m) s.Put(game.Troops().GetTroopCount(100 + m));
  }
  parts["saved image"] = game.WriteGameState();
  parts["history"] = game.History().ToBytes();
  {
    Sink s(parts["random pool"]);
    s.Put(game.randomPool.on);
    s.Put(game.randomPool.group);
    s.Put(game.randomPool.permutation);
  }
  const int w = game.Map().width, h = game.Map().height;
  {
    Sink s(parts["occupancy"]);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (const NRXCHexOccupancy* o = game.Map().HexOccupancy(c, r)) {
          // Less what only a map's loading reads (a building's weapon,
          // reload and missiles before they move into the building).
          NRXCHexOccupancy copy = *o;
          copy.mapWeaponRef = 0;
          copy.mapReload = 0;
          copy.mapMissiles = 0;
          s.Raw(&copy, sizeof copy);
        }
  }
  if (const uint16_t* flags = game.DisplayFlags()) Sink(parts["display flags"]).Raw(flags, sizeof(uint16_t) * w * h);
  if (const NRXCLayerMaskGrid* sight = game.GetSightGrid()) {
    Sink s(parts["sight grid"]);
    for (int l = 0; l < NRXCLayerMaskGrid::kLayers; ++l)
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
          for (int side = 0; side <= nrxc::kCivilianSide; ++side) s.Put(sight->TestBit(side, c, r, l));
  }
  if (const NRXCSideFlagGrids* grids = game.GetInterceptGrids()) {
    Sink s(parts["interception grids"]);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        for (int k = 0; k < NRXCSideFlagGrids::kCoverLayers; ++k) s.Put(grids->LayerBits(c, r, k));
        for (int m = 0; m < NRXCSideFlagGrids::kOutlineLayers; ++m) s.Put(grids->WordAt(c, r, m));
      }
  }
  if (const NRXCSideFlagGrid* cover = game.GetCoverageGrid()) {
    Sink s(parts["coverage grid"]);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        s.Put(cover->BitsAt(c, r));
        for (int m = 0; m < 3; ++m) s.Put(cover->WordAt(c, r, m));
      }
  }
  NRXCCourseState& course = game.Course();
  for (int side = 0; side < nrxc::kSideCount; ++side) {
    Sink s(parts[kCapitalDistances + std::to_string(side)]);
    for (int m = 0; m < NRXCCourseState::kMoveClassCount; ++m) {
      const std::vector<int32_t>& map = course.capitalDistance[side][m];
      s.Put(static_cast<uint32_t>(map.size()));
      s.Raw(map.data(), map.size() * sizeof(int32_t));
    }
  }
  {
    Sink s(parts["course"]);
    s.Raw(course.capitalMark, sizeof course.capitalMark);
    s.Put(course.carryOverDeploying);
    s.Put(course.lastReadyTroop);
    s.Put(course.lastOwnBuilding);
  }
  {
    const NRXCActionState& a = game.Action();
    Sink s(parts["action state"]);
    s.Put(a.buildingLinksDirty);
    s.Put(a.groupSelecting);
    s.Put(a.groupComplete);
    s.Put(a.lastAttackSide);
    s.Raw(a.deliveries, sizeof a.deliveries);
    s.Put(static_cast<uint32_t>(a.forcedRoute.size()));
  }
  {
    Sink s(parts[kTroopListOrders]);
    for (int t = 0; t < nrxc::kTroopTableCount; ++t) {
      const std::vector<uint32_t>& o = game.GetTroopOrder(t);
      s.Put(static_cast<uint32_t>(o.size()));
      s.Raw(o.data(), o.size() * sizeof(uint32_t));
    }
  }
  {
    Sink s(parts["orders and counters"]);
    for (int side = 0; side < nrxc::kSideCount; ++side) {
      const std::vector<uint32_t>& o = game.DestroyedTroopOrder().DestroyedOrder(side);
      s.Put(static_cast<uint32_t>(o.size()));
      s.Raw(o.data(), o.size() * sizeof(uint32_t));
    }
    s.Put(game.statsChanged);
    Sink pending(parts[kPendingChecks]);
    pending.Put(game.victoryCheckFlags);
    pending.Put(game.Action().lossesChanged);
    s.Put(game.bombingMarkTable);
    s.Put(game.bombingMarkIndex);
    s.Put(game.currentTroopTable);
    s.Put(game.currentTroopIndex);
    s.Put(static_cast<uint32_t>(game.selectedGroup.size()));
  }
  if (const NRXCThinkAreaMap* area = game.GetAreaMap()) {
    Sink s(parts[kAreaMap]);
    s.Put(area->Side());
    s.Put(area->OwnTerritorySeen());
    int bw = 0, bh = 0;
    NRXCThinkAreaMap::BlockGridSize(game, &bw, &bh);
    for (int br = 0; br < bh; ++br)
      for (int bc = 0; bc < bw; ++bc) {
        for (int l = 0; l < nrxc::kAreaLayers; ++l) s.Put(area->SightDensity(bc, br, l));
        s.Put(area->OwnershipShare(bc, br));
        for (int rel = 0; rel < nrxc::kAreaRelations; ++rel) {
          for (int l = 0; l < nrxc::kAreaLayers; ++l) s.Put(area->LayerStrength(rel, bc, br, l));
          for (int g = 0; g < nrxc::kAreaGroups; ++g) s.Put(area->GroupStrength(rel, bc, br, g));
        }
        s.Put(area->CentreDistance(bc, br));
        s.Put(area->TerrainShareA(bc, br));
        s.Put(area->TerrainShareB(bc, br));
      }
    Sink k(parts[kAreaMapKnown]);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        k.Put(area->IsHexKnown(c, r));
        k.Put(area->IsHexKnownWide(c, r));
      }
    Sink g(parts[kAreaMapRegions]);
    const NRXCThinkRegionMap& regions = area->Regions();
    g.Put(regions.Side());
    g.Put(regions.RegionCount());
    for (int i = 0; i < regions.RegionCount(); ++i) g.Put(regions.Region(i));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) g.Put(regions.RegionAt(c, r));
    Sink t(parts[kAreaMapTargets]);
    const NRXCThinkTargetList& targets = area->Targets();
    t.Put(targets.Side());
    t.Raw(targets.Order().data(), targets.Order().size() * sizeof(uint16_t));
    for (const auto& c : targets.BalanceList()) t.Put(c);
    for (const auto& c : targets.DistanceList()) t.Put(c);
  }
  return parts;
}

// The parts that differ, a line each with the first differing byte; empty
// when none does. `ignore` names parts left out.
inline std::string Compare(const Parts& a, const Parts& b, const std::vector<std::string>& ignore = {}) {
  std::string out;
  for (const auto& [name, bytes] : a) {
    if (std::find(ignore.begin(), ignore.end(), name) != ignore.end()) continue;
    const auto it = b.find(name);
    if (it == b.end()) {
      out += name + ": missing in the second\n";
      continue;
    }
    if (bytes == it->second) continue;
    size_t at = 0;
    while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
    out += name + ": sizes " + std::to_string(bytes.size()) + " and " + std::to_string(it->second.size()) +
           ", first difference at byte " + std::to_string(at) + "\n";
  }
  for (const auto& [name, bytes] : b)
    if (!a.count(name) && std::find(ignore.begin(), ignore.end(), name) == ignore.end())
      out += name + ": missing in the first\n";
  return out;
}

}  // namespace game_state_parts
