/*
 * Drives standing move orders, missile flight and the upkeep at the end of a side's turn, then
 * checks the troops, buildings, hexes and notices left behind. The order tests write an order
 * straight into a troop's fields and let ExecuteAllAutoMoves carry it out. The missile tests place
 * a launcher, call Act for it and then LaunchMissile, which either strikes at once or leaves a
 * waiting missile for MissileFlightStep to move. Two tests first work out the expected hex with a
 * reach visitor and then let the game move, so the choice among equally good hexes is compared
 * too.
 */
#include "game/rules/auto_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"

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
    // Three move points make the turns end partway through the journeys: the 8 hexes from column 1
    // to column 9 take 3 + 3 + 2.
    q->Master().WeaponById(kTankId)->packs[0].movePoints = 3;
    q->Progress().currentSide = 0;
  }

  // Gives an already placed troop of side 0 an order to a fixed hex. Way points and their count
  // are left as they are, so a test that wants some sets them itself.
  NRXCTroop& OrderTo(int index, int col, int row) {
    NRXCTroop& t = *q->Troops().GetTroop(0, index);
    t.autoMoveSet = 1;
    t.autoMoveTargetIsTroop = 0;
    t.autoMoveTargetCol = static_cast<int16_t>(col);
    t.autoMoveTargetRow = static_cast<int16_t>(row);
    return t;
  }

  // Orders run before the upkeep because ExecuteAllAutoMoves passes over a troop with kTroopActed,
  // and the upkeep clears that flag, which readies the troop for the next call.
  void Turn() {
    q->ExecuteAllAutoMoves();
    q->EndTurnUpkeep(0);
  }
};

// The tank goes from column 1 to 4, 7 and 9. Arrival clears the order, not the end of a turn, and
// a fulfilled order raises no notice.
TEST_F(AutoMoveTest, AnOrderIsFollowedTurnAfterTurnUntilFulfilled) {
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  OrderTo(0, 9, 2);
  EXPECT_TRUE(q->HasAutoMoveTroop());
  Turn();
  EXPECT_TRUE(OnHex(0, 0, 4, 2));
  EXPECT_EQ(t.autoMoveSet, 1);
  // One fuel is spent per hex. The upkeep has already run here, so it takes nothing from a tank.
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
  // Way points lie in the array as column and row pairs while the count counts pairs, so entries 0
  // and 1 together are one way point.
  t.autoMoveWaypoints[0] = 3;
  t.autoMoveWaypoints[1] = 2;
  t.autoMoveWaypointCount = 1;
  Turn();
  // Two steps to the way point, then one towards the target.
  EXPECT_EQ(t.autoMoveWaypointCount, 0);
  // Distance 1 with 3 fuel gone shows that the troop reached the way point and went on in the same
  // turn. Had it stopped there, the distance would be 0 and the fuel 58.
  EXPECT_EQ(HexDistance({t.col, t.row}, {3, 2}), 1);
  EXPECT_EQ(t.fuel, 60 - 3);
}

TEST_F(AutoMoveTest, AnUnreachableWayPointCloseByIsSkippedAFarOneApproached) {
  NRXCLandType& rock = q.AddLand(kTerrainBasic, "岩");
  // A move cost of 0 means the terrain cannot be entered. Setting it for all the costs closes the
  // rock to the tank whatever its move type.
  for (auto& c : rock.moveCost) c = 0;
  q->Map().MapCell(3, 2)->terrain = static_cast<uint8_t>(q.LastLand());
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  OrderTo(0, 5, 5);
  t.autoMoveWaypoints[0] = 3;  // the rock, two hexes away
  t.autoMoveWaypoints[1] = 2;
  t.autoMoveWaypoints[2] = 10;  // far to the east
  t.autoMoveWaypoints[3] = 2;
  t.autoMoveWaypointCount = 2;
  Turn();
  // Dropping the rock moves the next pair to the front, so index 0 holds the way point now being
  // followed. The one at column 10 stays listed, as it is out of reach this turn but can still be
  // approached.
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
  // A set order is not enough for HasAutoMoveTroop; the troop must also still be able to act.
  EXPECT_FALSE(q->HasAutoMoveTroop());
  q->ExecuteAllAutoMoves();
  EXPECT_TRUE(OnHex(0, 0, 1, 2));
}

