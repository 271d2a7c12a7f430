/*
 * Decides where one computer-run troop ends its move and which command it gives there, then
 * executes both. Run resumes an existing order or looks for a new target. MoveAndAct turns a
 * wanted hex and mode into a reachable end hex, passing through route clipping, the fuel check and
 * the follower hook before the engine call. The order counters and cancellers read the think
 * orders stored on the side's troops, so that troops can share out targets. The deferred list, the
 * follower hook and the landing state are file-wide and shared by all action objects, so
 * ComputeAirLandingState must have run for the same troop before MoveAndAct checks its fuel.
 */
#include "game/think/think_proc_action.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/rules/area_visitors.h"
#include "game/rules/automatic_actions.h"
#include "game/rules/move_range.h"
#include "game/rules/route_execution.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_troop_queries.h"

using namespace nrxc;

namespace {

constexpr int kBomberType = 5;
// A layer mask as read by Covered: 31 sets bits 0 to 4, so a bomber's route must be seen in each
// of those five layers.
constexpr uint8_t kBomberCover = 31;
constexpr int kCoverBackStep = 3;
constexpr int kLayerLastAir = 2;
constexpr uint16_t kWeaponCapture = 0x80;
constexpr int kCarrierType = 48;
constexpr uint16_t kWeaponRoadBuilder = 0x1000;
constexpr int kHeliCarrierType = 49;
constexpr int kTransportShipType = 52;

// Entries hold side and troop indices, not pointers, so they stay usable only while troop
// numbering does not change.
std::vector<NRXCThinkDeferredEntry> g_deferred;
std::atomic<NRXCThinkFollowerHook> g_followerHook{nullptr};
constexpr int kCaptureInfantryType = 37;
// Where the troop last examined could land: 0 no place found or not an aircraft, 1 a building, 2 a
// carrier with a free slot, 3 a troop accepted by CanTakeIn. It is not tied to a troop, so a stale
// value would steer the fuel check of the next one.
int g_airLandingState = 0;

// A cargo slot holding 0 is free, so one zero among the slots is enough.
bool HasCargoRoom(const NRXCTroop& t) {
  return std::any_of(std::begin(t.cargo), std::end(t.cargo), [](uint16_t c) { return c == 0; });
}

bool Present(const NRXCTroop& t) { return t.IsOnMap() && !(t.flags & kTroopInProduction); }

// A range from a hex with the given points, without troop marks, its flood
// ended where `settled` says (cut).
std::unique_ptr<NRXCMoveRange> FuelRange(NRXCGame& game, int side, int troop, int col, int row, int points,
                                         const std::function<bool(int32_t, int)>& settled, bool* cut) {
  auto r = std::make_unique<NRXCMoveRange>(game, side, troop);
  r->col = col;
  r->row = row;
  r->movePoints = points;
  // Set before the flood runs, because ComputeUntil works from the fields as they stand at the
  // call.
  r->useMarks = 0;
  *cut = r->ComputeUntil(settled);
  return r;
}

}  // namespace

std::vector<NRXCThinkDeferredEntry>& ThinkDeferredList() { return g_deferred; }

void SetThinkFollowerHook(NRXCThinkFollowerHook hook) { g_followerHook.store(hook); }

int AirLandingState() { return g_airLandingState; }
void SetAirLandingState(int state) { g_airLandingState = state; }

// Looks for landing places in a fixed preference: buildings first, then carriers with room, then
// troops that CanTakeIn accepts. Whatever the plain range reaches counts, at whatever cost; the
// exact fuel sum is left to CanReachFuelAfter. A missing troop, weapon or range, or a layer above
// 2, leaves the state at 0.
void ComputeAirLandingState(NRXCGame& game, int side, int troop, const NRXCMoveRange* plain) {
  g_airLandingState = 0;
  const NRXCTroop* t = game.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || w->layer > kLayerLastAir || !plain) return;
  const int cls = WeaponPlatformClass(*w);
  for (const NRXCBuilding& b : game.Buildings())
    if (plain->GetReachCost(b.col, b.row, -1) >= 0 && b.CanSupplyClass(game, side, cls)) {
      g_airLandingState = 1;
      return;
    }
  for (int i = 0; i < game.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop& c = *game.Troops().GetTroop(side, i);
    if (i == troop || !Present(c) || plain->GetReachCost(c.col, c.row, -1) < 0) continue;
    if (c.CanCarry(game, side, troop) && HasCargoRoom(c)) {
      g_airLandingState = 2;
      return;
    }
  }
  // A second pass rather than a second test in the loop above, so that a carrier late in the list
  // still wins over an earlier troop of this weaker kind.
  for (int i = 0; i < game.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop& c = *game.Troops().GetTroop(side, i);
    if (i == troop || !Present(c) || plain->GetReachCost(c.col, c.row, -1) < 0) continue;
    if (CanTakeIn(game, c, side, troop)) {
      g_airLandingState = 3;
      return;
    }
  }
}

