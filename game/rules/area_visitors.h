// The area searches of the rules engine and the computer player: marking,
// deployment and reinforcement hexes, reachable and nearest destinations,
// troops of a kind nearby. Each is built on the stack, configured through
// its fields, run once with Run and read through its results or fields.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/rules/hex_visitor.h"
#include "game/state/map/hex.h"

class NRXCMoveRange;

// ORs bits into a caller's per-hex word array (col + row × width).
class NRXCMarkBitsVisitor : public NRXCHexVisitor {
 public:
  NRXCMarkBitsVisitor(NRXCGame& game, uint32_t* marks, int width, uint32_t bits);
  void Visit(int col, int row) override;
  uint32_t* marks;
  int width;
  uint32_t bits;
};

// Sets a caller's per-hex byte (col + row × width) to 1.
class NRXCByteMarkVisitor : public NRXCHexVisitor {
 public:
  NRXCByteMarkVisitor(NRXCGame& game, uint8_t* bytes, int width);
  void Visit(int col, int row) override;
  uint8_t* bytes;
  int width;
};

// Sets bit col + row × 256 of a caller's mask (8,192 bytes).
class NRXCKnownHexVisitor : public NRXCHexVisitor {
 public:
  NRXCKnownHexVisitor(NRXCGame& game, uint8_t* mask);
  void Visit(int col, int row) override;
  uint8_t* mask;
};

// A hex the range reaches gets bit 0 of its first per-turn layer-mark byte.
class NRXCReachMarkVisitor : public NRXCHexVisitor {
 public:
  NRXCReachMarkVisitor(NRXCGame& game, const NRXCMoveRange& range);
  void Visit(int col, int row) override;
  const NRXCMoveRange& range;
};

// Sets or clears display bits on every hex of the walk (a range shown
// around a hex).
class NRXCMarkRangeVisitor : public NRXCHexVisitor {
 public:
  NRXCMarkRangeVisitor(NRXCGame& game, bool set, uint16_t flag);
  void Visit(int col, int row) override;
  bool set;
  uint16_t flag;
};

// A building of an owner hostile to the side.
class NRXCHostileBuildingVisitor : public NRXCHexVisitor {
 public:
  NRXCHostileBuildingVisitor(NRXCGame& game, int side);
  void Visit(int col, int row) override;
  int side;
  uint8_t found = 0;
};

// A hex another camp covers on the cover layer.
class NRXCCoveredHexVisitor : public NRXCHexVisitor {
 public:
  NRXCCoveredHexVisitor(NRXCGame& game, int side, int coverLayer);
  void Visit(int col, int row) override;
  int side;
  int coverLayer;
  uint8_t found = 0;
};

// A troop of an allied side with the weapon type in the layer.
class NRXCAlliedWeaponTypeVisitor : public NRXCHexVisitor {
 public:
  NRXCAlliedWeaponTypeVisitor(NRXCGame& game, int side, int layer, int weaponType);
  void Visit(int col, int row) override;
  int side;
  int layer;
  int weaponType;
  uint8_t found = 0;
};

// The side's capital building or one of its headquarters troops.
class NRXCCapitalOrHqVisitor : public NRXCHexVisitor {
 public:
  NRXCCapitalOrHqVisitor(NRXCGame& game, int side);
  void Visit(int col, int row) override;
  int side;
  uint8_t found = 0;
};

// Hexes within a distance of a point (and destinations of a range, when one
// is given).
class NRXCNearHexVisitor : public NRXCHexVisitor {
 public:
  NRXCNearHexVisitor(NRXCGame& game, NRXCHexPoint point, int limit, const NRXCMoveRange* range);
  void Visit(int col, int row) override;
  NRXCHexPoint point;
  int limit;
  const NRXCMoveRange* range;
};

// Where an arriving reinforcement stands: the first free hex, or with
// allowBuilding an own building that garrisons it (value2 = its index + 1).
class NRXCReinforcementHexVisitor : public NRXCHexVisitor {
 public:
  NRXCReinforcementHexVisitor(NRXCGame& game, int side, int index);
  void Visit(int col, int row) override;
  int side;
  int moveType = 0;
  int layer = 0;
  int platformClass = 0;
  uint8_t allowBuilding = 0;
  int homeTerritory = 0;
};