TEST_F(AutoMoveTest, ALostTargetTroopDropsTheOrderWithItsNotice) {
  q->GetSide(0)->controller = kControllerUser;
  Place(0, 0, kTankId, 1, 2);
  Place(1, 0, kTankId, 8, 2);
  NRXCTroop& t = *q->Troops().GetTroop(0, 0);
  t.autoMoveSet = 1;
  // This flag changes the meaning of the two target fields from a hex to a side and a troop index.
  t.autoMoveTargetIsTroop = 1;
  t.autoMoveTargetCol = 1;  // side 1, troop 0
  t.autoMoveTargetRow = 0;
  // The target keeps its slot and its place on the map; being marked as in production is enough
  // for it to count as lost.
  q->Troops().GetTroop(1, 0)->flags |= kTroopInProduction;
  q->ExecuteAllAutoMoves();
  EXPECT_EQ(t.autoMoveSet, 0);
  EXPECT_TRUE(OnHex(0, 0, 1, 2));
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0], 10);
}

// A target hex of rock is no destination: the troop heads for the
// destination the nearest-reach visitor picks around it (nearest ring,
// cheapest from the target, then for the troop). On a plain map the rings
// are full of ties.
TEST_F(AutoMoveTest, ABlockedTargetIsApproachedThroughTheNearestReachVisitor) {
  q->Master().WeaponById(kTankId)->packs[0].movePoints = 40;  // the whole way in one turn
  NRXCLandType& rock = q.AddLand(kTerrainBasic, "岩");
  for (auto& c : rock.moveCost) c = 0;
  const int rockTerrain = q.LastLand();
  const NRXCHexPoint starts[] = {{1, 1}, {2, 6}, {10, 1}, {9, 6}};
  const NRXCHexPoint goals[] = {{6, 3}, {5, 4}, {7, 4}, {6, 0}, {5, 7}, {0, 4}, {11, 3}, {4, 2}};
  int compared = 0;
  for (const NRXCHexPoint& from : starts)
    for (const NRXCHexPoint& goal : goals) {
      if (HexDistance(from, goal) <= 2) continue;
      SCOPED_TRACE(testing::Message() << "from " << from.col << "," << from.row << " to " << goal.col << ","
                                      << goal.row);
      // Empties the ground layer, since slot 0 is placed anew for each pair and the hex where the
      // last pair's troop ended would otherwise stay occupied.
      for (int r = 0; r < q->Map().height; ++r)
        for (int c = 0; c < q->Map().width; ++c) q->SetHexTroop(c, r, kLayerGround, 0, 0);
      NRXCTroop& t = Place(0, 0, kTankId, from.col, from.row);
      q->Map().MapCell(goal.col, goal.row)->terrain = static_cast<uint8_t>(rockTerrain);
      // Covers both direct terrain writes since the last call: this goal turned to rock and the
      // previous goal set back to terrain 0.
      q->Map().TerrainChanged();
      OrderTo(0, goal.col, goal.row);

      // The expected hex is worked out before the order runs, because the range starts from the
      // troop's present hex. It is bounded by the fuel, not by the move points of one turn.
      NRXCMoveRange reach(*q, 0, 0);
      reach.movePoints = t.fuel;
      reach.useMarks = 1;
      reach.safe = 1;
      reach.Compute();
      reach.MarkDestinations(true);
      ASSERT_FALSE(reach.IsDestination(goal.col, goal.row));
      // A second range starts at the goal itself with the tank's move type. It supplies the cost
      // from the target, by which the visitor ranks hexes of the same ring.
      NRXCMoveRange fromGoal(*q, 0, goal.col, goal.row, q->Master().WeaponById(kTankId)->moveType, kLayerGround);
      fromGoal.movePoints = t.fuel;
      fromGoal.safe = 1;
      fromGoal.Compute();
      NRXCNearestReachVisitor visitor(*q, fromGoal, reach);
      // The last argument limits the search to the rings up to the troop's own hex.
      visitor.Run(goal.col, goal.row, HexDistance(goal, from));
      ASSERT_GE(visitor.best.col, 0);
      // Clears the hex flags so that the game plans its move without marks from the ranges
      // computed above.
      q->ClearHexFlagAll(0xFFFF);

      q->ExecuteAllAutoMoves();
      EXPECT_TRUE(OnHex(0, 0, visitor.best.col, visitor.best.row))
          << "at " << int{t.col} << "," << int{t.row} << ", visitor " << visitor.best.col << "," << visitor.best.row;
      q->Map().MapCell(goal.col, goal.row)->terrain = 0;
      ++compared;
    }
  // Four starts and eight goals make 32 pairs. The lower bound keeps the distance check from
  // quietly skipping most of them.
  EXPECT_GE(compared, 24);
}

// ---- Missiles ----

