#include "game/rules/auto_moves.h"

#include <gtest/gtest.h>

#include "game/rules/command_fixture.h"
#include "game/rules/command_operations.h"
#include "game/rules/missile_flight.h"
#include "game/rules/rules_constants.h"

using namespace nrxc;
using namespace rtest;

namespace {

class AutoMoveTest : public CommandGame {
 protected:
  AutoMoveTest() {
    q->WeaponById(kTankId)->packs[0].movePoints = 3;
    q->Progress().currentSide = 0;
  }

  NRXCTroop& OrderTo(int index, int col, int row) {
    NRXCTroop& t = *q->GetTroop(0, index);
    t.autoMoveSet = 1;
    t.autoMoveTargetIsTroop = 0;
    t.autoMoveTargetCol = static_cast<int16_t>(col);
    t.autoMoveTargetRow = static_cast<int16_t>(row);
    return t;
  }

  void Turn() {
    q->ExecuteAllAutoMoves();
    q->EndTurnUpkeep(0);
  }
};

TEST_F(AutoMoveTest, AnOrderIsFollowedTurnAfterTurnUntilFulfilled) {
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  OrderTo(0, 9, 2);
  EXPECT_TRUE(q->HasAutoMoveTroop());
  Turn();
  EXPECT_TRUE(OnHex(0, 0, 4, 2));
  EXPECT_EQ(t.autoMoveSet, 1);
  EXPECT_EQ(t.fuel, 60 - 3);
  Turn();
  EXPECT_TRUE(OnHex(0, 0, 7, 2));
  EXPECT_EQ(t.autoMoveSet, 1);
  Turn();
  EXPECT_TRUE(OnHex(0, 0, 9, 2));
  EXPECT_EQ(t.autoMoveSet, 0);  // fulfilled
  EXPECT_FALSE(q->HasAutoMoveTroop());
  EXPECT_TRUE(view.notices.empty());
}

TEST_F(AutoMoveTest, WayPointsAreVisitedInOrder) {
  Place(0, 0, kTankId, 1, 2);
  NRXCTroop& t = OrderTo(0, 1, 5);
  t.autoMoveWaypoints[0] = 3;
  t.autoMoveWaypoints[1] = 2;
  t.autoMoveWaypointCount = 1;
  Turn();
  // Two steps to the way point, then one towards the target.
  EXPECT_EQ(t.autoMoveWaypointCount, 0);
  EXPECT_EQ(HexDistance({t.col, t.row}, {3, 2}), 1);
  EXPECT_EQ(t.fuel, 60 - 3);
}

TEST_F(AutoMoveTest, AnUnreachableWayPointCloseByIsSkippedAFarOneApproached) {
  NRXCLandType& rock = q.AddLand(kTerrainBasic, "岩");
  for (auto& c : rock.moveCost) c = 0;
  q->MapCell(3, 2)->terrain = static_cast<uint8_t>(q.LastLand());
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  OrderTo(0, 5, 5);
  t.autoMoveWaypoints[0] = 3;  // the rock, two hexes away
  t.autoMoveWaypoints[1] = 2;
  t.autoMoveWaypoints[2] = 10;  // far to the east
  t.autoMoveWaypoints[3] = 2;
  t.autoMoveWaypointCount = 2;
  Turn();
  EXPECT_EQ(t.autoMoveWaypointCount, 1);
  EXPECT_EQ(t.autoMoveWaypoints[0], 10);
  // Three steps towards it, around the rock.
  EXPECT_EQ(HexDistance({t.col, t.row}, {10, 2}), 7);
  EXPECT_EQ(t.fuel, 60 - 3);
}

TEST_F(AutoMoveTest, AnActedTroopWaitsForItsNextTurn) {
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  OrderTo(0, 9, 2);
  t.flags |= kTroopActed;
  EXPECT_FALSE(q->HasAutoMoveTroop());
  q->ExecuteAllAutoMoves();
  EXPECT_TRUE(OnHex(0, 0, 1, 2));
}

TEST_F(AutoMoveTest, ALostTargetTroopDropsTheOrderWithItsNotice) {
  q->GetSide(0)->controller = kControllerUser;
  Place(0, 0, kTankId, 1, 2);
  Place(1, 0, kTankId, 8, 2);
  NRXCTroop& t = *q->GetTroop(0, 0);
  t.autoMoveSet = 1;
  t.autoMoveTargetIsTroop = 1;
  t.autoMoveTargetCol = 1;  // side 1, troop 0
  t.autoMoveTargetRow = 0;
  q->GetTroop(1, 0)->flags |= kTroopInProduction;
  q->ExecuteAllAutoMoves();
  EXPECT_EQ(t.autoMoveSet, 0);
  EXPECT_TRUE(OnHex(0, 0, 1, 2));
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0], 10);
}

