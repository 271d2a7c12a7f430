#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"
#include "game/think/think_action_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_area_map.h"
#include "game/think/think_board_transport.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_pick_up_infantry.h"
#include "game/think/think_region_pick_up.h"
#include "game/think/think_transport_common.h"
#include "game/think/think_transport_deliver.h"
#include "game/think/think_transport_ferry.h"
#include "game/think/think_transport_return.h"

using namespace nrxc;

namespace {

using ThinkTransportTest = thinktest::ThinkActionTest;
using namespace thinktest;

// ---- Ferry: the waiting count across turns ----

TEST_F(ThinkTransportTest, AFerryWithRoomWaitsThreeChecksAndSailsOnTheFourthTurn) {
  Troop(0, kTruck, 1, 2);
  Troop(1, kTank, 1, 2);
  Load(0, 1);
  Troop(0, kTank, 12, 2, 1);  // the enemy keeps the region active
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderDeliverCargo, 0, 0, NRXCThinkOrder::PackHex(10, 2), 0, 0);
  struct Step {
    int turn;
    int count;   // waiting count after the try
    bool moved;  // the transport left (1, 2)
  } steps[] = {
      {5, 3, false},  // the count is set, the turn stamp stays
      {5, 2, false},  // a second try in that turn already lowers it
      {6, 1, false},
      {6, 1, false},  // at most once per turn
      {7, 0, true},   // zero: it sails in this very step
  };
  for (const Step& s : steps) {
    q->Progress().turn = static_cast<uint16_t>(s.turn);
    q->Troops().GetTroop(0, 0)->flags &= static_cast<uint16_t>(~kTroopActed);
    auto f = Make<NRXCThinkTransportFerry>(0);
    ASSERT_TRUE(f->ContinueOrder()) << "turn " << s.turn;
    f->Execute();
    EXPECT_EQ(f->done, 1) << "turn " << s.turn;
    EXPECT_EQ(Order(0).orderArg2, s.count) << "turn " << s.turn;
    EXPECT_EQ(q->Troops().GetTroop(0, 0)->col != 1, s.moved) << "turn " << s.turn;
  }
  // The cargo went along; the order still leads to the delivery hex.
  EXPECT_EQ(q->Troops().GetTroop(0, 1)->col, q->Troops().GetTroop(0, 0)->col);
  EXPECT_EQ(Order(0).orderCode, kOrderDeliverCargo);
}

TEST_F(ThinkTransportTest, AFerrySailsAtOnceWithInfantryAboardAndMarksTheDeliveryDone) {
  Troop(0, kTruck, 8, 2);
  Troop(1, kInfantry, 8, 2);
  Load(0, 1);
  Troop(0, kTank, 12, 2, 1);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderDeliverCargo, 0, 0, NRXCThinkOrder::PackHex(10, 2), 0, 0);
  auto f = Make<NRXCThinkTransportFerry>(0);
  const bool ok = f->ContinueOrder();
  fprintf(stderr, "DBG code=%d a1=%x a2=%d col=%d row=%d reg=%d/%d\n", Order(0).orderCode, Order(0).orderArg1, Order(0).orderArg2, Order(0).orderCol, Order(0).orderRow, area.Regions().RegionAt(12,2), area.Regions().RegionAt(2,2));
  ASSERT_TRUE(ok);
  f->Execute();
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 10);
  EXPECT_EQ(Order(0).orderCode, kOrderCargoDelivered);
  EXPECT_EQ(Order(0).orderArg1, 0);
}

TEST_F(ThinkTransportTest, AFerryBookedByTwoSailsOnlyWhenBothAreAboard) {
  Troop(0, kTruck, 8, 2);
  Troop(1, kInfantry, 8, 2);
  Troop(2, kInfantry, 7, 2);
  Load(0, 1);
  Troop(0, kTank, 12, 2, 1);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderDeliverCargo, 0, 0, NRXCThinkOrder::PackHex(10, 2), 0, 0);
  for (int p : {1, 2})
    NRXCThinkOrder::Write(*q->Troops().GetTroop(0, p), kOrderBoardTransport, 0, 0, 0, NRXCThinkOrder::PackHex(8, 2), 0);
  auto f = Make<NRXCThinkTransportFerry>(0);
  const bool ok = f->ContinueOrder();
  fprintf(stderr, "DBG code=%d a1=%x a2=%d col=%d row=%d reg=%d/%d\n", Order(0).orderCode, Order(0).orderArg1, Order(0).orderArg2, Order(0).orderCol, Order(0).orderRow, area.Regions().RegionAt(12,2), area.Regions().RegionAt(2,2));
  ASSERT_TRUE(ok);
  f->Execute();
  EXPECT_EQ(f->done, 1);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 8) << "the second passenger is not aboard yet";
  Load(0, 2);
  f = Make<NRXCThinkTransportFerry>(0);
  ASSERT_TRUE(f->ContinueOrder());
  f->Execute();
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 10);
}