class MissileTest : public CommandGame {
 protected:
  // Missiles wait for their phase by default here; tests that want the strike inside LaunchMissile
  // switch kRuleMissilePhase off again.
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

// The target is 8 hexes away and the missile has 8 fuel, 4 of it used per step: column 1, then 5,
// then 9. It arrives just as the fuel runs out and still strikes.
TEST_F(MissileTest, AMissileFliesTwoTurnsAndLands) {
  NRXCBuilding& b = q.AddBuilding(cityTerrain, 2, 9, 2);
  b.durability = 30;
  q->Map().MapCell(9, 2)->terrain = static_cast<uint8_t>(cityTerrain);
  NRXCTroop& launcher = Place(0, 0, kLauncherId, 1, 2);
  Act(0, 0);
  // The return value is the missile's slot in the missile table, which is separate from side 0's
  // own troops, or -1 when nothing is launched.
  const int m = LaunchMissile(*q, 9, 2, kMissileId, 0);
  ASSERT_EQ(m, 0);
  NRXCTroop& missile = *q->Troops().GetTroop(kMissileTableBase, 0);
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

// The target is 10 hexes away but the fuel lasts for 8. The first step leaves 4, the second uses
// them up two hexes short, and the missile is removed without damage.
TEST_F(MissileTest, AMissileOutOfFuelShortOfItsTargetIsLost) {
  NRXCBuilding& b = q.AddBuilding(cityTerrain, 2, 11, 2);
  b.durability = 30;
  Place(0, 0, kLauncherId, 1, 2);
  Act(0, 0);
  ASSERT_EQ(LaunchMissile(*q, 11, 2, kMissileId, 0), 0);
  NRXCTroop& missile = *q->Troops().GetTroop(kMissileTableBase, 0);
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
  // The slot number is returned even though the missile has already struck and its slot is free
  // again.
  ASSERT_EQ(LaunchMissile(*q, 4, 2, kMissileId, 0), 0);
  EXPECT_FALSE(q->Troops().GetTroop(kMissileTableBase, 0)->IsUsed());
  EXPECT_EQ(b.durability, 30 - 8);
}

// On a plain map a missile's step ends where its path reaches the move
// points; when a troop holds that hex, the reach visitor's first hex around
// it (nearest ring, lowest cost, its order among ties) is taken.
TEST_F(MissileTest, ABlockedStepEndsOnTheReachVisitorsFirstHex) {
  q->SetRuleOption(kRuleMissilePhase, 0);
  const NRXCHexPoint starts[] = {{2, 2}, {3, 3}, {8, 5}, {9, 2}};
  const NRXCHexPoint targets[] = {{11, 7}, {0, 0}, {11, 0}, {0, 7}, {6, 7}, {6, 0}, {11, 3}, {0, 4}};
  int compared = 0;
  for (const NRXCHexPoint& from : starts)
    for (const NRXCHexPoint& to : targets) {
      SCOPED_TRACE(testing::Message() << "from " << from.col << "," << from.row << " to " << to.col << "," << to.row);
      for (int r = 0; r < q->Map().height; ++r)
        for (int c = 0; c < q->Map().width; ++c) q->SetHexTroop(c, r, kLayerGround, 0, 0);
      NRXCTroop& m = Place(kMissileTableBase, 0, kMissileId, from.col, from.row);
      m.fuel = 40;  // its range covers the map
      // Begun while the map holds no other ground troop, so the path below can lead through the
      // hex that is blocked afterwards.
      q->BeginTroopAction(kMissileTableBase, 0);
      const NRXCMoveRange& range = *q->actingRange;
      const int mp = std::min<int>(m.GetMovePoints(*q), m.fuel);
      std::vector<NRXCHexPoint> path;
      ASSERT_TRUE(range.BuildPath(to.col, to.row, &path, -1));
      NRXCHexPoint farthest{-1, -1};
      // The last hex within the move points wins, which relies on the path running from the
      // missile towards the target.
      for (const NRXCHexPoint& h : path)
        if (range.GetReachCost(h.col, h.row, -1) <= mp) farthest = h;
      if (farthest == to || HexDistance(from, to) <= mp + 1) continue;
      Place(1, 0, kTankId, farthest.col, farthest.row);  // holds the hex the step would end on
      NRXCReachableHexVisitor visitor(*q, range, mp);
      visitor.Run(farthest.col, farthest.row, mp + 1);
      ASSERT_GT(visitor.Count(), 0);
      NRXCHexPoint expected{-1, -1};
      visitor.GetResult(0, &expected.col, &expected.row);
      // The return value tells whether the missile now stands next to its target, so it has to
      // agree with the distance from the expected hex.
      EXPECT_EQ(MoveMissileToward(*q, to.col, to.row), HexDistance(expected, to) == 1);
      EXPECT_EQ((NRXCHexPoint{m.col, m.row}), expected);
      q->EndTroopActionQuiet();
      ++compared;
    }
  EXPECT_GE(compared, 12);
}

// A strike in a treaty partner's territory breaks the treaty and is
// announced; in an enemy's territory it is neither.
TEST_F(MissileTest, AStrikeOnATreatyPartnersLandBreaksTheTreatyWithItsNotice) {
  q->SetRuleOption(kRuleMissilePhase, 0);
  struct Case {
    bool treaty;
    int notices;
  };
  // Bit n of a treaty mask stands for side n, so side 0 holds 0b10 and side 1 holds 0b01. No
  // treaty is left in either case; the count of notice 14 tells them apart.
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.treaty ? "treaty partner" : "enemy");
    view.notices.clear();
    q->GetSide(0)->treatyMask = c.treaty ? 0b10 : 0;
    q->GetSide(1)->treatyMask = c.treaty ? 0b01 : 0;
    q->Map().MapCell(4, 2)->territory = 2;  // side 1's
    Place(0, 0, kLauncherId, 1, 2);
    Act(0, 0);
    // Nothing stands on the target hex: hitting the partner's land is enough to break the treaty.
    ASSERT_EQ(LaunchMissile(*q, 4, 2, kMissileId, 0), 0);
    EXPECT_FALSE(q->HasTreaty(0, 1));
    EXPECT_EQ(std::count(view.notices.begin(), view.notices.end(), 14), c.notices);
  }
}