// The nearest ring of free hexes the range reaches within the cost limit,
// sorted by cost.
class NRXCReachableHexVisitor : public NRXCHexVisitor {
 public:
  NRXCReachableHexVisitor(NRXCGame& game, const NRXCMoveRange& range, int limit);
  void Visit(int col, int row) override;
  int End() override;
  const NRXCMoveRange& range;
  int limit;
  int lastRing = -1;
};

// Mode 1: the reached hex of highest cost; otherwise of lowest cost.
class NRXCExtremeCostHexVisitor : public NRXCHexVisitor {
 public:
  NRXCExtremeCostHexVisitor(NRXCGame& game, const NRXCMoveRange& range, int mode);
  void Visit(int col, int row) override;
  const NRXCMoveRange& range;
  int mode;
  NRXCHexPoint best{-1, -1};
  int bestCost;
};

// A destination of range B nearest by ring, then by A's cost, then B's.
class NRXCNearestReachVisitor : public NRXCHexVisitor {
 public:
  NRXCNearestReachVisitor(NRXCGame& game, const NRXCMoveRange& a, const NRXCMoveRange& b);
  void Visit(int col, int row) override;
  const NRXCMoveRange& a;
  const NRXCMoveRange& b;
  NRXCHexPoint best{-1, -1};
  int bestRing = 1000;
  int bestCostA = 1000;
  int bestCostB = 1000;
};

// Troops not allied with the side in the layers of the mask: collected
// (value2 = index << 16 | table), or the first one found.
class NRXCEnemyInLayersVisitor : public NRXCHexVisitor {
 public:
  NRXCEnemyInLayersVisitor(NRXCGame& game, int side, int layerMask, bool collect, bool treatyAllowed,
                           bool visibleOnly);
  void Visit(int col, int row) override;
  int side;
  int layerMask;
  bool collect;
  bool treatyAllowed;
  bool visibleOnly;
  uint8_t found = 0;
};

// A ground troop able to capture, of the kinds asked for.
class NRXCMarkedGroundTroopVisitor : public NRXCHexVisitor {
 public:
  NRXCMarkedGroundTroopVisitor(NRXCGame& game, int side, bool own, bool allied, bool hostile);
  void Visit(int col, int row) override;
  int side;
  bool own;
  bool allied;
  bool hostile;
  uint8_t found = 0;
};

// A ground troop of the weapon allied with the side; with lookForSea also a
// sea hex (terrain type 29 or 30).
class NRXCWeaponAndSeaVisitor : public NRXCHexVisitor {
 public:
  NRXCWeaponAndSeaVisitor(NRXCGame& game, int side, int weaponId, bool lookForSea);
  void Visit(int col, int row) override;
  int side;
  int weaponId;
  bool lookForSea;
  uint8_t weaponFound = 0;
  uint8_t seaFound = 0;
};

// A troop of the side with the weapon type (radar vehicles only in their
// better form).
class NRXCOwnWeaponTypeVisitor : public NRXCHexVisitor {
 public:
  NRXCOwnWeaponTypeVisitor(NRXCGame& game, int side, int weaponType);
  void Visit(int col, int row) override;
  int side;
  int weaponType;
  uint8_t found = 0;
};

// The first troop hostile to the side that can fire at the layer.
class NRXCFirstShooterVisitor : public NRXCHexVisitor {
 public:
  NRXCFirstShooterVisitor(NRXCGame& game, int side, int layer);
  void Visit(int col, int row) override;
  int side;
  int layer;
};

// Hexes where a missile of the weapon launched at the centre hits at least
// four visible hostile ground troops among the hex and its neighbours.
class NRXCMissileStrikeVisitor : public NRXCHexVisitor {
 public:
  NRXCMissileStrikeVisitor(NRXCGame& game, int side, int weaponId, int col, int row);
  ~NRXCMissileStrikeVisitor() override;
  void Visit(int col, int row) override;
  int side;
  int weaponId;

 private:
  bool Counts(int col, int row) const;
  std::unique_ptr<NRXCMoveRange> range_;
};

