// The hex-scan collectors of the computer player's actions: each tests the
// hexes around a centre for one purpose and keeps them scored, sorted or
// picked. They only read the game.
#pragma once
#include <cstdint>
#include <vector>

#include "game/think/think_hex_scan.h"

class NRXCThinkAreaMap;

// A byte per hex (col + row × width), 1 where a visible enemy that can hit
// aircraft or helicopters reaches.
void BuildAirThreatMap(NRXCGame& game, int side, std::vector<uint8_t>& map);

// Whether a building of `owner` (0: nobody, else side + 1) is of a relation
// to `side` that a scan accepts: unowned, the side's own, an ally's, or any
// other side's.
bool AcceptsBuildingOwner(const NRXCGame& game, int side, int owner, bool unowned, bool own, bool allied, bool other);

// Capture and seizure targets, the most valuable first.
class NRXCBuildingValueScan : public NRXCThinkHexScan {
 public:
  NRXCBuildingValueScan(NRXCGame& game, int side, int troop, int reach, NRXCMoveRange* range);
  void Visit(int col, int row) override;
  int End() override;
  int labelLimit = 0;
};

// Buildings of the chosen owner classes, the farthest from the capital first.
class NRXCBuildingRelationScan : public NRXCThinkHexScan {
 public:
  using NRXCThinkHexScan::NRXCThinkHexScan;
  void SelectCaptureTargets() {
    acceptUnowned = 1;
    acceptHostile = 1;
  }
  void Visit(int col, int row) override;
  int End() override;
  uint8_t acceptUnowned = 0, acceptAllied = 0, acceptOwn = 0, acceptHostile = 0;
};

// Unowned (mode 0) or hostile (mode 1) buildings, nearest first with a few
// random swaps.
class NRXCBuildingTargetScan : public NRXCThinkHexScan {
 public:
  NRXCBuildingTargetScan(NRXCGame& game, int side, int troop, int mode, NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), mode(mode) {}
  void Visit(int col, int row) override;
  int End() override;
  int mode;
};

// Hexes toward the capital outside zones of control and air threats; only
// hexes no farther than the nearest seen so far are kept.
class NRXCRetreatHexScan : public NRXCThinkHexScan {
 public:
  NRXCRetreatHexScan(NRXCGame& game, int side, int troop, NRXCMoveRange* range);
  void Visit(int col, int row) override;
  int End() override;
  uint32_t best = 0xFFFFFFFFu;
  std::vector<uint8_t> threat;
};

// Safe destinations, each kept only when better than the first one kept.
class NRXCSafeDestinationScan : public NRXCThinkHexScan {
 public:
  NRXCSafeDestinationScan(NRXCGame& game, int side, int troop, NRXCMoveRange* range);
  void Visit(int col, int row) override;
};

// Buildings to bomb or to destroy from next door; id = the target hex
// (column + (row << 16)).
class NRXCBuildingStrikeScan : public NRXCThinkHexScan {
 public:
  NRXCBuildingStrikeScan(NRXCGame& game, int side, int troop, int sideMask, int nearRings, NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), sideMask(sideMask), nearRings(nearRings) {}
  void Visit(int col, int row) override;
  int End() override;
  int sideMask;
  int nearRings;

 private:
  bool OwnerInMask(int owner) const { return (sideMask >> owner) & 1; }
};

// Bridges in foreign territory whose loss keeps the approach side whole;
// position = the approach hex, id = the bridge hex (column + (row << 16)).
class NRXCBridgeCutScan : public NRXCThinkHexScan {
 public:
  NRXCBridgeCutScan(NRXCGame& game, int side, int troop, NRXCMoveRange* range, int costLimit);
  void Visit(int col, int row) override;
  int End() override;
  int costLimit;
  NRXCThinkAreaMap* area;
};

// Weak bridge pieces: their loose ends (mode 1) or hostile ground troops of
// value standing on them (mode 0).
class NRXCBridgeTargetScan : public NRXCThinkHexScan {
 public:
  NRXCBridgeTargetScan(NRXCGame& game, int side, int troop, int durabilityLimit, int mode, NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), durabilityLimit(durabilityLimit), mode(mode) {}
  void Visit(int col, int row) override;
  int End() override;
  int durabilityLimit;
  int mode;
};

// Damaged buildings to repair; id = approach hex ((row << 8) + column) + 1,
// or 0 for the building hex itself.
class NRXCFriendlyBuildingScan : public NRXCThinkHexScan {
 public:
  NRXCFriendlyBuildingScan(NRXCGame& game, int side, int troop, int mode, NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), mode(mode) {}
  void Visit(int col, int row) override;
  int End() override;
  int mode;

 private:
  bool CheapestNeighbour(int col, int row, bool bridgeRule, int* outCol, int* outRow, int* outCost) const;
};

