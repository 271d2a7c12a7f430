/*
 * Checks who supplies a troop, what it receives and what that uses up. The supplier can be a
 * building, a neighbouring truck or tanker, or the carrier that holds the troop. Tests reach them
 * through CheckSupplyFunds, which works for all of these, or through SupplyFromNeighbour for an
 * adjacent one. The usual pattern is to lower a troop's fuel or ammunition below its weapon's full
 * load, make the call and compare the troop and the supplier's stock. The later tests cover
 * missing money and a user's choice, which passes between two threads.
 */
#include "game/rules/supply_requests.h"

#include <gtest/gtest.h>

#include "classlib/thread.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/recording_view.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/state/troops/supply_order.h"
#include "game/support/recording_main_window.h"
#include "testing.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;     // fuel 40, slot 0 shells (8)
constexpr int kTruckId = 2;    // supply truck, 3 supply stock
constexpr int kTankerId = 3;   // a tanker aircraft (layer 1), supplier of aircraft
constexpr int kFighterId = 4;  // fuel 30, slot 0 missiles (2)
constexpr int kCarrierId = 5;  // aircraft carrier with 2 supply stock

// Gives side 0 a weapon for each supply role. Armament 10 is ordinary ammunition and armament 13
// is supply stock, so ammo[0] of a truck, tanker or carrier counts the units it can still hand
// out.
class SupplyRequestTest : public ::testing::Test {
 protected:
  SupplyRequestTest() {
    q.AddArmament(10);
    q.AddArmament(13, kArmamentSupply);
    NRXCWeapon& tank = q.AddWeapon(kTankId, 20, kLayerGround);
    // Set on the receiver: it names the kind of supplier that may serve it, here vehicles, and
    // tankers for the fighter below.
    tank.supplierClasses = kSupplierVehicle;
    tank.slots[0].armamentId = 10;
    // The pack holds the full load, which is the level a supply fills up to.
    tank.packs[0].ammo[0] = 8;
    tank.packs[0].fuel = 40;
    NRXCWeapon& truck = q.AddWeapon(kTruckId, kWeaponTypeSupplyTruck, kLayerGround);
    truck.slots[0].armamentId = 13;
    truck.packs[0].ammo[0] = 3;
    NRXCWeapon& tanker = q.AddWeapon(kTankerId, kWeaponTypeTanker, 1, 1, 10);
    tanker.slots[0].armamentId = 13;
    tanker.packs[0].ammo[0] = 3;
    NRXCWeapon& fighter = q.AddWeapon(kFighterId, 0, 1, 2, 10);
    fighter.supplierClasses = kSupplierTanker;
    fighter.slots[0].armamentId = 10;
    fighter.packs[0].ammo[0] = 2;
    fighter.packs[0].fuel = 30;
    fighter.carryClass = kCarryShipborne;
    NRXCWeapon& carrier = q.AddWeapon(kCarrierId, kWeaponTypeCarrier, kLayerSea, 1, 10);
    carrier.slots[0].armamentId = 13;
    carrier.packs[0].ammo[0] = 2;
    carrier.carryAccept[0] = kCarryShipborne;
    carrier.carryCapacity[0] = 10;

    NRXCLandType& base = q.AddLand(kTerrainBase, "基地");
    base.storage = 4;
    base.fuelClasses = 1u << 3;  // fuel for ground troops, no ammunition
    baseTerrain = q.LastLand();
    q.PlaySide(0);
    q->GetSide(0)->funds = 1000;
    q->GetSide(0)->fundsMax = 100000;
    // The recorded message boxes are not part of the fixture, so calls left by an earlier test
    // would spoil the counts.
    plat::testing::ClearMessageBoxCalls();
  }

  NRXCTroop& Troop(int index) { return *q->Troops().GetTroop(0, index); }
  qtest::QueryGame q;
  int baseTerrain = 0;
};

TEST_F(SupplyRequestTest, BuildingGivesWhatItServes) {
  q.AddBuilding(baseTerrain, 1, 2, 2);
  NRXCTroop& tank = q.AddTroop(0, 0, kTankId, 2, 2);
  tank.fuel = 5;
  tank.ammo[0] = 1;
  q->Progress().phase = kPhaseSupply;
  q->Troops().GetTroop(0, 0)->CheckSupplyFunds(*q, 0, 0);
  EXPECT_EQ(tank.fuel, 40);
  EXPECT_EQ(tank.ammo[0], 1);  // the base has no ammunition for ground troops
  // The supply leaves one history entry. A declined one leaves none, as the last test shows.
  EXPECT_EQ(q->GetHistoryCount(), 1u);

  // With storage on, only a troop stored in the building is served there.
  q->SetRuleOption(kRuleStorage, 1);
  tank.fuel = 5;
  q->Troops().GetTroop(0, 0)->CheckSupplyFunds(*q, 0, 0);
  EXPECT_EQ(tank.fuel, 5);
  // The tank has not moved; this flag alone decides whether the building serves it.
  tank.flags |= kTroopInBuilding;
  q->Troops().GetTroop(0, 0)->CheckSupplyFunds(*q, 0, 0);
  EXPECT_EQ(tank.fuel, 40);
}