// The nearest free reached destination passing a terrain test (0 none, 1
// set A, 2 set B) with no own troop of the avoided type within its radius.
class NRXCNearestFreeDestinationVisitor : public NRXCHexVisitor {
 public:
  NRXCNearestFreeDestinationVisitor(NRXCGame& game, const NRXCMoveRange& range, int side, int terrainTest,
                                    int avoidType, int avoidRadius);
  void Visit(int col, int row) override;
  const NRXCMoveRange& range;
  int side;
  int terrainTest;
  int avoidType;
  int avoidRadius;
  NRXCHexPoint best{-1, -1};
  int bestRing = 10000;
  int bestCost = 10000;
};

// The nearest destination by ring, then reach cost.
class NRXCNearestDestinationVisitor : public NRXCHexVisitor {
 public:
  NRXCNearestDestinationVisitor(NRXCGame& game, const NRXCMoveRange& range, bool safe);
  void Visit(int col, int row) override;
  const NRXCMoveRange& range;
  NRXCHexPoint best{-1, -1};
  int bestRing = 10000;
  int bestCost = 10000;
  int costLimit = 10000;
  uint8_t allowZoc = 0;
  bool safe;
};

// The cheapest destination over the whole disc.
class NRXCNearestOpenDestinationVisitor : public NRXCHexVisitor {
 public:
  NRXCNearestOpenDestinationVisitor(NRXCGame& game, const NRXCMoveRange& range);
  void Visit(int col, int row) override;
  const NRXCMoveRange& range;
  NRXCHexPoint best{-1, -1};
  int bestCost = 10000;
  int costLimit = 10000;
  uint8_t allowZoc = 0;
  uint8_t extraTest = 0;
  uint8_t safe = 0;
  uint8_t useRouteCost = 0;
};

// The destination nearest to the centre whose layer holds no other troop.
class NRXCNearestTroopDestinationVisitor : public NRXCHexVisitor {
 public:
  NRXCNearestTroopDestinationVisitor(NRXCGame& game, const NRXCMoveRange& range, int side, int troop, int layer);
  void Visit(int col, int row) override;
  const NRXCMoveRange& range;
  int side;
  int troop;
  int layer;
  NRXCHexPoint best{-1, -1};
  int bestDistance = 10000;
  int bestCost = 10000;
};

// Reached hexes within the troop's move points, with its layer free, where
// no other camp covers the opponent within the interception range; value =
// the opponent's capital distance for the movement type, nearest first.
class NRXCSafeReachableHexVisitor : public NRXCHexVisitor {
 public:
  NRXCSafeReachableHexVisitor(NRXCGame& game, const NRXCMoveRange& range, int side, int troop, int moveType,
                              int layer, int movePoints, int opponent, int targetLayer, int interceptRange);
  void Visit(int col, int row) override;
  int End() override;
  const NRXCMoveRange& range;
  int side, troop, moveType, layer, movePoints, opponent, targetLayer, interceptRange;
};

// Reached hexes within the move points, with the layer free and no allied
// troop of the same weapon type within the radius; value = the opponent's
// capital distance, nearest first.
class NRXCScoredReachableHexVisitor : public NRXCHexVisitor {
 public:
  NRXCScoredReachableHexVisitor(NRXCGame& game, const NRXCMoveRange& range, int side, int troop, int weaponType,
                                int layer, int moveType, int movePoints, int radius, int opponent);
  void Visit(int col, int row) override;
  int End() override;
  const NRXCMoveRange& range;
  int side, troop, weaponType, layer, moveType, movePoints, searchRadius, opponent;
};

// A hex where the troop is served: a carrier of its side with supply stock
// on the hex (kind 2), a supplier next to it (kind 0), or a building (kind
// 1). Service kind 0 fuel, 1 ammunition, 2 either; 3 and above building
// service only.
class NRXCCarrierScan : public NRXCHexVisitor {
 public:
  NRXCCarrierScan(NRXCGame& game, const NRXCMoveRange& range, int side, int troop, int costLimit, int serviceKind,
                  bool repair, bool tryNeighbours);
  void Visit(int col, int row) override;
  const NRXCMoveRange& range;
  int side, troop, costLimit, serviceKind;
  bool repair, tryNeighbours;
  uint8_t found = 0;
  NRXCHexPoint foundHex{-1, -1};
  int foundKind = -1;
};