NRXCThinkProcAction::NRXCThinkProcAction(NRXCGame& game, int side_, int troop_, int level_)
    : side(side_), troop(troop_), level(level_), area(game.GetAreaMap()), game_(game) {
  // Marks a troop that belongs to a person's side while autoplay is on. The range test comes first
  // because side_ also indexes the side table.
  delegated = side_ >= 0 && side_ < kSideCount && game.GetSide(side_)->controller == kControllerUser &&
                      game.autoPlay.load()
                  ? 1
                  : 0;
}

bool NRXCThinkProcAction::CanAct() { return game_.CanTroopAct(side, troop, 0); }

// A troop that has acted or carries the think mark counts as not present, which is how a deferred
// troop drops out of the current walk.
bool NRXCThinkProcAction::IsPresent() const {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  return t && Present(*t) && !(t->flags & (kTroopActed | kTroopThinkMark));
}

// Returns true when the caller need not try this troop further: its side is out of play, it is
// gone, has acted or was deferred, or the action set done to 1. An order in progress takes
// precedence, and FindTarget is asked only when ContinueOrder declines.
bool NRXCThinkProcAction::Run() {
  if (CanAct()) {
    if (ContinueOrder())
      Execute();
    else if (FindTarget())
      Execute();
  }
  // Tested after Execute because the action itself may have ended the side's game. The civilian
  // side is exempt from the test.
  if (side != kCivilianSide && !game_.IsSideInPlay(side)) return true;
  if (!IsPresent()) return true;
  return done == 1;
}

// Without an area map every hex counts as known, so the route clipping then has no knowledge
// limit.
bool NRXCThinkProcAction::Known(int col, int row) const { return !area || area->IsHexKnown(col, row); }

// Needs sight in every layer of the mask, not just one. An empty mask asks for nothing and passes;
// with a mask set, a missing sight grid fails.
bool NRXCThinkProcAction::Covered(int col, int row) const {
  if (!coverLayers) return true;
  const NRXCLayerMaskGrid* sight = game_.GetSightGrid();
  for (int l = 0; l < kLayerCount; ++l)
    if (((coverLayers >> l) & 1) && !(sight && sight->IsSeenBy(side, col, row, l))) return false;
  return true;
}

// Shortens the route to a wanted hex to what this turn allows and writes the end back through col
// and row. If no route exists they stay unchanged; if the first route hex is unknown both become
// -1, which the caller takes as no move.
void NRXCThinkProcAction::ClipRoute(const NRXCMoveRange& range, int movePoints, int secondMovePoints, int* col,
                                    int* row) const {
  std::vector<NRXCHexPoint> cells;
  if (!range.BuildPath(*col, *row, &cells, -1) || cells.empty()) return;
  if (!Known(cells[0].col, cells[0].row)) {
    *col = *row = -1;
    return;
  }
  size_t end = 0;
  bool checkCover = true;
  for (size_t k = 0; k < cells.size(); ++k) {
    const NRXCHexPoint& c = cells[k];
    // An unknown hex ends the route at the last hex accepted before it.
    if (!Known(c.col, c.row)) {
      checkCover = false;
      break;
    }
    if (!Covered(c.col, c.row)) {
      // Stops short of the uncovered hex with a margin of three: uncovered at index 5 gives end 2,
      // while an index of 2 would go below zero and gives 0.
      end = k < kCoverBackStep ? 0 : k - kCoverBackStep;
      checkCover = false;
      break;
    }
    const int cost = range.GetReachCost(c.col, c.row, -1);
    // Under the fast move rule the first route hex may be paid from the larger second allowance.
    // With 4 and 6 points, a first hex costing 5 is accepted, but a second hex at total cost 5 is
    // not.
    const bool firstBySecond = k == 0 && game_.RuleOption(kRuleFastMove) && movePoints < secondMovePoints &&
                               cost <= secondMovePoints;
    if (cost > movePoints && !firstBySecond) break;
    end = k;
  }
  if (checkCover && coverLayers && !Covered(cells[end].col, cells[end].row) && end > 0) --end;
  *col = cells[end].col;
  *row = cells[end].row;
}

// Allows the larger move allowance only if fuel stays ample, the target's terrain can fuel the
// troop's class, and the second allowance really is larger.
bool NRXCThinkProcAction::UsesSecondMove(int col, int row) const {
  if (!game_.RuleOption(kRuleFastMove) || !knownRange) return false;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || t->pack >= kWeaponPackCount) return false;
  const int c = knownRange->GetRouteCost(col, row, -1);
  if (c < 0) return false;
  // Twice the route cost must leave at least a third of a full tank. With a tank of 60 and 50
  // fuel, cost 15 leaves 20 and 20 * 3 = 60 passes; cost 16 leaves 18, giving 54, and fails.
  if ((t->fuel - 2 * c) * 3 < w->packs[t->pack].fuel) return false;
  const NRXCLandType* land = game_.EffectiveLandType(col, row);
  if (!land || !((land->fuelClasses >> WeaponPlatformClass(*w)) & 1)) return false;
  return t->GetSecondMovePoints(game_) > t->GetMovePoints(game_);
}

