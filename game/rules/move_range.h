// Which hexes a mover reaches with its movement points, at what cost and by
// which path, and where its move may end: entry costs, known mines, troop and
// zone-of-control marks, then a relaxation into a plain and optionally a safe
// cost map.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/state/map/hex.h"

class NRXCGame;

// First-in first-out cells of the expansion. It grows instead of wrapping
// over pending cells: a map of 255 × 255 hexes can hold more pending cells
// than any fixed ring would.
class NRXCCellQueue {
 public:
  NRXCCellQueue();
  bool Empty() const { return read_ == write_; }
  void Push(int col, int row);
  NRXCHexPoint Pop();

 private:
  std::vector<NRXCHexPoint> cells_;
  size_t read_ = 0;
  size_t write_ = 0;
};

// A cost map that ranges share once it is made: copying one copies a
// pointer. Empty until reset.
class NRXCCostMap {
 public:
  bool empty() const { return !map_ || map_->empty(); }
  size_t size() const { return map_ ? map_->size() : 0; }
  int32_t operator[](size_t i) const { return (*map_)[i]; }
  std::vector<int32_t>::const_iterator begin() const { return map_->begin(); }
  std::vector<int32_t>::const_iterator end() const { return map_->end(); }
  void clear() { map_.reset(); }
  bool SharesWith(const NRXCCostMap& o) const { return map_ && map_ == o.map_; }
  void Reset(std::vector<int32_t>&& costs) { map_ = std::make_shared<std::vector<int32_t>>(std::move(costs)); }
  // Empties the map; its storage comes back when no other range shares it,
  // for the next flood to reuse (empty otherwise).
  std::vector<int32_t> Take() {
    std::vector<int32_t> out;
    if (map_ && map_.use_count() == 1) out = std::move(*map_);
    map_.reset();
    return out;
  }

 private:
  // Never changed once made: ranges share it.
  std::shared_ptr<std::vector<int32_t>> map_;
};

// The floods of a range kept with what they were made from (passability,
// the marks they read, start and limit), for a later range of the same
// mover on a game state that may have changed since: that range takes the
// costs only where its own inputs come out the same. About six bytes a
// reached hex, and three a map hex for a range that reads marks.
class NRXCFloodRecord {
 public:
  size_t Bytes() const {
    return sizeof(*this) + pass.capacity() * sizeof(pass[0]) + entry.capacity() + cross.capacity() +
           marks.capacity() + (reached.capacity() + safeReached.capacity()) * sizeof(int32_t) +
           (costs.capacity() + safeCosts.capacity()) * sizeof(uint16_t);
  }

 private:
  friend class NRXCMoveRange;
  int width = 0;
  int height = 0;
  int col = 0;
  int row = 0;
  int limit = 0;
  int layer = 0;
  bool stacking = false;
  bool safe = false;
  // Passability as the tables less the hexes that differ from them (hex
  // index << 16 | entry cost << 8 | crossable edges, by index), for a range
  // that reads no marks; else the entry costs, crossable edges and the mark
  // bits the floods read, whole.
  bool fromTables = false;
  std::shared_ptr<const std::vector<uint8_t>> entryTable;
  std::shared_ptr<const std::vector<uint8_t>> crossTable;
  std::vector<uint64_t> pass;
  std::vector<uint8_t> entry;
  std::vector<uint8_t> cross;
  std::vector<uint8_t> marks;
  // The hexes each flood gave a cost, in its order, and their costs.
  std::vector<int32_t> reached;
  std::vector<uint16_t> costs;
  bool safeIsPlain = false;
  std::vector<int32_t> safeReached;
  std::vector<uint16_t> safeCosts;
};

class NRXCMoveRange {
 public:
  // Mark bits of a hex.
  static constexpr uint32_t kEnemyLayerBase = 1;
  static constexpr uint32_t kOwnLayerBase = 64;
  static constexpr uint32_t kAlliedLayerBase = 4096;
  static constexpr uint32_t kKnownMine = 0x800000;
  static constexpr uint32_t kStart = 0x1000000;
  static constexpr uint32_t kEnemy = 0x2000000;
  static constexpr uint32_t kOwn = 0x4000000;
  static constexpr uint32_t kAllied = 0x8000000;
  static constexpr uint32_t kHardZoc = 0x10000000;
  static constexpr uint32_t kSoftZoc = 0x20000000;
  static constexpr uint32_t kThreatened = 0x40000000;
  static constexpr uint32_t kDestination = 0x80000000;

