#include "game/rules/move_range.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/loaded_game_fixture.h"
#include "game/state/query_fixture.h"
#include "game/think/think_area_map.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;      // ground, movement type 3
constexpr int kEnemyGunId = 2;  // ground, armed against ground
constexpr int kPlaneId = 3;     // layer 1
constexpr int kShipId = 4;      // layer 4, movement type 17
constexpr int kInfantryId = 5;  // ground, movement type 14 (infantry group)
constexpr int kUnarmedId = 6;   // ground, no armament

class MoveRangeTest : public ::testing::Test {
 protected:
  MoveRangeTest() : q(8, 4) {
    // Terrain 1 closed to everything: the corridor of row 1 is the only way.
    NRXCLandType& wall = q.AddLand(kTerrainBasic, "壁");
    for (auto& c : wall.moveCost) c = 0;
    q.AddWeapon(kTankId);
    NRXCArmament& gun = q.AddArmament(10);
    gun.range = 2;
    gun.hit[kTargetArmourSoft] = 50;
    gun.attributes = kArmamentAdjacent | kArmamentBeyondAdjacent;
    NRXCWeapon& enemy = q.AddWeapon(kEnemyGunId);
    enemy.slots[0].armamentId = 10;
    enemy.slots[0].shots = 1;
    enemy.packs[0].ammo[0] = 5;
    q.AddWeapon(kPlaneId, 1, 1);
    q.AddWeapon(kShipId, 30, kLayerSea);
    q.AddWeapon(kInfantryId).moveType = 14;
    q.AddWeapon(kUnarmedId);
    q.PlaySide(0);
    q.PlaySide(1);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c) q->Map().MapCell(c, r)->terrain = r == 1 ? 0 : 1;
  }

  // Row 1 costs of a range from (0, 1) with 10 points.
  std::vector<int> CorridorCosts(int weapon = kTankId, uint8_t useMarks = 1) {
    q.AddTroop(0, 0, weapon, 0, 1);
    q->RebuildOccupancy(true);
    NRXCMoveRange range(*q, 0, 0);
    range.movePoints = 10;
    range.useMarks = useMarks;
    range.Compute();
    std::vector<int> costs;
    for (int c = 0; c < 8; ++c) costs.push_back(range.GetPlainCost(c, 1));
    return costs;
  }

  qtest::QueryGame q;
};

TEST_F(MoveRangeTest, ZeroPointsReachOnlyTheStart) {
  q.AddTroop(0, 0, kTankId, 3, 1);
  NRXCMoveRange range(*q, 0, 0);
  range.Compute();
  EXPECT_EQ(range.GetPlainCost(3, 1), 0);
  EXPECT_EQ(range.GetPlainCost(2, 1), -1);
  std::vector<NRXCHexPoint> path{{9, 9}};
  EXPECT_TRUE(range.BuildPath(3, 1, &path, -1));
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(range.BuildPath(4, 1, &path, -1));
}

TEST_F(MoveRangeTest, HexAtTheLimitIsRecordedButNotExpanded) {
  q.AddTroop(0, 0, kTankId, 0, 1);
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 3;
  range.Compute();
  EXPECT_EQ(range.GetPlainCost(3, 1), 3);
  EXPECT_EQ(range.GetPlainCost(4, 1), -1);
}