// Tells whether an aircraft that ends at this hex with fuelLeft can still get to a place that
// takes it in. State 0 answers true, since with no known landing place there is nothing to hold
// the troop to.
bool NRXCThinkProcAction::CanReachFuelAfter(int endCol, int endRow, int fuelLeft) const {
  if (g_airLandingState == 0) return true;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return false;
  const int cls = WeaponPlatformClass(*w);
  // A carrier on its way to drop infantry at a neutral building that fuels it.
  const NRXCThinkOrder own = NRXCThinkOrder::Read(*t);
  if ((t->flags & kTroopCarriesCargo) && own.orderCode == kOrderPickUpInfantry &&
      own.orderArg1 < game_.Troops().GetTroopCount(side)) {
    const NRXCThinkOrder rider = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, own.orderArg1));
    // The rider's order stores the building number plus one, so 0 means none and becomes -1, which
    // the range test below rejects.
    const int building = rider.orderArg3 - 1;
    if (rider.orderCode == kOrderRideCarrier && building >= 0 && building < game_.GetBuildingCount()) {
      const NRXCBuilding& b = *game_.GetBuilding(building);
      const NRXCLandType* land = game_.Master().LandType(b.terrainType);
      if (b.owner == 0 && b.IsIntact() && land && ((land->fuelClasses >> cls) & 1)) return true;
    }
  }
  // The question is whether some place takes the troop in within its cost
  // of the end hex: the flood ends at the first such place it settles. The
  // carrier it left decides alone once its hex is settled. A flood that ran
  // whole answers by the lists below.
  const NRXCMapState& map = game_.Map();
  // leftKind tells how to read leftFrom: 1 makes it a troop index of the same side, 2 a building
  // index.
  const NRXCTroop* leftCarrier = t->leftKind == 1 ? game_.Troops().GetTroop(side, t->leftFrom) : nullptr;
  // While the carrier it took off from can take it back, that carrier alone is the answer and
  // other landing places are ignored.
  const bool carrierDecides = leftCarrier && Present(*leftCarrier) && leftCarrier->CanCarry(game_, side, troop) &&
                              HasCargoRoom(*leftCarrier);
  std::vector<std::pair<int32_t, int>> places;  // hex index, the highest cost that answers
  // Off-map places are dropped first, because their computed index could coincide with a real hex.
  auto place = [&](int col, int row, int within) {
    if (map.IsOnMap(col, row)) places.push_back({col + row * map.width, within});
  };
  if (!carrierDecides) {
    if (t->leftKind == 2 && t->leftFrom < game_.GetBuildingCount()) {
      const NRXCBuilding& b = *game_.GetBuilding(t->leftFrom);
      if (b.CanSupplyClass(game_, side, cls)) place(b.col, b.row, fuelLeft);
    }
    if (g_airLandingState == 1) {
      for (const NRXCBuilding& b : game_.Buildings())
        if (b.CanSupplyClass(game_, side, cls)) place(b.col, b.row, fuelLeft);
    } else {
      for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
        const NRXCTroop& c = *game_.Troops().GetTroop(side, i);
        if (i == troop || !Present(c)) continue;
        // A carrier is credited with half its own move towards the aircraft. With 40 fuel left and
        // a carrier move of 10 the limit is 35, the same bound as the list test further down,
        // where 35 + 5 passes and 36 + 5 fails.
        if (g_airLandingState == 2 ? c.CanCarry(game_, side, troop) && HasCargoRoom(c) : CanTakeIn(game_, c, side, troop))
          place(c.col, c.row, fuelLeft - c.GetMovePoints(game_) / 2);
      }
    }
  }
  // The callback below finds entries by binary search, which needs this order.
  std::sort(places.begin(), places.end());
  const int32_t carrierAt =
      carrierDecides && map.IsOnMap(leftCarrier->col, leftCarrier->row) ? leftCarrier->col + leftCarrier->row * map.width : -1;
  const std::function<bool(int32_t, int)> settled = [&](int32_t at, int cost) {
    if (carrierDecides) return at == carrierAt;
    // INT32_MIN makes the search land on the first entry of the hex. Several places may share a
    // hex with different limits, so the loop tries them in turn.
    for (auto p = std::lower_bound(places.begin(), places.end(), std::pair<int32_t, int>{at, INT32_MIN});
         p != places.end() && p->first == at; ++p)
      if (cost <= p->second) return true;
    return false;
  };
  bool cut = false;
  // The flood gets at least 0 points, though the comparisons still use the real fuelLeft, which
  // may be negative.
  auto r = FuelRange(game_, side, troop, endCol, endRow, std::max(fuelLeft, 0), settled, &cut);
  // Without a deciding carrier, a cut flood means a place was settled within its limit. With one,
  // it means merely that the carrier's cost is now known, and the test below still has to compare
  // it.
  if (cut && !carrierDecides) return true;
  if (t->leftKind == 1) {
    const NRXCTroop* carrier = game_.Troops().GetTroop(side, t->leftFrom);
    if (carrier && Present(*carrier) && carrier->CanCarry(game_, side, troop) && HasCargoRoom(*carrier)) {
      const int cost = r->GetReachCost(carrier->col, carrier->row, -1);
      return cost >= 0 && cost + carrier->GetMovePoints(game_) / 2 <= fuelLeft;
    }
  } else if (t->leftKind == 2 && t->leftFrom < game_.GetBuildingCount()) {
    const NRXCBuilding& b = *game_.GetBuilding(t->leftFrom);
    const int cost = r->GetReachCost(b.col, b.row, -1);
    if (cost >= 0 && cost <= fuelLeft && b.CanSupplyClass(game_, side, cls)) return true;
  }
  if (g_airLandingState == 1) {
    for (const NRXCBuilding& b : game_.Buildings()) {
      const int cost = r->GetReachCost(b.col, b.row, -1);
      if (cost >= 0 && cost <= fuelLeft && b.CanSupplyClass(game_, side, cls)) return true;
    }
    return false;
  }
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop& c = *game_.Troops().GetTroop(side, i);
    if (i == troop || !Present(c)) continue;
    const int cost = r->GetReachCost(c.col, c.row, -1);
    if (cost < 0 || fuelLeft < cost + c.GetMovePoints(game_) / 2) continue;
    if (g_airLandingState == 2 ? c.CanCarry(game_, side, troop) && HasCargoRoom(c) : CanTakeIn(game_, c, side, troop))
      return true;
  }
  return false;
}

