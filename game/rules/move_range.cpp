#include "game/rules/move_range.h"

#include <algorithm>
#include <cassert>

#include "game/rules/area_visitors.h"
#include "game/rules/hit_evaluation.h"
#include "game/state/game.h"
#include "game/state/map/known_hexes.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

namespace {

// Expansion order: west, east, north-west, south-west, north-east, south-east
// (as direction numbers).
constexpr int kExpandOrder[6] = {0, 3, 5, 1, 4, 2};
// Terrain types a sea-only search may cross.
constexpr int kSeaOnlyTerrains[] = {29, 30, 39, 40, 49};
constexpr int kLayerCountAll = 6;
constexpr uint16_t kHiddenTroopFlags = kTroopInProduction | kTroopOffMapMask;

// The terrain's entry cost of every hex for a movement type, or for a
// sea-only search: a hex's cost depends only on its effective terrain and
// whether it has a road.
std::vector<uint8_t> MakeTerrainEntryCosts(const NRXCGame& game, int moveType, bool seaOnly) {
  const NRXCMapState& map = game.Map();
  std::vector<uint8_t> out(static_cast<size_t>(map.width) * map.height);
  constexpr int kTerrainSlots = 256;
  int16_t memo[kTerrainSlots][2];
  std::fill(&memo[0][0], &memo[0][0] + kTerrainSlots * 2, int16_t{-1});
  for (int r = 0; r < map.height; ++r) {
    // The row's cells lie side by side.
    const NRXCMapCell* const cells = map.MapCell(0, r);
    uint8_t* const costs = out.data() + static_cast<size_t>(r) * map.width;
    for (int c = 0; c < map.width; ++c) {
      const NRXCMapCell& cell = cells[c];
      const int t = cell.HasRiver() ? game.EffectiveTerrain(c, r) : cell.terrain;
      int cost;
      if (seaOnly) {
        cost = std::find(std::begin(kSeaOnlyTerrains), std::end(kSeaOnlyTerrains), t) != std::end(kSeaOnlyTerrains);
      } else {
        const int road = cell.HasRoad() ? 1 : 0;
        if (t >= 0 && t < kTerrainSlots) {
          int16_t& m = memo[t][road];
          if (m < 0) m = static_cast<int16_t>(std::clamp(game.TerrainMoveCost(t, road != 0, moveType), 0, 255));
          cost = m;
        } else {
          cost = game.TerrainMoveCost(t, road != 0, moveType);
        }
      }
      costs[c] = static_cast<uint8_t>(std::clamp(cost, 0, 255));
    }
  }
  return out;
}

// What the entry costs of a movement type read of the master data: the
// river terrains and the cost of every terrain with and without a road.
std::vector<int32_t> TerrainEntryCostKey(const NRXCGame& game, int moveType, bool seaOnly) {
  const NRXCMasterData& m = game.Master();
  std::vector<int32_t> key = {m.riverTerrain, m.deepRiverTerrain, m.frozenRiverTerrain};
  if (seaOnly) return key;
  // A terrain's cost with and without a road follows from its own cost, its
  // kind and the road's cost (see TerrainMoveCost).
  key.reserve(3 + 1 + 2 * 256 + 2 * 3);
  const NRXCLandType* road = m.LandType(m.roadTerrain);
  key.push_back(road && moveType >= 0 && moveType < kMoveTypeCount ? road->moveCost[moveType] : 0);
  const int known = static_cast<int>(std::min<size_t>(m.landTypes.size(), 256));
  for (int t = 0; t < 256; ++t) {
    const NRXCLandType* land = t < known ? &m.landTypes[static_cast<size_t>(t)] : nullptr;
    key.push_back(land && moveType >= 0 && moveType < kMoveTypeCount ? land->moveCost[moveType] : 0);
    key.push_back(land && land->kind <= kTerrainKindLastNatural ? 1 : 0);
  }
  for (int t : {m.riverTerrain, m.deepRiverTerrain, m.frozenRiverTerrain})
    for (int r = 0; r < 2; ++r) key.push_back(game.TerrainMoveCost(t, r != 0, moveType));
  return key;
}

// The edges of every hex a flood may cross with all its edges open: less
// those off the map's rim and those across a closed border.
std::vector<uint8_t> MakeOpenCrossableEdges(const NRXCGame& game) {
  const NRXCMapState& map = game.Map();
  const int w = map.width, h = map.height;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h, 0x3F);
  auto offMap = [&](int c, int r) {
    uint8_t off = 0;
    for (int d = 0; d < 6; ++d) {
      NRXCHexPoint n;
      HexNeighbor(&n, c, r, d, w, h);
      if (n.col < 0) off = static_cast<uint8_t>(off | (1u << d));
    }
    return off;
  };
  // Only the hexes on the map's rim have edges off it, and only those on a
  // territory border can have closed ones.
  for (int c = 0; c < w; ++c) {
    out[static_cast<size_t>(c)] &= static_cast<uint8_t>(~offMap(c, 0));
    out[static_cast<size_t>(c) + static_cast<size_t>(h - 1) * w] &= static_cast<uint8_t>(~offMap(c, h - 1));
  }
  for (int r = 0; r < h; ++r) {
    out[static_cast<size_t>(r) * w] &= static_cast<uint8_t>(~offMap(0, r));
    out[static_cast<size_t>(w - 1) + static_cast<size_t>(r) * w] &= static_cast<uint8_t>(~offMap(w - 1, r));
  }
  const uint8_t* const border = map.borderBytes.data();
  for (size_t i = 0; i < out.size(); ++i) {
    if (border[i] == 0) continue;
    const NRXCMapCell& cell = map.cells[i];
    uint8_t closed = 0;
    for (int d = 0; d < 6; ++d)
      if (((border[i] >> d) & 1) && cell.DirectionValue(d) == 3) closed = static_cast<uint8_t>(closed | (1u << d));
    out[i] &= static_cast<uint8_t>(~closed);
  }
  return out;
}

// The table of the cache that fits the map as it is now, made anew when the
// terrain changed since or the key differs. In a debug build every answer
// is checked against a table made anew, so that a change of the terrain
// that forgot to say so shows.
template <class Make>
std::shared_ptr<const std::vector<uint8_t>> CachedTable(const NRXCGame& game, NRXCTerrainPassTable& table,
                                                        std::vector<int32_t>&& key, Make&& make) {
  const NRXCMapState& map = game.Map();
  std::shared_ptr<const std::vector<uint8_t>> cells;
  {
    std::lock_guard<std::mutex> hold(map.PassCache().lock);
    if (!table.cells || table.version != map.TerrainVersion() || table.width != map.width ||
        table.height != map.height || table.key != key) {
      table.cells = std::make_shared<const std::vector<uint8_t>>(make());
      table.version = map.TerrainVersion();
      table.width = map.width;
      table.height = map.height;
      table.key = std::move(key);
    }
    cells = table.cells;
  }
  assert(*cells == make() && "the terrain changed without TerrainChanged");
  return cells;
}

}  // namespace

static_assert(NRXCTerrainPassCache::kEntrySlots == kMoveTypeCount + 1);

// ---- Queue ----