TEST_F(MoveRangeTest, ZonesOfControl) {
  // An enemy beside the corridor at (4, 0): its zone covers (3, 1) and (4, 1).
  struct Case {
    const char* name;
    int zoc, needsWeapon, enemyWeapon;
    std::vector<int> costs;
  } cases[] = {
      {"soft", 0, 0, kEnemyGunId, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"hard", 1, 0, kEnemyGunId, {0, 1, 2, 3, -1, -1, -1, -1}},
      {"hard, armed", 1, 1, kEnemyGunId, {0, 1, 2, 3, -1, -1, -1, -1}},
      {"soft, unarmed", 1, 1, kUnarmedId, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    q->SetRuleOption(kRuleZoc, static_cast<uint8_t>(c.zoc));
    q->SetRuleOption(kRuleZocNeedsWeapon, static_cast<uint8_t>(c.needsWeapon));
    q.AddTroop(1, 0, c.enemyWeapon, 4, 0);
    EXPECT_EQ(CorridorCosts(), c.costs) << c.name;
  }
}

TEST_F(MoveRangeTest, HardZoneHexIsATargetButNoWayThrough) {
  q->SetRuleOption(kRuleZoc, 1);
  q.AddTroop(1, 0, kEnemyGunId, 4, 0);
  q.AddTroop(0, 0, kTankId, 3, 1);  // the start itself lies in the zone
  q->RebuildOccupancy(true);
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 10;
  range.useMarks = 1;
  range.Compute();
  EXPECT_FALSE(range.IsFreeOfHardZoc(3, 1));
  EXPECT_EQ(range.GetPlainCost(2, 1), 1);  // the start is expanded
  EXPECT_EQ(range.GetPlainCost(4, 1), 1);
  EXPECT_EQ(range.GetPlainCost(5, 1), -1);
  std::vector<NRXCHexPoint> path;
  EXPECT_TRUE(range.BuildPath(4, 1, &path, -1));
  EXPECT_EQ(path, (std::vector<NRXCHexPoint>{{4, 1}}));
}

TEST_F(MoveRangeTest, StackingLetsAnEnemyOfAnotherLayerBePassed) {
  struct Case {
    int stacking, enemyWeapon;
    int farCost;
  } cases[] = {{0, kPlaneId, -1}, {1, kPlaneId, 7}, {1, kUnarmedId, -1}};
  for (const Case& c : cases) {
    q->SetRuleOption(kRuleStacking, static_cast<uint8_t>(c.stacking));
    q.AddTroop(1, 0, c.enemyWeapon, 3, 1);
    EXPECT_EQ(CorridorCosts()[7], c.farCost) << c.stacking << " " << c.enemyWeapon;
  }
}

TEST_F(MoveRangeTest, HardZoneWithStackingMarksTheEnemyHexToo) {
  q->SetRuleOption(kRuleZoc, 1);
  q->SetRuleOption(kRuleStacking, 1);
  q.AddTroop(1, 0, kEnemyGunId, 3, 1);
  q.AddTroop(0, 0, kPlaneId, 0, 1);
  q->RebuildOccupancy(true);
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 10;
  range.useMarks = 1;
  range.Compute();
  EXPECT_TRUE(range.IsInZoc(3, 1));
  EXPECT_FALSE(range.IsFreeOfHardZoc(3, 1));
  EXPECT_TRUE(range.HasTroopAt(3, 1, kLayerGround));
  EXPECT_FALSE(range.HasTroopAt(3, 1, 1));
}

TEST_F(MoveRangeTest, KnownMines) {
  NRXCMapCell* cell = q->Map().MapCell(3, 1);
  cell->mineKind = 1;
  cell->mineCount = 2;
  struct Case {
    int weapon, known, avoid, safe;
    bool marked;
    int plainFar, safeFar;
  } cases[] = {
      {kTankId, 1, 0, 0, false, 7, -1},  // neither safe nor avoiding: not even marked
      {kTankId, 1, 0, 1, true, 7, -1},   // the safe map goes around: here there is no way around
      {kTankId, 1, 1, 0, true, -1, -1},  // avoided: closed in every map
      {kTankId, 0, 1, 1, false, 7, 7},   // unknown to the side
      {kPlaneId, 1, 1, 1, false, 7, 7},  // land mines only matter on the ground
  };
  for (const Case& c : cases) {
    cell->minesKnown = static_cast<uint8_t>(c.known);
    q->Map().CellMarksChanged();
    q.AddTroop(0, 0, c.weapon, 0, 1);
    for (auto& land : q->Master().landTypes) land.moveCost[q->Master().WeaponById(c.weapon)->moveType] = land.moveCost[3];
    NRXCMoveRange range(*q, 0, 0);
    range.movePoints = 10;
    range.avoidMines = static_cast<uint8_t>(c.avoid);
    range.safe = static_cast<uint8_t>(c.safe);
    range.Compute();
    EXPECT_EQ(range.IsKnownMine(3, 1), c.marked) << c.weapon << c.known << c.avoid << c.safe;
    EXPECT_EQ(range.GetPlainCost(7, 1), c.plainFar);
    EXPECT_EQ(range.GetSafeCost(7, 1), c.safeFar);
  }
}

TEST_F(MoveRangeTest, SeaMinesOnlyForTheSeaLayer) {
  q->Map().MapCell(3, 1)->mineKind = 2;
  q->Map().MapCell(3, 1)->minesKnown = 1;
  for (auto& land : q->Master().landTypes) land.moveCost[17] = land.moveCost[3];
  q.AddTroop(0, 0, kShipId, 0, 1);
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 10;
  range.avoidMines = 1;
  range.Compute();
  EXPECT_TRUE(range.IsKnownMine(3, 1));
  EXPECT_EQ(range.GetPlainCost(7, 1), -1);
}

TEST_F(MoveRangeTest, RoadsLowerTheCost) {
  NRXCLandType& rough = q.AddLand(kTerrainBasic, "荒");
  for (auto& c : rough.moveCost) c = 3;
  const int roughIndex = q.LastLand();
  NRXCLandType& road = q.AddLand(kTerrainRoad, "道");
  for (auto& c : road.moveCost) c = 1;
  q->Master().roadTerrain = q.LastLand();
  for (int c = 1; c < 8; ++c) q->Map().MapCell(c, 1)->terrain = static_cast<uint8_t>(roughIndex);
  q->Map().MapCell(2, 1)->roadMask = 0x09;
  EXPECT_EQ(CorridorCosts(), (std::vector<int>{0, 3, 4, 7, 10, -1, -1, -1}));
}

TEST_F(MoveRangeTest, Bridges) {
  q.AddLand(kTerrainBridge, "橋");
  const int bridgeTerrain = q.LastLand();
  for (auto& land : q->Master().landTypes) land.moveCost[17] = land.moveCost[14] = land.moveCost[3];
  // Piece 2 runs west-east along the corridor; piece 0 south-west to
  // north-east, across it.
  struct Case {
    const char* name;
    int weapon, owner, piece;
    uint8_t ruined;
    int farCost;
  } cases[] = {
      {"intact own, tank", kTankId, 1, 2, 0, 7},      {"destroyed, tank", kTankId, 0, 2, 1, -1},
      {"destroyed, ship", kShipId, 0, 2, 1, 7},       {"foreign, tank", kTankId, 2, 2, 0, -1},
      {"foreign, ship", kShipId, 2, 2, 0, -1},        {"destroyed, infantry", kInfantryId, 0, 2, 1, 7},
      {"foreign, infantry", kInfantryId, 2, 2, 0, 7}, {"across, tank", kTankId, 0, 0, 0, -1},
      {"across, ship", kShipId, 0, 0, 0, 7},
  };
  for (const Case& c : cases) {
    q->Buildings().clear();
    NRXCBuilding& b = q.AddBuilding(bridgeTerrain, c.owner, 3, 1);
    b.ruined = c.ruined;
    b.reload = static_cast<uint8_t>(c.piece + 1);
    EXPECT_EQ(CorridorCosts(c.weapon, 0)[7], c.farCost) << c.name;
  }
}

TEST_F(MoveRangeTest, SeaOnlyModeCrossesOnlySeaTypes) {
  while (q->Master().landTypes.size() < 50) q.AddLand(kTerrainBasic, "陸");
  for (int c = 0; c < 8; ++c) q->Map().MapCell(c, 1)->terrain = static_cast<uint8_t>(c < 5 ? 29 + (c % 2) * 10 : 0);
  q->Map().MapCell(4, 1)->terrain = 49;
  NRXCMoveRange range(*q, 0, 0, 1, 17, kLayerSea);
  range.seaOnly = 1;
  range.movePoints = 10;
  range.Compute();
  EXPECT_EQ(range.GetPlainCost(4, 1), 4);
  EXPECT_EQ(range.GetPlainCost(5, 1), -1);
  EXPECT_EQ(range.GetEntryCost(2, 1), 1);
}

TEST_F(MoveRangeTest, SafeMapAvoidsThreatsAndReachCostPrefersIt) {
  qtest::QueryGame open(8, 8);
  open.AddWeapon(kTankId);
  open.PlaySide(0);
  open.AddTroop(0, 0, kTankId, 0, 3);
  open->Map().MapCell(2, 3)->layerMarks1 = 1 << kLayerGround;
  NRXCMoveRange range(*open, 0, 0);
  range.movePoints = 10;
  range.useMarks = 1;
  range.safe = 1;
  range.Compute();
  EXPECT_TRUE(range.IsThreatened(2, 3));
  EXPECT_EQ(range.GetPlainCost(4, 3), 4);
  EXPECT_EQ(range.GetSafeCost(4, 3), 5);
  EXPECT_EQ(range.GetSafeCost(2, 3), -1);
  EXPECT_EQ(range.GetReachCost(4, 3, -1), 5);
  EXPECT_EQ(range.GetReachCost(4, 3, 4), 4);
  EXPECT_EQ(range.GetReachCost(2, 3, -1), 2);
  std::vector<NRXCHexPoint> path;
  ASSERT_TRUE(range.BuildPath(4, 3, &path, -1));
  EXPECT_EQ(path.size(), 5u);
  for (const NRXCHexPoint& p : path) EXPECT_FALSE(p == (NRXCHexPoint{2, 3}));
}

TEST_F(MoveRangeTest, InterceptionThreats) {
  qtest::QueryGame open(10, 10);
  NRXCWeapon& tank = open.AddWeapon(kTankId);
  tank.detection = 1;
  NRXCArmament& gun = open.AddArmament(10);
  gun.range = 3;
  // The threat asks for hits against the mover's layer number as a class.
  gun.hit[kLayerGround] = 50;
  gun.attributes = kArmamentBeyondAdjacent;
  NRXCWeapon& enemy = open.AddWeapon(kEnemyGunId);
  enemy.slots[0].armamentId = 10;
  enemy.packs[0].ammo[0] = 5;
  enemy.interception[kLayerGround] = 2;
  open.PlaySide(0);
  open.PlaySide(1);
  open.AddTroop(0, 0, kTankId, 1, 5);
  open.AddTroop(1, 0, kEnemyGunId, 5, 5);
  open->RebuildOccupancy(true);
  struct Case {
    int rule31, rule3;
    bool ring1, ring2, ring3;
  } cases[] = {
      {0, 0, false, false, false},
      {1, 0, false, true, false},  // interception range 2 caps the gun's 3; no adjacent fire
      {1, 1, false, false, false},  // the mover is detected from 1 hex only: nothing beyond
  };
  for (const Case& c : cases) {
    open->SetRuleOption(kRuleInterception, static_cast<uint8_t>(c.rule31));
    open->SetRuleOption(kRuleSearch, static_cast<uint8_t>(c.rule3));
    open->ResetSideGrids();
    open->UpdateSearch();
    NRXCMoveRange range(*open, 0, 0);
    range.movePoints = 10;
    range.useMarks = 1;
    range.Compute();
    EXPECT_EQ(range.IsThreatened(4, 5), c.ring1) << c.rule31 << c.rule3;
    EXPECT_EQ(range.IsThreatened(3, 5), c.ring2) << c.rule31 << c.rule3;
    EXPECT_EQ(range.IsThreatened(2, 5), c.ring3) << c.rule31 << c.rule3;
  }
}

TEST_F(MoveRangeTest, GoalBoundsTheExpansion) {
  qtest::QueryGame open(8, 8);
  open.AddWeapon(kTankId);
  open.AddTroop(0, 0, kTankId, 0, 0);
  NRXCMoveRange range(*open, 0, 0);
  range.movePoints = 20;
  range.goalCol = 2;
  range.goalRow = 0;
  range.Compute();
  EXPECT_EQ(range.limit, 2);
  EXPECT_EQ(range.GetPlainCost(2, 0), 2);
  EXPECT_EQ(range.GetPlainCost(3, 0), -1);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_LE(range.GetPlainCost(c, r), 2);
}

TEST_F(MoveRangeTest, BuildPathAlternatesItsScanOrder) {
  qtest::QueryGame open(8, 8);
  open.AddWeapon(kTankId);
  open.AddTroop(0, 0, kTankId, 2, 2);
  NRXCMoveRange range(*open, 0, 0);
  range.movePoints = 10;
  range.Compute();
  std::vector<NRXCHexPoint> path;
  ASSERT_TRUE(range.BuildPath(2, 6, &path, -1));
  // From the target: even step takes north-east (4) before north-west (5),
  // the odd step north-west first.
  EXPECT_EQ(path, (std::vector<NRXCHexPoint>{{2, 3}, {2, 4}, {2, 5}, {2, 6}}));
  ASSERT_TRUE(range.BuildPath(2, 4, &path, -1));
  EXPECT_EQ(path, (std::vector<NRXCHexPoint>{{2, 3}, {2, 4}}));
}

TEST_F(MoveRangeTest, DestinationsAndDisplayBands) {
  q.AddTroop(0, 1, kTankId, 2, 1);
  q.AddTroop(1, 0, kPlaneId, 5, 1);
  q->SetRuleOption(kRuleStacking, 1);
  q->ResetMapCellBits();
  q->GetMapCellBits()->ClearAll();
  q.AddTroop(0, 0, kTankId, 0, 1);
  q->RebuildOccupancy(true);
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 10;
  range.useMarks = 1;
  range.Compute();
  range.MarkDestinations(false);
  EXPECT_TRUE(range.IsDestination(0, 1));
  EXPECT_TRUE(range.IsDestination(1, 1));
  EXPECT_FALSE(range.IsDestination(2, 1));  // an own troop that takes no one aboard
  EXPECT_TRUE(range.IsDestination(5, 1));   // the enemy flies above
  range.MarkDestinations(true);
  EXPECT_TRUE(range.IsDestination(2, 1));
  range.MarkMoveBand(0, 3);
  EXPECT_EQ(q->HexFlags(3, 1), kHexShowBand);
  EXPECT_EQ(q->HexFlags(4, 1), 0);
  EXPECT_TRUE(q->GetMapCellBits()->Test(3, 1));
  EXPECT_FALSE(q->GetMapCellBits()->Test(4, 1));
  range.MarkSecondBand(4, 6);
  EXPECT_EQ(q->HexFlags(5, 1), kHexShowSecondBand);
  range.MarkBlockedCells();
  EXPECT_EQ(q->HexFlags(2, 1), 0);
  EXPECT_EQ(q->HexFlags(1, 1), kHexShowBand);
}

// Whether two ranges agree on every hex: marks, plain and safe costs, and
// with `passability` also entry costs and edges.
::testing::AssertionResult SameRanges(const NRXCMoveRange& a, const NRXCMoveRange& b, bool passability = false) {
  const NRXCGame& game = a.Game();
  for (int r = 0; r < game.Map().height; ++r)
    for (int c = 0; c < game.Map().width; ++c) {
      const char* what = nullptr;
      if (passability && a.GetEntryCost(c, r) != b.GetEntryCost(c, r)) what = "entry costs";
      if (passability && a.GetEdgeMask(c, r) != b.GetEdgeMask(c, r)) what = "edges";
      if (a.Marks(c, r) != b.Marks(c, r)) what = "marks";
      if (a.GetPlainCost(c, r) != b.GetPlainCost(c, r)) what = "plain costs";
      if (a.GetSafeCost(c, r) != b.GetSafeCost(c, r)) what = "safe costs";
      if (what) return ::testing::AssertionFailure() << what << " differ at " << c << "," << r;
    }
  return ::testing::AssertionSuccess();
}

// A loaded Kitamisaki whose side 0 the computer plays at level 2, as the
// computer's ranges are made for it.
class ComputerRangesTest : public LoadedGameTest {
 protected:
  std::unique_ptr<NRXCGame> Kitamisaki() {
    auto game = NewGame();
    EXPECT_TRUE(game->LoadMap(Shipped("qpVmap/Kitamisaki.n5s").c_str()));
    game->GetSide(0)->controller = kControllerComputer;
    game->GetSide(0)->thinkLevel = 2;
    EXPECT_TRUE(game->GetAreaMap());
    return game;
  }
};

// Terrains 1 to 3 costing their number, terrain 4 a wall; a tank and an
// unarmed troop's weapons; sides 0 and 1 in play.
void AddRoughLandsAndMovers(qtest::QueryGame& q) {
  for (int cost = 1; cost <= 4; ++cost) {
    NRXCLandType& land = q.AddLand(kTerrainBasic, "地");
    for (auto& c : land.moveCost) c = static_cast<uint8_t>(cost == 4 ? 0 : cost);
  }
  q.AddWeapon(kTankId);
  q.AddWeapon(kUnarmedId);
  q.PlaySide(0);
  q.PlaySide(1);
}

// Every reached hex's path costs exactly its recorded cost; no unreached hex
// has a path. Random maps with rough terrain, walls, enemies and zones.
TEST(MoveRangePropertyTest, PathsCostWhatTheMapSays) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 40; ++round) {
    const int w = 6 + static_cast<int>(rng() % 10), h = 6 + static_cast<int>(rng() % 10);
    qtest::QueryGame q(w, h);
    AddRoughLandsAndMovers(q);
    q->SetRuleOption(kRuleZoc, static_cast<uint8_t>(round % 2));
    q->SetRuleOption(kRuleStacking, static_cast<uint8_t>((round / 2) % 2));
    q->Master().roadTerrain = 1;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(rng() % 5);
        if (rng() % 6 == 0) q->Map().MapCell(c, r)->roadMask = 0x09;
      }
    q.AddTroop(0, 0, kTankId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
    for (int e = 0; e < 3; ++e) q.AddTroop(1, e, kUnarmedId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
    q->RebuildOccupancy(true);
    NRXCMoveRange range(*q, 0, 0);
    range.movePoints = 5 + static_cast<int>(rng() % 20);
    range.useMarks = 1;
    range.safe = static_cast<uint8_t>(round % 3 == 0);
    range.Compute();
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        EXPECT_EQ(range.GetEntryCost(c, r), q->MoveCost(c, r, 3));
        std::vector<NRXCHexPoint> path;
        const int cost = range.GetReachCost(c, r, -1);
        const bool found = range.BuildPath(c, r, &path, -1);
        EXPECT_EQ(found, cost >= 0) << round << ": " << c << "," << r;
        if (!found) continue;
        int sum = 0;
        NRXCHexPoint prev{range.col, range.row};
        for (const NRXCHexPoint& p : path) {
          EXPECT_EQ(HexDistance(prev, p), 1);
          sum += range.GetEntryCost(p.col, p.row);
          prev = p;
        }
        EXPECT_EQ(sum, cost) << round << ": " << c << "," << r;
      }
  }
}