// For a ship in a building, true if every neighbour hex it could move to holds a sea mine its side
// knows of. A ship with no such neighbour at all also gives true, and one that sweeps mines gives
// false.
bool NRXCThinkProcAction::IsMinedInShip() const {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !(t->flags & kTroopInBuilding) || w->layer != kLayerSea || (w->attributes & kWeaponSweepsSeaMines))
    return false;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, t->col, t->row, d);
    if (n.col < 0 || !knownRange || !knownRange->IsDestination(n.col, n.row)) continue;
    const NRXCMapCell& cell = *game_.Map().MapCell(n.col, n.row);
    // minesKnown has one bit per side, so the side number is checked before it is used as a shift.
    const bool knownMine = cell.mineKind == 2 && side < kSideCount && ((cell.minesKnown >> side) & 1);
    if (!knownMine) return false;
  }
  return true;
}

// Two carrier types lead even when empty; landing and transport ships lead only while they have
// cargo aboard.
bool NRXCThinkProcAction::IsCarrierLeader(const NRXCGame& game, int side, int troop) {
  const NRXCTroop* t = game.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return false;
  if (w->weaponType == kCarrierType || w->weaponType == kHeliCarrierType) return true;
  return (w->weaponType == kLandingShipType || w->weaponType == kTransportShipType) &&
         (t->flags & kTroopCarriesCargo);
}

bool NRXCThinkProcAction::LeadsFollowers() const {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return false;
  if (w->weaponType == kCaptureInfantryType && (w->attributes & kWeaponCapture)) return true;
  if (w->layer >= 2 && (t->flags & kTroopCarriesCargo)) return true;
  return IsCarrierLeader(game_, side, troop);
}

// Maps a think mode to the engine command given at the end hex. Modes without a case give
// kCommandNone, a plain move.
int NRXCThinkProcAction::CommandForMode(int mode) const {
  switch (mode) {
    case think_mode::kCapture: return kCommandCapture;
    case think_mode::kLoad: return kCommandLoad;
    case think_mode::kStore: return kCommandStore;
    case think_mode::kAirRaid:
    case think_mode::kDestroy: return kCommandDestroy;
    case think_mode::kArmsExchange: return kCommandExchangeArms;
    case think_mode::kTransform: return kCommandTransform;
    case think_mode::kBridge: return kCommandBridge;
    case think_mode::kJam: return kCommandJam;
    case think_mode::kRepair: return kCommandRepair;
    case think_mode::kRoad: return kCommandRoad;
    case think_mode::kMerge: return kCommandMerge;
    case think_mode::kClearMines: return kCommandClearLandMines;
    case think_mode::kSweepMines: return kCommandSweepSeaMines;
    // The same mode serves land and sea; the weapon's attributes choose the command, land clearing
    // first if it has both.
    case think_mode::kMineField: {
      const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
      const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
      if (w && (w->attributes & kWeaponClearsLandMines)) return kCommandClearLandMines;
      if (w && (w->attributes & kWeaponSweepsSeaMines)) return kCommandSweepSeaMines;
      return kCommandNone;
    }
    default: return kCommandNone;
  }
}

// Chooses which end hexes MoveAndAct must avoid on account of cargo or supply neighbours. The four
// modes listed first accept any hex. Otherwise a troop without cargo room avoids suppliers, and
// one with room avoids hexes where it would supply a neighbour, unless it now stands at a
// building.
int NRXCThinkProcAction::CargoSituation(int mode) const {
  if (mode == think_mode::kMove || mode == think_mode::kCapture || mode == think_mode::kStore ||
      mode == think_mode::kResupply)
    return kAutoEndAnywhere;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return kAutoEndAnywhere;
  if (CargoRoom(game_, *t, side) <= 0) return kAutoEndNoSupplier;
  return game_.BuildingAt(t->col, t->row) ? kAutoEndAnywhere : kAutoEndNoOneToSupply;
}