NRXCCellQueue::NRXCCellQueue() : cells_(16384) {}

void NRXCCellQueue::Push(int col, int row) {
  if (write_ == cells_.size()) {
    // Reclaim the consumed front before growing.
    if (read_ > 0) {
      std::copy(cells_.begin() + static_cast<std::ptrdiff_t>(read_), cells_.end(), cells_.begin());
      write_ -= read_;
      read_ = 0;
    }
    if (write_ == cells_.size()) cells_.resize(cells_.size() * 2);
  }
  cells_[write_++] = {col, row};
}

NRXCHexPoint NRXCCellQueue::Pop() {
  const NRXCHexPoint p = cells_[read_++];
  if (read_ == write_) read_ = write_ = 0;
  return p;
}

// ---- Range ----

NRXCMoveRange::NRXCMoveRange(NRXCGame& game, int side_, int troop_) : game_(game) {
  Reset();
  side = side_;
  troop = troop_;
  const NRXCTroop* t = NRXCTroopTables::IsTroopTable(side_) && troop_ >= 0 && troop_ < kTroopSlots
                           ? game.Troops().GetTroop(side_, troop_)
                           : nullptr;
  if (!t) return;
  col = t->col;
  row = t->row;
  if (const NRXCWeapon* w = game.Master().WeaponById(t->weaponId)) {
    moveType = w->moveType;
    layer = w->layer;
    targetClass = w->TargetClass();
    carryClass = w->carryClass;
    detectDistance = game.RuleOption(kRuleSearch) ? w->detection : 0;
  }
}

NRXCMoveRange::NRXCMoveRange(NRXCGame& game, int side_, int col_, int row_, int moveType_, int layer_)
    : game_(game) {
  Reset();
  side = side_;
  col = col_;
  row = row_;
  moveType = moveType_;
  layer = layer_;
  targetClass = layer_;
}

void NRXCMoveRange::Reset() {
  side = 0;
  troop = -1;
  movePoints = 0;
  moveType = 0;
  seaOnly = 0;
  carryClass = 0;
  detectDistance = 0;
  layer = 0;
  targetClass = 0;
  col = row = 0;
  useMarks = 0;
  ignoreGoalOccupant = 1;
  safe = 0;
  avoidMines = 0;
  goalCol = goalRow = -1;
  limit = 0;
  knownAreaOnly = 0;
  Release();
}

void NRXCMoveRange::Release() {
  entryCost_ = {};
  marks_ = {};
  edgeMask_ = {};
  crossable_ = {};
  entryTable_.reset();
  crossTable_.reset();
  passTouched_.clear();
  passFromTables_ = false;
  plainCost_ = {};
  safeCost_ = {};
  reached_ = {};
  reachedKnown_ = false;
  safeReached_ = {};
  safeReachedKnown_ = false;
  spareCost_[0] = {};
  spareCost_[1] = {};
  unsafeMarked_ = false;
  marked_ = Window{};
  marksWhole_ = false;
  destinationsFor_ = -1;
  width_ = height_ = 0;
}


uint32_t NRXCMoveRange::LayerBit(uint32_t base, int troopLayer) const {
  if (!game_.RuleOption(kRuleStacking)) return base;
  return troopLayer >= 0 && troopLayer < kLayerCountAll ? base << troopLayer : 0;
}

bool NRXCMoveRange::ComputeUntil(const std::function<bool(int32_t, int)>& settled) {
  assert(goalCol < 0 && goalRow < 0 && !safe && "a reach question floods the plain map alone");
  settled_ = &settled;
  Compute();
  settled_ = nullptr;
  return floodCut_;
}

bool NRXCMoveRange::Recordable() const {
  return goalCol < 0 && goalRow < 0 && !floodCut_ && !marksAdded_ && limit == movePoints && limit >= 0 &&
         limit <= 0xFFFF && !plainCost_.empty() && reachedKnown_ && width_ > 0 && height_ > 0;
}

bool NRXCMoveRange::FromTablesOnly() const {
  // Without troop marks no hex holds an enemy or a hard zone; without the
  // safe map, mines or the known area the flood reads only the entry costs
  // and crossable edges, and those are the tables' but where passTouched_
  // says.
  const uint32_t read = kEnemy | LayerBit(kEnemyLayerBase, layer) | kHardZoc;
  return !useMarks && !safe && !avoidMines && !knownAreaOnly && passFromTables_ && entryTable_ && crossTable_ &&
         std::none_of(marks_.begin(), marks_.end(), [&](uint32_t m) { return (m & read) != 0; });
}

std::vector<uint64_t> NRXCMoveRange::PassDelta() const {
  std::vector<int32_t> touched = passTouched_;
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  std::vector<uint64_t> out;
  for (int32_t at : touched) {
    const size_t i = static_cast<size_t>(at);
    if (entryCost_[i] != (*entryTable_)[i] || crossable_[i] != (*crossTable_)[i])
      out.push_back(static_cast<uint64_t>(at) << 16 | static_cast<uint64_t>(entryCost_[i]) << 8 | crossable_[i]);
  }
  return out;
}

std::vector<uint8_t> NRXCMoveRange::FloodMarks() const {
  // The mark bits the floods read, a byte a hex.
  const uint32_t enemyInLayer = LayerBit(kEnemyLayerBase, layer);
  std::vector<uint8_t> out(marks_.size());
  static_assert(kEnemy == 1u << 25 && kHardZoc == 1u << 28 && kThreatened == 1u << 30 && kKnownMine == 1u << 23);
  const uint32_t* const marks = marks_.data();
  uint8_t* const bytes = out.data();
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t m = marks[i];
    bytes[i] = static_cast<uint8_t>(((m >> 25) & 1) | ((m & enemyInLayer) != 0) << 1 | ((m >> 28) & 1) << 2 |
                                    ((m >> 30) & 1) << 3 | ((m >> 23) & 1) << 4);
  }
  return out;
}

bool NRXCMoveRange::FitsRecord(const NRXCFloodRecord& rec) const {
  // Compute's flood reads the entry costs, the crossable edges, the marks'
  // enemy, hard-zone and (safe map) threat and mine bits, the stacking rule
  // with the layer, the start and the limit; nothing else.
  if (goalCol >= 0 || goalRow >= 0 || limit != movePoints || rec.width != width_ || rec.height != height_ ||
      rec.col != col || rec.row != row || rec.limit != limit || rec.layer != layer ||
      rec.stacking != (game_.RuleOption(kRuleStacking) != 0) || rec.safe != (safe != 0))
    return false;
  if (rec.fromTables)
    return FromTablesOnly() && rec.entryTable == entryTable_ && rec.crossTable == crossTable_ && PassDelta() == rec.pass;
  return rec.entry == entryCost_ && rec.cross == crossable_ && rec.marks == FloodMarks();
}