// One unit of stock pays for the whole supply: 6 shells and 30 fuel together take the truck from 3
// to 2, and the truck gains 10 experience.
TEST_F(SupplyRequestTest, NeighbouringSupplierUsesOneUnitOfStockAndGainsExperience) {
  q->SetRuleOption(kRuleExperience, 1);
  q->SetRuleOption(kRuleStacking, 1);
  NRXCTroop& tank = q.AddTroop(0, 0, kTankId, 3, 3);
  NRXCTroop& truck = q.AddTroop(0, 1, kTruckId, 4, 3);
  // Tank and truck are entered by hand in neighbouring hexes of the ground layer; the last
  // argument is the troop's index.
  q->SetHexTroop(3, 3, kLayerGround, 1, 0);
  q->SetHexTroop(4, 3, kLayerGround, 1, 1);
  tank.ammo[0] = 2;
  tank.fuel = 10;
  q->Troops().GetTroop(0, 0)->SupplyFromNeighbour(*q, 0, 0);
  EXPECT_EQ(tank.ammo[0], 8);
  EXPECT_EQ(tank.fuel, 40);
  EXPECT_EQ(truck.ammo[0], 2);
  EXPECT_EQ(truck.experience, 10);
  // Nothing needed: no stock used.
  q->Troops().GetTroop(0, 0)->SupplyFromNeighbour(*q, 0, 0);
  EXPECT_EQ(truck.ammo[0], 2);
}

// A supplier whose supply lifts it to the next experience level shows the
// level badge on the map.
TEST_F(SupplyRequestTest, ASuppliersNewLevelIsShown) {
  RecordingView view;
  q->SetGameView(&view);
  q->environment.levelEffect = 1;
  q->Progress().viewSide = 0;
  q->SetRuleOption(kRuleExperience, 1);
  q->SetRuleOption(kRuleStacking, 1);
  NRXCTroop& tank = q.AddTroop(0, 0, kTankId, 3, 3);
  NRXCTroop& truck = q.AddTroop(0, 1, kTruckId, 4, 3);
  q->SetHexTroop(3, 3, kLayerGround, 1, 0);
  q->SetHexTroop(4, 3, kLayerGround, 1, 1);
  // The 10 points gained for one supply give 195 + 10 = 205, which passes a level.
  truck.experience = 195;
  tank.fuel = 10;
  q->Troops().GetTroop(0, 0)->SupplyFromNeighbour(*q, 0, 0);
  EXPECT_EQ(truck.experience, 205);
  EXPECT_EQ(view.Count("LevelUp"), 1u);
  EXPECT_EQ(view.lastLevel.troop, 1);
  EXPECT_EQ(view.lastLevel.col, 4);
  // The view is local to this test while the game lives on in the fixture, so the game must let go
  // of it first.
  q->SetGameView(nullptr);
}

// Fuel goes from 3 to 30 while the empty missile slot stays at 0, and this still costs one unit of
// stock, 3 to 2. The call is CheckSupplyFunds, so the general entry finds a neighbour too.
TEST_F(SupplyRequestTest, TankerGivesFuelOnly) {
  q->SetRuleOption(kRuleStacking, 1);
  NRXCTroop& fighter = q.AddTroop(0, 0, kFighterId, 3, 3);
  NRXCTroop& tanker = q.AddTroop(0, 1, kTankerId, 4, 3);
  q->SetHexTroop(3, 3, 1, 1, 0);
  q->SetHexTroop(4, 3, 1, 1, 1);
  fighter.fuel = 3;
  fighter.ammo[0] = 0;
  q->Troops().GetTroop(0, 0)->CheckSupplyFunds(*q, 0, 0);
  EXPECT_EQ(fighter.fuel, 30);
  EXPECT_EQ(fighter.ammo[0], 0);
  EXPECT_EQ(tanker.ammo[0], 2);
}

// Unlike the tanker, the carrier fills up fuel and missiles alike, and both together cost one
// unit, 2 to 1.
TEST_F(SupplyRequestTest, CarrierRefuelsItsAircraftForOneUnitOfStock) {
  NRXCTroop& carrier = q.AddTroop(0, 0, kCarrierId, 5, 5);
  NRXCTroop& fighter = q.AddTroop(0, 1, kFighterId, 5, 5);
  // The link is set in both directions. The carrier records the fighter's index 1 in its first
  // place, while the fighter names its carrier, side 0's troop 0, with the values 1 and 1.
  carrier.SetCarried(0, 1);
  carrier.flags |= kTroopCarriesCargo;
  fighter.flags |= kTroopCarried;
  fighter.carrierTable = 1;
  fighter.carrierIndex = 1;
  fighter.fuel = 0;
  fighter.ammo[0] = 1;
  q->Troops().GetTroop(0, 1)->CheckSupplyFunds(*q, 0, 1);
  EXPECT_EQ(fighter.fuel, 30);
  EXPECT_EQ(fighter.ammo[0], 2);
  EXPECT_EQ(carrier.ammo[0], 1);
}

