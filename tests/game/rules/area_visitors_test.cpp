#include "game/rules/area_visitors.h"
#include "game/think/think_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/rules/move_range.h"
#include "game/rules/phase_thread.h"
#include "game/rules/rules_constants.h"
#include "game/rules/target_visitors.h"
#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/query_fixture.h"
#include "game/state/troops/building_index.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;
constexpr int kShipId = 2;
constexpr int kMissileId = 3;

class AreaVisitorsTest : public ::testing::Test {
 protected:
  AreaVisitorsTest() : q(10, 10) {
    q.AddWeapon(kTankId);
    q.AddWeapon(kShipId, 30, kLayerSea);
    NRXCWeapon& missile = q.AddWeapon(kMissileId, kWeaponTypeWarhead, 1, 1, 10);
    missile.moveType = 0;
    missile.packs[0].fuel = 4;
    q.PlaySide(0);
    q.PlaySide(1);
    q->ResetMapCellBits();
  }
  qtest::QueryGame q;
};

TEST_F(AreaVisitorsTest, MarkRangeSetsAndClearsItsBitsWithinTheRadiusOnly) {
  q->SetHexFlag(9, 9, kHexShowTarget);  // far away: left alone
  NRXCMarkRangeVisitor(*q, true, kHexShowRoute).Run(4, 4, 2);
  EXPECT_TRUE(q->HexFlags(4, 4) & kHexShowRoute);
  EXPECT_TRUE(q->HexFlags(6, 4) & kHexShowRoute);   // distance 2
  EXPECT_FALSE(q->HexFlags(7, 4) & kHexShowRoute);  // distance 3
  NRXCMarkRangeVisitor(*q, false, kHexShowRoute).Run(4, 4, 2);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) EXPECT_FALSE(q->HexFlags(c, r) & kHexShowRoute) << c << "," << r;
  EXPECT_TRUE(q->HexFlags(9, 9) & kHexShowTarget);
}

// The capital-or-headquarters search ends at the first it finds: on random
// boards of capitals (own, the other side's, no one's), headquarters and
// other troops it answers as a look at every hex within the radius does.
TEST_F(AreaVisitorsTest, CapitalOrHeadquartersSearchAnswersAsALookAtEveryHexInReach) {
  constexpr int kHqId = 9;
  q.AddLand(kTerrainCapital, "首都");
  const int capital = q.LastLand();
  q.AddWeapon(kHqId, kWeaponTypeHeadquarters);
  std::mt19937 rng(45);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  int foundRounds = 0;
  for (int round = 0; round < 100; ++round) {
    // A board of its own: no building, troop or hex entry of the last one.
    ClearBuildings(*q);
    std::fill(q->Map().occupancy.begin(), q->Map().occupancy.end(), NRXCHexOccupancy{});
    for (int t = 0; t < 2; ++t) {
      for (int i = 0; i < 8; ++i) q->Troops().GetTroop(t, i)->Clear();
      q->Troops().RecountTroops(t);
    }
    std::vector<bool> used(100, false);
    auto freeHex = [&] {
      int at;
      do at = below(100);
      while (used[static_cast<size_t>(at)]);
      used[static_cast<size_t>(at)] = true;
      return NRXCHexPoint{at % 10, at / 10};
    };
    for (int k = below(3); k-- > 0;) {
      const NRXCHexPoint h = freeHex();
      q.AddBuilding(capital, below(3), h.col, h.row);
    }
    int next[2] = {0, 0};
    for (int k = below(8); k-- > 0;) {
      const NRXCHexPoint h = freeHex();
      const int side = below(2);
      q.AddTroop(side, next[side]++, below(2) ? kHqId : kTankId, h.col, h.row);
    }
    q->RebuildOccupancy(true);
    const NRXCHexPoint centre{below(10), below(10)};
    const int radius = below(6), side = below(2);
    bool expected = false;
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c) {
        if (HexDistance(centre, {c, r}) > radius) continue;
        const NRXCBuilding* b = q->BuildingAt(c, r);
        if (b && b->owner == side + 1) expected = true;  // every building here is a capital
        for (int i = 0; i < next[side]; ++i) {
          const NRXCTroop& t = *q->Troops().GetTroop(side, i);
          if (t.col == c && t.row == r && t.weaponId == kHqId) expected = true;
        }
      }
    NRXCCapitalOrHqVisitor v(*q, side);
    v.Run(centre.col, centre.row, radius);
    EXPECT_EQ(v.found != 0, expected) << "round " << round << ": side " << side << " around " << centre.col << ","
                                      << centre.row << " within " << radius;
    if (expected) ++foundRounds;
  }
  EXPECT_GT(foundRounds, 15);
  EXPECT_LT(foundRounds, 85);
}