std::shared_ptr<const NRXCFloodRecord> NRXCMoveRange::RecordFlood() const {
  if (!Recordable()) return nullptr;
  auto rec = std::make_shared<NRXCFloodRecord>();
  rec->width = width_;
  rec->height = height_;
  rec->col = col;
  rec->row = row;
  rec->limit = limit;
  rec->layer = layer;
  rec->stacking = game_.RuleOption(kRuleStacking) != 0;
  rec->safe = safe != 0;
  rec->fromTables = FromTablesOnly();
  if (rec->fromTables) {
    rec->entryTable = entryTable_;
    rec->crossTable = crossTable_;
    rec->pass = PassDelta();
  } else {
    rec->entry = entryCost_;
    rec->cross = crossable_;
    rec->marks = FloodMarks();
  }
  rec->reached = reached_;
  rec->costs.reserve(reached_.size());
  for (int32_t at : reached_) rec->costs.push_back(static_cast<uint16_t>(plainCost_[static_cast<size_t>(at)]));
  if (safe) {
    rec->safeIsPlain = safeCost_.SharesWith(plainCost_);
    if (!rec->safeIsPlain) {
      if (safeCost_.empty() || !safeReachedKnown_) return nullptr;
      rec->safeReached = safeReached_;
      rec->safeCosts.reserve(safeReached_.size());
      for (int32_t at : safeReached_)
        rec->safeCosts.push_back(static_cast<uint16_t>(safeCost_[static_cast<size_t>(at)]));
    }
  }
  return rec;
}

void NRXCMoveRange::TakeRecord(const NRXCFloodRecord& rec) {
  const size_t n = static_cast<size_t>(width_) * height_;
  auto restore = [&](int map, const std::vector<int32_t>& hexes, const std::vector<uint16_t>& costs) {
    std::vector<int32_t> cost = std::move(spareCost_[map]);
    spareCost_[map] = {};
    if (cost.size() != n) cost.assign(n, -1);
    for (size_t i = 0; i < hexes.size(); ++i) cost[static_cast<size_t>(hexes[i])] = costs[i];
    (map == 0 ? plainCost_ : safeCost_).Reset(std::move(cost));
  };
  restore(0, rec.reached, rec.costs);
  reached_ = rec.reached;
  reachedKnown_ = true;
  if (safe) {
    if (rec.safeIsPlain) {
      safeCost_ = plainCost_;
    } else {
      restore(1, rec.safeReached, rec.safeCosts);
      safeReached_ = rec.safeReached;
      safeReachedKnown_ = true;
    }
  }
  floodFromRecord_ = true;
}

void NRXCMoveRange::Compute() {
  floodCut_ = false;
  floodFromRecord_ = false;
  width_ = game_.Map().width;
  height_ = game_.Map().height;
  KeepSpareCostMaps();
  reached_.clear();
  reachedKnown_ = false;
  safeReached_.clear();
  safeReachedKnown_ = false;
  destinationsFor_ = -1;
  ClearMarks();
  // A flood enters only hexes within its points of the start, and asks
  // about their neighbours: only those hexes are marked now.
  marked_ = WindowAround(movePoints < 0 ? 0 : movePoints + 1);
  marksWhole_ = marked_.c0 == 0 && marked_.r0 == 0 && marked_.c1 == width_ - 1 && marked_.r1 == height_ - 1;
  markedTroops_ = useMarks != 0;
  markedThreats_ = useMarks != 0;
  markedMines_ = safe || avoidMines;
  const bool copyMarks =
      marksOf && SharesMarkInputsOf(*marksOf) && (marksOf->marksWhole_ || marksOf->marked_.Covers(marked_));
  if (copyMarks) {
    // The same troops, zones, threats and mines as the other range: its
    // marks, without its destinations.
    unsafeMarked_ = marksOf->unsafeMarked_;
    for (int r = marked_.r0; r <= marked_.r1; ++r)
      for (size_t at = At(marked_.c0, r), end = At(marked_.c1, r); at <= end; ++at)
        marks_[at] = marksOf->marks_[at] & ~kDestination;
    BuildPassability();
    if (avoidMines)
      for (const auto& [at, bits] : *ComputedCellMarks())
        if (bits & kKnownMine) CloseHex(static_cast<size_t>(at));
  } else {
    unsafeMarked_ = false;
    if (OnMap(col, row)) marks_[At(col, row)] |= kStart;
    BuildPassability();
    if (useMarks) MarkTroops(marked_, marks_.data(), &unsafeMarked_);
    MarkFromCells(useMarks != 0, safe || avoidMines);
  }
  marksAdded_ = false;
  limit = movePoints;
  const NRXCMoveRange* base = nullptr;
  for (const NRXCMoveRange* b : {costsOf, costsOfElse})
    if (b && SharesFloodInputsOf(*b)) {
      base = b;
      break;
    }
  if (!base && floodOf && FitsRecord(*floodOf)) {
    // The recorded floods are this range's: their costs back on cleared maps.
    TakeRecord(*floodOf);
    return;
  }
  if (base) {
    plainCost_ = base->plainCost_;
    reached_ = base->reached_;
    reachedKnown_ = base->reachedKnown_;
    if (!safe) return;
    if (base->safeCost_.size() == plainCost_.size() && SameMarks(*base, kThreatened | kKnownMine)) {
      safeCost_ = base->safeCost_;
      return;
    }
  } else {
    Expand(0);
    if (!safe) return;
  }
  // Without a goal the safe flood differs from the plain one only where a hex
  // is threatened or holds a known mine; with none on the map it is the same.
  if (goalCol < 0 && goalRow < 0 && !unsafeMarked_)
    safeCost_ = plainCost_;
  else
    Expand(1);
}

bool NRXCMoveRange::SameMarks(const NRXCMoveRange& base, uint32_t bits) const {
  // The floods read the marks of the marked window alone.
  if (base.marks_.size() != marks_.size() || !(base.marksWhole_ || base.marked_.Covers(marked_))) return false;
  for (int r = marked_.r0; r <= marked_.r1; ++r)
    for (size_t at = At(marked_.c0, r), end = At(marked_.c1, r); at <= end; ++at)
      if ((marks_[at] ^ base.marks_[at]) & bits) return false;
  return true;
}

NRXCMoveRange::Window NRXCMoveRange::WindowAround(int radius) const {
  Window w;
  if (!OnMap(col, row)) return w;  // empty: the floods start nowhere
  w.c0 = std::max(0, col - radius);
  w.r0 = std::max(0, row - radius);
  w.c1 = std::min(width_ - 1, col + radius);
  w.r1 = std::min(height_ - 1, row + radius);
  return w;
}

void NRXCMoveRange::ClearMarks() {
  const size_t n = static_cast<size_t>(width_) * height_;
  if (marks_.size() != n || marksWhole_) {
    marks_.assign(n, 0);
  } else {
    for (int r = marked_.r0; r <= marked_.r1; ++r)
      std::fill(marks_.begin() + static_cast<std::ptrdiff_t>(At(marked_.c0, r)),
                marks_.begin() + static_cast<std::ptrdiff_t>(At(marked_.c1, r)) + 1, 0u);
  }
  marked_ = Window{};
  marksWhole_ = false;
  assert(std::all_of(marks_.begin(), marks_.end(), [](uint32_t m) { return m == 0; }) &&
         "a mark was written outside the marked window");
}