// Makes the same hopeless request four times and changes one condition at a time. A message
// appears only when a user controls the side, the action phase is running and automatic play is
// off. No supplier or building is placed, so the text about missing funds does not depend on
// finding one.
TEST_F(SupplyRequestTest, NoMoneyIsExplainedOnlyToAPersonInTheActionPhase) {
  q->SetRuleOption(kRuleSupplyCosts, 1);
  q->GetSide(0)->funds = 0;
  NRXCTroop& tank = q.AddTroop(0, 0, kTankId, 2, 2);
  tank.fuel = 0;
  q->Progress().phase = kPhaseAction;
  q->Troops().GetTroop(0, 0)->CheckSupplyFunds(*q, 0, 0);  // a computer side
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());

  q->GetSide(0)->controller = kControllerUser;
  q->Progress().phase = kPhaseSupply;
  q->Troops().GetTroop(0, 0)->CheckSupplyFunds(*q, 0, 0);  // the supply phase
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());

  q->Progress().phase = kPhaseAction;
  q->autoPlay = 1;
  q->Troops().GetTroop(0, 0)->SupplyFromNeighbour(*q, 0, 0);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  q->autoPlay = 0;
  q->Troops().GetTroop(0, 0)->SupplyFromNeighbour(*q, 0, 0);
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "軍資金が不足しているため、補給を行うことができません。");
  EXPECT_EQ(calls[0].caption, "注意");
  EXPECT_EQ(tank.fuel, 0);
}

// The supply phase runs on the phase thread: a person who asked to choose
// gets the supply window through the main window, and the phase thread waits
// for the answer.
class SupplyPhaseThread : public ktCThread {
 public:
  explicit SupplyPhaseThread(NRXCGame& game) : game_(game) {}

 protected:
  // Makes a single supply check for side 0's troop 0, after which the thread is finished.
  void Run() override { game_.Troops().GetTroop(0, 0)->CheckSupplyFunds(game_, 0, 0); }

 private:
  NRXCGame& game_;
};

// Runs the same supply twice, first declined and then accepted, with the tank on a base that can
// give it fuel.
TEST_F(SupplyRequestTest, APersonChoosesThroughTheMainWindow) {
  RecordingMainWindow main;
  q.AddBuilding(baseTerrain, 1, 2, 2);
  NRXCTroop& tank = q.AddTroop(0, 0, kTankId, 2, 2);
  tank.fuel = 5;
  q->GetSide(0)->controller = kControllerUser;
  q->environment.askSupply = 1;
  q->Progress().phase = kPhaseSupply;
  main.onRequest = [](const RecordingMainWindow::Request& r) {
    if (r.message == kMsgSupplyTroop) {
      // The message carries a pointer to the order itself, so unticking the fuel here changes what
      // the waiting phase thread reads afterwards.
      auto* order = reinterpret_cast<NRXCSupplyOrder*>(r.wParam);
      order->items[NRXCSupplyOrder::kFuel].chosen = false;  // declined
    }
    return false;
  };
  // The phase thread asks while the test's thread runs the main window.
  auto supplyPhase = [&] {
    SupplyPhaseThread thread(*q);
    // A failed ASSERT leaves only this lambda; the test body goes on with its own checks.
    ASSERT_NE(thread.Start(), nullptr);
    // Messages have to be handled while the thread runs. It waits for the main window's answer, so
    // a plain wait here would leave both threads waiting for each other.
    ASSERT_TRUE(RecordingMainWindow::PumpUntil([&] { return thread.IsFinished(); }));
    // The thread object is local, so the thread must have ended before the object is destroyed.
    thread.Wait(INFINITE);
  };
  supplyPhase();
  ASSERT_EQ(main.RequestsOf(kMsgSupplyTroop).size(), 1u);
  EXPECT_EQ(tank.fuel, 5);  // declined: nothing given, nothing paid
  EXPECT_EQ(q->GetHistoryCount(), 0u);

  // Accepted, the order is carried out.
  main.onRequest = nullptr;
  // No handler alters the order this time, so the fuel keeps its initial state, chosen. The tank
  // still has 5 fuel from the declined run.
  supplyPhase();
  EXPECT_EQ(tank.fuel, 40);
  // The recorder keeps the requests of both runs: one declined and one accepted.
  EXPECT_EQ(main.RequestsOf(kMsgSupplyTroop).size(), 2u);
}

}  // namespace