// Stores the move for a later replay and sets the think mark. The mark makes IsPresent false, so
// Run reports the troop as finished for now.
void NRXCThinkProcAction::Defer(int col, int row, int mode, int a, int b) {
  g_deferred.push_back({static_cast<uint16_t>(side), static_cast<uint16_t>(troop), col, row, mode, a, b});
  if (NRXCTroop* t = game_.Troops().GetTroop(side, troop)) t->flags |= kTroopThinkMark;
}

// Works in stages: pick a free hex along the route, clip it to this turn's points and cover,
// settle on a real destination, drop the command if the end no longer suits it, check fuel, let
// followers act, then execute. Many exits return without marking the troop as acted, so a caller
// cannot assume that it moved. For loading, a and b are the carrier's side and troop index.
void NRXCThinkProcAction::MoveAndAct(int col, int row, int mode, int a, int b) {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  // A step action made by another action brings only its known range.
  if (!w || !knownRange || !game_.Map().IsOnMap(col, row)) return;
  if (IsMinedInShip()) return;
  // A move cost of 0 means that this move type cannot enter the hex.
  if (game_.MoveCost(col, row, w->moveType) == 0) return;
  // Must be set before ClipRoute runs, as that is where the cover mask is applied.
  if (w->weaponType == kBomberType) coverLayers = kBomberCover;
  const int cargoMode = CargoSituation(mode);

  int movePoints = t->GetMovePoints(game_);
  const int secondPoints = t->GetSecondMovePoints(game_);
  int useSecond = 0;
  if (game_.RuleOption(kRuleFastMove) && (mode == 2 || mode == 4 || mode == 6) && UsesSecondMove(col, row)) {
    movePoints = secondPoints;
    useSecond = 1;
  }
  // Kept because col and row may be pulled back along the route below, while deferral, followers
  // and the command checks need the original wish.
  const int requestedCol = col, requestedRow = row;

  // Modes that act on the way: the farthest route hex within this turn that
  // is free in the troop's layer.
  if (mode == 2 || mode == 3 || mode == 8 || mode == 16 || mode == 17 || mode == 18) {
    std::vector<NRXCHexPoint> route;
    // When the target has a safe cost, route hexes are measured by safe cost as well, so a hex on
    // the way without one is passed over.
    bool safe = knownRange->GetSafeCost(col, row) >= 0;
    if (!knownRange->BuildPath(col, row, &route, -1)) {
      safe = false;
      if (plainRange) plainRange->BuildPath(col, row, &route, -1);
    }
    // A troop in a building that acts on its own hex has that hex as its whole route.
    if ((t->flags & kTroopInBuilding) && t->col == col && t->row == row) route.assign(1, {col, row});
    // Walks from the target backwards, so the first acceptable hex is the farthest one. For costs
    // 2, 4, 6 and 5 points, 6 is skipped and 4 is tried next.
    for (size_t k = route.size(); k-- > 0;) {
      const NRXCHexPoint& c = route[k];
      const int cost = safe ? knownRange->GetSafeCost(c.col, c.row) : knownRange->GetReachCost(c.col, c.row, -1);
      if (cost < 0 || cost > movePoints) continue;
      // A supplier does not stop where it would take in a troop next to
      // it, nor a troop without room where a supplier next to it would.
      if (cargoMode == kAutoEndNoOneToSupply && game_.CanSupplyNeighbour(c.col, c.row, side, troop)) continue;
      if (cargoMode == kAutoEndNoSupplier && game_.HasAdjacentSupplier(c.col, c.row, side, troop)) continue;
      bool empty = !game_.IsHexLayerOtherTroop(c.col, c.row, w->layer, side, troop);
      // In mode 3 the target itself may be occupied, so it is not cleared of its troop.
      if (!empty && !(mode == 3 && c.col == col && c.row == row)) {
        NRXCHexTroopRef blocker;
        if (game_.GetHexTroop(c.col, c.row, w->layer, &blocker) && blocker.table == side && blocker.index != troop &&
            MakeWay(blocker.index)) {
          // The blocker has left its hex, so costs and destination marks from before are out of
          // date and must be rebuilt before the checks that follow.
          knownRange->Compute();
          knownRange->MarkDestinations(false);
          empty = true;
        }
        // MakeWay has run another troop's command, so the pointer is fetched again and the move
        // dropped if this troop no longer exists.
        t = game_.Troops().GetTroop(side, troop);
        if (!t || !t->IsUsed()) return;
      }
      if (empty || (mode == 3 && c.col == col && c.row == row)) {
        col = c.col;
        row = c.row;
        break;
      }
    }
  }

  int endCol = col, endRow = row;
  const int cost = knownRange->GetReachCost(col, row, -1);
  // A target outside the known range is deferred while that is allowed. Otherwise the plain route
  // serves as a direction to head in, clipped to what is known and affordable.
  if (cost < 0) {
    if (mayDefer) return Defer(requestedCol, requestedRow, mode, a, b);
    if (!plainRange || plainRange->GetReachCost(col, row, -1) < 0) return;
    ClipRoute(*plainRange, movePoints, secondPoints, &endCol, &endRow);
  } else if (mayDefer && cost <= movePoints &&
             (!knownRange->IsDestination(col, row) ||
              (mode == 4 && col == requestedCol && row == requestedRow && !game_.CanStore(side, troop, col, row)))) {
    return Defer(requestedCol, requestedRow, mode, a, b);
  } else {
    ClipRoute(*knownRange, movePoints, secondPoints, &endCol, &endRow);
    // ClipRoute may have accepted a first hex beyond the normal points under the fast move rule.
    // The allowance is raised here so that the search below and the executed command can pay for
    // it.
    if (endCol >= 0 && knownRange->GetReachCost(endCol, endRow, -1) > movePoints) {
      useSecond = 1;
      movePoints = secondPoints;
    }
  }
  if (endCol < 0) return;

  // Clipping ignores whether the troop may stop on the hex, so this looks around the clipped end
  // for a destination within the move points. If none is found the clipped end stays.
  NRXCNearestDestinationVisitor nearest(game_, *knownRange, knownRange->GetSafeCost(endCol, endRow) >= 0);
  nearest.costLimit = movePoints;
  nearest.allowZoc = mode != 1;
  nearest.Run(endCol, endRow, 2 * movePoints);
  if (nearest.best.col >= 0) {
    endCol = nearest.best.col;
    endRow = nearest.best.row;
  }

  int command = CommandForMode(mode);
  if (mode == 2) {
    // A capture survives a changed end hex if that hex can itself be captured. In the other modes
    // a changed end turns the action into a plain move.
    if (!(endCol == requestedCol && endRow == requestedRow) && !game_.CanCapture(side, troop, endCol, endRow, 0))
      command = kCommandNone;
  } else if (!(endCol == requestedCol && endRow == requestedRow)) {
    command = kCommandNone;
  }
  // No load command if the target is the troop itself or the carrier it already rides.
  // carrierIndex is the index plus one, so b = 4 matches a stored 5.
  if (mode == 3 && ((a == side && b == troop) || (t->carrierIndex == b + 1 && (t->flags & kTroopCarried))))
    command = kCommandNone;
  if (mode == 4 && command == kCommandStore && !game_.CanStore(side, troop, endCol, endRow)) command = kCommandNone;

  if (command == kCommandNone && (w->layer == kLayerSea || w->layer == 5) &&
      knownRange->GetReachCost(endCol, endRow, -1) >= 0 && game_.HasNeighbourTerrainSetB(endCol, endRow)) {
    // Keep ships off the coast when they only move.
    const int endCost = knownRange->GetReachCost(endCol, endRow, -1);
    // Takes the neighbour with the highest cost not above the end's, giving up as little progress
    // as possible. With an end cost of 6 and neighbours at 4, 5 and 7, it picks 5; if none
    // qualifies the end stays.
    int best = -1, bc = endCol, br = endRow;
    for (int d = 0; d < 6; ++d) {
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, endCol, endRow, d);
      if (n.col < 0 || game_.HasNeighbourTerrainSetB(n.col, n.row)) continue;
      const int c = knownRange->GetReachCost(n.col, n.row, -1);
      if (c >= 0 && c <= endCost && c > best) {
        best = c;
        bc = n.col;
        br = n.row;
      }
    }
    endCol = bc;
    endRow = br;
  }

  // Road on the way only when the troop leaves its hex: the road command
  // is a moving troop's (the engine refuses it to one that stays), so an
  // end on the troop's own hex gives no command and the troop stands still.
  if (command == kCommandNone && mode != 8 && (w->attributes & kWeaponRoadBuilder) &&
      t->GetSlotKind11Ammo(game_) >= 1 && !(endCol == t->col && endRow == t->row) && CanLayRoadOnRoute(endCol, endRow))
    command = kCommandRoad;

  // An aircraft that could not get to a landing place from the end hex does not move at all. An
  // end the known range cannot reach counts as cost 0.
  if (w->layer <= kLayerLastAir &&
      !CanReachFuelAfter(endCol, endRow, t->fuel - std::max(knownRange->GetReachCost(endCol, endRow, -1), 0)))
    return;

  // Followers are handled before the leader moves, and are told both the requested hex and the
  // actual end. The hook may change troops, hence the new fetch and check afterwards.
  if (!noFollowers && LeadsFollowers()) {
    if (NRXCThinkFollowerHook hook = g_followerHook.load())
      hook(game_, side, troop, level, requestedCol, requestedRow, endCol, endRow);
    t = game_.Troops().GetTroop(side, troop);
    if (!t || !t->IsUsed()) return;
  }

  // BeginAutoTroopAction and EndAutoTroopAction must stay paired around the command; the cargo
  // restriction is set in between, before the command runs.
  game_.BeginAutoTroopAction(side, troop, knownRange);
  if (cargoMode != kAutoEndAnywhere) SetAutoCommandMode(game_, cargoMode);
  // Position and strength are saved now because the command changes them, and the area map needs
  // the old values to shift the troop's strength.
  const int oldCol = t->col, oldRow = t->row;
  const int oldTenths = t->StrengthTenths(game_);
  // Staying put without a command needs no engine move, so the troop is just marked as acted. It
  // goes through the engine if it is off the map or may not stay on this hex.
  if (endCol == t->col && endRow == t->row && command == kCommandNone && !(t->flags & kTroopOffMapMask) &&
      !game_.CannotStayOnHex(side, troop, endCol, endRow))
    t->MarkActed(game_);
  else
    ExecuteAutoCommand(game_, endCol, endRow, command, a, b, useSecond);
  game_.EndAutoTroopAction();
  game_.ThinkProgress().StepThinkProgress();
  // Building a bridge or destroying something can change which hexes connect, so the regions are
  // labelled again.
  if ((command == kCommandBridge || command == kCommandDestroy) && area) area->Regions().LabelRegions(game_, side);
  const NRXCTroop* after = game_.Troops().GetTroop(side, troop);
  // The troop may be gone after its command, in which case there is no new position to record.
  if (area && after && after->IsUsed()) {
    const NRXCWeapon* aw = game_.Master().WeaponById(after->weaponId);
    if (aw) area->MoveTroopStrength(game_, side, troop, oldCol, oldRow, oldTenths, aw->layer, WeaponTypeGroup(*aw));
  }
}