// Hexes the weapon may stay on, reached from another hex.
class NRXCEnterableHexScan : public NRXCThinkHexScan {
 public:
  NRXCEnterableHexScan(NRXCGame& game, int side, int troop, int col, int row, int reach, const NRXCWeapon* weapon)
      : NRXCThinkHexScan(game, side, troop, col, row, reach), weapon(weapon) {}
  void Visit(int col, int row) override;
  int End() override;
  const NRXCWeapon* weapon;
};

// Where troop A and troop B meet soonest.
class NRXCMeetingHexScan : public NRXCThinkHexScan {
 public:
  NRXCMeetingHexScan(NRXCGame& game, int side, int troopA, int sideB, int troopB, NRXCMoveRange* rangeA,
                     NRXCMoveRange* rangeB);
  void Visit(int col, int row) override;
  int sideB, troopB;
  NRXCMoveRange* rangeB;
  int bestTurns = 1000;
  int bestCost = 10000;
};

// Where a carrier A picks up troop B soonest.
class NRXCPickUpHexScan : public NRXCMeetingHexScan {
 public:
  using NRXCMeetingHexScan::NRXCMeetingHexScan;
  void Visit(int col, int row) override;
};

// Partners to merge with, the most units first; id = (index << 16) + table.
class NRXCMergePartnerScan : public NRXCThinkHexScan {
 public:
  using NRXCThinkHexScan::NRXCThinkHexScan;
  void Visit(int col, int row) override;
  int End() override;
};

// Buildings that repair the platform class, nearest first.
class NRXCRepairBuildingScan : public NRXCThinkHexScan {
 public:
  NRXCRepairBuildingScan(NRXCGame& game, int side, int troop, int platformClass, NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), platformClass(platformClass) {}
  void Visit(int col, int row) override;
  int End() override;
  int platformClass;
};

// A reachable hex without a building near the capital, with some noise.
class NRXCNearCapitalHexScan : public NRXCThinkHexScan {
 public:
  NRXCNearCapitalHexScan(NRXCGame& game, int side, int troop, int moveClass, int minimumRadius,
                         NRXCMoveRange* range);
  void Visit(int col, int row) override;
  int moveClass;
  int best = 10000;
};

// A random one of the reachable hexes nearest to the capital.
class NRXCClosestToCapitalScan : public NRXCThinkHexScan {
 public:
  NRXCClosestToCapitalScan(NRXCGame& game, int side, int troop, int moveClass, NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), moveClass(moveClass) {}
  void Visit(int col, int row) override;
  int End() override;
  int moveClass;
  uint32_t best = 0xFFFFFFFFu;
};

// A random reachable hex without known mines.
class NRXCRandomReachableHexScan : public NRXCThinkHexScan {
 public:
  using NRXCThinkHexScan::NRXCThinkHexScan;
  void Visit(int col, int row) override;
  int End() override;
};

// Known hexes the weapon may stay on; the walk ends after an empty ring.
class NRXCKnownEnterableHexScan : public NRXCThinkHexScan {
 public:
  NRXCKnownEnterableHexScan(NRXCGame& game, int side, int troop, const NRXCWeapon* weapon, NRXCMoveRange* range);
  void Visit(int col, int row) override;
  const NRXCWeapon* weapon;
  NRXCThinkAreaMap* area;
};

// Airborne landing hexes of a region below a cost limit, shuffled.
class NRXCFlaggedHexScan : public NRXCThinkHexScan {
 public:
  NRXCFlaggedHexScan(NRXCGame& game, int side, int troop, NRXCMoveRange* range, int costLimit, int regionLabel);
  void Visit(int col, int row) override;
  int End() override;
  int costLimit;
  int regionLabel;
  NRXCThinkAreaMap* area;
};

// Hexes whose area covers at least two known land-mine hexes.
class NRXCMineTargetScan : public NRXCThinkHexScan {
 public:
  NRXCMineTargetScan(NRXCGame& game, int side, int troop, int areaFlag, NRXCMoveRange* range,
                     int includeTreatyTerritory = 1)
      : NRXCThinkHexScan(game, side, troop, range), areaFlag(areaFlag), includeTreaty(includeTreatyTerritory) {}
  void Visit(int col, int row) override;
  int End() override;
  int areaFlag;
  int includeTreaty;
};

// Destinations within a cost limit, nearest first.
class NRXCReachableDestinationScan : public NRXCThinkHexScan {
 public:
  NRXCReachableDestinationScan(NRXCGame& game, int side, int troop, int costLimit, NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), costLimit(costLimit) {}
  void Visit(int col, int row) override;
  int End() override;
  int costLimit;
};

// The hex where a follower stays closest to its leader's reach.
class NRXCFollowHexScan : public NRXCThinkHexScan {
 public:
  NRXCFollowHexScan(NRXCGame& game, int side, int troop, NRXCMoveRange* rangeA, NRXCMoveRange* rangeB)
      : NRXCThinkHexScan(game, side, troop, rangeA), rangeB(rangeB) {}
  void Visit(int col, int row) override;
  NRXCMoveRange* rangeB;
  int bestCostA = 10000;
  int bestDistance = 10000;
  int bestCostB = 10000;
};

