#include "game/rules/area_visitors.h"

#include <cstddef>

#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/rules/target_visitors.h"
#include "game/state/game.h"
#include "game/state/map/hex_troop_visits.h"
#include "game/state/map/known_hexes.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

// The computer player's tests read the capture flag and the air sight of a
// weapon by these fields.
static_assert(offsetof(NRXCWeapon, attributes) == 44);
static_assert(offsetof(NRXCWeapon, sight) + 1 == 54);

namespace {

constexpr int kAvoidNothing = 57;
constexpr int kRadarVehicleType = 35;
constexpr int kMarkedFromTargetLimit = 3;
constexpr int kStrikeCountNeeded = 4;
constexpr int kReinforceBuildingTerrain = 49;

const NRXCTroop* TroopOf(const NRXCGame& game, int table, int index) {
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return nullptr;
  return game.Troops().GetTroop(table, index);
}

const NRXCWeapon* WeaponOfRef(const NRXCGame& game, const NRXCHexTroopRef& r) {
  const NRXCTroop* t = TroopOf(game, r.table, r.index);
  return t ? game.Master().WeaponById(t->weaponId) : nullptr;
}

NRXCHexVisitResult Entry(int col, int row, int value = 0, int value2 = 0) {
  return {static_cast<int16_t>(col), static_cast<int16_t>(row), value, value2};
}

bool IsSeaType(const NRXCGame& game, int col, int row) {
  const int t = game.EffectiveTerrain(col, row);
  return t == 29 || t == 30;
}

}  // namespace

// ---- Marking ----

NRXCMarkBitsVisitor::NRXCMarkBitsVisitor(NRXCGame& game, uint32_t* marks_, int width_, uint32_t bits_)
    : NRXCHexVisitor(game), marks(marks_), width(width_), bits(bits_) {}

void NRXCMarkBitsVisitor::Visit(int col, int row) { marks[col + row * width] |= bits; }

NRXCByteMarkVisitor::NRXCByteMarkVisitor(NRXCGame& game, uint8_t* bytes_, int width_)
    : NRXCHexVisitor(game), bytes(bytes_), width(width_) {}

void NRXCByteMarkVisitor::Visit(int col, int row) { bytes[col + row * width] = 1; }

NRXCKnownHexVisitor::NRXCKnownHexVisitor(NRXCGame& game, uint8_t* mask_) : NRXCHexVisitor(game), mask(mask_) {}

void NRXCKnownHexVisitor::Visit(int col, int row) {
  if (col > 255 || row > 255) return;
  const int bit = col + row * 256;
  mask[bit >> 3] = static_cast<uint8_t>(mask[bit >> 3] | (1u << (bit & 7)));
}

NRXCReachMarkVisitor::NRXCReachMarkVisitor(NRXCGame& game, const NRXCMoveRange& range_)
    : NRXCHexVisitor(game), range(range_) {}

void NRXCReachMarkVisitor::Visit(int col, int row) {
  if (range.GetReachCost(col, row, -1) < 0) return;
  game_.Map().MapCell(col, row)->layerMarks1 |= 1;
  game_.Map().CellMarksChanged();
}

NRXCMarkRangeVisitor::NRXCMarkRangeVisitor(NRXCGame& game, bool set_, uint16_t flag_)
    : NRXCHexVisitor(game), set(set_), flag(flag_) {}

void NRXCMarkRangeVisitor::Visit(int col, int row) {
  if (set)
    game_.SetHexFlag(col, row, flag);
  else
    game_.ClearHexFlag(col, row, flag);
}

// ---- Found-flag searches ----

NRXCHostileBuildingVisitor::NRXCHostileBuildingVisitor(NRXCGame& game, int side_) : NRXCHexVisitor(game), side(side_) {}

void NRXCHostileBuildingVisitor::Visit(int col, int row) {
  const NRXCBuilding* b = game_.BuildingAt(col, row);
  if (!b || b->owner == 0 || !game_.IsHostile(side, b->owner - 1)) return;
  found = 1;
  stop = 1;
}

NRXCCoveredHexVisitor::NRXCCoveredHexVisitor(NRXCGame& game, int side_, int coverLayer_)
    : NRXCHexVisitor(game), side(side_), coverLayer(coverLayer_) {}

void NRXCCoveredHexVisitor::Visit(int col, int row) {
  if (found) return;
  const NRXCSideFlagGrids* grids = game_.GetInterceptGrids();
  if (grids && grids->CoveredByOthers(side, col, row, coverLayer)) found = 1;
}