  // Display flags of the range in the game's per-hex display word.
  static constexpr uint16_t kShowBand = 1;
  static constexpr uint16_t kShowThreat = 2;
  static constexpr uint16_t kShowSecondBand = 8;
  static constexpr uint16_t kShowAll = kShowBand | kShowThreat | kShowSecondBand;

  // The mover is the troop: its hex, weapon and side.
  NRXCMoveRange(NRXCGame& game, int side, int troop);
  // A mover given by values alone (no troop).
  NRXCMoveRange(NRXCGame& game, int side, int col, int row, int moveType, int layer);
  ~NRXCMoveRange() = default;
  NRXCMoveRange(const NRXCMoveRange&) = delete;
  NRXCMoveRange& operator=(const NRXCMoveRange&) = delete;

  void Reset();
  void Release();
  void Compute();
  // A reach question: Compute without a goal or the safe map, whose flood
  // ends as soon as `settled(index, cost)` is true of a hex it expands at
  // its final cost (index = col + row * map width). True when it ended so;
  // the costs are then those of the hexes reached by that time, and the
  // range lends its maps to no other. False: the flood ran whole, as
  // Compute's.
  bool ComputeUntil(const std::function<bool(int32_t, int)>& settled);
  // The floods of the last Compute as a record for floodOf, taken right
  // after it; null for a range no record stands for (a goal, a flood ended
  // early, marks set since).
  std::shared_ptr<const NRXCFloodRecord> RecordFlood() const;
  // Whether the last Compute took its costs from floodOf.
  bool FloodFromRecord() const { return floodFromRecord_; }

  // The safe map's cost where it reaches the hex (within limit unless -1),
  // else the plain map's; -1 unreachable or off the map.
  int GetReachCost(int col, int row, int limit) const;
  int GetRouteCost(int col, int row, int limit) const { return GetReachCost(col, row, limit); }
  int GetSafeCost(int col, int row) const;
  int GetPlainCost(int col, int row) const;
  void CopyCostMap(int32_t* buffer) const;

  // The path from the start (not included) to the hex; false with an empty
  // path when the hex is not reached.
  bool BuildPath(int col, int row, std::vector<NRXCHexPoint>* out, int limit) const;
  bool FindPath(int col, int row, std::vector<NRXCHexPoint>* out, int limit) const {
    return BuildPath(col, row, out, limit);
  }

  uint32_t Marks(int col, int row) const;
  bool IsDestination(int col, int row) const;
  bool HasTroopAt(int col, int row, int layer) const;
  bool IsInZoc(int col, int row) const { return (Marks(col, row) & (kHardZoc | kSoftZoc)) != 0; }
  bool IsKnownMine(int col, int row) const { return (Marks(col, row) & kKnownMine) != 0; }
  bool IsThreatened(int col, int row) const { return (Marks(col, row) & kThreatened) != 0; }
  bool IsFreeOfHardZoc(int col, int row) const { return (Marks(col, row) & kHardZoc) == 0; }
  void SetMark(int col, int row, uint32_t bits);
  void ClearDestination(int col, int row);
  int GetEntryCost(int col, int row) const;
  uint8_t GetEdgeMask(int col, int row) const;
  void SetEdgeMask(int col, int row, uint8_t mask);
  bool CanLeaveHex(int col, int row, int direction) const;

  void MarkDestinations(bool acceptOwn);
  void MarkBlockedCells();
  void MarkCostBand(int lo, int hi, uint16_t flag);
  void MarkMoveBand(int lo, int hi) { MarkCostBand(lo, hi, kShowBand); }
  void MarkSecondBand(int lo, int hi) { MarkCostBand(lo, hi, kShowSecondBand); }
  void MarkThreatCells();
  // Marks the bit on the hexes from minRadius to maxRadius around the hex.
  void MarkThreatRange(int col, int row, int minRadius, int maxRadius, uint32_t bit);