// The first reachable hex of the walk.
class NRXCFirstReachableHexScan : public NRXCThinkHexScan {
 public:
  using NRXCThinkHexScan::NRXCThinkHexScan;
  void Visit(int col, int row) override;
};

// Every hex within a cost limit; id = the cost.
class NRXCReachableHexScan : public NRXCThinkHexScan {
 public:
  using NRXCThinkHexScan::NRXCThinkHexScan;
  void Visit(int col, int row) override;
  int costLimit = 65535;
};

// Own buildings among the destinations within a cost limit; id = building + 1.
class NRXCOwnBuildingInReachScan : public NRXCThinkHexScan {
 public:
  NRXCOwnBuildingInReachScan(NRXCGame& game, int side, int troop, int costLimit, NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), costLimit(costLimit) {}
  void Visit(int col, int row) override;
  int costLimit;
};

// Where a builder may lay a bridge toward a bank of another region: start
// hexes listed with the landing and first-piece hexes packed into the score
// ((landing row << 8 | column) << 16 | first-piece row << 8 | column) and the
// chain length as id, shortest first.
class NRXCBridgeSiteScan : public NRXCThinkHexScan {
 public:
  // Chains longer than this are not followed (the recursion stays bounded).
  static constexpr int kMaxChainDepth = 12;

  NRXCBridgeSiteScan(NRXCGame& game, NRXCMoveRange* rangeA, NRXCMoveRange* rangeB, int regionLabel, int side,
                     int troop);
  void Visit(int col, int row) override;
  void Begin() override;
  int End() override;

  NRXCMoveRange* rangeB;
  int regionLabel;
  int best = 1000;
  NRXCThinkAreaMap* area;

 private:
  int BridgeMaskOf(int col, int row, bool* skip) const;
  bool AcceptsFrom(int col, int row, int direction) const;
  bool Landing(int nCol, int nRow, int hCol, int hRow, bool first, int limit, int startCol, int startRow);
  int Chains(int nCol, int nRow, int depth, int limit, int startCol, int startRow, int firstCol, int firstRow);
  bool Bridgeable(int col, int row) const;
  void AddStart(int hCol, int hRow, int mCol, int mRow, int nCol, int nRow, int id);

  std::vector<uint8_t> depth_;
  std::vector<int> regionSize_;
  std::vector<uint8_t> regionLand_;
  bool landingSeen_ = false;
};

// Known mine fields worth sweeping, cheapest approach first.
class NRXCMineFieldScan : public NRXCThinkHexScan {
 public:
  NRXCMineFieldScan(NRXCGame& game, int side, int troop, NRXCMoveRange* range, int costLimit, int acceptLand,
                    int acceptSea)
      : NRXCThinkHexScan(game, side, troop, range), costLimit(costLimit), acceptLand(acceptLand),
        acceptSea(acceptSea) {}
  void Visit(int col, int row) override;
  int End() override;
  int costLimit;
  int acceptLand;
  int acceptSea;

 private:
  // Blocked neighbours form at least two separate runs around the hex.
  bool SplitsPassage(int col, int row, int kind) const;
};

// Guard hexes around a building, far from the capital's threats: score
// 10000 − capital distance (ground troops nearer the capital than the
// building add the terrain's cover × 65536).
class NRXCBuildingGuardHexScan : public NRXCThinkHexScan {
 public:
  NRXCBuildingGuardHexScan(NRXCGame& game, int side, int troop, int building, int buildingCol, int buildingRow,
                           int reach, NRXCMoveRange* range);
  void Visit(int col, int row) override;
  int End() override;
  // Centre = the building's hex; radius 5 when it has an owner, else 3.
  int RunAroundBuilding();

  int building;
  int buildingCol, buildingRow;
  int capitalCol = -1, capitalRow = -1;
  uint8_t hostileInReach = 0;
  uint8_t keepBest = 0;
  int bestScore = 0;
  std::vector<uint8_t> threat;
};

// Buildings the troop's weapon may be deployed into, nearest first; with
// keep-best only a single nearest one is kept. id = building + 1.
class NRXCDeployBuildingScan : public NRXCThinkHexScan {
 public:
  NRXCDeployBuildingScan(NRXCGame& game, int side, int troop, int platformClass, int checkOccupancy,
                         NRXCMoveRange* range)
      : NRXCThinkHexScan(game, side, troop, range), platformClass(platformClass), checkOccupancy(checkOccupancy) {}
  void Visit(int col, int row) override;
  int End() override;
  int platformClass;
  int checkOccupancy;
  uint8_t keepBest = 0;
  int best = -1;
};