TEST_F(ThinkTransportTest, AFerryDropsADeliveryIntoAQuietRegionOrItsOwnHex) {
  Troop(0, kTruck, 8, 2);
  Troop(1, kTank, 8, 2);
  Load(0, 1);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderDeliverCargo, 0, 0, NRXCThinkOrder::PackHex(10, 2), 0, 0);
  EXPECT_FALSE(Make<NRXCThinkTransportFerry>(0)->ContinueOrder()) << "nobody to fight there";
  // The cargo's own destination lies in that quiet region: accepted.
  q->Troops().GetTroop(0, 1)->goalMarks = 0x02;
  q->Troops().GetTroop(0, 1)->transportCol = 11;
  q->Troops().GetTroop(0, 1)->transportRow = 2;
  EXPECT_TRUE(Make<NRXCThinkTransportFerry>(0)->ContinueOrder());
  // An empty transport nobody booked has nothing to ferry.
  q->Troops().GetTroop(0, 0)->UnloadTroop(0, 1);
  q->Troops().GetTroop(0, 1)->flags = 0;
  EXPECT_FALSE(Make<NRXCThinkTransportFerry>(0)->ContinueOrder());
}

// ---- The whole protocol, turn after turn ----

// A hovercraft (region kind 0x20) and a tank. Each turn every troop tries
// its codes in table order, as the think procedure does, until it has
// acted: the tank code 28, the transport 27, 29, 30.
TEST_F(ThinkTransportTest, BookingBoardingWaitingAndDeliveryAcrossTurns) {
  constexpr int kHover = 9;
  NRXCWeapon& hover = q.AddWeapon(kHover, 51);
  hover.moveType = 22;
  hover.packs[0].movePoints = 6;
  hover.packs[0].fuel = 99;
  hover.carryAccept[0] = kCarryVehicle | kCarryInfantry;
  hover.carryCapacity[0] = 10;
  hover.carryAccept[1] = kCarryInfantry;
  hover.carryCapacity[1] = 10;
  q->GetSide(0)->thinkOpponent = 0xFFFF;
  Building(2, 12, 3);  // side 1's town keeps the region active
  Troop(0, kTank, 0, 2);
  Troop(1, kHover, 1, 2);
  const struct {
    int troop;
    std::vector<int> codes;
  } plan[] = {{0, {28}}, {1, {27, 29, 30}}};
  int lastCol = 1, lastRow = 2, arrival = -1;
  std::vector<int> moves;
  for (int turn = 5; turn <= 30 && arrival < 0; ++turn) {
    q->Progress().turn = static_cast<uint16_t>(turn);
    for (int i = 0; i < 2; ++i)
      q->Troops().GetTroop(0, i)->flags &= static_cast<uint16_t>(~(kTroopActed | kTroopThinkMark));
    for (const auto& p : plan)
      for (int code : p.codes) {
        if (q->Troops().GetTroop(0, p.troop)->flags & kTroopActed) break;
        std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, code, 0, p.troop, 2));
        ASSERT_NE(a, nullptr);
        Wire(*a);
        a->Run();
      }
    const NRXCTroop& h = *q->Troops().GetTroop(0, 1);
    if (h.col != lastCol || h.row != lastRow) moves.push_back(turn);
    lastCol = h.col;
    lastRow = h.row;
    if (turn == 5) {
      EXPECT_TRUE(h.HoldsInCargo(*q, 0, 0, 0, 1)) << "booked and boarded in the first turn";
      EXPECT_EQ(Order(0).orderCode, kOrderBoardTransport);
      EXPECT_EQ(Order(1).orderCode, kOrderDeliverCargo);
      EXPECT_EQ(Order(1).orderArg2, 3) << "room for more: it waits";
    }
    if (Order(1).orderCode == kOrderCargoDelivered) arrival = turn;
  }
  ASSERT_GT(arrival, 0) << "the delivery never ended";
  ASSERT_FALSE(moves.empty());
  for (int turn : moves) EXPECT_EQ((turn - 5) % 4, 3) << "moved in turn " << turn << ": only every fourth turn";
  EXPECT_EQ(moves.back(), arrival);
  EXPECT_GE(HexDistance({1, 2}, {lastCol, lastRow}), 10) << "a far hex of its own region";
  // At the delivery hex the passenger's booking ends; it is still aboard
  // for its own codes to unload it, and the transport waits in the active
  // region.
  q->Progress().turn = static_cast<uint16_t>(arrival + 1);
  for (int i = 0; i < 2; ++i) q->Troops().GetTroop(0, i)->flags &= static_cast<uint16_t>(~kTroopActed);
  auto b = Make<NRXCThinkBoardTransport>(0);
  EXPECT_TRUE(b->ContinueOrder());
  EXPECT_EQ(Order(0).orderCode, 0);
  EXPECT_FALSE(q->Troops().GetTroop(0, 0)->flags & kTroopActed);
  auto r = Make<NRXCThinkTransportReturn>(1);
  EXPECT_TRUE(r->ContinueOrder());
  EXPECT_TRUE(q->Troops().GetTroop(0, 1)->flags & kTroopActed);
  EXPECT_EQ(q->Troops().GetTroop(0, 1)->col, lastCol);
}