// ---- Missiles ----

class MissileTest : public CommandGame {
 protected:
  MissileTest() {
    q->SetRuleOption(kRuleMissilePhase, 1);
    q->SetRuleOption(kRuleBombing, 1);
    NRXCLandType& city = q.AddLand(kTerrainSmallCity, "都市");
    city.destructionDurability = 30;
    city.maxDurability = 40;
    cityTerrain = q.LastLand();
    q->Progress().currentSide = 0;
  }
  int cityTerrain = 0;
};

TEST_F(MissileTest, AMissileFliesTwoTurnsAndLands) {
  NRXCBuilding& b = q.AddBuilding(cityTerrain, 2, 9, 2);
  b.durability = 30;
  q->MapCell(9, 2)->terrain = static_cast<uint8_t>(cityTerrain);
  NRXCTroop& launcher = Place(0, 0, kLauncherId, 1, 2);
  Act(0, 0);
  const int m = LaunchMissile(*q, 9, 2, kMissileId, 0);
  ASSERT_EQ(m, 0);
  NRXCTroop& missile = *q->GetTroop(kMissileTableBase, 0);
  EXPECT_EQ(missile.flags, kTroopActed | kTroopMissile | kTroopMissileWaiting);
  EXPECT_EQ(missile.col, 1);
  EXPECT_EQ(missile.LivingUnits(), 2);
  EXPECT_EQ(missile.fuel, 8);
  EXPECT_EQ(launcher.ammo[0], 1);
  EXPECT_EQ(launcher.slotReload[0], 2);
  EXPECT_TRUE(launcher.flags & kTroopActed);
  EXPECT_TRUE(OnHex(0, 0, 1, 2));
  EXPECT_EQ(b.durability, 30);  // waits for the missile phase

  MissileFlightStep(*q, 0, 0);
  EXPECT_TRUE(missile.IsUsed());
  EXPECT_EQ(missile.col, 5);
  EXPECT_EQ(missile.fuel, 4);
  EXPECT_EQ(b.durability, 30);

  MissileFlightStep(*q, 0, 0);
  EXPECT_FALSE(missile.IsUsed());
  // Two warheads of 4 against the building.
  EXPECT_EQ(b.durability, 30 - 8);
  EXPECT_TRUE(NothingOfTableOnMap(kMissileTableBase));
}

TEST_F(MissileTest, AMissileOutOfFuelShortOfItsTargetIsLost) {
  NRXCBuilding& b = q.AddBuilding(cityTerrain, 2, 11, 2);
  b.durability = 30;
  Place(0, 0, kLauncherId, 1, 2);
  Act(0, 0);
  ASSERT_EQ(LaunchMissile(*q, 11, 2, kMissileId, 0), 0);
  NRXCTroop& missile = *q->GetTroop(kMissileTableBase, 0);
  MissileFlightStep(*q, 0, 0);
  ASSERT_TRUE(missile.IsUsed());
  MissileFlightStep(*q, 0, 0);
  EXPECT_FALSE(missile.IsUsed());
  EXPECT_EQ(b.durability, 30);
  EXPECT_TRUE(NothingOfTableOnMap(kMissileTableBase));
}