TEST_F(MissileTest, AFullMissileTableLaunchesNothing) {
  Place(0, 0, kLauncherId, 1, 2);
  // Both the slots and the table's count are filled. The refused launch must leave the launcher's
  // two rounds untouched.
  for (int i = 0; i < kTroopSlots; ++i) q->Troops().GetTroop(kMissileTableBase, i)->SetAppearance(kAppearOnMap);
  q->Troops().SetTroopCount(kMissileTableBase, kTroopSlots);
  Act(0, 0);
  EXPECT_EQ(LaunchMissile(*q, 9, 2, kMissileId, 0), -1);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[0], 2);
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

// A waiting helicopter burns 4 fuel. The parked one is spared by its own side's heliport, the dry
// one drops from 4 to 0 and crashes, and the one that has acted burns nothing but gets its flag
// cleared.
TEST_F(UpkeepTest, HelicoptersBurnFuelAwayFromAnAlliedHeliportAndCrashWhenDry) {
  q->GetSide(0)->controller = kControllerUser;
  q->Map().MapCell(2, 2)->terrain = static_cast<uint8_t>(portTerrain);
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
  // The crash must also free the hex layer, or a removed troop would go on blocking it.
  EXPECT_FALSE(q->IsHexLayerOccupied(7, 5, 2));
  EXPECT_EQ(moved.fuel, 20);
  EXPECT_FALSE(moved.flags & kTroopActed);
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0], 0);
  // On a heliport of a side it is not allied with it is away from a base.
  q->GetBuilding(0)->owner = 2;
  // Building owners count from 1, so owner 2 is side 1. The parked helicopter now burns fuel like
  // one in the open.
  q->EndTurnUpkeep(0);
  EXPECT_EQ(parked.fuel, 20 - 4);
  // Minimum fuel use: a quarter.
  q->SetRuleOption(kRuleMinimumFuel, 1);
  q->EndTurnUpkeep(0);
  EXPECT_EQ(parked.fuel, 20 - 4 - 2);
}

TEST_F(UpkeepTest, AircraftSafetyForThePlanner) {
  q->Map().MapCell(2, 2)->terrain = static_cast<uint8_t>(portTerrain);
  Place(0, 0, kHeliId, 5, 5);
  Place(0, 1, kTankId, 5, 6);
  EXPECT_TRUE(IsUnsafeForAircraft(*q, 0, 0, 5, 5));
  // The hex asked about need not be the one the troop stands on. No building is placed here, so
  // the heliport terrain alone decides; the tank below is not unsafe even on open ground, as it is
  // no aircraft.
  EXPECT_FALSE(IsUnsafeForAircraft(*q, 0, 0, 2, 2));
  EXPECT_FALSE(IsUnsafeForAircraft(*q, 0, 1, 5, 5));
}

}  // namespace