// One range computed again and again (other points, starts and goals, the
// safe map on and off, the terrain and the cells' threat marks changed in
// between) gives each time what a range built anew gives: no cost is left
// over from an earlier flood and no entry cost from an earlier terrain.
TEST(MoveRangePropertyTest, ARangeComputedAgainMatchesOneBuiltAnew) {
  std::mt19937 rng(20261219);
  const int w = 14, h = 11;
  qtest::QueryGame q(w, h);
  AddRoughLandsAndMovers(q);
  q->Master().roadTerrain = 1;
  q->SetRuleOption(kRuleZoc, 1);
  q.AddTroop(0, 0, kTankId, 3, 3);
  for (int e = 0; e < 3; ++e) q.AddTroop(1, e, kUnarmedId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
  q->RebuildOccupancy(true);
  NRXCMoveRange again(*q, 0, 0);
  int leftOver = 0;
  for (int round = 0; round < 60; ++round) {
    if (round % 5 == 0) {
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
          q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(rng() % 5);
          q->Map().MapCell(c, r)->roadMask = rng() % 6 == 0 ? 0x09 : 0;
        }
      q->Map().TerrainChanged();
    }
    if (round % 7 == 0) {
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
          q->Map().MapCell(c, r)->layerMarks1 = rng() % 9 == 0 ? static_cast<uint8_t>(1u << kLayerGround) : 0;
      q->Map().CellMarksChanged();
    }
    const int col = static_cast<int>(rng() % w), row = static_cast<int>(rng() % h);
    const int points = 1 + static_cast<int>(rng() % 25);
    const bool goal = round % 3 == 0;
    const int goalCol = static_cast<int>(rng() % w), goalRow = static_cast<int>(rng() % h);
    auto setUp = [&](NRXCMoveRange& range) {
      range.col = col;
      range.row = row;
      range.movePoints = points;
      range.useMarks = 1;
      range.safe = static_cast<uint8_t>(round % 2);
      range.goalCol = goal ? goalCol : -1;
      range.goalRow = goal ? goalRow : -1;
    };
    std::vector<int32_t> before(static_cast<size_t>(w) * h);
    if (round > 0) again.CopyCostMap(before.data());
    setUp(again);
    again.Compute();
    NRXCMoveRange fresh(*q, 0, 0);
    setUp(fresh);
    fresh.Compute();
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        ASSERT_EQ(again.GetEntryCost(c, r), q->MoveCost(c, r, 3)) << round << ": " << c << "," << r;
        ASSERT_EQ(again.GetPlainCost(c, r), fresh.GetPlainCost(c, r)) << round << ": " << c << "," << r;
        ASSERT_EQ(again.GetSafeCost(c, r), fresh.GetSafeCost(c, r)) << round << ": " << c << "," << r;
        ASSERT_EQ(again.IsThreatened(c, r), fresh.IsThreatened(c, r)) << round << ": " << c << "," << r;
        if (before[c + r * w] >= 0 && fresh.GetPlainCost(c, r) < 0) ++leftOver;
      }
  }
  // Some hexes an earlier flood reached must be out of reach later, or the
  // clearing between floods went untried.
  EXPECT_GT(leftOver, 0);
}

