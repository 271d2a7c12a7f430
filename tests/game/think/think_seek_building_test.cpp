/*
 * Checks how troops that can capture choose a building, keep or drop it, and reach it on foot or
 * by carrier. A test places buildings and troops, calls Settle, and then makes an action that
 * works on this state. FindTarget writes the chosen order into the troop, ContinueOrder tells
 * whether an existing order still holds, and Execute carries it out. Orders and posts name a
 * building by its index plus one, which leaves 0 for none.
 */
#include "game/think/think_seek_building.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/think/think_plain_game_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_capture_building.h"
#include "game/think/think_garrison.h"

using namespace nrxc;

namespace {

constexpr int kInfantry = 1;
constexpr int kTank = 2;

class SeekBuildingTest : public thinktest::ActionFixture {
 protected:
  SeekBuildingTest() {
    // The capture attribute goes to the infantry alone; the tank lacks it so that a test can show
    // it being refused.
    Weapon(kInfantry, 37, kLayerGround, 2, 30).attributes |= kWeaponCaptures;
    Weapon(kTank, 19, kLayerGround, 3, 40);
    for (int income : {300, 200, 100}) {
      q.AddLand(kTerrainMiddleCity, "町").income = static_cast<uint16_t>(income);
      // The number has to be read right after each AddLand, as the next one replaces it. The
      // incomes fall with the index: lands[0] earns 300 and lands[2] earns 100.
      lands[landCount++] = q.LastLand();
    }
  }
  int lands[3] = {};
  int landCount = 0;
};

// Among 300, 200 and 100 the troop ends up with the 100 building. Once that one is claimed or
// already the side's own, the choice falls back to building 2, worth 200.
TEST_F(SeekBuildingTest, ValuePassEndsOnTheLastPassingBuilding) {
  struct Case {
    const char* what;
    int claimedBy;  // building number + 1 another troop holds order 3 on, 0 none
    int owner100;   // owner byte of the least valuable building
    int expected;   // building number + 1
  } cases[] = {
      {"all three pass: the least valuable", 0, 0, 3},
      {"the least valuable is claimed", 3, 0, 2},
      {"the least valuable is the own", 0, 1, 2},
  };
  for (const Case& c : cases) {
    q->Buildings().clear();
    // Removes the rival of the case before, whose claim would otherwise still count.
    q->Troops().GetTroop(0, 1)->Clear();
    Building(lands[0], 0, 5, 3);
    Building(lands[1], 0, 6, 5);
    Building(lands[2], c.owner100, 8, 2);
    Troop(0, 0, kInfantry, 2, 3);
    if (c.claimedBy) {
      const NRXCBuilding& b = *q->GetBuilding(c.claimedBy - 1);
      // The rival's garrison order names the same building number, and that is what makes it a
      // claim.
      NRXCThinkOrder::Write(Troop(0, 1, kInfantry, 0, 7), kOrderGarrison, b.col, b.row, c.claimedBy, 0, 0);
    }
    Settle();
    auto a = Make<NRXCThinkSeekBuilding>(0, 0);
    ASSERT_TRUE(a->FindTarget()) << c.what;
    const NRXCThinkOrder o = Order(0, 0);
    EXPECT_EQ(o.orderCode, kOrderGarrison) << c.what;
    EXPECT_EQ(o.orderArg1, c.expected) << c.what;
    EXPECT_EQ(o.orderCol, q->GetBuilding(c.expected - 1)->col) << c.what;
  }
}

// The building is at column 7 and the troop at column 5, two hexes away. Rivals at columns 0, 8
// and 9 are seven, one and two hexes away, so the last one ties and the troop gives way.
TEST_F(SeekBuildingTest, BuildingIsGivenUpToAnOwnTroopArrivingFirst) {
  struct Case {
    const char* what;
    int rivalCol;     // -1 no rival
    int owner;
    bool isPost;
    bool keeps;
  } cases[] = {
      {"alone", -1, 0, false, true},
      {"a rival farther away", 0, 0, false, true},
      {"a rival nearer", 8, 0, false, false},
      {"a rival as near: it wins the tie", 9, 0, false, false},
      {"taken by the own side", -1, 1, false, false},
      {"someone's post", -1, 0, true, false},
      {"held by the enemy", -1, 2, false, true},
  };
  for (const Case& c : cases) {
    q->Buildings().clear();
    for (int i = 0; i < 3; ++i) q->Troops().GetTroop(0, i)->Clear();
    Building(lands[0], c.owner, 7, 3);
    NRXCThinkOrder::Write(Troop(0, 0, kInfantry, 5, 3), kOrderGarrison, 7, 3, 1, 0, 0);
    if (c.rivalCol >= 0) NRXCThinkOrder::Write(Troop(0, 1, kInfantry, c.rivalCol, 3), kOrderGarrison, 7, 3, 1, 0, 0);
    // Troop 2 has building 1 as its post, which is enough to make the seeker give it up even
    // without an order.
    if (c.isPost) Troop(0, 2, kInfantry, 0, 7).thinkLink = 1;
    Settle();
    EXPECT_EQ(Make<NRXCThinkSeekBuilding>(0, 0)->ContinueOrder(), c.keeps) << c.what;
  }
}

TEST_F(SeekBuildingTest, APostComesFirstAndOnlyCaptureCapableTroopsSeek) {
  Building(lands[0], 0, 5, 3);
  Building(lands[2], 0, 12, 6);
  NRXCTroop& t = Troop(0, 0, kInfantry, 2, 3);
  // The post is the second building, at (12, 6), and it is taken although (5, 3) is much nearer.
  t.thinkLink = 2;
  Settle();
  ASSERT_TRUE(Make<NRXCThinkSeekBuilding>(0, 0)->FindTarget());
  EXPECT_EQ(Order(0, 0).orderArg1, 2);
  EXPECT_EQ(Order(0, 0).orderCol, 12);
  Troop(0, 1, kTank, 2, 4);
  Settle();
  EXPECT_FALSE(Make<NRXCThinkSeekBuilding>(0, 1)->FindTarget());
  // Without fuel even a troop with a post finds no target.
  t.fuel = 0;
  EXPECT_FALSE(Make<NRXCThinkSeekBuilding>(0, 0)->FindTarget());
}

TEST_F(SeekBuildingTest, CaptureAsksAnOwnTroopOnTheBuildingToMakeRoom) {
  Building(lands[0], 2, 4, 3);
  NRXCTroop& inf = Troop(0, 0, kInfantry, 2, 3);
  NRXCTroop& tank = Troop(0, 1, kTank, 4, 3);
  Settle();
  auto a = Make<NRXCThinkCaptureBuilding>(0, 0);
  ASSERT_TRUE(a->FindTarget());
  // The hex under the tank is no destination while the tank stands there, so the infantry can only
  // get in after the tank has moved off.
  ASSERT_FALSE(known->IsDestination(4, 3));
  a->Execute();
  EXPECT_TRUE(tank.col != 4 || tank.row != 3);
  EXPECT_EQ(inf.col, 4);
  EXPECT_EQ(inf.row, 3);
}

TEST_F(SeekBuildingTest, GarrisonGoesStraightToAPostInReach) {
  Building(lands[0], 1, 5, 3);
  NRXCTroop& t = Troop(0, 0, kInfantry, 2, 3);
  t.thinkLink = 1;
  Settle();
  auto a = Make<NRXCThinkGarrison>(0, 0);
  // No order was written beforehand, so this one call has to choose the post and start the march.
  ASSERT_TRUE(a->Run());
  EXPECT_EQ(t.col, 4);  // two move points of the way
  EXPECT_EQ(Order(0, 0).orderCode, kOrderGarrison);
}

TEST_F(SeekBuildingTest, AFasterCarrierComingForTheTroopIsBoarded) {
  NRXCWeapon& apc = Weapon(3, 21, kLayerGround, 8, 80);
  apc.carryAccept[0] = kCarryInfantry;
  apc.carryCapacity[0] = 10;
  // Boarding needs both halves: the carrier accepts the infantry class, and the infantry weapon is
  // given that class.
  q->Master().WeaponById(kInfantry)->carryClass = kCarryInfantry;
  Building(lands[0], 0, 11, 3);
  NRXCTroop& inf = Troop(0, 0, kInfantry, 2, 3);
  Troop(0, 1, 3, 3, 3);
  Settle();
  // Without a carrier coming: it walks.
  ASSERT_TRUE(Make<NRXCThinkSeekBuilding>(0, 0)->FindTarget());
  // On foot it is nine hexes at two a turn, so five turns; with no carrier on its way the troop
  // sets out by itself.
  EXPECT_EQ(Order(0, 0).orderCode, kOrderGarrison);
  // The carrier is coming for it and gets there in one turn, not five.
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 1), kOrderPickUpInfantry, 0, 0, 0, 0, 0);
  auto a = Make<NRXCThinkSeekBuilding>(0, 0);
  // The result is the carrier's index plus one, with 0 for no carrier.
  ASSERT_EQ(FindPickUpCarrierFor(*q, 0, 0), 2);
  ASSERT_TRUE(a->FindTarget());
  NRXCThinkOrder o = Order(0, 0);
  EXPECT_EQ(o.orderCode, kOrderRideCarrier);
  EXPECT_EQ(o.orderCol, 3);
  EXPECT_EQ(o.orderRow, 3);
  // The carrier is named by its plain index here, while orderArg3 holds the building number plus
  // one; both happen to be 1.
  EXPECT_EQ(o.orderArg1, 1);
  EXPECT_EQ(o.orderArg3, 1);
  EXPECT_TRUE(a->ContinueOrder());
  // It boards; carried by it, the troop keeps the order while the building
  // is open.
  a->Execute();
  EXPECT_TRUE(inf.flags & kTroopCarried);
  EXPECT_TRUE(q->Troops().GetTroop(0, 1)->HoldsInCargo(*q, 0, 0, 0, 1));
  EXPECT_TRUE(Make<NRXCThinkSeekBuilding>(0, 0)->ContinueOrder());
  // The building now belongs to the troop's own side, so the ride has lost its purpose and the
  // order ends.
  q->GetBuilding(0)->owner = 1;
  EXPECT_FALSE(Make<NRXCThinkSeekBuilding>(0, 0)->ContinueOrder());
}