void NRXCMoveRange::CompleteMarks() const {
  if (marksWhole_ || marks_.empty()) return;
  const Window whole{0, 0, width_ - 1, height_ - 1};
  std::vector<uint32_t> all(marks_.size(), 0);
  bool unsafe = false;
  if (OnMap(col, row)) all[At(col, row)] |= kStart;
  if (markedTroops_) MarkTroops(whole, all.data(), &unsafe);
  MarkCells(whole, all.data(), &unsafe);
  for (size_t i = 0; i < all.size(); ++i)
    if (!marked_.Contains(static_cast<int>(i % width_), static_cast<int>(i / width_))) marks_[i] = all[i];
  marksWhole_ = true;
}

bool NRXCMoveRange::SharesFloodInputsOf(const NRXCMoveRange& base) const {
  // The plain flood reads only the entry costs, the crossable edges, the
  // enemy and hard-zone marks, the start and the limit; a goal changes the
  // limit as it goes.
  return &base != this && &base.game_ == &game_ && base.HasMaps() && !base.floodCut_ && base.width_ == width_ &&
         base.height_ == height_ && base.col == col && base.row == row && base.movePoints == movePoints &&
         base.limit == limit && base.layer == layer && base.goalCol < 0 && base.goalRow < 0 && goalCol < 0 && goalRow < 0 &&
         base.plainCost_.size() == entryCost_.size() && base.entryCost_ == entryCost_ &&
         base.crossable_ == crossable_ &&
         SameMarks(base, kEnemy | LayerBit(kEnemyLayerBase, layer) | kHardZoc);
}

bool NRXCMoveRange::SharesMarkInputsOf(const NRXCMoveRange& base) const {
  // What MarkTroops and MarkFromCells read of the range; the game is the
  // same by contract.
  return &base != this && &base.game_ == &game_ && !base.marksAdded_ && base.width_ == game_.Map().width &&
         base.height_ == game_.Map().height && base.marks_.size() == static_cast<size_t>(base.width_) * base.height_ &&
         base.side == side && base.troop == troop && base.col == col && base.row == row && base.layer == layer &&
         base.targetClass == targetClass && base.detectDistance == detectDistance && base.useMarks == useMarks &&
         (base.safe || base.avoidMines) == (safe || avoidMines) && base.ignoreGoalOccupant == ignoreGoalOccupant &&
         base.goalCol == goalCol && base.goalRow == goalRow;
}

bool NRXCMoveRange::SharesPassabilityOf(const NRXCMoveRange& base) const {
  return &base != this && &base.game_ == &game_ && base.width_ == width_ && base.height_ == height_ &&
         base.entryCost_.size() == marks_.size() && base.edgeMask_.size() == marks_.size() &&
         base.crossable_.size() == marks_.size() &&
         !base.knownAreaOnly && !base.safe && !base.avoidMines && base.side == side && base.troop == troop &&
         base.moveType == moveType && base.layer == layer && base.seaOnly == seaOnly;
}

void NRXCMoveRange::BuildPassability() {
  const NRXCKnownHexes* area = knownAreaOnly ? game_.GetKnownHexes() : nullptr;
  if (passabilityOf && SharesPassabilityOf(*passabilityOf)) {
    entryCost_ = passabilityOf->entryCost_;
    edgeMask_ = passabilityOf->edgeMask_;
    crossable_ = passabilityOf->crossable_;
    passFromTables_ = false;
    passTouched_.clear();
    // What the known area changes below: an unknown hex cannot be entered
    // and keeps no bridge edges, so its crossable edges are the open ones.
    if (area && !seaOnly) {
      const auto open = CachedTable(game_, game_.Map().PassCache().crossable, {},
                                    [&] { return MakeOpenCrossableEdges(game_); });
      for (int r = 0; r < height_; ++r)
        for (int c = 0; c < width_; ++c)
          if (!area->IsHexKnown(c, r)) {
            const size_t at = At(c, r);
            entryCost_[at] = 0;
            edgeMask_[at] = 0xFF;
            crossable_[at] = (*open)[at];
            assert(crossable_[at] == CrossableEdges(c, r, 0xFF));
          }
    }
    return;
  }
  // The edges are open but where a bridge says otherwise: the crossable
  // edges are those of open edges, narrowed where BuildEntryCostsAndEdges
  // sets a bridge's.
  NRXCTerrainPassCache& cache = game_.Map().PassCache();
  const auto cross = CachedTable(game_, cache.crossable, {}, [&] { return MakeOpenCrossableEdges(game_); });
  const bool seaSearch = seaOnly != 0;
  std::shared_ptr<const std::vector<uint8_t>> entry;
  if (seaSearch || (moveType >= 0 && moveType < NRXCTerrainPassCache::kEntrySlots - 1)) {
    NRXCTerrainPassTable& table = cache.entryCosts[seaSearch ? NRXCTerrainPassCache::kEntrySlots - 1 : moveType];
    entry = CachedTable(game_, table, TerrainEntryCostKey(game_, moveType, seaSearch),
                        [&] { return MakeTerrainEntryCosts(game_, moveType, seaSearch); });
  }
  const size_t n = marks_.size();
  if (passFromTables_ && entry && entry == entryTable_ && cross == crossTable_ && entryCost_.size() == n &&
      edgeMask_.size() == n && crossable_.size() == n) {
    // The same tables as the last time: only the hexes it changed go back.
    for (int32_t at : passTouched_) {
      entryCost_[static_cast<size_t>(at)] = (*entry)[static_cast<size_t>(at)];
      edgeMask_[static_cast<size_t>(at)] = 0xFF;
      crossable_[static_cast<size_t>(at)] = (*cross)[static_cast<size_t>(at)];
    }
    assert(entryCost_ == *entry && crossable_ == *cross &&
           std::all_of(edgeMask_.begin(), edgeMask_.end(), [](uint8_t m) { return m == 0xFF; }) &&
           "a change of the passability went unrecorded");
  } else {
    crossable_ = *cross;
    edgeMask_.assign(n, 0xFF);
    if (entry)
      entryCost_ = *entry;
    else
      entryCost_.assign(n, 0);  // no movement type: nothing to enter
  }
  passTouched_.clear();
  entryTable_ = entry;
  crossTable_ = cross;
  passFromTables_ = entry != nullptr;
  BuildEntryCostsAndEdges();
}

uint8_t NRXCMoveRange::ClosedEdges(int c, int r) const {
  const uint8_t border = game_.Map().HexBorderByte(c, r);
  if (border == 0) return 0;
  const NRXCMapCell* cell = game_.Map().MapCell(c, r);
  uint8_t closed = 0;
  for (int d = 0; d < 6; ++d)
    if (((border >> d) & 1) && cell->DirectionValue(d) == 3) closed = static_cast<uint8_t>(closed | (1u << d));
  return closed;
}

uint8_t NRXCMoveRange::OffMapEdges(int c, int r) const {
  if (c > 0 && r > 0 && c + 1 < width_ && r + 1 < height_) return 0;
  uint8_t off = 0;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    HexNeighbor(&n, c, r, d, width_, height_);
    if (n.col < 0) off = static_cast<uint8_t>(off | (1u << d));
  }
  return off;
}