TEST_F(ThinkTransportTest, AnAircraftWithAirborneTroopsAboardTurnsToAnAirDrop) {
  q->Master().WeaponById(kInfantry)->attributes |= kWeaponAirborne;
  Troop(0, kPlane, 2, 2);
  q->Map().MapCell(2, 2)->terrain = static_cast<uint8_t>(airfield);
  Troop(1, kInfantry, 2, 2);
  Load(0, 1);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderCargoDelivered, 0, 0, 0, 0, 0);
  // The order turns into an air drop and the jumper books its seat; with no
  // landing ground anywhere the drop hex falls back on the transport's own
  // hex, which is no drop hex.
  EXPECT_FALSE(Make<NRXCThinkTransportFerry>(0)->ContinueOrder());
  const NRXCThinkOrder o = Order(0);
  EXPECT_EQ(o.orderCode, kOrderAirDrop);
  EXPECT_NE(o.orderArg2, 0) << "the drop hex was chosen";
  EXPECT_EQ(o.orderArg1, NRXCThinkOrder::PackHex(2, 2));
  EXPECT_EQ(Order(1).orderCode, kOrderBoardTransport);
  EXPECT_EQ(Order(1).orderArg1, 0);
  // Troops that cannot jump leave the order as it is.
  q->Master().WeaponById(kInfantry)->attributes &= static_cast<uint16_t>(~kWeaponAirborne);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderCargoDelivered, 0, 0, 0, 0, 0);
  EXPECT_FALSE(Make<NRXCThinkTransportFerry>(0)->ContinueOrder());
  EXPECT_EQ(Order(0).orderCode, kOrderCargoDelivered);
}

// ---- Board a transport ----

TEST_F(ThinkTransportTest, BookingCases) {
  struct Case {
    const char* what;
    int transport;   // weapon of troop 1
    int passenger;   // weapon of troop 0
    int bookedBy;    // weapon of an own troop already booked on it, 0 none
    bool farAir;
    bool books;
  } cases[] = {
      {"a truck in reach", kTruck, kTank, 0, false, true},
      {"a seat already booked by the same type", kTruck, kTank, kTank, false, false},
      {"infantry share a transport two by two", kTruck, kInfantry, kInfantry, false, true},
      {"an aircraft without a far air base", kPlane, kTank, 0, false, false},
      {"an aircraft with a far air base", kPlane, kTank, 0, true, true},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) q->Troops().GetTroop(0, i)->Clear();
    Troop(0, c.passenger, 2, 2);
    Troop(1, c.transport, 4, 2);
    if (c.bookedBy) {
      Troop(2, c.bookedBy, 5, 3);
      NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 2), kOrderBoardTransport, 0, 0, 1, NRXCThinkOrder::PackHex(4, 2), 0);
    }
    ThinkFarBases().air = c.farAir ? 1 : 0;
    // An aircraft waits on an airfield.
    q->Map().MapCell(4, 2)->terrain = static_cast<uint8_t>(c.transport == kPlane ? airfield : land);
    auto b = Make<NRXCThinkBoardTransport>(0);
    EXPECT_EQ(b->FindTarget(), c.books) << c.what;
    if (!c.books) continue;
    const NRXCThinkOrder o = Order(0);
    EXPECT_EQ(o.orderCode, kOrderBoardTransport) << c.what;
    EXPECT_EQ(o.orderArg1, 1) << c.what;
    EXPECT_EQ(o.orderArg2, NRXCThinkOrder::PackHex(4, 2)) << c.what;
  }
}