TEST_F(AreaVisitorsTest, ReinforcementTakesTheCentreFirstAndOneHexOnly) {
  q.AddTroop(0, 0, kTankId, 4, 4);
  NRXCReinforcementHexVisitor v(*q, 0, 0);
  v.Run(4, 4, 10);
  ASSERT_EQ(v.Count(), 1);
  EXPECT_EQ(v.Results()[0].col, 4);
  EXPECT_EQ(v.Results()[0].value2, 0);
  // Occupied centre: the first free hex of ring 1 (west).
  q.AddTroop(1, 0, kTankId, 4, 4);
  q->RebuildOccupancy(true);
  NRXCReinforcementHexVisitor w(*q, 0, 0);
  w.Run(4, 4, 10);
  ASSERT_EQ(w.Count(), 1);
  EXPECT_EQ(w.Results()[0].col, 3);
  EXPECT_EQ(w.Results()[0].row, 4);
}

TEST_F(AreaVisitorsTest, ReinforcementAtSeaAvoidsBridgesAndMayUseAnOwnBuilding) {
  q.AddLand(kTerrainBridge, "橋");
  const int bridge = q.LastLand();
  NRXCLandType& port = q.AddLand(kTerrainPort, "港");
  port.storage = 2;
  port.fuelClasses = 1 << kPlatformShip;
  const int portTerrain = q.LastLand();
  for (auto& land : q->Master().landTypes) land.moveCost[17] = 1;
  q->Map().MapCell(4, 4)->terrain = static_cast<uint8_t>(bridge);
  q.AddTroop(0, 0, kShipId, 4, 4);
  NRXCReinforcementHexVisitor v(*q, 0, 0);
  v.Run(4, 4, 10);
  ASSERT_EQ(v.Count(), 1);
  EXPECT_FALSE(v.Results()[0].col == 4 && v.Results()[0].row == 4);
  // Every hex closed but an own port: only with allowBuilding.
  for (auto& land : q->Master().landTypes) land.moveCost[17] = 0;
  q.AddBuilding(portTerrain, 1, 5, 4);
  NRXCReinforcementHexVisitor none(*q, 0, 0);
  none.Run(4, 4, 10);
  EXPECT_EQ(none.Count(), 0);
  NRXCReinforcementHexVisitor building(*q, 0, 0);
  building.allowBuilding = 1;
  building.Run(4, 4, 10);
  ASSERT_EQ(building.Count(), 1);
  EXPECT_EQ(building.Results()[0].col, 5);
  EXPECT_EQ(building.Results()[0].value2, 1);
}

TEST_F(AreaVisitorsTest, ReachableHexesOfTheNearestRingByCost) {
  NRXCLandType& rough = q.AddLand(kTerrainBasic, "荒");
  for (auto& c : rough.moveCost) c = 2;
  q->Map().MapCell(3, 4)->terrain = static_cast<uint8_t>(q.LastLand());
  q.AddTroop(0, 0, kTankId, 4, 4);
  q->RebuildOccupancy(true);
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 5;
  range.Compute();
  NRXCReachableHexVisitor v(*q, range, 3);
  v.Run(4, 4, 5);
  ASSERT_EQ(v.Count(), 6);  // ring 1 only; the own hex is taken
  for (const auto& e : v.Results()) EXPECT_EQ(HexDistance({4, 4}, {e.col, e.row}), 1);
  EXPECT_EQ(v.Results().back().col, 3);  // the rough hex costs most
  EXPECT_EQ(v.Results().back().value, 2);
}