NRXCAlliedWeaponTypeVisitor::NRXCAlliedWeaponTypeVisitor(NRXCGame& game, int side_, int layer_, int weaponType_)
    : NRXCHexVisitor(game), side(side_), layer(layer_), weaponType(weaponType_) {}

void NRXCAlliedWeaponTypeVisitor::Visit(int col, int row) {
  if (found) return;
  NRXCHexTroopRef r;
  if (!game_.GetHexTroop(col, row, layer, &r) || !game_.IsAllied(side, r.side)) return;
  const NRXCWeapon* w = WeaponOfRef(game_, r);
  if (w && w->weaponType == weaponType) found = 1;
}

NRXCCapitalOrHqVisitor::NRXCCapitalOrHqVisitor(NRXCGame& game, int side_) : NRXCHexVisitor(game), side(side_) {}

void NRXCCapitalOrHqVisitor::Visit(int col, int row) {
  if (found) return;
  const NRXCBuilding* b = game_.BuildingAt(col, row);
  if (b && b->owner == side + 1) {
    const NRXCLandType* land = game_.Master().LandType(b->terrainType);
    if (land && land->kind == kTerrainCapital) found = 1;
  }
  if (!found)
    game_.AnyHexTroop(col, row, [&](const NRXCHexTroopRef& r) {
      const NRXCWeapon* w = WeaponOfRef(game_, r);
      if (r.table == side && w && w->weaponType == kWeaponTypeHeadquarters) found = 1;
      return found != 0;
    });
  // The answer is only whether one is near: the rest of the walk adds nothing.
  if (found) stop = 1;
}

NRXCNearHexVisitor::NRXCNearHexVisitor(NRXCGame& game, NRXCHexPoint point_, int limit_, const NRXCMoveRange* range_)
    : NRXCHexVisitor(game), point(point_), limit(limit_), range(range_) {}

void NRXCNearHexVisitor::Visit(int col, int row) {
  if (HexDistance(point, {col, row}) > limit) return;
  if (range && !range->IsDestination(col, row)) return;
  AddResult(Entry(col, row));
}

// ---- Reinforcements ----

NRXCReinforcementHexVisitor::NRXCReinforcementHexVisitor(NRXCGame& game, int side_, int index)
    : NRXCHexVisitor(game), side(side_) {
  const NRXCTroop* t = TroopOf(game, side_, index);
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  if (w) {
    moveType = w->moveType;
    layer = w->layer;
    platformClass = WeaponPlatformClass(*w);
  }
  if (t && game.Map().IsOnMap(t->col, t->row)) homeTerritory = game.Map().MapCell(t->col, t->row)->territory;
}

void NRXCReinforcementHexVisitor::Visit(int col, int row) {
  if (Count() != 0) return;
  const NRXCBuilding* b = game_.BuildingAt(col, row);
  bool free = game_.MoveCost(col, row, moveType) > 0;
  if (free && layer == kLayerGround && b && b->terrainType == kReinforceBuildingTerrain)
    free = b->IsIntact() && (b->owner == 0 || b->owner - 1 == side || game_.IsAllied(side, b->owner - 1));
  if (free && (layer == kLayerSea || layer == 5)) {
    const NRXCLandType* land = game_.EffectiveLandType(col, row);
    free = !(land && land->kind == kTerrainBridge);
  }
  if (free) {
    const int territory = game_.Map().MapCell(col, row)->territory;
    free = territory == 0 || territory == homeTerritory || territory > 8;
  }
  if (free) free = !game_.IsHexLayerOccupied(col, row, layer);
  if (free) {
    AddResult(Entry(col, row, 0, 0));
    stop = 1;
    return;
  }
  if (!allowBuilding || !b || b->owner != side + 1 || !b->CanGarrison(game_, side, platformClass)) return;
  const NRXCHexOccupancy* o = game_.Map().HexOccupancy(col, row);
  AddResult(Entry(col, row, 0, o ? o->building : 0));
  stop = 1;
}

// ---- Reach ----

NRXCReachableHexVisitor::NRXCReachableHexVisitor(NRXCGame& game, const NRXCMoveRange& range_, int limit_)
    : NRXCHexVisitor(game), range(range_), limit(limit_) {}