uint8_t NRXCMoveRange::CrossableEdges(int c, int r, uint8_t edges) const {
  return static_cast<uint8_t>(edges & 0x3F & ~OffMapEdges(c, r) & ~ClosedEdges(c, r));
}

void NRXCMoveRange::BuildEntryCostsAndEdges() {
  const NRXCKnownHexes* area = knownAreaOnly ? game_.GetKnownHexes() : nullptr;
  const bool seaSearch = seaOnly != 0;
  if (area && !seaSearch) {
    for (int r = 0; r < height_; ++r)
      for (int c = 0; c < width_; ++c)
        if (!area->IsHexKnown(c, r)) entryCost_[At(c, r)] = 0;
    passFromTables_ = false;  // changed all over
  }

  if (troop < 0) return;
  const NRXCTroop* t = NRXCTroopTables::IsTroopTable(side) ? game_.Troops().GetTroop(side, troop) : nullptr;
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  const bool land = layer == kLayerGround && w && MoveTypeGroup(*w) != 3;
  const bool sea = layer == kLayerSea || layer == 5;
  if (land || sea) {
    for (const NRXCBuilding& b : game_.Buildings()) {
      if (!OnMap(b.col, b.row)) continue;
      const NRXCLandType* type = game_.Master().LandType(b.terrainType);
      if (!type) continue;
      const bool foreign = b.owner != 0 && b.owner - 1 != side && !game_.IsAllied(b.owner - 1, side);
      bool closed = false;
      if (type->kind == kTerrainBridge)
        closed = land ? (!b.IsIntact() || foreign) : foreign;
      else if (type->kind == kTerrainDam || type->kind == kTerrainTunnel)
        closed = land && !b.IsIntact();
      if (closed) CloseHex(At(b.col, b.row));
    }
  }

  if (layer != kLayerGround) return;
  for (const NRXCBuilding& b : game_.Buildings()) {
    if (!OnMap(b.col, b.row)) continue;
    const NRXCLandType* type = game_.Master().LandType(b.terrainType);
    if (type && type->kind == kTerrainBridge && entryCost_[At(b.col, b.row)] > 0)
      SetEdgeMask(b.col, b.row, static_cast<uint8_t>(game_.GetBuildingBridgeMask(b)));
  }
  for (const NRXCHexRecord& h : game_.Kind10Hexes())
    if (OnMap(h.col, h.row) && entryCost_[At(h.col, h.row)] > 0)
      SetEdgeMask(h.col, h.row, static_cast<uint8_t>(game_.GetBridgePieceMask(h.col, h.row)));
}

void NRXCMoveRange::MarkFromCells(bool threats, bool mines) {
  // The threats and mines of the whole map close hexes to a mover that
  // avoids mines; only the window is marked.
  (void)threats;
  (void)mines;
  if (avoidMines)
    for (const auto& [at, bits] : *ComputedCellMarks())
      if (bits & kKnownMine) CloseHex(static_cast<size_t>(at));
  MarkCells(marked_, marks_.data(), &unsafeMarked_);
}

std::shared_ptr<const std::vector<std::pair<int32_t, uint32_t>>> NRXCMoveRange::ComputedCellMarks() const {
  // The hexes the turn's interceptions threaten in the mover's layer.
  const uint8_t threatBit = markedThreats_ && layer >= 0 && layer < 8 ? static_cast<uint8_t>(1u << layer) : 0;
  // The mines of the mover's kind its side knows of.
  const int kind =
      !markedMines_ || side < 0 || side >= 8 ? 0 : layer == kLayerGround ? 1 : layer == kLayerSea ? 2 : 0;
  static const auto none = std::make_shared<const std::vector<std::pair<int32_t, uint32_t>>>();
  if (threatBit == 0 && kind == 0) return none;
  return CellMarks(threatBit, kind);
}

void NRXCMoveRange::MarkCells(const Window& window, uint32_t* out, bool* unsafe) const {
  if (window.c1 < window.c0) return;
  const auto list = ComputedCellMarks();
  // The list runs in hex order: from the window's first hex to its last.
  const int32_t first = static_cast<int32_t>(At(window.c0, window.r0));
  const int32_t last = static_cast<int32_t>(At(window.c1, window.r1));
  auto it = std::lower_bound(list->begin(), list->end(), first,
                             [](const std::pair<int32_t, uint32_t>& e, int32_t at) { return e.first < at; });
  for (; it != list->end() && it->first <= last; ++it) {
    const int c = it->first % width_;
    if (c < window.c0 || c > window.c1) continue;
    out[static_cast<size_t>(it->first)] |= it->second;
    *unsafe = true;
  }
}

std::shared_ptr<const std::vector<std::pair<int32_t, uint32_t>>> NRXCMoveRange::CellMarks(int threatBit,
                                                                                         int kind) const {
  const NRXCMapState& map = game_.Map();
  auto make = [&] {
    std::vector<std::pair<int32_t, uint32_t>> out;
    for (int r = 0; r < map.height; ++r) {
      const NRXCMapCell* const cells = map.MapCell(0, r);
      for (int c = 0; c < map.width; ++c) {
        const NRXCMapCell& cell = cells[c];
        uint32_t bits = 0;
        if ((cell.layerMarks1 | cell.layerMarks2) & threatBit) bits |= kThreatened;
        if (kind != 0 && cell.mineKind == kind && ((cell.minesKnown >> side) & 1)) bits |= kKnownMine;
        if (bits) out.emplace_back(static_cast<int32_t>(At(c, r)), bits);
      }
    }
    return out;
  };
  NRXCTerrainPassCache& cache = map.PassCache();
  std::shared_ptr<const std::vector<std::pair<int32_t, uint32_t>>> list;
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    for (const NRXCCellMarkList& l : cache.markLists)
      if (l.cells && l.version == map.CellMarksVersion() && l.width == map.width && l.height == map.height &&
          l.threatBit == threatBit && l.mineKind == kind && l.side == side) {
        list = l.cells;
        break;
      }
    if (!list) {
      NRXCCellMarkList& l = cache.markLists[cache.nextMarkList];
      cache.nextMarkList = (cache.nextMarkList + 1) % cache.markLists.size();
      list = std::make_shared<const std::vector<std::pair<int32_t, uint32_t>>>(make());
      l = {map.CellMarksVersion(), map.width, map.height, threatBit, kind, side, list};
    }
  }
  assert(*list == make() && "the cells' marks changed without CellMarksChanged");
  return list;
}

