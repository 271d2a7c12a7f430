/*
 * Checks the computer's escort and follow orders: tanks with infantry, warships with a carrier,
 * fighters with loaded aircraft, and followers with a leader. Tests place troops, call Settle and
 * then make an action, which either looks for a troop to accompany or carries on an order already
 * stored. The order's first argument is the index of the accompanied troop, and limits on escorts
 * are counted from the orders of the other troops of the side. Whether the accompanied troop has
 * already acted matters too: infantry escorts and carrier guards wait for it, followers do not.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/think_plain_game_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_constants.h"
#include "game/think/think_escort_loaded_aircraft.h"
#include "game/think/think_follow_leader.h"
#include "game/think/think_guard_carrier.h"
#include "game/think/think_join_infantry.h"

using namespace nrxc;

namespace {

constexpr int kInfantry = 1;
constexpr int kTank = 2;
constexpr int kTankDestroyer = 3;
constexpr int kCarrier = 4;
constexpr int kDestroyer = 5;
constexpr int kFrigate = 6;
constexpr int kFighter = 7;
constexpr int kCargoPlane = 8;
constexpr int kTransportHeli = 9;
constexpr int kAttackHeli = 10;

class EscortActionsTest : public thinktest::ActionFixture {
 protected:
  EscortActionsTest() {
    // The fourth argument is the move points, on which the distances in the tests rest: infantry
    // has 2, a tank 3.
    Weapon(kInfantry, 37, kLayerGround, 2, 30).attributes |= kWeaponCaptures;
    Weapon(kTank, 19, kLayerGround, 3, 40);
    Weapon(kTankDestroyer, 23, kLayerGround, 3, 40);
    Weapon(kCarrier, kWeaponTypeCarrier, 4, 3, 60);
    Weapon(kDestroyer, 44, 4, 4, 60);
    Weapon(kFrigate, 45, 4, 4, 60);
    Weapon(kFighter, 1, 1, 6, 60);
    Weapon(kCargoPlane, 10, 1, 6, 60);
    Weapon(kTransportHeli, 14, 2, 4, 60);
    Weapon(kAttackHeli, 13, 2, 4, 60);
  }
};

TEST_F(EscortActionsTest, OneEscortOfEachWeaponTypePerInfantry) {
  struct Case {
    const char* what;
    int bookedBy;    // weapon of an escort already booked on the infantry, 0 none
    int newcomer;    // weapon of the troop looking
    int infOrder;    // the infantry's own order
    int infCol;
    bool found;
  } cases[] = {
      {"free infantry", 0, kTank, 0, 5, true},
      {"a tank already escorts it", kTank, kTank, 0, 5, false},
      {"a tank destroyer may join the tank", kTank, kTankDestroyer, 0, 5, true},
      {"infantry on its way to resupply", 0, kTank, kOrderResupplyAtBuilding, 5, false},
      {"infantry going to refit", 0, kTank, kOrderRefitAtBuilding, 5, false},
      {"beyond three moves", 0, kTank, 0, 14, false},
  };
  // The tank at column 1 covers 9 hexes in three moves. Infantry at column 5 is 4 hexes away and
  // in reach, at column 14 it is 13 away and out of reach.
  for (const Case& c : cases) {
    NRXCTroop& inf = Troop(0, 0, kInfantry, c.infCol, 3);
    NRXCThinkOrder::Clear(inf);
    if (c.infOrder) NRXCThinkOrder::Write(inf, c.infOrder, 0, 0, 0, 0, 0);
    // Removes the escort of an earlier case; its order would otherwise still count as a booking on
    // the infantry.
    q->Troops().GetTroop(0, 1)->Clear();
    // A booking is nothing more than another troop's escort order with the infantry's index, here
    // 0, as argument 1. Tank and tank destroyer have different weapon types, 19 and 23, so both
    // may hold one.
    if (c.bookedBy) NRXCThinkOrder::Write(Troop(0, 1, c.bookedBy, 1, 5), kOrderEscortInfantry, 0, 0, 0, 0, 0);
    Troop(0, 2, c.newcomer, 1, 3);
    Settle();
    auto a = Make<NRXCThinkJoinInfantry>(0, 2);
    EXPECT_EQ(a->FindTarget(), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(Order(0, 2).orderCode, kOrderEscortInfantry) << c.what;
      EXPECT_EQ(Order(0, 2).orderArg1, 0) << c.what;
    }
  }
}

TEST_F(EscortActionsTest, EscortWaitsForItsInfantryThenStaysWhereItsGroupIsStrong) {
  struct Case {
    bool infActed;
    int own, enemy;
    bool moves;
    bool done;
  } cases[] = {
      {false, 0, 0, false, true},
      {true, 25, 5, false, false},   // strong: at least 20 and twice the enemy
      {true, 25, 13, true, false},   // not twice the enemy
      {true, 19, 0, true, false},    // below 20
  };
  // The group is strong at 25 against 5, since 25 is at least 20 and at least 10. Against 13 it
  // would need 26, and 19 falls short of 20 even with no enemy near.
  for (const Case& c : cases) {
    NRXCTroop& inf = Troop(0, 0, kInfantry, 9, 3);
    if (c.infActed) inf.flags |= kTroopActed;
    NRXCTroop& tank = Troop(0, 1, kTank, 2, 3);
    NRXCThinkOrder::Write(tank, kOrderEscortInfantry, 0, 0, 0, 0, 0);
    Settle();
    int bc, br;
    // Strength is kept per block of hexes, so the infantry's hex is converted first. The values go
    // into the block where the infantry stands, not the one where the tank stands.
    NRXCThinkAreaMap::HexToBlock(9, 3, &bc, &br);
    const int g = WeaponTypeGroup(*q->Master().WeaponById(kTank));
    area.SetGroupStrength(kRelationOwn, bc, br, g, c.own);
    area.SetLayerStrength(kRelationHostile, bc, br, g, c.enemy);
    auto a = Make<NRXCThinkJoinInfantry>(0, 1);
    ASSERT_TRUE(a->ContinueOrder());
    a->Execute();
    EXPECT_EQ(tank.col != 2, c.moves) << c.own << "/" << c.enemy;
    // done is set just while the escort waits for infantry that has not acted. Staying put because
    // the group is strong leaves it at 0.
    EXPECT_EQ(a->done != 0, c.done) << c.own << "/" << c.enemy;
    if (c.moves) {
      // The tank starts 7 hexes from the infantry, so anything less means that it moved toward it.
      EXPECT_LT(HexDistance({tank.col, tank.row}, {9, 3}), 7);
    }
  }
}

// The escort that waited for its infantry steps along when the infantry
// moves: the follower move hands it a one-hex step action that brings only
// its own known range, and the step moves it next to the infantry's end
// hex. An escort of another infantry, or one that has acted, stays.
TEST_F(EscortActionsTest, AWaitingEscortStepsAlongWhenItsInfantryMoves) {
  RegisterThinkActionClasses();
  struct Case {
    const char* what;
    int escorted;  // the infantry the tank's order names
    bool acted;
    bool follows;
  } const cases[] = {
      {"its own infantry", 0, false, true},
      {"another infantry", 2, false, false},
      {"an escort that has acted", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NRXCTroop& inf = Troop(0, 0, kInfantry, 4, 3);
    NRXCTroop& tank = Troop(0, 1, kTank, 1, 3);
    // A second infantry troop at index 2, so that the order in the second case names a troop that
    // exists.
    Troop(0, 2, kInfantry, 1, 6);
    NRXCThinkOrder::Write(tank, kOrderEscortInfantry, 0, 0, c.escorted, 0, 0);
    if (c.acted) tank.flags |= kTroopActed;
    Settle();
    // Stands in for an order of the infantry: ContinueOrder accepts without conditions, and
    // Execute heads for (12, 3), farther than one turn allows. kMoveNear lets the move end short
    // of it.
    struct Go : NRXCThinkProcAction {
      using NRXCThinkProcAction::NRXCThinkProcAction;
      bool ContinueOrder() override { return true; }
      void Execute() override { MoveAndAct(12, 3, think_mode::kMoveNear, 0, 0); }
    };
    auto go = Make<Go>(0, 0);
    // Run is called for the infantry alone. If the tank moves, that comes from within the
    // infantry's move.
    go->Run();
    EXPECT_EQ(inf.col, 6) << "two move points east";
    if (c.follows) {
      // From column 1 to the infantry's end hex at column 6 the distance is 5, so less than 5
      // shows that the tank followed.
      EXPECT_LT(HexDistance({tank.col, tank.row}, {inf.col, inf.row}), 5) << "it came nearer";
      EXPECT_TRUE(tank.flags & kTroopActed);
    } else {
      EXPECT_EQ(tank.col, 1);
    }
  }
}

TEST_F(EscortActionsTest, CarrierGuardsWaitForTheCarrierAndKeepToOneOfEachType) {
  NRXCTroop& carrier = Troop(0, 0, kCarrier, 10, 4);
  Troop(0, 1, kDestroyer, 3, 4);
  Settle();
  auto a = Make<NRXCThinkGuardCarrier>(0, 1);
  ASSERT_TRUE(a->FindTarget());
  EXPECT_EQ(Order(0, 1).orderCode, kOrderGuardCarrier);
  // A second destroyer finds no carrier; a frigate does.
  Troop(0, 2, kDestroyer, 3, 5);
  Troop(0, 3, kFrigate, 3, 6);
  Settle();
  // Troop 1 already guards the carrier with a weapon of type 44, which bars the second destroyer.
  // The frigate is type 45 and still finds room.
  EXPECT_FALSE(Make<NRXCThinkGuardCarrier>(0, 2)->FindTarget());
  EXPECT_TRUE(Make<NRXCThinkGuardCarrier>(0, 3)->FindTarget());
  // The carrier has not moved yet: finished for the row without moving.
  a = Make<NRXCThinkGuardCarrier>(0, 1);
  EXPECT_TRUE(a->Run());
  EXPECT_EQ(q->Troops().GetTroop(0, 1)->col, 3);
  // The guard is finished for now but not marked as acted, so it can still move once the carrier
  // has gone.
  EXPECT_FALSE(q->Troops().GetTroop(0, 1)->flags & kTroopActed);
  // Once it has: the guard closes in.
  carrier.flags |= kTroopActed;
  a = Make<NRXCThinkGuardCarrier>(0, 1);
  EXPECT_TRUE(a->Run());
  EXPECT_GT(q->Troops().GetTroop(0, 1)->col, 3);
  // A carrier that is gone ends the order.
  carrier.Clear();
  EXPECT_FALSE(Make<NRXCThinkGuardCarrier>(0, 1)->ContinueOrder());
}

TEST_F(EscortActionsTest, LoadedAircraftEscortsAndHelicoptersStayWithHelicopters) {
  NRXCTroop& plane = Troop(0, 0, kCargoPlane, 4, 2);
  NRXCTroop& heli = Troop(0, 1, kTransportHeli, 12, 2);
  Troop(0, 2, kFighter, 3, 2);
  Troop(0, 3, kAttackHeli, 3, 3);
  Settle();
  // Neither carries anything yet.
  EXPECT_FALSE(Make<NRXCThinkEscortLoadedAircraft>(0, 2)->FindTarget());
  // The flag alone makes an aircraft count as loaded; no cargo troop is placed.
  plane.flags |= kTroopCarriesCargo;
  heli.flags |= kTroopCarriesCargo;
  ASSERT_TRUE(Make<NRXCThinkEscortLoadedAircraft>(0, 2)->FindTarget());
  EXPECT_EQ(Order(0, 2).orderCode, kOrderEscortAircraft);
  EXPECT_EQ(Order(0, 2).orderArg1, 0);  // the nearer plane
  // The cargo plane is one column away and the helicopter nine, so for an attack helicopter the
  // kind of aircraft outweighs the distance.
  ASSERT_TRUE(Make<NRXCThinkEscortLoadedAircraft>(0, 3)->FindTarget());
  EXPECT_EQ(Order(0, 3).orderArg1, 1);  // the helicopter, though farther
}

TEST_F(EscortActionsTest, FollowersByLeaderKind) {
  struct Case {
    const char* what;
    int code;
    int leader, follower;
    bool carried;
    int existingFollowers;
    bool found;
  } cases[] = {
      {"fighter follows a fighter", 18, kFighter, kFighter, false, 0, true},
      {"a carried fighter does not", 18, kFighter, kFighter, true, 0, false},
      {"a carried tank does", 19, kTank, kTank, true, 0, true},
      {"tank destroyers lead tanks", 19, kTankDestroyer, kTank, false, 0, true},
      {"infantry leads nobody", 19, kInfantry, kTank, false, 0, false},
      {"a carried warship does", 20, kDestroyer, kFrigate, true, 0, true},
      {"a carrier leads no warship", 20, kCarrier, kFrigate, false, 0, false},
      {"one follower: room for one more", 19, kTank, kTank, false, 1, true},
      {"two followers: no third", 19, kTank, kTank, false, 2, false},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) q->Troops().GetTroop(0, i)->Clear();
    Troop(0, 0, c.leader, 8, 3);
    // The followers already present are infantry whatever the leader is, so the limit of two
    // counts orders and not weapon types.
    for (int k = 0; k < c.existingFollowers; ++k)
      NRXCThinkOrder::Write(Troop(0, 1 + k, kInfantry, 8, 5 + k), kOrderFollowLeader, 0, 0, 0, 0, 0);
    NRXCTroop& f = Troop(0, 4, c.follower, 2, 3);
    if (c.carried) f.flags |= kTroopCarried;
    Settle();
    std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, c.code, 0, 4, 1));
    ASSERT_NE(dynamic_cast<NRXCThinkFollowLeader*>(a.get()), nullptr) << c.what;
    // The action comes from the factory and not from Make, so its range and area map are set by
    // hand. The fixture's member owns the range, since the action holds a bare pointer to it.
    known = MakeRange(0, 4, true);
    a->knownRange = known.get();
    a->area = &area;
    EXPECT_EQ(a->FindTarget(), c.found) << c.what;
  }
}

TEST_F(EscortActionsTest, FollowerOrderLapsesWhenTheLeaderHasTooManyAndMovesWithoutWaiting) {
  Troop(0, 0, kTank, 9, 3);
  NRXCTroop& f = Troop(0, 1, kTank, 2, 3);
  NRXCThinkOrder::Write(f, kOrderFollowLeader, 0, 0, 0, 0, 0);
  NRXCThinkOrder::Write(Troop(0, 2, kTank, 9, 6), kOrderFollowLeader, 0, 0, 0, 0, 0);
  Settle();
  auto a = Make<NRXCThinkFollowTank>(0, 1);
  EXPECT_TRUE(a->ContinueOrder());  // two followers, itself included
  // The leader has not acted; the follower goes anyway, to within two hexes.
  EXPECT_TRUE(a->Run());
  EXPECT_GT(f.col, 2);
  NRXCThinkOrder::Write(Troop(0, 3, kTank, 9, 7), kOrderFollowLeader, 0, 0, 0, 0, 0);
  // Called again because a troop was added. With the third follower the leader is over the limit
  // of two, so even an order that was already running lapses.
  Settle();
  EXPECT_FALSE(Make<NRXCThinkFollowTank>(0, 1)->ContinueOrder());  // a third
}

}  // namespace
