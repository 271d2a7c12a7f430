/*
 * Sends a troop to look at map blocks where its side's sight density is low and keeps it watching
 * there. FindTarget walks the poorly seen blocks and writes either a building order or an area
 * order into the troop's order record. ContinueOrder reads that record back and decides whether it
 * still holds, using orderArg2 as the turn of arrival or last sighting. Execute gives the guard
 * step first say, then attacks or moves, and finally refreshes the shared density map that the
 * block scan depends on.
 */
#include "game/think/think_strategic_target.h"

#include <algorithm>

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/attack_choice.h"
#include "game/think/block_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_guard_step.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_troop_queries.h"

using namespace nrxc;

namespace {

// Densities 0 to 7 count as poor. FindTarget scans up to kPoorSight - 1 and ContinueOrder tests
// below kPoorSight, so both must keep using this one limit, or orders would be dropped as soon as
// they are given.
constexpr int kPoorSight = 8;
constexpr int kSpacingLimit = 4;
constexpr int kSightingTurns = 3;
constexpr int kBuildingSearch = 8;
constexpr int kAntiSubmarineTerrainA = 39;
constexpr int kAntiSubmarineTerrainB = 40;
// Terrain tests of the spacing search: none, set A, set B.
constexpr int kTerrainAny = 0;
constexpr int kTerrainSetA = 1;
constexpr int kTerrainSetB = 2;

bool IsReconnaissance(int type) { return type == 8 || type == 16; }
bool IsAntiSubmarine(int type) { return type == 9 || type == 17 || type == 18; }

}  // namespace

// The troop itself is skipped, so its own current order does not block it. Troops whose main sight
// layer differs do not count either, which lets two kinds of sensor share one building.
bool NRXCThinkStrategicTarget::IsBuildingTargeted(int buildingRef, int layer) const {
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (i == troop) continue;
    const NRXCTroop* t = AliveTroop(game_, side, i);
    if (!t) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
    if (o.orderCode != kOrderBuildingObjective || o.orderArg1 != buildingRef) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
    if (w && w->MainSightLayer() == layer) return true;
  }
  return false;
}

bool NRXCThinkStrategicTarget::ContinueOrder() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
  if (!w || !map) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  const int layer = w->MainSightLayer();
  // Reaching the hex ends an area order but starts the watch of a building order.
  const bool onTarget = t->col == o.orderCol && t->row == o.orderRow;
  if (o.orderCode == kOrderAreaObjective) {
    int bc, br;
    NRXCThinkAreaMap::HexToBlock(o.orderCol, o.orderRow, &bc, &br);
    return map->SightDensity(bc, br, layer) < kPoorSight && !onTarget;
  }
  if (o.orderCode != kOrderBuildingObjective) return false;
  // orderArg1 is a 1-based building number, so 0 and numbers past the count must be refused before
  // the lookup with orderArg1 - 1.
  if (o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return false;
  // Owner 0 means unowned; once a side holds the building there is nothing left to watch for.
  if (game_.GetBuilding(o.orderArg1 - 1)->owner != 0) return false;
  if (!onTarget) return true;
  NRXCOwnWeaponTypeVisitor same(game_, side, w->weaponType);
  same.minRadius = 1;
  // The spacing radius is the main sight radius capped at 4: sight 6 searches 4 hexes, sight 3
  // searches 3. Finding the same weapon type there gives up the post.
  same.Run(t->col, t->row, std::min<int>(MainSightRadius(*w), kSpacingLimit));
  if (same.found) return false;
  const int turn = game_.Progress().turn;
  // Zero marks a troop that has not started its watch, so the first turn on the hex is stored
  // here.
  if (o.orderArg2 == 0) NRXCThinkOrder::SetArg2(*t, turn);
  NRXCEnemyInLayersVisitor enemy(game_, side, 1 << layer, false, true, true);
  enemy.Run(t->col, t->row, t->GetSightRadius(game_, layer));
  if (enemy.found) {
    NRXCThinkOrder::SetArg2(*t, turn);
    return true;
  }
  // The record is read again because o was copied before SetArg2 and may still hold 0. With a last
  // sighting on turn 10, the order survives turns 11 and 12 and ends on turn 13.
  return turn < NRXCThinkOrder::Read(*t).orderArg2 + kSightingTurns;
}