void NRXCReachableHexVisitor::Visit(int col, int row) {
  if ((lastRing >= 0 && ringIndex > lastRing) || (lastRing < 0 && ringIndex > limit + 1)) {
    stop = 1;
    return;
  }
  const int cost = range.GetReachCost(col, row, -1);
  if (cost < 0 || cost > limit || game_.IsHexLayerOccupied(col, row, range.layer)) return;
  AddResult(Entry(col, row, cost));
  lastRing = ringIndex;
}

int NRXCReachableHexVisitor::End() {
  SortAscending();
  return Count();
}

NRXCExtremeCostHexVisitor::NRXCExtremeCostHexVisitor(NRXCGame& game, const NRXCMoveRange& range_, int mode_)
    : NRXCHexVisitor(game), range(range_), mode(mode_), bestCost(mode_ == 1 ? -1 : 10000) {}

void NRXCExtremeCostHexVisitor::Visit(int col, int row) {
  const int cost = range.GetReachCost(col, row, -1);
  const bool better = mode == 1 ? cost > bestCost : cost >= 0 && cost < bestCost;
  if (!better) return;
  best = {col, row};
  bestCost = cost;
}

NRXCNearestReachVisitor::NRXCNearestReachVisitor(NRXCGame& game, const NRXCMoveRange& a_, const NRXCMoveRange& b_)
    : NRXCHexVisitor(game), a(a_), b(b_) {}

void NRXCNearestReachVisitor::Visit(int col, int row) {
  if (ringIndex > bestRing) {
    stop = 1;
    return;
  }
  if (!b.IsDestination(col, row)) return;
  const int costA = a.GetReachCost(col, row, -1), costB = b.GetReachCost(col, row, -1);
  if (costA < bestCostA || (costA == bestCostA && costB < bestCostB)) {
    best = {col, row};
    bestRing = ringIndex;
    bestCostA = costA;
    bestCostB = costB;
  }
}

// ---- Troops nearby ----

NRXCEnemyInLayersVisitor::NRXCEnemyInLayersVisitor(NRXCGame& game, int side_, int layerMask_, bool collect_,
                                                   bool treatyAllowed_, bool visibleOnly_)
    : NRXCHexVisitor(game), side(side_), layerMask(layerMask_), collect(collect_), treatyAllowed(treatyAllowed_),
      visibleOnly(visibleOnly_) {}

void NRXCEnemyInLayersVisitor::Visit(int col, int row) {
  std::vector<NRXCHexTroopRef> list;
  game_.ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    if (game_.IsAllied(side, r.side)) continue;
    if (!treatyAllowed && !game_.IsHostile(side, r.side)) continue;
    if (visibleOnly && !game_.IsTroopSeenBy(side, r.table, r.index)) continue;
    const NRXCWeapon* w = WeaponOfRef(game_, r);
    if (!w || !((layerMask >> w->layer) & 1)) continue;
    if (collect) {
      AddResult(Entry(col, row, 0, static_cast<int32_t>(MakeTroopRef(r.table, r.index))));
    } else {
      found = 1;
      stop = 1;
      return;
    }
  }
}

NRXCMarkedGroundTroopVisitor::NRXCMarkedGroundTroopVisitor(NRXCGame& game, int side_, bool own_, bool allied_,
                                                           bool hostile_)
    : NRXCHexVisitor(game), side(side_), own(own_), allied(allied_), hostile(hostile_) {}

void NRXCMarkedGroundTroopVisitor::Visit(int col, int row) {
  NRXCHexTroopRef r;
  if (!game_.GetHexTroop(col, row, kLayerGround, &r)) return;
  const NRXCWeapon* w = WeaponOfRef(game_, r);
  if (!w || !w->HasAttribute(kWeaponCaptures)) return;
  const bool isAllied = game_.IsAllied(side, r.side);
  const bool counts = (own && r.side == side) || (allied && r.side != side && isAllied) ||
                      (hostile && !isAllied && game_.IsTroopSeenBy(side, r.table, r.index));
  if (!counts) return;
  found = 1;
  stop = 1;
}

NRXCWeaponAndSeaVisitor::NRXCWeaponAndSeaVisitor(NRXCGame& game, int side_, int weaponId_, bool lookForSea_)
    : NRXCHexVisitor(game), side(side_), weaponId(weaponId_), lookForSea(lookForSea_) {}

void NRXCWeaponAndSeaVisitor::Visit(int col, int row) {
  NRXCHexTroopRef r;
  if (game_.GetHexTroop(col, row, kLayerGround, &r) && game_.IsAllied(side, r.side)) {
    const NRXCTroop* t = TroopOf(game_, r.table, r.index);
    if (t && t->weaponId == weaponId) weaponFound = 1;
  }
  if (lookForSea && IsSeaType(game_, col, row)) seaFound = 1;
  if (weaponFound && seaFound) stop = 1;
}