void NRXCMoveRange::MarkTroops(const Window& window, uint32_t* out, bool* unsafe) const {
  const bool stacking = game_.RuleOption(kRuleStacking) != 0;
  const bool interception = game_.RuleOption(kRuleInterception) != 0;
  for (int s = 0; s <= kCivilianSide; ++s) {
    if (s < kSideCount && (game_.GetSide(s)->controller == 0 || game_.GetSide(s)->inPlay != 1)) continue;
    uint32_t relation, base;
    const bool enemy = s != side && !game_.IsAllied(side, s);
    if (s == side) {
      relation = kOwn;
      base = kOwnLayerBase;
    } else if (!enemy) {
      relation = kAllied;
      base = kAlliedLayerBase;
    } else {
      relation = kEnemy;
      base = kEnemyLayerBase;
    }
    for (int pass = 0; pass < (s < kSideCount ? 2 : 1); ++pass) {
      const int table = pass == 0 ? s : kMissileTableBase + s;
      const int count = game_.Troops().GetTroopCount(table);
      // A table's slots lie side by side.
      const NRXCTroop* const slots = count > 0 ? game_.Troops().GetTroop(table, 0) : nullptr;
      for (int i = 0; i < count; ++i) {
        const NRXCTroop* t = slots + i;
        if (!t->IsOnMap() || (t->flags & kHiddenTroopFlags)) continue;
        if (table == side && i == troop) continue;
        if (!OnMap(t->col, t->row)) continue;
        // Only an enemy marks beyond its hex.
        if (!enemy && !window.Contains(t->col, t->row)) continue;
        const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
        // A troop marks its hex, an enemy also its neighbours and the hexes
        // it threatens: one that marks nothing in the window is not asked
        // about.
        const bool zones = enemy && pass == 0 && w;
        const int threat = zones && interception && layer >= 0 && layer < kLayerCountAll ? w->interception[layer] : 0;
        if (!window.Near(t->col, t->row, zones ? std::max(1, threat) : 0)) continue;
        if (enemy && !game_.IsTroopSeenBy(side, table, i)) continue;
        if (ignoreGoalOccupant && t->col == goalCol && t->row == goalRow) continue;
        const int troopLayer = w ? w->layer : 0;
        const bool inside = window.Contains(t->col, t->row);
        if (inside) out[At(t->col, t->row)] |= relation | LayerBit(base, troopLayer);
        if (!zones) continue;

        bool hard = false;
        if (game_.RuleOption(kRuleZoc))
          hard = !game_.RuleOption(kRuleZocNeedsWeapon) || t->CanHitLayer(game_, targetClass);
        const uint32_t zoc = hard ? kHardZoc : kSoftZoc;
        for (int d = 0; d < 6; ++d) {
          NRXCHexPoint p;
          game_.Map().HexNeighbor(&p, t->col, t->row, d);
          if (p.col >= 0 && window.Contains(p.col, p.row)) out[At(p.col, p.row)] |= zoc;
        }
        if (hard && stacking && inside) out[At(t->col, t->row)] |= kHardZoc;

        if (threat > 0) {
          bool adjacent = false;
          int reach = std::min(GetMaxAttackRange(game_, table, i, layer, &adjacent), threat);
          if (detectDistance > 0 && reach > detectDistance) reach = detectDistance;
          if (reach > 0) {
            *unsafe = true;
            NRXCForEachRingHex(t->col, t->row, adjacent ? 0 : 2, reach, width_, height_,
                               [&](int c, int r, int, int, int) {
                                 if (window.Contains(c, r)) out[At(c, r)] |= kThreatened;
                               });
          }
        }
      }
    }
  }
}

void NRXCMoveRange::MarkThreatRange(int c, int r, int minRadius, int maxRadius, uint32_t bit) {
  if (marks_.empty()) return;
  // Marks beyond the marked window need every hex's marks first.
  if (!marked_.Covers(Window{std::max(0, c - maxRadius), std::max(0, r - maxRadius),
                             std::min(width_ - 1, c + maxRadius), std::min(height_ - 1, r + maxRadius)}))
    CompleteMarks();
  marksAdded_ = true;
  if (bit & (kThreatened | kKnownMine)) unsafeMarked_ = true;
  NRXCMarkBitsVisitor marker(game_, marks_.data(), width_, bit);
  marker.minRadius = minRadius;
  marker.Run(c, r, maxRadius);
}

void NRXCMoveRange::KeepSpareCostMaps() {
  const size_t n = static_cast<size_t>(game_.Map().width) * game_.Map().height;
  // A safe map that is the plain one lets go first, so that the plain map's
  // storage comes back.
  if (safeCost_.SharesWith(plainCost_)) safeCost_.clear();
  NRXCCostMap* maps[2] = {&plainCost_, &safeCost_};
  const std::vector<int32_t>* lists[2] = {reachedKnown_ ? &reached_ : nullptr,
                                          safeReachedKnown_ ? &safeReached_ : nullptr};
  for (int m = 0; m < 2; ++m) {
    std::vector<int32_t> store = maps[m]->Take();
    // Only where the flood listed every hex it gave a cost can the map be
    // cleared there alone.
    if (store.size() != n || !lists[m]) continue;
    for (int32_t at : *lists[m]) store[static_cast<size_t>(at)] = -1;
    spareCost_[m] = std::move(store);
  }
}

void NRXCMoveRange::Expand(int map) {
  const size_t n = static_cast<size_t>(width_) * height_;
  std::vector<int32_t> cost = std::move(spareCost_[map]);
  spareCost_[map] = {};
  if (cost.size() != n) cost.assign(n, -1);
  Flood(map, cost);
  (map == 0 ? plainCost_ : safeCost_).Reset(std::move(cost));
}

void NRXCMoveRange::Flood(int map, std::vector<int32_t>& cost) {
  if (!OnMap(col, row)) return;
  cost[At(col, row)] = 0;
  if (goalCol < 0 && goalRow < 0) {
    ExpandByCost(cost, map == 1, map == 0 ? &reached_ : &safeReached_);
    (map == 0 ? reachedKnown_ : safeReachedKnown_) = true;
    return;
  }
  // With a goal the order of the expansion decides which hexes beyond the
  // goal's cost keep a cost: first in, first out.
  NRXCCellQueue queue;
  queue.Push(col, row);
  while (!queue.Empty()) {
    const NRXCHexPoint p = queue.Pop();
    const int d = cost[At(p.col, p.row)];
    const uint8_t edges = edgeMask_[At(p.col, p.row)];
    const int odd = p.row & 1;
    for (int k : kExpandOrder) {
      if (!((edges >> k) & 1)) continue;
      int nc = p.col, nr = p.row;
      switch (k) {
        case 0: nc = p.col - 1; break;
        case 3: nc = p.col + 1; break;
        case 5: nc = p.col + odd - 1; nr = p.row - 1; break;
        case 1: nc = p.col + odd - 1; nr = p.row + 1; break;
        case 4: nc = p.col + odd; nr = p.row - 1; break;
        default: nc = p.col + odd; nr = p.row + 1; break;
      }
      if (!CouldLower(nc, nr, d, cost) || !CanLeaveHex(p.col, p.row, k)) continue;
      if (TryEnter(nc, nr, d, OppositeDirection(k), cost, map == 1)) queue.Push(nc, nr);
    }
  }
}