TEST_F(ThinkTransportTest, APassengerBoardsRidesAndLeavesTheOrderAtTheDeliveryHex) {
  Troop(0, kTank, 3, 2);
  Troop(1, kTruck, 4, 2);
  auto b = Make<NRXCThinkBoardTransport>(0);
  ASSERT_TRUE(b->FindTarget());
  b->Execute();
  ASSERT_TRUE(q->Troops().GetTroop(0, 1)->HoldsInCargo(*q, 0, 0, 0, 1)) << "the load command put it aboard";
  EXPECT_TRUE(q->Troops().GetTroop(0, 0)->flags & kTroopCarried);
  // Riding: it stands still while the transport is under way.
  q->Troops().GetTroop(0, 0)->flags &= static_cast<uint16_t>(~kTroopActed);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 1), kOrderDeliverCargo, 0, 0, NRXCThinkOrder::PackHex(9, 2), 0, 0);
  b = Make<NRXCThinkBoardTransport>(0);
  EXPECT_TRUE(b->ContinueOrder());
  EXPECT_EQ(Order(0).orderCode, kOrderBoardTransport);
  // At the delivery hex the booking ends.
  q->Troops().GetTroop(0, 1)->col = 9;
  q->Troops().GetTroop(0, 1)->MoveCargoWith(*q, 0);
  b = Make<NRXCThinkBoardTransport>(0);
  EXPECT_TRUE(b->ContinueOrder());
  EXPECT_EQ(Order(0).orderCode, 0);
}

TEST_F(ThinkTransportTest, ABookingLapsesWhenTheTransportMoved) {
  Troop(0, kTank, 3, 2);
  Troop(1, kTruck, 4, 2);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderBoardTransport, 0, 0, 1, NRXCThinkOrder::PackHex(4, 2), 0);
  EXPECT_TRUE(Make<NRXCThinkBoardTransport>(0)->ContinueOrder());
  q->Troops().GetTroop(0, 1)->col = 6;
  EXPECT_FALSE(Make<NRXCThinkBoardTransport>(0)->ContinueOrder());
  EXPECT_EQ(Order(0).orderCode, 0);
  // Another family's order is none of this class's business.
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderGarrison, 1, 1, 1, 0, 0);
  EXPECT_FALSE(Make<NRXCThinkBoardTransport>(0)->ContinueOrder());
  EXPECT_EQ(Order(0).orderCode, kOrderGarrison);
}

// ---- Return after the delivery ----

TEST_F(ThinkTransportTest, AnEmptiedTransportReturnsToAFriendlyBuilding) {
  Troop(0, kTruck, 6, 2);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderCargoDelivered, 0, 0, 0, 0, 0);
  Building(1, 1, 1);
  auto r = Make<NRXCThinkTransportReturn>(0);
  EXPECT_FALSE(r->ContinueOrder());
  EXPECT_EQ(Order(0).orderCode, 0);
  EXPECT_FALSE(r->FindTarget()) << "one friendly building is not enough";
  Building(1, 3, 3);
  r = Make<NRXCThinkTransportReturn>(0);
  ASSERT_TRUE(r->FindTarget());
  const NRXCThinkOrder o = Order(0);
  EXPECT_EQ(o.orderCode, kOrderGoToFriendlyBuilding);
  ASSERT_TRUE(o.orderArg1 == 1 || o.orderArg1 == 2);
  r->Execute();
  EXPECT_LT(q->Troops().GetTroop(0, 0)->col, 6) << "on its way";
}

// ---- Delivery choice ----