NRXCOwnWeaponTypeVisitor::NRXCOwnWeaponTypeVisitor(NRXCGame& game, int side_, int weaponType_)
    : NRXCHexVisitor(game), side(side_), weaponType(weaponType_) {}

void NRXCOwnWeaponTypeVisitor::Visit(int col, int row) {
  std::vector<NRXCHexTroopRef> list;
  game_.ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    if (r.table != side) continue;
    const NRXCWeapon* w = WeaponOfRef(game_, r);
    if (!w || w->weaponType != weaponType) continue;
    if (weaponType == kRadarVehicleType) {
      const NRXCWeapon* base = w->BaseWeapon(game_);
      if (base && w->sight[1] < base->sight[1]) continue;
    }
    found = 1;
    stop = 1;
    return;
  }
}

NRXCFirstShooterVisitor::NRXCFirstShooterVisitor(NRXCGame& game, int side_, int layer_)
    : NRXCHexVisitor(game), side(side_), layer(layer_) {}

void NRXCFirstShooterVisitor::Visit(int col, int row) {
  std::vector<NRXCHexTroopRef> list;
  game_.ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    if (!game_.IsHostile(side, r.side) || GetMaxAttackRange(game_, r.table, r.index, layer, nullptr) <= 0) continue;
    AddResult(Entry(col, row, -1, static_cast<int32_t>(MakeTroopRef(r.table, r.index))));
    stop = 1;
    return;
  }
}

// ---- Missile strikes ----

NRXCMissileStrikeVisitor::NRXCMissileStrikeVisitor(NRXCGame& game, int side_, int weaponId_, int col, int row)
    : NRXCHexVisitor(game), side(side_), weaponId(weaponId_) {
  if (const NRXCWeapon* w = game.Master().WeaponById(weaponId_)) {
    range_ = std::make_unique<NRXCMoveRange>(game, side_, col, row, w->moveType, w->layer);
    range_->movePoints = MissileFlightRange(game, weaponId_);
    range_->Compute();
  }
}

NRXCMissileStrikeVisitor::~NRXCMissileStrikeVisitor() = default;

bool NRXCMissileStrikeVisitor::Counts(int col, int row) const {
  NRXCHexTroopRef r;
  if (!game_.GetHexTroop(col, row, kLayerGround, &r) || !game_.IsHostile(side, r.side)) return false;
  if (!game_.IsTroopSeenBy(side, r.table, r.index)) return false;
  const NRXCTroop* t = TroopOf(game_, r.table, r.index);
  const NRXCWeapon* tw = WeaponOfRef(game_, r);
  const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
  if (!t || !tw || !w) return false;
  int slot = w->MainSlotOfPack(game_, w->defaultPack);
  if (slot < 0) slot = 0;
  if (w->SlotAttackValue(game_, slot, tw->TargetClass()) <= 0) return false;
  return !game_.RuleOption(kRuleMissilePhase) || HexDistance({t->col, t->row}, {t->markCol, t->markRow}) <
                                                      kMarkedFromTargetLimit;
}

void NRXCMissileStrikeVisitor::Visit(int col, int row) {
  if (!range_ || range_->GetReachCost(col, row, -1) < 0 || !game_.IsHexNotTerrain30(col, row)) return;
  const NRXCWeapon* w = game_.Master().WeaponById(weaponId);
  int slot = w->MainSlotOfPack(game_, w->defaultPack);
  if (slot < 0) slot = 0;
  const bool area = (w->SlotArmamentFlags(game_, slot) & kArmamentSplash) != 0;
  int count = Counts(col, row) ? 1 : 0;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    NRXCHexTroopRef r;
    if (game_.RuleOption(kRuleMisfireFriends) && area && game_.GetHexTroop(n.col, n.row, kLayerGround, &r) &&
        game_.IsAllied(side, r.side))
      return;
    if (Counts(n.col, n.row)) ++count;
  }
  if (count >= kStrikeCountNeeded) AddResult(Entry(col, row, ringIndex));
}

// ---- Nearest destinations ----

NRXCNearestFreeDestinationVisitor::NRXCNearestFreeDestinationVisitor(NRXCGame& game, const NRXCMoveRange& range_,
                                                                     int side_, int terrainTest_, int avoidType_,
                                                                     int avoidRadius_)
    : NRXCHexVisitor(game), range(range_), side(side_), terrainTest(terrainTest_), avoidType(avoidType_),
      avoidRadius(avoidRadius_) {}