// Without a goal the relaxation ends in the least cost of every hex whatever
// the order, so hexes are expanded cheapest first from buckets by cost, and
// each hex is expanded once at its final cost. The tests are those of
// CouldLower, CanLeaveHex and TryEnter on the raw maps, with the edge masks,
// the map's borders and the closed borders folded into one mask per hex:
// this loop is where a computer turn spends most of its time.
void NRXCMoveRange::ExpandByCost(std::vector<int32_t>& cost, bool safeMap, std::vector<int32_t>* reached) {
  constexpr int kBuckets = 256;  // above the largest entry cost
  // The buckets and the walked cells keep their storage from one flood to the
  // next on this thread: a turn floods hundreds of times and every flood
  // leaves all buckets empty (the loop ends when nothing is pending). A cell
  // is held as its index times two plus its row's parity.
  thread_local std::vector<std::vector<int32_t>> buckets(kBuckets);
  thread_local std::vector<int32_t> cells;
  const int w = width_;
  // Index steps to the neighbour in each direction, by the row's parity.
  int32_t step[2][6];
  for (int odd = 0; odd < 2; ++odd)
    for (int k = 0; k < 6; ++k) {
      NRXCHexPoint n;
      HexNeighbor(&n, 1, 2 + odd, k, 3, 5);
      step[odd][k] = (n.row - 2 - odd) * w + (n.col - 1);
    }
  int32_t* const costs = cost.data();
  const uint8_t* const entry = entryCost_.data();
  const uint8_t* const crossable = crossable_.data();
  const uint32_t* const marks = marks_.data();
  const bool stacking = game_.RuleOption(kRuleStacking) != 0;
  const uint32_t enemyInLayer = LayerBit(kEnemyLayerBase, layer);
  const uint32_t unsafe = safeMap ? (kThreatened | kKnownMine) : 0;
  for (std::vector<int32_t>& b : buckets) b.clear();
  buckets[0].push_back(static_cast<int32_t>(At(col, row)) * 2 + (row & 1));
  if (reached) {
    reached->clear();
    reached->push_back(static_cast<int32_t>(At(col, row)));
  }
  size_t pending = 1;
  for (int d = 0; pending > 0; ++d) {
    std::vector<int32_t>& bucket = buckets[d % kBuckets];
    // The bucket may grow while it is walked (entry costs are at least 1, so
    // not from this cost); take it whole.
    cells.clear();
    cells.swap(bucket);
    pending -= cells.size();
    for (int32_t cell : cells) {
      const int32_t at = cell >> 1;
      if (costs[at] != d) continue;
      // Every cost below d is final, and no later hex lowers this one's.
      if (settled_ && (*settled_)(at, d)) {
        floodCut_ = true;
        return;
      }
      const int odd = cell & 1;
      const uint8_t edges = crossable[at];
      for (int k : kExpandOrder) {
        if (!((edges >> k) & 1)) continue;
        const int32_t next = at + step[odd][k];
        const int e = entry[next];
        if (e == 0) continue;
        const int n = d + e;
        if (n > limit || (costs[next] != -1 && n >= costs[next])) continue;
        const uint32_t m = marks[next];
        if ((m & kEnemy) && (!stacking || (m & enemyInLayer))) continue;
        if (m & unsafe) continue;
        if (!((crossable[next] >> OppositeDirection(k)) & 1)) continue;
        if (reached && costs[next] == -1) reached->push_back(next);
        costs[next] = n;
        // No goal here: the limit stays.
        if (n >= limit || (m & kHardZoc)) continue;
        // West and east keep the row; the other four change its parity.
        buckets[n % kBuckets].push_back(next * 2 + (k == 0 || k == 3 ? odd : odd ^ 1));
        ++pending;
      }
    }
    cells.clear();
    bucket.swap(cells);  // its storage back, empty, for a later cost
  }
}

// The checks of TryEnter that only read, without the edge and marks: most
// neighbours of a flood already hold a cost as low, and this turns them
// away before the edge crossing is asked of the game.
bool NRXCMoveRange::CouldLower(int c, int r, int d, const std::vector<int32_t>& cost) const {
  if (!OnMap(c, r)) return false;
  const size_t at = At(c, r);
  if (entryCost_[at] == 0) return false;
  const int n = d + entryCost_[at];
  return n <= limit && (cost[at] == -1 || n < cost[at]);
}

bool NRXCMoveRange::TryEnter(int c, int r, int d, int entrySide, std::vector<int32_t>& cost, bool safeMap) {
  if (!OnMap(c, r)) return false;
  const size_t at = At(c, r);
  const uint32_t m = marks_[at];
  if (m & kEnemy) {
    if (!game_.RuleOption(kRuleStacking) || (m & LayerBit(kEnemyLayerBase, layer))) return false;
  }
  if (safeMap && (m & (kThreatened | kKnownMine))) return false;
  if (!((edgeMask_[at] >> entrySide) & 1) || entryCost_[at] == 0) return false;
  const int n = d + entryCost_[at];
  if (n > limit || (cost[at] != -1 && n >= cost[at])) return false;
  cost[at] = n;
  if (n >= limit) return false;
  if (c == goalCol && r == goalRow) limit = n;
  return (m & kHardZoc) == 0;
}

int NRXCMoveRange::GetPlainCost(int c, int r) const {
  return OnMap(c, r) && !plainCost_.empty() ? plainCost_[At(c, r)] : -1;
}

int NRXCMoveRange::GetSafeCost(int c, int r) const {
  return OnMap(c, r) && !safeCost_.empty() ? safeCost_[At(c, r)] : -1;
}

int NRXCMoveRange::GetReachCost(int c, int r, int lim) const {
  const int s = GetSafeCost(c, r);
  if (s >= 0 && (lim == -1 || s <= lim)) return s;
  return GetPlainCost(c, r);
}

void NRXCMoveRange::CopyCostMap(int32_t* buffer) const {
  if (!plainCost_.empty()) std::copy(plainCost_.begin(), plainCost_.end(), buffer);
}

bool NRXCMoveRange::BuildPath(int c, int r, std::vector<NRXCHexPoint>* out, int lim) const {
  out->clear();
  if (!OnMap(c, r) || plainCost_.empty()) return false;
  const int s = GetSafeCost(c, r);
  const NRXCCostMap& cost = s >= 0 && (lim == -1 || s <= lim) ? safeCost_ : plainCost_;
  if (cost[At(c, r)] < 0) return false;
  int t = 0;
  // A path never revisits a hex: costs fall strictly on each step.
  for (;;) {
    const int e = cost[At(c, r)];
    if (e == 0) {
      std::reverse(out->begin(), out->end());
      return true;
    }
    out->push_back({c, r});
    int bestCost = e, bestCol = -1, bestRow = -1;
    for (int i = 0; i < 6; ++i) {
      const int h = (t & 1) ? 5 - i : i;
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, c, r, h);
      if (n.col < 0) continue;
      const int nc = cost[At(n.col, n.row)];
      if (nc == -1 || nc >= bestCost) continue;
      if (!((edgeMask_[At(c, r)] >> h) & 1) || !((edgeMask_[At(n.col, n.row)] >> OppositeDirection(h)) & 1)) continue;
      if (!CanLeaveHex(c, r, h)) continue;
      if ((marks_[At(n.col, n.row)] & kHardZoc) && nc != 0) continue;
      bestCost = nc;
      bestCol = n.col;
      bestRow = n.row;
    }
    if (bestCol < 0) {
      out->clear();
      return false;
    }
    c = bestCol;
    r = bestRow;
    ++t;
  }
}