// The first block that yields anything wins, and inside a block buildings come before plain hexes.
// A plain hex in an early block therefore beats a building in a later one.
bool NRXCThinkStrategicTarget::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
  if (!w || !map || !plainRange) return false;
  const int layer = w->MainSightLayer();
  const bool recon = IsReconnaissance(w->weaponType), antiSub = IsAntiSubmarine(w->weaponType);
  const int sight = t->GetSightRadius(game_, layer);
  NRXCBlockDensityScan blocks(game_, *map, 0, kPoorSight - 1, layer);
  blocks.requireShareB = recon ? 1 : 0;
  blocks.requireShareA = antiSub ? 1 : 0;
  int bc, br;
  NRXCThinkAreaMap::HexToBlock(t->col, t->row, &bc, &br);
  // A carried troop of an air layer scans from 0 to 1, the others from 1 out to kFarRing.
  if ((t->flags & kTroopCarried) && w->layer <= kLastAirLayer)
    blocks.Run(bc, br, 0, 1);
  else
    blocks.Run(bc, br, 1, kFarRing);
  // The terrain test follows the same split as the share flags above, so the spot search asks for
  // the kind of terrain the block was chosen for.
  const int terrainTest = recon ? kTerrainSetB : antiSub ? kTerrainSetA : kTerrainAny;
  for (const NRXCBlockHit& block : blocks.hits.Items()) {
    NRXCBlockBuildingScan buildings(game_, side);
    buildings.acceptUnowned = 1;
    buildings.Run(block.col(), block.row());
    for (const NRXCBlockHit& hit : buildings.hits.Items()) {
      const int ref = hit.id;
      const NRXCBuilding& b = *game_.GetBuilding(ref - 1);
      if (antiSub && b.terrainType != kAntiSubmarineTerrainA && b.terrainType != kAntiSubmarineTerrainB) continue;
      if (IsBuildingTargeted(ref, layer)) continue;
      NRXCNearestFreeDestinationVisitor spot(game_, *plainRange, side, terrainTest, w->weaponType, sight);
      spot.Run(b.col, b.row, kBuildingSearch);
      // A negative column means no free hex was found within 8 of the building, so the next
      // building gets its turn.
      if (spot.best.col < 0) continue;
      // The destination is the free hex found near the building, not the building's own hex. The
      // zero in orderArg2 tells ContinueOrder that the watch has not begun.
      NRXCThinkOrder::Write(*t, kOrderBuildingObjective, spot.best.col, spot.best.row, ref, 0, 0);
      return true;
    }
    // Reached when no building in this block could be used; the fallback is a reachable hex in the
    // block itself.
    NRXCBlockReachScan reach(game_, side, *plainRange);
    reach.nearbyType = w->weaponType;
    reach.nearbyRadius = sight;
    reach.requireSetA = antiSub ? 1 : 0;
    reach.requireSetB = recon ? 1 : 0;
    reach.Run(block.col(), block.row());
    if (reach.hits.Count() == 0) continue;
    const NRXCBlockHit& first = reach.hits.Items().front();
    // ContinueOrder works out the block again from the destination hex, so the hex decides which
    // density is checked later.
    NRXCThinkOrder::Write(*t, kOrderAreaObjective, first.col(), first.row(), block.col(), block.row(), 0);
    return true;
  }
  return false;
}

void NRXCThinkStrategicTarget::Execute() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  if (!NRXCThinkGuardStep(game_, side, troop, knownRange).Run()) {
    NRXCAttackChoice choice;
    // The type test comes first, so for other weapon types no attack is even looked for and they
    // move toward the order's hex.
    if (IsAntiSubmarine(w->weaponType) && ChooseAttack(game_, *this, &choice)) {
      IssueAttack(game_, *this, choice);
    } else {
      const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
      MoveAndAct(o.orderCol, o.orderRow, think_mode::kMoveNear, 0, 0);
    }
  }
  // This runs after the guard step, the attack or the move alike, so a later block scan works with
  // densities taken after this troop acted.
  if (NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap()) map->UpdateDensities(game_, side);
}