TEST(MoveRangeLargeMapTest, ExpansionOverTheWholeLargestMap) {
  qtest::QueryGame q(255, 255);
  q.AddWeapon(kTankId);
  q.AddTroop(0, 0, kTankId, 127, 127);
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 1000;
  range.Compute();
  for (NRXCHexPoint p : {NRXCHexPoint{0, 0}, NRXCHexPoint{254, 254}, NRXCHexPoint{0, 254}, NRXCHexPoint{254, 0}})
    EXPECT_EQ(range.GetPlainCost(p.col, p.row), HexDistance({127, 127}, p));
}

}  // namespace

namespace {

class SharedPassabilityTest : public ComputerRangesTest {};

// A range that takes the passability of a plain range of the same troop
// (the computer's three ranges per troop) reaches every hex at the same
// costs, with the same entry costs, edges and marks, as one that builds its
// own: with the known area of a level-2 side (hexes left out) and without.
TEST_F(SharedPassabilityTest, RangesOfEveryTroopMatchTheirOwnlyBuiltTwins) {
  auto game = Kitamisaki();
  NRXCThinkAreaMap* area = game->GetAreaMap();
  ASSERT_TRUE(area);
  area->Update(*game, 0);
  int unknown = 0, compared = 0;
  for (int r = 0; r < game->Map().height; ++r)
    for (int c = 0; c < game->Map().width; ++c) unknown += area->IsHexKnown(c, r) ? 0 : 1;
  EXPECT_GT(unknown, 0) << "the known area leaves nothing out";
  for (int i = 0; i < game->Troops().GetTroopCount(0); ++i) {
    const NRXCTroop* t = game->Troops().GetTroop(0, i);
    if (!t->IsOnMap() || (t->flags & kTroopOffMapMask)) continue;
    NRXCMoveRange plain(*game, 0, i);
    plain.movePoints = t->fuel;
    plain.Compute();
    for (int known = 0; known < 2; ++known) {
      NRXCMoveRange own(*game, 0, i), shared(*game, 0, i);
      for (NRXCMoveRange* r : {&own, &shared}) {
        r->movePoints = t->fuel;
        r->useMarks = 1;
        r->safe = 1;
        r->avoidMines = 1;
        r->knownAreaOnly = static_cast<uint8_t>(known);
      }
      shared.passabilityOf = &plain;
      own.Compute();
      shared.Compute();
      ASSERT_TRUE(SameRanges(own, shared, true)) << "troop " << i;
      ++compared;
    }
  }
  EXPECT_GT(compared, 10);
}

}  // namespace