TEST_F(ThinkTransportTest, ACargoWithADestinationInReachIsDeliveredThere) {
  Troop(0, kTruck, 2, 2);
  Troop(1, kTank, 2, 2);
  Load(0, 1);
  q->Troops().GetTroop(0, 1)->goalMarks = 0x02;
  q->Troops().GetTroop(0, 1)->transportCol = 11;
  q->Troops().GetTroop(0, 1)->transportRow = 3;
  auto d = Make<NRXCThinkTransportDeliver>(0);
  EXPECT_FALSE(d->ContinueOrder());
  ASSERT_TRUE(d->FindTarget());
  const NRXCThinkOrder o = Order(0);
  EXPECT_EQ(o.orderCode, kOrderDeliverCargo);
  EXPECT_EQ(o.orderArg1, NRXCThinkOrder::PackHex(11, 3));
  d->Execute();
  EXPECT_EQ(d->done, 1) << "not there yet: the ferry moves it";
  q->Troops().GetTroop(0, 0)->col = 11;
  q->Troops().GetTroop(0, 0)->row = 3;
  d = Make<NRXCThinkTransportDeliver>(0);
  EXPECT_TRUE(d->ContinueOrder());
  d->Execute();
  EXPECT_EQ(d->done, 0);
}

// ---- Infantry pick-up ----

TEST_F(ThinkTransportTest, ACarrierTakesTheNearestInfantryNobodyFetches) {
  Troop(0, kTruck, 6, 2);
  Troop(1, kInfantry, 1, 2);
  Troop(2, kInfantry, 8, 2);
  Troop(3, kTruck, 10, 2);
  auto p = Make<NRXCThinkPickUpInfantry>(0);
  ASSERT_TRUE(p->FindTarget());
  EXPECT_EQ(Order(0).orderArg1, 2);
  // Another carrier already comes for it: the farther one is taken.
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 3), kOrderPickUpInfantry, 0, 0, 2, 0, 0);
  p = Make<NRXCThinkPickUpInfantry>(0);
  ASSERT_TRUE(p->FindTarget());
  EXPECT_EQ(Order(0).orderCode, kOrderPickUpInfantry);
  EXPECT_EQ(Order(0).orderArg1, 1);
  EXPECT_TRUE(p->ContinueOrder());
  // Code 5 chooses the same and stays.
  auto o = Make<NRXCThinkPickUpInfantryOrder>(0);
  ASSERT_TRUE(o->FindTarget());
  o->Execute();
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 6);
}

TEST_F(ThinkTransportTest, DropBuildingCases) {
  struct Case {
    const char* what;
    int owner;       // owner + 1 of the building at (11, 2)
    bool supplies;   // its terrain refuels infantry
    int carrierFuel;
    bool accepted;
  } cases[] = {
      {"an own building is not a drop target", 1, true, 60, false},
      {"an unowned building that supplies infantry", 0, true, 60, true},
      {"a hostile building, fuel enough, an own base in reach", 2, false, 60, true},
      {"fuel left at most half the pack's: refused", 2, false, 36, false},
  };
  for (const Case& c : cases) {
    q->Buildings().clear();
    for (int i = 0; i < 3; ++i) q->Troops().GetTroop(0, i)->Clear();
    q->Master().landTypes[town].fuelClasses = c.supplies ? (1u << 3) : 0;
    Building(c.owner, 11, 2);
    NRXCBuilding& base = Building(1, 2, 2);  // an own base the carrier can refuel at
    base.linkFlags = 1;
    q->Master().landTypes[town].fuelClasses = 1u << 3;  // both towns share the terrain: keep the base a supplier
    if (!c.supplies) {
      // A second terrain for the target that supplies nobody.
      q.AddLand(kTerrainSmallCity, "村");
      q->Buildings()[0].terrainType = static_cast<uint8_t>(q.LastLand());
      q->Map().MapCell(11, 2)->terrain = static_cast<uint8_t>(q.LastLand());
    }
    Troop(0, kTruck, 3, 2).fuel = static_cast<uint16_t>(c.carrierFuel);
    Troop(1, kInfantry, 3, 2);
    Load(0, 1);
    auto p = Make<NRXCThinkPickUpInfantry>(0);
    int col = -1, row = -1;
    EXPECT_EQ(p->ChooseDropBuilding(1, &col, &row), c.accepted) << c.what;
    if (!c.accepted) continue;
    const NRXCThinkOrder io = Order(1);
    EXPECT_EQ(io.orderCode, kOrderRideCarrier) << c.what;
    EXPECT_EQ(io.orderArg1, 0) << c.what;
    EXPECT_EQ(io.orderArg3, 1) << c.what;
    EXPECT_LE(HexDistance({col, row}, {11, 2}), 1) << c.what;
  }
}