  bool HasMaps() const { return !entryCost_.empty(); }
  // Whether the troop, zone, threat and mine marks of every hex are made:
  // Compute marks only the hexes its floods can read, and the rest are made
  // when something asks about a hex outside them.
  bool HasAllMarks() const { return marksWhole_; }
  NRXCGame& Game() const { return game_; }

  int side = 0;
  int troop = -1;
  int movePoints = 0;
  int moveType = 0;
  uint8_t seaOnly = 0;
  uint16_t carryClass = 0;
  int detectDistance = 0;
  int layer = 0;
  int targetClass = 0;
  int col = 0;
  int row = 0;
  uint8_t useMarks = 0;
  uint8_t ignoreGoalOccupant = 1;
  uint8_t safe = 0;
  uint8_t avoidMines = 0;
  int goalCol = -1;
  int goalRow = -1;
  int limit = 0;
  uint8_t knownAreaOnly = 0;
  // A range of the same mover computed before, without the known-area,
  // safe and mine options: Compute takes its entry costs and edge masks
  // (with the known area applied) instead of building them from the map
  // again. Ignored when it does not fit.
  const NRXCMoveRange* passabilityOf = nullptr;
  // Ranges computed before on the same game state whose floods Compute
  // copies instead of flooding again, the first that fits: where the entry
  // costs, crossable edges, the marks the flood reads (enemies and hard
  // zones; threats and known mines for the safe map), start and limit all
  // come out the same as this one's. Ignored otherwise.
  const NRXCMoveRange* costsOf = nullptr;
  const NRXCMoveRange* costsOfElse = nullptr;
  // A range computed before on the same game state: when it marked the same
  // mover with the same options, Compute takes its marks instead of marking
  // the troops, zones, threats and mines again.
  const NRXCMoveRange* marksOf = nullptr;
  // A range of the same mover marked before on the same game state:
  // MarkDestinations takes its answers on the hexes it reached with the
  // same marks.
  const NRXCMoveRange* destinationsOf = nullptr;
  // A flood of the same mover recorded before (RecordFlood), perhaps on
  // another game state: Compute takes its costs instead of flooding when
  // the record's inputs are this range's.
  const NRXCFloodRecord* floodOf = nullptr;

 private:
  bool SharesPassabilityOf(const NRXCMoveRange& base) const;
  // Which of the hex's edges a flood may cross: its edge mask less the
  // directions that lead off the map or across a closed border.
  uint8_t CrossableEdges(int c, int r, uint8_t edges) const;
  uint8_t ClosedEdges(int c, int r) const;
  uint8_t OffMapEdges(int c, int r) const;
  bool SharesFloodInputsOf(const NRXCMoveRange& base) const;
  bool SharesMarkInputsOf(const NRXCMoveRange& base) const;
  // Whether the two ranges' marks agree in these bits on every hex.
  bool SameMarks(const NRXCMoveRange& base, uint32_t bits) const;
  size_t At(int c, int r) const { return static_cast<size_t>(c) + static_cast<size_t>(r) * width_; }
  // A rectangle of hexes, bounds included.
  struct Window {
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
    bool Contains(int c, int r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
    bool Covers(const Window& o) const { return o.c0 >= c0 && o.c1 <= c1 && o.r0 >= r0 && o.r1 <= r1; }
    // Whether a hex within `radius` steps of (c, r) may lie inside: a step
    // moves a column or a row by one at most.
    bool Near(int c, int r, int radius) const {
      return c + radius >= c0 && c - radius <= c1 && r + radius >= r0 && r - radius <= r1;
    }
  };
  // The hexes within `radius` steps of the start, on the map.
  Window WindowAround(int radius) const;
  // The marks of the hexes outside the marked window, made from the game as
  // Compute would have; the marks inside stay as they are.
  void CompleteMarks() const;
  // Zeroes what the last marking wrote and sizes the marks for the map.
  void ClearMarks();
  bool OnMap(int c, int r) const { return c >= 0 && r >= 0 && c < width_ && r < height_; }
  // The per-layer bit base shifted by the layer when stacking is on.
  uint32_t LayerBit(uint32_t base, int troopLayer) const;
  void BuildPassability();
  void BuildEntryCostsAndEdges();
  // Sets the hex's entry cost to 0 (not to be entered).
  void CloseHex(size_t at);
  // The troops' marks and zones; then, in one walk of the map's cells, the
  // threatened hexes (with the troops' marks) and the known mines.
  // Both write only the hexes of the window into `out`.
  void MarkTroops(const Window& window, uint32_t* out, bool* unsafe) const;
  void MarkFromCells(bool threats, bool mines);
  void MarkCells(const Window& window, uint32_t* out, bool* unsafe) const;
  // The list CellMarks gives for the options of the last Compute.
  std::shared_ptr<const std::vector<std::pair<int32_t, uint32_t>>> ComputedCellMarks() const;
  // The hexes MarkFromCells marks and their bits, as the map keeps them
  // until the cells' marks change.
  std::shared_ptr<const std::vector<std::pair<int32_t, uint32_t>>> CellMarks(int threatBit, int kind) const;
  // Floods the plain (0) or safe (1) map into a new cost map.
  void Expand(int map);
  // Keeps the storage of the last cost maps for the next floods.
  void KeepSpareCostMaps();
  void Flood(int map, std::vector<int32_t>& cost);
  // With `reached`, also lists every hex the flood gives a cost.
  void ExpandByCost(std::vector<int32_t>& cost, bool safeMap, std::vector<int32_t>* reached);
  bool TryEnter(int c, int r, int d, int entrySide, std::vector<int32_t>& cost, bool safeMap);
  bool CouldLower(int c, int r, int d, const std::vector<int32_t>& cost) const;
  bool MayEndOn(int c, int r, bool acceptOwn) const;