void NRXCNearestFreeDestinationVisitor::Visit(int col, int row) {
  if (ringIndex > bestRing) {
    stop = 1;
    return;
  }
  const int cost = range.GetReachCost(col, row, -1);
  if (cost < 0 || range.IsKnownMine(col, row)) return;
  if (terrainTest == 1 && !game_.IsHexTerrainSetA(col, row)) return;
  if (terrainTest == 2 && !game_.IsHexTerrainSetB(col, row)) return;
  if (avoidType != kAvoidNothing) {
    NRXCOwnWeaponTypeVisitor near(game_, side, avoidType);
    near.Run(col, row, avoidRadius);
    if (near.found) return;
  }
  if (ringIndex < bestRing || cost < bestCost) {
    best = {col, row};
    bestRing = ringIndex;
    bestCost = cost;
  }
}

NRXCNearestDestinationVisitor::NRXCNearestDestinationVisitor(NRXCGame& game, const NRXCMoveRange& range_, bool safe_)
    : NRXCHexVisitor(game), range(range_), safe(safe_) {}

void NRXCNearestDestinationVisitor::Visit(int col, int row) {
  if (ringIndex > bestRing) {
    stop = 1;
    return;
  }
  if (!range.IsDestination(col, row)) return;
  if (!allowZoc && range.IsInZoc(col, row)) return;
  if (range.IsKnownMine(col, row)) return;
  const NRXCKnownHexes* area = game_.GetKnownHexes();
  if (area && !area->IsHexKnown(col, row)) return;
  if (safe && (range.IsThreatened(col, row) || range.GetSafeCost(col, row) < 0)) return;
  const int cost = range.GetReachCost(col, row, -1);
  if (cost > costLimit) return;
  if (ringIndex < bestRing || cost < bestCost) {
    best = {col, row};
    bestRing = ringIndex;
    bestCost = cost;
  }
}

NRXCNearestOpenDestinationVisitor::NRXCNearestOpenDestinationVisitor(NRXCGame& game, const NRXCMoveRange& range_)
    : NRXCHexVisitor(game), range(range_) {}

void NRXCNearestOpenDestinationVisitor::Visit(int col, int row) {
  if (!range.IsDestination(col, row)) return;
  if (!allowZoc && range.IsInZoc(col, row)) return;
  if (extraTest && game_.HasNeighbourTerrainSetB(col, row)) return;
  if (range.IsKnownMine(col, row)) return;
  if (safe && (range.IsThreatened(col, row) || range.GetSafeCost(col, row) < 0)) return;
  const int cost = safe ? range.GetSafeCost(col, row)
                        : useRouteCost ? range.GetRouteCost(col, row, -1) : range.GetPlainCost(col, row);
  if (cost < 0 || cost > costLimit || cost >= bestCost) return;
  best = {col, row};
  bestCost = cost;
}

NRXCNearestTroopDestinationVisitor::NRXCNearestTroopDestinationVisitor(NRXCGame& game, const NRXCMoveRange& range_,
                                                                       int side_, int troop_, int layer_)
    : NRXCHexVisitor(game), range(range_), side(side_), troop(troop_), layer(layer_) {}

void NRXCNearestTroopDestinationVisitor::Visit(int col, int row) {
  if (!range.IsDestination(col, row) || range.IsKnownMine(col, row)) return;
  if (range.HasTroopAt(col, row, layer) && game_.IsHexLayerOtherTroop(col, row, layer, side, troop)) return;
  const int distance = HexDistance({centreCol, centreRow}, {col, row});
  const int cost = range.GetReachCost(col, row, -1);
  if (distance < bestDistance || (distance == bestDistance && cost < bestCost)) {
    best = {col, row};
    bestDistance = distance;
    bestCost = cost;
  }
}

// ---- The computer player's reach searches ----

NRXCSafeReachableHexVisitor::NRXCSafeReachableHexVisitor(NRXCGame& game, const NRXCMoveRange& range_, int side_,
                                                         int troop_, int moveType_, int layer_, int movePoints_,
                                                         int opponent_, int targetLayer_, int interceptRange_)
    : NRXCHexVisitor(game), range(range_), side(side_), troop(troop_), moveType(moveType_), layer(layer_),
      movePoints(movePoints_), opponent(opponent_), targetLayer(targetLayer_), interceptRange(interceptRange_) {}