// A troop that cannot reach a building on its own fuel still has an
// arrival estimate when a carrier is coming for it: the trip by carrier.
// Only a troop with no carrier coming (and not carried) has none, so the
// carrier sent for a far troop can bring it to a far building.
TEST_F(SeekBuildingTest, ATroopOutOfReachArrivesByTheCarrierComingForIt) {
  NRXCWeapon& apc = Weapon(3, 21, kLayerGround, 8, 80);
  apc.carryAccept[0] = kCarryInfantry;
  apc.carryCapacity[0] = 10;
  q->Master().WeaponById(kInfantry)->carryClass = kCarryInfantry;
  Building(lands[0], 0, 11, 3);
  struct Case {
    const char* what;
    int fuel;
    bool carrierComing;
    bool estimated;
  } cases[] = {
      {"in reach, no carrier", 30, false, true},
      {"out of reach, no carrier", 4, false, false},
      {"out of reach, a carrier coming", 4, true, true},
  };
  for (const Case& c : cases) {
    NRXCTroop& inf = Troop(0, 0, kInfantry, 2, 3);
    inf.fuel = static_cast<uint16_t>(c.fuel);
    NRXCTroop& carrier = Troop(0, 1, 3, 3, 3);
    // Drops the pick-up order so that a case without a carrier does not depend on what ran before
    // it.
    NRXCThinkOrder::Clear(carrier);
    if (c.carrierComing) NRXCThinkOrder::Write(carrier, kOrderPickUpInfantry, 0, 0, 0, 0, 0);
    Settle();
    // Makes sure the setup really has or lacks a coming carrier, so a wrong estimate is not blamed
    // on the wrong thing.
    ASSERT_EQ(FindPickUpCarrierFor(*q, 0, 0) > 0, c.carrierComing) << c.what;
    NRXCThinkArrivalEstimate e(*q, 0, 0);
    int turns = -1, cost = -1;
    EXPECT_EQ(e.Estimate(0, &turns, &cost), c.estimated) << c.what;
    // Without an estimate, turns and cost carry no result to check.
    if (!c.estimated) continue;
    EXPECT_GT(turns, 0) << c.what;
    EXPECT_GT(cost, 0) << c.what;
  }
}

TEST_F(SeekBuildingTest, TheFactoryMakesTheSeekClass) {
  std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, 2, 0, 0, 1));
  // The cast of a null pointer is null, so this also fails when the factory makes nothing.
  EXPECT_NE(dynamic_cast<NRXCThinkSeekBuilding*>(a.get()), nullptr);
}

}  // namespace