  NRXCGame& game_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> entryCost_;
  // Exact inside marked_; outside it zero until CompleteMarks, which makes
  // every hex exact (marksWhole_). Nothing is ever written outside marked_
  // before that.
  mutable std::vector<uint32_t> marks_;
  Window marked_;
  mutable bool marksWhole_ = false;
  // What the last Compute marked: the troops, the threats from the cells,
  // the known mines.
  bool markedTroops_ = false;
  bool markedThreats_ = false;
  bool markedMines_ = false;
  std::vector<uint8_t> edgeMask_;
  std::vector<uint8_t> crossable_;
  // The kept tables the entry costs and crossable edges were copied from
  // (the edge masks all open), with the hexes changed since, when
  // passFromTables_: the next Compute on the same tables puts back only
  // those.
  std::shared_ptr<const std::vector<uint8_t>> entryTable_;
  std::shared_ptr<const std::vector<uint8_t>> crossTable_;
  std::vector<int32_t> passTouched_;
  bool passFromTables_ = false;
  NRXCCostMap plainCost_;
  NRXCCostMap safeCost_;
  // The hexes of the plain map with a cost, when the flood listed them.
  std::vector<int32_t> reached_;
  bool reachedKnown_ = false;
  // The same of the safe map, when its own flood listed them.
  std::vector<int32_t> safeReached_;
  bool safeReachedKnown_ = false;
  // Storage for the next plain and safe floods, every hex at -1: the last
  // maps, cleared where their floods reached, when no other range shared
  // them.
  std::vector<int32_t> spareCost_[2];
  // Whether the marking of Compute may have marked a hex threatened or a
  // known mine.
  bool unsafeMarked_ = false;
  // Whether SetMark added marks of its own since Compute.
  bool marksAdded_ = false;
  // The acceptOwn of the last MarkDestinations, -1 before one.
  int destinationsFor_ = -1;
  // The reach question of ComputeUntil while it floods, and whether its
  // flood ended before it ran whole.
  const std::function<bool(int32_t, int)>* settled_ = nullptr;
  bool floodCut_ = false;
  bool floodFromRecord_ = false;
  // Whether a record may stand for this range's plain flood, and the hexes
  // of its passability that differ from the tables (NRXCFloodRecord::pass).
  bool Recordable() const;
  bool FromTablesOnly() const;
  std::vector<uint64_t> PassDelta() const;
  std::vector<uint8_t> FloodMarks() const;
  bool FitsRecord(const NRXCFloodRecord& record) const;
  void TakeRecord(const NRXCFloodRecord& record);
};