namespace {

class SharedCostsTest : public ComputerRangesTest {};

// The computer's open range takes the floods of its known range when both
// come out alike: every troop's open range so built matches one that floods
// on its own, whether the known area leaves hexes out (the two differ and
// the open range floods) or not, and whether the known range's destinations
// were marked first (as the computer does) or not.
TEST_F(SharedCostsTest, OpenRangesTakingTheKnownRangesFloodsMatchTheirOwnlyBuiltTwins) {
  auto game = Kitamisaki();
  NRXCThinkAreaMap* area = game->GetAreaMap();
  ASSERT_TRUE(area);
  int compared = 0;
  for (int wholeArea = 0; wholeArea < 2; ++wholeArea) {
    area->Update(*game, 0);
    if (wholeArea)
      for (int r = 0; r < game->Map().height; ++r)
        for (int c = 0; c < game->Map().width; ++c) area->SetHexKnown(c, r, true);
    for (int i = 0; i < game->Troops().GetTroopCount(0); ++i) {
      const NRXCTroop* t = game->Troops().GetTroop(0, i);
      if (!t->IsOnMap() || (t->flags & kTroopOffMapMask)) continue;
      auto make = [&](NRXCMoveRange& r, int known) {
        r.movePoints = t->fuel;
        r.useMarks = 1;
        r.safe = 1;
        r.avoidMines = 1;
        r.knownAreaOnly = static_cast<uint8_t>(known);
      };
      NRXCMoveRange known(*game, 0, i), own(*game, 0, i), shared(*game, 0, i);
      make(known, 1);
      make(own, 0);
      make(shared, 0);
      known.Compute();
      if (i % 2 == 0) known.MarkDestinations(false);
      shared.costsOf = &known;
      own.Compute();
      shared.Compute();
      ASSERT_TRUE(SameRanges(own, shared)) << "troop " << i;
      for (int r = 0; r < game->Map().height && wholeArea; ++r)
        for (int c = 0; c < game->Map().width; ++c) ASSERT_EQ(known.GetPlainCost(c, r), shared.GetPlainCost(c, r));
      ++compared;
    }
  }
  EXPECT_GT(compared, 20);
}

// A safe range floods its safe map apart only when some hex is threatened or
// holds a known mine: with a threatened hex on the way the safe costs go
// round it while the plain costs do not.
TEST(MoveRangeSafeMapTest, SafeMapGoesRoundAThreatenedHexAndEqualsThePlainMapWithout) {
  qtest::QueryGame q(9, 3);
  q.AddLand(kTerrainBasic, "地");
  q.AddWeapon(kTankId);
  q.AddTroop(0, 0, kTankId, 0, 1);
  int longer = 0;
  for (int threatened = 0; threatened < 2; ++threatened) {
    NRXCMoveRange range(*q, 0, 0);
    range.movePoints = 30;
    range.safe = 1;
    if (threatened) {
      for (int r = 0; r < 3; ++r) q->Map().MapCell(4, r)->layerMarks1 = r == 0 ? 0 : 1u << kLayerGround;
      q->Map().CellMarksChanged();
    }
    range.useMarks = 1;
    range.Compute();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 9; ++c) {
        const int plain = range.GetPlainCost(c, r), safeCost = range.GetSafeCost(c, r);
        ASSERT_GE(plain, 0) << c << "," << r;
        if (!threatened || c < 4) {
          EXPECT_EQ(safeCost, plain) << threatened << " at " << c << "," << r;
        } else if (c > 4 || r == 0) {
          EXPECT_GE(safeCost, plain) << "the way round the threat at " << c << "," << r;
          longer += safeCost > plain ? 1 : 0;
        } else {
          EXPECT_EQ(safeCost, -1) << c << "," << r;
        }
      }
  }
  EXPECT_GT(longer, 0) << "no hex beyond the threat costs more on the safe map";
}

}  // namespace