// Ends the troop's turn where it is. An off-map troop has no hex to target and is just marked;
// otherwise a step action aimed at its own hex runs with this action's ranges, which it borrows,
// so they must outlive the call.
void NRXCThinkProcAction::StandStill() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return;
  if (t->flags & kTroopOffMapMask) {
    t->MarkActed(game_);
    return;
  }
  NRXCThinkStepAction step(game_, side, troop, level);
  step.knownRange = knownRange;
  step.openRange = openRange;
  step.plainRange = plainRange;
  step.targetCol = t->col;
  step.targetRow = t->row;
  step.Run();
}

// Counts the side's present troops whose order has this code and first argument. A negative
// weaponType or typeGroup switches that filter off, as does kNoNearbyCheck for the weapon type.
// Comparing thinkTask first spares most troops the full order read.
int NRXCThinkProcAction::CountOrders(int code, int target, int weaponType, int typeGroup, bool excludeSelf) const {
  int n = 0;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop& t = *game_.Troops().GetTroop(side, i);
    if (t.thinkTask != code || !Present(t) || (excludeSelf && i == troop)) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
    if (o.orderCode != code || o.orderArg1 != target) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
    if (weaponType >= 0 && weaponType != kNoNearbyCheck && (!w || w->weaponType != weaponType)) continue;
    if (typeGroup >= 0 && (!w || WeaponTypeGroup(*w) != typeGroup)) continue;
    ++n;
  }
  return n;
}

