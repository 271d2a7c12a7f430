/*
 * Helpers shared by the computer's troop actions: checks on stored troop indexes, region lookups,
 * pack values and the trip to an allied supply building. Lookups return 0, false or null when
 * weapon, pack, land type or area map is absent, so callers can use the results without checking
 * first. FindFriendlyBuildingOrder writes an order that GoToFriendlyBuilding later carries out.
 */
#include "game/think/think_transport_common.h"

#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/think/think_area_map.h"
#include "game/think/think_constants.h"
#include "game/think/think_destinations.h"
#include "game/think/think_order.h"
#include "game/think/think_proc_action.h"

using namespace nrxc;

namespace {

constexpr int kHovercraftType = 51;
constexpr int kHovercraftMoveType = 22;

// One instance serves all callers of ThinkFarBases, so changes made through the reference are seen
// by the others.
NRXCThinkFarBases g_farBases;

// An area map set on the action takes precedence over the game's own. The cast is needed because
// GetAreaMap is not callable on a const game.
const NRXCThinkAreaMap* AreaOf(const NRXCGame& game, const NRXCThinkProcAction& action) {
  if (action.area) return action.area;
  return const_cast<NRXCGame&>(game).GetAreaMap();
}

}  // namespace

bool ThinkTroopAlive(const NRXCGame& game, int side, int index) {
  // Indexes come from order records, which saved games and scenarios carry.
  if (!NRXCTroopTables::IsTroopTable(side) || index < 0 || index >= kTroopSlots) return false;
  const NRXCTroop* t = game.Troops().GetTroop(side, index);
  // Troops off the map or still in production count as not alive, so orders do not chase them.
  return t && t->IsOnMap() && !(t->flags & kTroopInProduction);
}

int TransportRegionMask(const NRXCWeapon& w) {
  // The type tests must precede the layer tests, or these ships would fall into the general case
  // of their layer. Layers between air and sea give 0.
  if (w.weaponType == kLandingShipType) return NRXCThinkRegionMap::kKindShallows;
  if (w.weaponType == kHovercraftType)
    return w.moveType == kHovercraftMoveType ? NRXCThinkRegionMap::kKindMove22 : NRXCThinkRegionMap::kKindMove23;
  if (w.layer <= kLastAirLayer) return NRXCThinkRegionMap::kKindAirBase;
  if (w.layer >= kFirstSeaLayer) return 0x08;
  return 0;
}

bool IsRegionActive(const NRXCThinkRegionRecord& r) {
  return r.otherBuildings() + r.unownedBuildings() + r.hostileTroops() > 0;
}

int ThinkRegionAt(const NRXCGame& game, const NRXCThinkProcAction& action, int col, int row) {
  const NRXCThinkAreaMap* area = AreaOf(game, action);
  return area ? area->Regions().RegionAt(col, row) : 0;
}

const NRXCThinkRegionRecord* ThinkRegionRecord(const NRXCGame& game, const NRXCThinkProcAction& action, int label) {
  const NRXCThinkAreaMap* area = AreaOf(game, action);
  // Labels are 1-based and 0 means no region, which is also what ThinkRegionAt returns without a
  // map; both cases end in null.
  if (!area || label <= 0 || label > area->Regions().RegionCount()) return nullptr;
  return &area->Regions().Region(label - 1);
}

bool TerrainSuppliesClass(const NRXCGame& game, int terrainType, int platformClass) {
  const NRXCLandType* land = game.Master().LandType(terrainType);
  // Bit n stands for class n: with a mask of 0x0A, class 3 is supplied and class 2 is not. The
  // range test keeps the shift valid.
  return land && platformClass >= 0 && platformClass < 16 && ((land->fuelClasses >> platformClass) & 1);
}

int ThinkPackFuel(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  // An unknown weapon or pack gives 0, so a test such as fuel below half a pack then fails.
  return w && t.pack < kWeaponPackCount ? w->packs[t.pack].fuel : 0;
}

int ThinkPackMove(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w && t.pack < kWeaponPackCount ? w->packs[t.pack].movePoints : 0;
}

NRXCThinkFarBases& ThinkFarBases() { return g_farBases; }

bool FindFriendlyBuildingOrder(NRXCGame& game, NRXCThinkProcAction& action) {
  NRXCTroop& t = *game.Troops().GetTroop(action.side, action.troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w || !action.knownRange) return false;
  if (!MayLeaveCarrier(game, action)) return false;
  const int cls = WeaponPlatformClass(*w);
  std::vector<int> candidates;
  int underTroop = 0;
  for (int i = 0; i < game.GetBuildingCount(); ++i) {
    const NRXCBuilding& b = *game.GetBuilding(i);
    // Owner 0 is sorted out first, because owner - 1 would otherwise ask about side -1.
    if (b.owner == 0 || !game.IsAllied(action.side, b.owner - 1)) continue;
    const NRXCLandType* land = game.Master().LandType(b.terrainType);
    if (!land || land->storage == 0 || !TerrainSuppliesClass(game, b.terrainType, cls)) continue;
    // The building under the troop is counted but not offered as a goal, so the troop does not
    // choose to stay where it is.
    if (b.col == t.col && b.row == t.row) {
      underTroop = 1;
      continue;
    }
    if (action.knownRange->GetReachCost(b.col, b.row, -1) < 0) continue;
    candidates.push_back(i);
  }
  // Two usable buildings are required, one of which may be under the troop. Standing on one with
  // one other reachable is enough; a single one elsewhere is not.
  if (static_cast<int>(candidates.size()) + underTroop < 2 || candidates.empty()) return false;
  const int pick = candidates[game.Random(0, static_cast<int>(candidates.size()) - 1)];
  // The hex is left at 0, 0 because GoToFriendlyBuilding takes the position from the building
  // number.
  NRXCThinkOrder::Write(t, kOrderGoToFriendlyBuilding, 0, 0, pick + 1, 0, 0);
  return true;
}

void GoToFriendlyBuilding(NRXCGame& game, NRXCThinkProcAction& action) {
  NRXCTroop& t = *game.Troops().GetTroop(action.side, action.troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (!w || !action.knownRange || o.orderArg1 == 0 || o.orderArg1 > game.GetBuildingCount()) return;
  const NRXCBuilding& b = *game.GetBuilding(o.orderArg1 - 1);
  int mode = think_mode::kMove;
  if (game.RuleOption(kRuleStorage)) {
    // The budget depends on which of the two moves leads to this building. Storing is chosen when
    // the cost fits it and the building can garrison this class; otherwise the troop simply moves
    // closer.
    const int budget = action.UsesSecondMove(b.col, b.row) ? t.GetSecondMovePoints(game) : t.GetMovePoints(game);
    const int cost = action.knownRange->GetReachCost(b.col, b.row, -1);
    if (cost >= 0 && cost <= budget && b.CanGarrison(game, action.side, WeaponPlatformClass(*w)))
      mode = think_mode::kStore;
  }
  action.MoveAndAct(b.col, b.row, mode, 0, 0);
}