// The drop building lies on land the side knows, or it is no drop target:
// a side that knows only its own and open land is not set down in front of
// a building on a hostile side's land. Each case makes the two open towns'
// hexes known or not; the farther is taken when the nearer is left out.
TEST_F(ThinkTransportTest, ADropBuildingStandsOnLandTheSideKnows) {
  struct Case {
    const char* what;
    bool nearKnown, farKnown;
    int expectBuilding;  // building number + 1 in the infantry's order, 0 = none
  } const cases[] = {
      {"both known: the nearer", true, true, 1},
      {"the nearer on land the side does not know: the farther", false, true, 2},
      {"neither known: no drop building", false, false, 0},
      {"only the nearer known", true, false, 1},
  };
  for (const Case& c : cases) {
    q->Buildings().clear();
    for (int i = 0; i < 3; ++i) q->Troops().GetTroop(0, i)->Clear();
    q->Master().landTypes[town].fuelClasses = 1u << 3;  // the towns refuel infantry
    Building(0, 9, 2);
    Building(0, 12, 2);
    Troop(0, kTruck, 3, 2);
    Troop(1, kInfantry, 3, 2);
    Load(0, 1);
    auto p = Make<NRXCThinkPickUpInfantry>(0);
    area.SetHexKnown(9, 2, c.nearKnown);
    area.SetHexKnown(12, 2, c.farKnown);
    int col = -1, row = -1;
    EXPECT_EQ(p->ChooseDropBuilding(1, &col, &row), c.expectBuilding != 0) << c.what;
    if (c.expectBuilding == 0) continue;
    EXPECT_EQ(Order(1).orderCode, kOrderRideCarrier) << c.what;
    EXPECT_EQ(Order(1).orderArg3, c.expectBuilding) << c.what;
  }
}

// ---- Region pick-up ----

TEST_F(ThinkTransportTest, ARegionPickUpGoesForAnIdleTroopInAQuietRegion) {
  // A hovercraft-like transport works in regions whose buildings let move
  // type 22 in; the fixture's terrain lets every type in.
  Troop(0, kTruck, 2, 2);
  Building(1, 12, 4);
  Troop(1, kTank, 11, 1);
  auto r = Make<NRXCThinkRegionPickUp>(0, 0x20);
  ASSERT_TRUE(r->FindTarget());
  EXPECT_EQ(Order(0).orderCode, kOrderRegionPickUp);
  EXPECT_EQ(r->RegionHasPassenger(ThinkRegionAt(*q, *r, 11, 1)), 1);
  // An enemy in the region makes it active: nobody is fetched from there.
  Troop(0, kTank, 6, 4, 1);
  r = Make<NRXCThinkRegionPickUp>(0, 0x20);
  EXPECT_FALSE(r->ContinueOrder());
  EXPECT_FALSE(r->FindTarget());
  // The wrong region kind never matches.
  q->Troops().GetTroop(1, 0)->Clear();
  r = Make<NRXCThinkRegionPickUp>(0, 0x04);
  EXPECT_FALSE(r->FindTarget());
}

TEST_F(ThinkTransportTest, TheFactoryMakesTheTransportClasses) {
  struct Case {
    int code;
    bool (*is)(NRXCThinkProcAction*);
  } cases[] = {
      {4, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkPickUpInfantry*>(a) != nullptr; }},
      {5, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkPickUpInfantryOrder*>(a) != nullptr; }},
      {27, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkTransportDeliver*>(a) != nullptr; }},
      {28, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkBoardTransport*>(a) != nullptr; }},
      {29, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkTransportFerry*>(a) != nullptr; }},
      {30, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkTransportReturn*>(a) != nullptr; }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, c.code, 0, 0, 2));
    EXPECT_TRUE(c.is(a.get())) << c.code;
  }
  const int masks[] = {0x04, 0x08, 0x10};
  for (int k = 0; k < 3; ++k) {
    std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, 51 + k, 0, 0, 2));
    auto* r = dynamic_cast<NRXCThinkRegionPickUp*>(a.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->regionMask, masks[k]);
  }
}

}  // namespace