// Returns the troop index plus one so that 0 can mean none; callers must subtract one before using
// it.
int NRXCThinkProcAction::FindJoinInfantryOrder(int target, int weaponType) const {
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop& t = *game_.Troops().GetTroop(side, i);
    // The order's code first: most troops hold another, and this is asked
    // of every troop for every infantry troop.
    if (t.thinkTask != kOrderEscortInfantry || !Present(t)) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
    const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
    if (o.orderCode == kOrderEscortInfantry && o.orderArg1 == target && w && w->weaponType == weaponType) return i + 1;
  }
  return 0;
}

int NRXCThinkProcAction::CountDefendOrders(int target, int typeGroup) const {
  return CountOrders(kOrderDefendOwnBuilding, target, -1, typeGroup, false);
}

int NRXCThinkProcAction::CountObjectiveOrders(int target) const {
  return CountOrders(kOrderHoldBuilding, target, -1, -1, false);
}

bool NRXCThinkProcAction::HasGuardCarrierOrder(int target, int weaponType) const {
  return CountOrders(kOrderGuardCarrier, target, weaponType, -1, false) > 0;
}

bool NRXCThinkProcAction::HasEscortAircraftOrder(int target, int weaponType) const {
  return CountOrders(kOrderEscortAircraft, target, weaponType, -1, false) > 0;
}

int NRXCThinkProcAction::CountFollowOrders(int leader) const {
  return CountOrders(kOrderFollowLeader, leader, -1, -1, false);
}

// Leaves out the asking troop, so its own boarding order does not use up a place it is about to
// claim.
int NRXCThinkProcAction::CountBoardingOrders(int transport, int weaponType) const {
  return CountOrders(kOrderBoardTransport, transport, weaponType, -1, true);
}

// Matches two order arguments, which CountOrders cannot do, so it reads the order of each present
// troop itself.
bool NRXCThinkProcAction::HasOrder24(int target, int secondTarget) const {
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop& t = *game_.Troops().GetTroop(side, i);
    if (!Present(t)) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
    if (o.orderCode == kOrderJamming && o.orderArg1 == target && o.orderArg2 == secondTarget) return true;
  }
  return false;
}