uint32_t NRXCMoveRange::Marks(int c, int r) const {
  if (!OnMap(c, r) || marks_.empty()) return 0;
  if (!marksWhole_ && !marked_.Contains(c, r)) CompleteMarks();
  return marks_[At(c, r)];
}

bool NRXCMoveRange::IsDestination(int c, int r) const {
  // Destinations lie where a flood reached, inside the marked window, or
  // where SetMark put them, which makes every hex's marks first.
  if (!OnMap(c, r) || marks_.empty() || (!marksWhole_ && !marked_.Contains(c, r))) return false;
  return (marks_[At(c, r)] & kDestination) != 0;
}

bool NRXCMoveRange::HasTroopAt(int c, int r, int l) const {
  const uint32_t m = Marks(c, r);
  return (m & (LayerBit(kEnemyLayerBase, l) | LayerBit(kOwnLayerBase, l) | LayerBit(kAlliedLayerBase, l))) != 0;
}

void NRXCMoveRange::SetMark(int c, int r, uint32_t bits) {
  if (!OnMap(c, r) || marks_.empty()) return;
  if (!marked_.Contains(c, r)) CompleteMarks();
  marks_[At(c, r)] |= bits;
  if (bits & kDestination) destinationsFor_ = -1;  // no longer MarkDestinations' answers alone
  if (bits & ~kDestination) marksAdded_ = true;
}

void NRXCMoveRange::ClearDestination(int c, int r) {
  if (!OnMap(c, r) || marks_.empty()) return;
  // Outside the marked window no hex holds a destination yet.
  if (marksWhole_ || marked_.Contains(c, r)) marks_[At(c, r)] &= ~kDestination;
  destinationsFor_ = -1;
}

int NRXCMoveRange::GetEntryCost(int c, int r) const {
  return OnMap(c, r) && !entryCost_.empty() ? entryCost_[At(c, r)] : 0;
}

void NRXCMoveRange::CloseHex(size_t at) {
  entryCost_[at] = 0;
  passTouched_.push_back(static_cast<int32_t>(at));
}

uint8_t NRXCMoveRange::GetEdgeMask(int c, int r) const {
  return OnMap(c, r) && !edgeMask_.empty() ? edgeMask_[At(c, r)] : 0;
}

void NRXCMoveRange::SetEdgeMask(int c, int r, uint8_t mask) {
  if (!OnMap(c, r) || edgeMask_.empty()) return;
  edgeMask_[At(c, r)] = mask;
  passTouched_.push_back(static_cast<int32_t>(At(c, r)));
  if (crossable_.size() == edgeMask_.size()) crossable_[At(c, r)] = CrossableEdges(c, r, mask);
}

bool NRXCMoveRange::CanLeaveHex(int c, int r, int direction) const { return game_.CanCrossHexEdge(c, r, direction); }

bool NRXCMoveRange::MayEndOn(int c, int r, bool acceptOwn) const {
  if (c == col && r == row) return true;
  const uint32_t m = marks_[At(c, r)];
  if (m & LayerBit(kOwnLayerBase, layer)) {
    if (acceptOwn) return true;
    return troop >= 0 && (game_.CanLoad(side, troop, c, r) || game_.CanStore(side, troop, c, r));
  }
  if (m & LayerBit(kAlliedLayerBase, layer)) {
    if (acceptOwn) return false;
    return troop >= 0 && game_.CanStore(side, troop, c, r);
  }
  return (m & LayerBit(kEnemyLayerBase, layer)) == 0;
}

void NRXCMoveRange::MarkDestinations(bool acceptOwn) {
  if (plainCost_.empty()) return;
  // A hex holding no troop of the mover's layer is always a destination;
  // only the others need MayEndOn's questions.
  const uint32_t occupied = LayerBit(kOwnLayerBase, layer) | LayerBit(kAlliedLayerBase, layer) |
                            LayerBit(kEnemyLayerBase, layer);
  // Whether a mover may end on a hex depends on the hex's marks, not on its
  // cost: an earlier range of the same mover answered it already where it
  // reached the hex with the same marks.
  const NRXCMoveRange* base = destinationsOf;
  if (!base || base == this || &base->game_ != &game_ || base->destinationsFor_ != (acceptOwn ? 1 : 0) ||
      base->side != side || base->troop != troop || base->layer != layer || base->col != col || base->row != row ||
      base->plainCost_.size() != plainCost_.size() || base->marks_.size() != marks_.size())
    base = nullptr;
  auto mark = [&](int c, int r) {
    const size_t at = At(c, r);
    if (plainCost_[at] == -1) return;
    bool mayEnd;
    if (!(marks_[at] & occupied))
      mayEnd = true;
    else if (base && base->plainCost_[at] != -1 && ((base->marks_[at] ^ marks_[at]) & ~kDestination) == 0)
      mayEnd = (base->marks_[at] & kDestination) != 0;
    else
      mayEnd = MayEndOn(c, r, acceptOwn);
    if (mayEnd) marks_[at] |= kDestination;
  };
  // The hexes the flood reached, when it kept them; each answer stands on
  // its own, so their order does not matter.
  if (reachedKnown_) {
    for (int32_t at : reached_) mark(at % width_, at / width_);
  } else {
    for (int r = 0; r < height_; ++r)
      for (int c = 0; c < width_; ++c) mark(c, r);
  }
  destinationsFor_ = acceptOwn ? 1 : 0;
}

void NRXCMoveRange::MarkCostBand(int lo, int hi, uint16_t flag) {
  game_.ClearHexFlagAll(flag);
  if (plainCost_.empty()) return;
  for (int r = 0; r < height_; ++r)
    for (int c = 0; c < width_; ++c) {
      const int v = plainCost_[At(c, r)];
      if (v >= lo && v <= hi) game_.SetHexFlag(c, r, flag);
    }
}

void NRXCMoveRange::MarkThreatCells() {
  if (marks_.empty()) return;
  CompleteMarks();
  const uint16_t* display = game_.DisplayFlags();
  for (int r = 0; r < height_; ++r)
    for (int c = 0; c < width_; ++c) {
      if (!(marks_[At(c, r)] & kThreatened)) continue;
      if (!(display[At(c, r)] & (kShowBand | kShowSecondBand))) continue;
      game_.ClearHexFlag(c, r, kShowBand | kShowSecondBand);
      game_.SetHexFlag(c, r, kShowThreat);
    }
}

void NRXCMoveRange::MarkBlockedCells() {
  if (marks_.empty()) return;
  CompleteMarks();
  for (int r = 0; r < height_; ++r)
    for (int c = 0; c < width_; ++c) {
      if (c == col && r == row) continue;
      const uint32_t m = marks_[At(c, r)];
      bool blocked;
      if (m & (LayerBit(kOwnLayerBase, layer) | LayerBit(kAlliedLayerBase, layer)))
        blocked = !(troop >= 0 && (game_.CanLoad(side, troop, c, r) || game_.CanStore(side, troop, c, r)));
      else
        blocked = (m & LayerBit(kEnemyLayerBase, layer)) != 0;
      if (blocked) game_.ClearHexFlag(c, r, kShowAll);
    }
}