TEST_F(MissileTest, WithoutTheMissilePhaseItStrikesAtOnce) {
  q->SetRuleOption(kRuleMissilePhase, 0);
  NRXCBuilding& b = q.AddBuilding(cityTerrain, 2, 4, 2);
  b.durability = 30;
  Place(0, 0, kLauncherId, 1, 2);
  Act(0, 0);
  ASSERT_EQ(LaunchMissile(*q, 4, 2, kMissileId, 0), 0);
  EXPECT_FALSE(q->GetTroop(kMissileTableBase, 0)->IsUsed());
  EXPECT_EQ(b.durability, 30 - 8);
}

TEST_F(MissileTest, AFullMissileTableLaunchesNothing) {
  Place(0, 0, kLauncherId, 1, 2);
  for (int i = 0; i < kTroopSlots; ++i) q->GetTroop(kMissileTableBase, i)->SetAppearance(kAppearOnMap);
  q->SetTroopCount(kMissileTableBase, kTroopSlots);
  Act(0, 0);
  EXPECT_EQ(LaunchMissile(*q, 9, 2, kMissileId, 0), -1);
  EXPECT_EQ(q->GetTroop(0, 0)->ammo[0], 2);
}

// ---- End of a side's turn ----

class UpkeepTest : public CommandGame {
 protected:
  UpkeepTest() {
    NRXCLandType& port = q.AddLand(kTerrainAirport, "ﾍﾘﾎﾟｰﾄ");
    port.flags = kTerrainFlagHeliLanding;
    portTerrain = q.LastLand();
  }
  int portTerrain = 0;
};

TEST_F(UpkeepTest, HelicoptersBurnFuelAwayFromAnAlliedHeliportAndCrashWhenDry) {
  q->GetSide(0)->controller = kControllerUser;
  q->MapCell(2, 2)->terrain = static_cast<uint8_t>(portTerrain);
  q.AddBuilding(portTerrain, 1, 2, 2);
  NRXCTroop& parked = Place(0, 0, kHeliId, 2, 2);
  NRXCTroop& flying = Place(0, 1, kHeliId, 5, 5);
  NRXCTroop& dry = Place(0, 2, kHeliId, 7, 5);
  NRXCTroop& moved = Place(0, 3, kHeliId, 7, 6);
  dry.fuel = 4;
  moved.flags |= kTroopActed;
  q->EndTurnUpkeep(0);
  EXPECT_EQ(parked.fuel, 20);
  EXPECT_EQ(flying.fuel, 20 - 4);
  EXPECT_FALSE(dry.IsUsed());
  EXPECT_FALSE(q->IsHexLayerOccupied(7, 5, 2));
  EXPECT_EQ(moved.fuel, 20);
  EXPECT_FALSE(moved.flags & kTroopActed);
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0], 0);
  // On a heliport of a side it is not allied with it is away from a base.
  q->GetBuilding(0)->owner = 2;
  q->EndTurnUpkeep(0);
  EXPECT_EQ(parked.fuel, 20 - 4);
  // Minimum fuel use: a quarter.
  q->SetRuleOption(kRuleMinimumFuel, 1);
  q->EndTurnUpkeep(0);
  EXPECT_EQ(parked.fuel, 20 - 4 - 2);
}

TEST_F(UpkeepTest, AircraftSafetyForThePlanner) {
  q->MapCell(2, 2)->terrain = static_cast<uint8_t>(portTerrain);
  Place(0, 0, kHeliId, 5, 5);
  Place(0, 1, kTankId, 5, 6);
  EXPECT_TRUE(IsUnsafeForAircraft(*q, 0, 0, 5, 5));
  EXPECT_FALSE(IsUnsafeForAircraft(*q, 0, 0, 2, 2));
  EXPECT_FALSE(IsUnsafeForAircraft(*q, 0, 1, 5, 5));
}

}  // namespace