TEST_F(AreaVisitorsTest, NearestFreeDestinationTakesTheNearestRingsCheapestHex) {
  NRXCLandType& rough = q.AddLand(kTerrainBasic, "荒");
  for (auto& c : rough.moveCost) c = 3;
  const int roughTerrain = q.LastLand();
  q.AddTroop(0, 0, kTankId, 4, 4);
  q->RebuildOccupancy(true);
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    q->Map().HexNeighbor(&n, 4, 4, d);
    if (d != 2) q->Map().MapCell(n.col, n.row)->terrain = static_cast<uint8_t>(roughTerrain);
  }
  NRXCMoveRange range(*q, 0, 0);
  range.movePoints = 6;
  range.Compute();
  struct Counter : NRXCNearestFreeDestinationVisitor {
    using NRXCNearestFreeDestinationVisitor::NRXCNearestFreeDestinationVisitor;
    void Visit(int col, int row) override {
      ++visits;
      NRXCNearestFreeDestinationVisitor::Visit(col, row);
    }
    int visits = 0;
  } v(*q, range, 0, 0, 57, 0);
  v.minRadius = 1;
  v.Run(4, 4, 5);
  NRXCHexPoint se;
  q->Map().HexNeighbor(&se, 4, 4, 2);
  EXPECT_EQ(v.best, se);
  EXPECT_EQ(v.bestCost, 1);
  EXPECT_EQ(v.visits, 6 + 1);  // ring 1, then the first hex of ring 2 ends it
}

TEST_F(AreaVisitorsTest, MissileTargetsFirstAndMarked) {
  // Terrain 30 is no target; make the map of type 0 except one column.
  while (q->Master().landTypes.size() < 31) q.AddLand(kTerrainBasic, "地");
  for (int r = 0; r < 10; ++r) q->Map().MapCell(2, r)->terrain = 30;
  for (auto& land : q->Master().landTypes) land.moveCost[0] = 1;
  NRXCMissileTargetVisitor first(*q, 0, kMissileId, 5, 5, 0, false);
  first.RunFromLaunch();
  ASSERT_EQ(first.Count(), 1);
  EXPECT_EQ(first.Results()[0].col, 5);  // the launch hex itself is the nearest
  EXPECT_EQ(first.Results()[0].value, 0);
  // An own ground troop closes its hex.
  q.AddTroop(0, 0, kTankId, 5, 5);
  q->RebuildOccupancy(true);
  NRXCMissileTargetVisitor next(*q, 0, kMissileId, 5, 5, 0, false);
  next.RunFromLaunch();
  ASSERT_EQ(next.Count(), 1);
  EXPECT_EQ(next.Results()[0].value, 1);
  NRXCMissileTargetVisitor mark(*q, 0, kMissileId, 5, 5, 0, true);
  mark.RunFromLaunch();
  EXPECT_EQ(mark.Count(), 0);
  EXPECT_GT(mark.accepted, 0);
  EXPECT_EQ(q->HexFlags(4, 5), kHexShowTarget);
  EXPECT_EQ(q->HexFlags(5, 5), 0);
  EXPECT_EQ(q->HexFlags(2, 5), 0);  // terrain 30
  EXPECT_EQ(q->HexFlags(0, 5), 0);  // beyond its fuel
}

TEST_F(AreaVisitorsTest, EnemiesInLayers) {
  q.AddTroop(1, 0, kTankId, 6, 4);
  q.AddTroop(1, 1, kShipId, 3, 4);
  q->RebuildOccupancy(true);
  NRXCEnemyInLayersVisitor all(*q, 0, 0x3F, true, false, false);
  all.Run(4, 4, 3);
  EXPECT_EQ(all.Count(), 2);
  NRXCEnemyInLayersVisitor ground(*q, 0, 1 << kLayerGround, false, false, false);
  ground.Run(4, 4, 3);
  EXPECT_EQ(ground.found, 1);
  NRXCEnemyInLayersVisitor air(*q, 0, 1 << 1, false, false, false);
  air.Run(4, 4, 3);
  EXPECT_EQ(air.found, 0);
}

}  // namespace