namespace {

// Ranges that take an earlier range's floods and destinations come out as
// if built on their own, on random maps with closed borders, known mines,
// threatened hexes, own troops and (in some rounds) enemies. A marked range
// shares the floods of a range without marks when no enemy, threat or mine
// is about: some rounds must share and some must not, or the comparison
// would prove nothing.
TEST(MoveRangeSharingTest, SharedFloodsAndDestinationsMatchRangesBuiltOnTheirOwn) {
  std::mt19937 rng(20261218);
  int alike = 0, apart = 0;
  for (int round = 0; round < 80; ++round) {
    const int w = 6 + static_cast<int>(rng() % 12), h = 6 + static_cast<int>(rng() % 12);
    qtest::QueryGame q(w, h);
    AddRoughLandsAndMovers(q);
    q->SetRuleOption(kRuleZoc, static_cast<uint8_t>((round / 4) % 2));
    q->SetRuleOption(kRuleStacking, static_cast<uint8_t>((round / 8) % 2));
    const int split = 1 + static_cast<int>(rng() % (w - 1));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        NRXCMapCell* cell = q->Map().MapCell(c, r);
        cell->terrain = static_cast<uint8_t>(rng() % 5);
        // Two territories; some of the edges between them closed.
        cell->territory = static_cast<uint8_t>(c < split ? 1 : 2);
        for (int d = 0; d < 6; ++d)
          if (rng() % 3 == 0) cell->SetDirectionValue(d, 3);
        if (round % 4 == 1 && rng() % 12 == 0) {
          cell->mineKind = 1;
          cell->minesKnown = 1;
        }
        if (round % 4 == 2 && rng() % 10 == 0) cell->layerMarks1 = 1u << kLayerGround;
      }
    q->RefreshBorders();
    q.AddTroop(0, 0, kTankId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
    for (int i = 1; i < 4; ++i) q.AddTroop(0, i, kUnarmedId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
    if (round % 4 == 3)
      for (int e = 0; e < 2; ++e)
        q.AddTroop(1, e, kUnarmedId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
    q->RebuildOccupancy(true);
    const int points = 4 + static_cast<int>(rng() % 20);

    NRXCMoveRange plain(*q, 0, 0);
    plain.movePoints = points;
    plain.Compute();
    auto marked = [&](NRXCMoveRange& r) {
      r.movePoints = points;
      r.useMarks = 1;
      r.safe = 1;
      r.avoidMines = 1;
    };
    NRXCMoveRange first(*q, 0, 0), own(*q, 0, 0), shared(*q, 0, 0);
    marked(first);
    marked(own);
    marked(shared);
    first.costsOf = &plain;
    first.Compute();
    first.MarkDestinations(false);
    own.Compute();
    own.MarkDestinations(false);
    shared.costsOf = &plain;
    shared.costsOfElse = &first;
    shared.marksOf = &first;
    shared.destinationsOf = &first;
    shared.Compute();
    shared.MarkDestinations(false);
    ASSERT_TRUE(SameRanges(own, first)) << "round " << round;
    ASSERT_TRUE(SameRanges(own, shared)) << "round " << round;
    bool samePlain = true;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        samePlain = samePlain && own.GetSafeCost(c, r) == plain.GetPlainCost(c, r);
        // Every reached hex no troop holds is a destination; no other is.
        if (own.GetPlainCost(c, r) < 0) {
          ASSERT_FALSE(own.IsDestination(c, r)) << round << ": " << c << "," << r;
        } else if (!own.HasTroopAt(c, r, kLayerGround)) {
          ASSERT_TRUE(own.IsDestination(c, r)) << round << ": " << c << "," << r;
        }
        // A flood never crosses a closed border: every reached hex has a
        // path that keeps to the edges the game lets a mover cross.
        std::vector<NRXCHexPoint> path;
        EXPECT_EQ(own.BuildPath(c, r, &path, -1), own.GetReachCost(c, r, -1) >= 0) << round << ": " << c << "," << r;
      }
    (samePlain ? alike : apart) += 1;

    // A threat that appears later on the way keeps a later range from the
    // earlier one's safe map.
    q->Map().MapCell(first.col + (first.col + 1 < w ? 1 : -1), first.row)->layerMarks1 = 1u << kLayerGround;
    q->Map().CellMarksChanged();
    NRXCMoveRange later(*q, 0, 0), laterOwn(*q, 0, 0);
    marked(later);
    marked(laterOwn);
    later.costsOf = &first;
    // Marks taken from a range with other options would miss or add some.
    NRXCMoveRange unmarked(*q, 0, 0), minesOnly(*q, 0, 0);
    unmarked.movePoints = points;
    unmarked.Compute();
    later.marksOf = &unmarked;
    marked(minesOnly);
    minesOnly.useMarks = 0;
    minesOnly.marksOf = &first;
    minesOnly.Compute();
    NRXCMoveRange minesOnlyOwn(*q, 0, 0);
    marked(minesOnlyOwn);
    minesOnlyOwn.useMarks = 0;
    minesOnlyOwn.Compute();
    NRXCMoveRange noMines(*q, 0, 0), fromNoMines(*q, 0, 0);
    noMines.movePoints = points;
    noMines.useMarks = 1;
    noMines.Compute();
    marked(fromNoMines);
    fromNoMines.marksOf = &noMines;
    fromNoMines.Compute();
    later.Compute();
    laterOwn.Compute();
    ASSERT_TRUE(SameRanges(laterOwn, later)) << "round " << round;
    ASSERT_TRUE(SameRanges(minesOnlyOwn, minesOnly)) << "round " << round;
    ASSERT_TRUE(SameRanges(laterOwn, fromNoMines)) << "round " << round;
  }
  EXPECT_GT(alike, 5);
  EXPECT_GT(apart, 5);
}

}  // namespace

namespace {

// A map of rough terrain with troops of three sides (an ally of side 0 and
// an armed enemy that intercepts), threatened hexes from the cells and mines
// side 0 knows of.
void AddMarkedBattlefield(qtest::QueryGame& q, std::mt19937& rng, int w, int h) {
  AddRoughLandsAndMovers(q);
  NRXCArmament& gun = q.AddArmament(10);
  gun.range = 3;
  gun.hit[kLayerGround] = 50;
  gun.hit[kTargetArmourSoft] = 50;
  gun.attributes = kArmamentAdjacent | kArmamentBeyondAdjacent;
  NRXCWeapon& enemy = q.AddWeapon(kEnemyGunId);
  enemy.slots[0].armamentId = 10;
  enemy.slots[0].shots = 1;
  enemy.packs[0].ammo[0] = 5;
  enemy.interception[kLayerGround] = 3;
  q.AddWeapon(kPlaneId, 1, 1);
  q.PlaySide(2);
  q->GetSide(0)->allianceMask = 1u << 2;
  q->GetSide(2)->allianceMask = 1u << 0;
  q->SetRuleOption(kRuleZoc, 1);
  q->SetRuleOption(kRuleInterception, 1);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      NRXCMapCell* cell = q->Map().MapCell(c, r);
      cell->terrain = static_cast<uint8_t>(1 + rng() % 4);
      cell->layerMarks1 = rng() % 23 == 0 ? static_cast<uint8_t>(1u << kLayerGround) : 0;
      if (rng() % 29 == 0) {
        cell->mineKind = 1;
        cell->mineCount = 1;
        cell->minesKnown = 1;
      }
    }
  q->Map().TerrainChanged();
  q->Map().CellMarksChanged();
  q.AddTroop(0, 0, kTankId, 0, 0);
  for (int i = 1; i < 6; ++i) q.AddTroop(0, i, i % 2 ? kTankId : kPlaneId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
  for (int i = 0; i < 12; ++i)
    q.AddTroop(1, i, i % 3 ? kEnemyGunId : kPlaneId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
  for (int i = 0; i < 4; ++i) q.AddTroop(2, i, kUnarmedId, static_cast<int>(rng() % w), static_cast<int>(rng() % h));
  q->RebuildOccupancy(true);
}

}  // namespace

// A short range marks only the hexes its floods read; asked about any other
// hex it makes the marks of the whole map, and they are those of a range
// that marked the whole map at once. Its costs, entry costs and safe map
// are those of the whole range too, computed again in the same storage.
TEST(MoveRangeMarkWindowTest, MarksBeyondTheFloodAreThoseOfAWholeMarking) {
  std::mt19937 rng(4512);
  const int w = 40, h = 31;
  qtest::QueryGame q(w, h);
  AddMarkedBattlefield(q, rng, w, h);
  NRXCMoveRange again(*q, 0, 0);
  int partial = 0;
  for (int round = 0; round < 40; ++round) {
    const int col = static_cast<int>(rng() % w), row = static_cast<int>(rng() % h);
    q->Troops().GetTroop(0, 0)->col = static_cast<uint8_t>(col);
    q->Troops().GetTroop(0, 0)->row = static_cast<uint8_t>(row);
    q->SetRuleOption(kRuleStacking, static_cast<uint8_t>(round % 4 == 3));
    const int points = 1 + static_cast<int>(rng() % 9);
    auto setUp = [&](NRXCMoveRange& range, int movePoints) {
      range.col = col;
      range.row = row;
      range.movePoints = movePoints;
      range.useMarks = 1;
      range.safe = static_cast<uint8_t>(round % 2);
      range.avoidMines = static_cast<uint8_t>(round % 3 == 0);
    };
    setUp(again, points);
    again.Compute();
    NRXCMoveRange whole(*q, 0, 0);
    setUp(whole, 1000);
    whole.Compute();
    ASSERT_TRUE(whole.HasAllMarks());
    // Costs as the whole range has them within the short range's points.
    NRXCMoveRange sameFlood(*q, 0, 0);
    setUp(sameFlood, points);
    sameFlood.Compute();
    if (!again.HasAllMarks()) ++partial;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const uint32_t marks = again.Marks(c, r);
        ASSERT_EQ(marks & ~NRXCMoveRange::kDestination, whole.Marks(c, r) & ~NRXCMoveRange::kDestination)
            << round << ": " << c << "," << r;
        ASSERT_EQ(again.GetEntryCost(c, r), whole.GetEntryCost(c, r)) << round << ": " << c << "," << r;
        ASSERT_EQ(again.GetPlainCost(c, r), sameFlood.GetPlainCost(c, r)) << round << ": " << c << "," << r;
        ASSERT_EQ(again.GetSafeCost(c, r), sameFlood.GetSafeCost(c, r)) << round << ": " << c << "," << r;
      }
    ASSERT_TRUE(again.HasAllMarks()) << round;
  }
  // Most short ranges must have left hexes unmarked, or nothing was tried.
  EXPECT_GT(partial, 30);
}

// Destinations, marks set from outside and a range that takes another's
// marks: a hex outside the window is no destination until one is set
// there, and setting it keeps the marks of every hex whole.
TEST(MoveRangeMarkWindowTest, MarksSetOrTakenOutsideTheWindowStayWhole) {
  std::mt19937 rng(77);
  const int w = 30, h = 30;
  qtest::QueryGame q(w, h);
  AddMarkedBattlefield(q, rng, w, h);
  q->Troops().GetTroop(0, 0)->col = 15;
  q->Troops().GetTroop(0, 0)->row = 15;
  NRXCMoveRange whole(*q, 0, 0);
  whole.movePoints = 1000;
  whole.useMarks = 1;
  whole.safe = 1;
  whole.Compute();
  NRXCMoveRange known(*q, 0, 0);
  known.movePoints = 3;
  known.useMarks = 1;
  known.safe = 1;
  known.Compute();
  known.MarkDestinations(false);
  ASSERT_FALSE(known.HasAllMarks());
  EXPECT_FALSE(known.IsDestination(0, 0));
  EXPECT_FALSE(known.HasAllMarks());  // destinations need no whole marking
  known.ClearDestination(0, 0);
  EXPECT_FALSE(known.HasAllMarks());
  // A range taking the known range's marks, before and after they are whole.
  for (int pass = 0; pass < 2; ++pass) {
    NRXCMoveRange open(*q, 0, 0);
    open.movePoints = 3;
    open.useMarks = 1;
    open.safe = 1;
    open.marksOf = &known;
    open.destinationsOf = &known;
    open.Compute();
    open.MarkDestinations(false);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        ASSERT_EQ(open.IsDestination(c, r), known.IsDestination(c, r)) << pass << ": " << c << "," << r;
        ASSERT_EQ(open.Marks(c, r), known.Marks(c, r)) << pass << ": " << c << "," << r;
      }
    if (pass == 0) {
      known.SetMark(0, 0, NRXCMoveRange::kDestination);
      EXPECT_TRUE(known.HasAllMarks());
      EXPECT_TRUE(known.IsDestination(0, 0));
      known.ClearDestination(0, 0);
    }
  }
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      ASSERT_EQ(known.Marks(c, r) & ~NRXCMoveRange::kDestination, whole.Marks(c, r) & ~NRXCMoveRange::kDestination)
          << c << "," << r;
}