bool NRXCThinkProcAction::HasOrder25(int target) const {
  return CountOrders(kOrderSupplyTroop, target, -1, -1, false) > 0;
}

bool NRXCThinkProcAction::HasOrder29(int target) const {
  return CountOrders(kOrderBuildRoad, target, -1, -1, false) > 0;
}

// The asking troop's own garrison order does not count as a claim, so it can carry on with its
// building.
bool NRXCThinkProcAction::IsBuildingClaimed(int buildingRef) const {
  return CountOrders(kOrderGarrison, buildingRef, -1, -1, true) > 0;
}

// Clears both the pick-up and the escort orders for this target, so that no troop keeps serving a
// dropped one.
void NRXCThinkProcAction::CancelPickUpOrders(int target) {
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    NRXCTroop& t = *game_.Troops().GetTroop(side, i);
    if (!Present(t)) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
    if ((o.orderCode == kOrderPickUpInfantry || o.orderCode == kOrderEscortInfantry) && o.orderArg1 == target)
      NRXCThinkOrder::Clear(t);
  }
}

void NRXCThinkProcAction::CancelEscortOrders(int target) {
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    NRXCTroop& t = *game_.Troops().GetTroop(side, i);
    if (!Present(t)) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
    if ((o.orderCode == kOrderGuardCarrier || o.orderCode == kOrderEscortAircraft) && o.orderArg1 == target)
      NRXCThinkOrder::Clear(t);
  }
}

// Moves another troop of the side off its hex so that this one can stop there. True means that a
// command was issued and this troop still exists; the caller must then rebuild its range. A
// blocker that has already acted is left alone.
bool NRXCThinkProcAction::MakeWay(int blockerTroop) {
  NRXCTroop* b = game_.Troops().GetTroop(side, blockerTroop);
  const NRXCWeapon* w = b ? game_.Master().WeaponById(b->weaponId) : nullptr;
  if (!w || !Present(*b) || (b->flags & kTroopActed)) return false;
  // A capturing troop on a neutral or non-allied building keeps its place, since moving it would
  // give up the capture. owner is the side plus one, with 0 for neutral.
  if (w->attributes & kWeaponCapture) {
    const NRXCBuilding* building = game_.BuildingAt(b->col, b->row);
    if (building && (building->owner == 0 || !game_.IsAllied(side, building->owner - 1))) return false;
  }
  // The blocker gets its own range, restricted to known, safe and mine-free hexes, so that
  // clearing the way does not send it into danger.
  NRXCMoveRange range(game_, side, blockerTroop);
  range.movePoints = b->GetMovePoints(game_);
  range.useMarks = 1;
  range.safe = 1;
  range.avoidMines = 1;
  range.knownAreaOnly = 1;
  range.Compute();
  range.MarkDestinations(false);
  bool moved = false;
  auto act = [&](int col, int row, int command) {
    game_.BeginAutoTroopAction(side, blockerTroop, &range);
    ExecuteAutoCommand(game_, col, row, command, 0, 0, 0);
    game_.EndAutoTroopAction();
    game_.ThinkProgress().StepThinkProgress();
    moved = true;
  };
  // Storing on the spot is preferred, as it frees the hex without using up a move.
  if (!(b->flags & kTroopInBuilding) && game_.CanStore(side, blockerTroop, b->col, b->row)) {
    act(b->col, b->row, kCommandStore);
  } else {
    NRXCSafeDestinationScan scan(game_, side, blockerTroop, &range);
    scan.Run(b->col, b->row, b->fuel);
    // Takes the first hex in scan order where the blocker may end or be stored; one command is
    // enough, so the loop stops there.
    for (const NRXCHexVisitResult& e : scan.Items()) {
      if (game_.CanEndAction(side, blockerTroop, e.col, e.row)) {
        act(e.col, e.row, kCommandNone);
        break;
      }
      if (game_.CanStore(side, blockerTroop, e.col, e.row)) {
        act(e.col, e.row, kCommandStore);
        break;
      }
    }
  }
  // The blocker's command may have affected this troop, so its existence is part of the result.
  const NRXCTroop* self = game_.Troops().GetTroop(side, troop);
  return moved && self && self->IsUsed();
}

// True as soon as one step of the route can take a road. The two territory limits are checked
// against the end hex alone, not the hexes passed on the way.
bool NRXCThinkProcAction::CanLayRoadOnRoute(int col, int row) const {
  if (level == kLevelOwnLand && !game_.IsOwnTerritory(side, col, row)) return false;
  // The game names its hostile-territory test "friend".
  if (level == kLevelNotHostileLand && game_.IsSideTerritoryFriend(side, col, row)) return false;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  std::vector<NRXCHexPoint> route;
  if (!t || !knownRange || !knownRange->BuildPath(col, row, &route, -1) || route.empty()) return false;
  // Starts at the troop's own hex so that the step out of it is tested too.
  NRXCHexPoint previous{t->col, t->row};
  for (const NRXCHexPoint& p : route) {
    if (game_.CanBuildRoadStep(previous.col, previous.row, p.col, p.row)) return true;
    previous = p;
  }
  return false;
}