namespace {

TEST_F(AreaVisitorsTest, CapitalDistancesAreKeptUntilTheCapitalMoves) {
  q->GetSide(1)->capitalCol = 2;
  q->GetSide(1)->capitalRow = 2;
  q->InvalidateCapitalDistances();  // a new game's maps start stale
  EXPECT_EQ(q->GetCapitalDistance(1, 3, 2, 2), 0);
  EXPECT_EQ(q->GetCapitalDistance(1, 3, 6, 2), 4);
  q->GetSide(1)->capitalCol = 6;
  q->InvalidateCapitalDistances();
  EXPECT_EQ(q->GetCapitalDistance(1, 3, 6, 2), 4);  // still current
  q->MarkCapitalDistancesStale(1);
  q->InvalidateCapitalDistances();
  EXPECT_EQ(q->GetCapitalDistance(1, 3, 6, 2), 0);
  EXPECT_EQ(q->GetCapitalDistance(9, 3, 6, 2), -1);
}

// The maps of an earlier turn are not read by a later computer phase: a
// capital that moved (or a map that changed) is measured as it is now, as
// a game loaded from a save at that phase measures it.
TEST_F(AreaVisitorsTest, AComputerPhaseMeasuresCapitalDistancesOnTheMapAsItIsNow) {
  q->GetSide(1)->capitalCol = 2;
  q->GetSide(1)->capitalRow = 2;
  q->InvalidateCapitalDistances();
  ASSERT_EQ(q->GetCapitalDistance(1, 3, 6, 2), 4);
  q->GetSide(1)->capitalCol = 6;
  q->MarkCapitalDistancesStale(1);
  EXPECT_EQ(q->GetCapitalDistance(1, 3, 6, 2), 4) << "kept within the phase";
  using Phase = int (*)(NRXCGame&, int);
  for (Phase phase : {Phase{RunComputerProduction}, Phase{RunComputerTurn}}) {
    q->GetSide(1)->capitalCol = q->GetSide(1)->capitalCol == 6 ? 2 : 6;
    q->AbortPhaseThread();  // the phase returns at its first stop check
    phase(*q, 1);
    const int expected = q->GetSide(1)->capitalCol == 6 ? 0 : 4;
    EXPECT_EQ(q->GetCapitalDistance(1, 3, 6, 2), expected);
    EXPECT_EQ(q->GetCapitalDistance(1, 3, 2, 2), 4 - expected);
  }
}

TEST_F(AreaVisitorsTest, DeployCapability) {
  NRXCLandType& factory = q.AddLand(kTerrainFactory, "工場");
  factory.productionClasses = 0x08 | 0x10;
  const int terrain = q.LastLand();
  q->Map().MapCell(4, 4)->terrain = static_cast<uint8_t>(terrain);
  q.AddBuilding(terrain, 1, 4, 4);
  q->SetRuleOption(kRuleCapitalDistance, 1);  // no capital needed nearby
  EXPECT_EQ(q->GetDeployCapability(4, 4, 0, 0, 0), 8 | 16 | 32);
  EXPECT_EQ(q->GetDeployCapability(4, 4, 1, 0, 0), 0);  // not side 1's
  q.AddTroop(0, 0, kTankId, 4, 4);
  q->RebuildOccupancy(true);
  EXPECT_EQ(q->GetDeployCapability(4, 4, 0, 0, 0), 0);  // without stacking one troop fills the hex
  q->SetRuleOption(kRuleStacking, 1);
  q->RebuildOccupancy(true);
  EXPECT_EQ(q->GetDeployCapability(4, 4, 0, 0, 0), 16 | 32);
  EXPECT_EQ(q->GetDeployCapability(4, 4, 0, 0, 1), 8 | 16 | 32);
  // Rule option 13 off: a capital or headquarters within 8 hexes is needed.
  q->SetRuleOption(kRuleCapitalDistance, 0);
  EXPECT_EQ(q->GetDeployCapability(4, 4, 0, 0, 1), 0);
  q.AddWeapon(9, kWeaponTypeHeadquarters);
  q.AddTroop(0, 1, 9, 8, 8);
  q->RebuildOccupancy(true);
  EXPECT_EQ(q->GetDeployCapability(4, 4, 0, 0, 1), 8 | 16 | 32);
}

}  // namespace