void NRXCSafeReachableHexVisitor::Visit(int col, int row) {
  const int cost = range.GetReachCost(col, row, -1);
  if (cost < 0 || cost > movePoints || game_.IsHexLayerOccupied(col, row, layer)) return;
  NRXCCoveredHexVisitor covered(game_, opponent, targetLayer);
  covered.Run(col, row, interceptRange);
  if (covered.found) return;
  AddResult(Entry(col, row, game_.GetCapitalDistance(opponent, moveType, col, row)));
}

int NRXCSafeReachableHexVisitor::End() {
  SortAscending();
  return Count();
}

NRXCScoredReachableHexVisitor::NRXCScoredReachableHexVisitor(NRXCGame& game, const NRXCMoveRange& range_, int side_,
                                                             int troop_, int weaponType_, int layer_, int moveType_,
                                                             int movePoints_, int radius_, int opponent_)
    : NRXCHexVisitor(game), range(range_), side(side_), troop(troop_), weaponType(weaponType_), layer(layer_),
      moveType(moveType_), movePoints(movePoints_), searchRadius(radius_), opponent(opponent_) {}

void NRXCScoredReachableHexVisitor::Visit(int col, int row) {
  const int cost = range.GetReachCost(col, row, -1);
  if (cost < 0 || cost > movePoints || game_.IsHexLayerOccupied(col, row, layer)) return;
  NRXCAlliedWeaponTypeVisitor near(game_, side, layer, weaponType);
  near.Run(col, row, searchRadius);
  if (near.found) return;
  AddResult(Entry(col, row, game_.GetCapitalDistance(opponent, moveType, col, row)));
}

int NRXCScoredReachableHexVisitor::End() {
  SortAscending();
  return Count();
}

NRXCCarrierScan::NRXCCarrierScan(NRXCGame& game, const NRXCMoveRange& range_, int side_, int troop_, int costLimit_,
                                 int serviceKind_, bool repair_, bool tryNeighbours_)
    : NRXCHexVisitor(game), range(range_), side(side_), troop(troop_), costLimit(costLimit_),
      serviceKind(serviceKind_), repair(repair_), tryNeighbours(tryNeighbours_) {}

void NRXCCarrierScan::Visit(int col, int row) {
  if (found || !range.IsDestination(col, row)) return;
  const int cost = range.GetReachCost(col, row, -1);
  if (cost < 0 || cost > costLimit || game_.TestInterceptGrid(side, troop, col, row)) return;
  const NRXCTroop* t = TroopOf(game_, side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  auto take = [&](int kind) {
    found = 1;
    foundHex = {col, row};
    foundKind = kind;
    stop = 1;
  };
  if (serviceKind >= 0 && serviceKind <= 2) {
    std::vector<NRXCHexTroopRef> list;
    game_.ListHexTroops(col, row, &list);
    for (const NRXCHexTroopRef& r : list) {
      if (r.table != side || r.index == troop) continue;
      const NRXCTroop* carrier = TroopOf(game_, r.table, r.index);
      if (carrier && carrier->CanTakeAboard(game_, side, troop, side, r.index, col, row, 1) &&
          carrier->GetSupplyStock(game_) > 0)
        return take(2);
    }
  }
  if (tryNeighbours && !game_.IsHexLayerOtherTroop(col, row, w->layer, side, troop)) {
    for (int d = 0; d <= kDirSelf; ++d) {
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, col, row, d);
      if (n.col >= 0 && game_.CanSupplyFrom(side, troop, n.col, n.row, col, row)) return take(0);
    }
  }
  const NRXCBuilding* b = game_.BuildingAt(col, row);
  if (!b) return;
  const int platform = WeaponPlatformClass(*w);
  bool serves = repair && b->CanRepairForSide(game_, side, platform);
  if (!serves) {
    const bool fuel = b->CanSupplyClass(game_, side, platform);
    const bool ammo = b->CanSupplyAmmunition(game_, side, platform);
    serves = serviceKind == 0 ? fuel : serviceKind == 1 ? ammo : (fuel || ammo);
  }
  if (!serves) return;
  if (game_.RuleOption(kRuleStorage)) {
    if (!b->CanGarrison(game_, side, platform)) return;
  } else if (game_.IsHexLayerOccupied(col, row, w->layer) || game_.GetDeployCapability(col, row, side, 0, 1) != 0) {
    return;
  }
  take(1);
}
