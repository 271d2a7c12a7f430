#include <gtest/gtest.h>

#include <vector>

#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kTransportId = 1;  // ground transport: slots {0x80 cap 4, 0xE0 cap 2}, then infantry
constexpr int kFighterId = 2;    // carry class 0x80
constexpr int kHeliId = 3;       // carry class 0x20
constexpr int kInfantryId = 4;   // carry class 0x02, two units
constexpr int kTruckId = 5;      // ground carrier of infantry, eight slots

class CargoTest : public ::testing::Test {
 protected:
  CargoTest() {
    NRXCWeapon& transport = q.AddWeapon(kTransportId, 20, kLayerGround, 10, 10);
    transport.carryAccept[0] = 0xE0;
    transport.carryCapacity[0] = 2;
    transport.carryAccept[1] = 0x80;
    transport.carryCapacity[1] = 4;
    transport.carryAccept[2] = kCarryInfantry;
    transport.carryCapacity[2] = 10;
    q.AddWeapon(kFighterId, 0, 1, 2, 10).carryClass = kCarryShipborne;
    q.AddWeapon(kHeliId, 13, 2, 2, 10).carryClass = kCarryHelicopter;
    q.AddWeapon(kInfantryId, 20, kLayerGround, 2, 10).carryClass = kCarryInfantry;
    NRXCWeapon& truck = q.AddWeapon(kTruckId, 20, kLayerGround, 10, 10);
    truck.carryClass = kCarryInfantry;
    for (int i = 0; i < 8; ++i) {
      truck.carryAccept[i] = kCarryInfantry;
      truck.carryCapacity[i] = 10;
    }
  }

  NRXCTroop& Troop(int table, int index) { return *q->GetTroop(table, index); }

  // Puts (table, index) into word k of the carrier with both sides' fields.
  void Board(int carrierTable, int carrierIndex, int k, int table, int index) {
    NRXCTroop& carrier = Troop(carrierTable, carrierIndex);
    if (table == kCivilianSide)
      carrier.SetCarriedCivilian(k, index);
    else
      carrier.SetCarried(k, index);
    carrier.flags |= kTroopCarriesCargo;
    NRXCTroop& cargo = Troop(table, index);
    cargo.flags |= kTroopCarried;
    cargo.carrierTable = static_cast<uint8_t>(carrierTable + 1);
    cargo.carrierIndex = static_cast<uint16_t>(carrierIndex + 1);
  }

  qtest::QueryGame q;
};

TEST_F(CargoTest, CargoTakesTheSlotWithTheSmallestAcceptMask) {
  q.AddTroop(0, 0, kTransportId, 2, 2);
  q.AddTroop(0, 1, kFighterId, 2, 2);
  ASSERT_TRUE(Troop(0, 0).LoadTroop(*q, 0, 1, 0));
  EXPECT_EQ(Troop(0, 0).cargo[0], 2);
  EXPECT_TRUE(Troop(0, 0).flags & kTroopCarriesCargo);
  // The fighter took the 0x80 slot: the 0xE0 slot is left for a helicopter.
  EXPECT_TRUE(Troop(0, 0).HasRoomFor(*q, kCarryHelicopter, 2, 0));
  EXPECT_FALSE(Troop(0, 0).HasRoomFor(*q, kCarryHelicopter, 3, 0));  // capacity 2
  EXPECT_EQ(Troop(0, 0).FreeSlotsFor(*q, kCarryShipborne, 0), 1);
  EXPECT_EQ(Troop(0, 0).FreeSlotsFor(*q, kCarryHelicopter, 0), 1);
  // The estimate weighs the weapon's class against this troop's own units.
  EXPECT_FALSE(Troop(0, 0).CanLoad(*q, 0, kHeliId));

  // A second fighter takes the 0xE0 slot; then no helicopter fits.
  q.AddTroop(0, 2, kFighterId, 2, 2);
  ASSERT_TRUE(Troop(0, 0).LoadTroop(*q, 0, 2, 0));
  EXPECT_FALSE(Troop(0, 0).HasRoomFor(*q, kCarryHelicopter, 1, 0));
  q.AddTroop(0, 3, kHeliId, 2, 2);
  EXPECT_FALSE(Troop(0, 0).LoadTroop(*q, 0, 3, 0));
  EXPECT_TRUE(Troop(0, 0).CanCarry(*q, 0, 3));  // occupancy not considered
}

TEST_F(CargoTest, CargoWordsAndCivilians) {
  NRXCTroop& t = Troop(0, 0);
  t.cargo[4] = 0x8000 | 3;
  int table = 0;
  EXPECT_EQ(t.CarriedTroop(4, &table), 3);
  EXPECT_EQ(table, kCivilianSide);
  EXPECT_TRUE(t.CarriesCivilians());
  t.SetCarried(1, 6);
  table = 0;
  EXPECT_EQ(t.CarriedTroop(1, &table), 7);
  EXPECT_EQ(table, 0);
  EXPECT_EQ(t.CarriedTroop(2, &table), 0);
  t.ClearCarried(4);
  EXPECT_FALSE(t.CarriesCivilians());
}

TEST_F(CargoTest, UnloadingTheLastCargoClearsTheCarryFlag) {
  q.AddTroop(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kInfantryId, 2, 2);
  q.AddTroop(8, 2, kInfantryId, 2, 2);
  ASSERT_TRUE(Troop(0, 0).LoadTroop(*q, 0, 1, 0));
  ASSERT_TRUE(Troop(0, 0).LoadTroop(*q, 8, 2, 0));
  EXPECT_EQ(Troop(0, 0).cargo[1], 0x8000 | 3);
  Troop(0, 0).UnloadTroop(0, 1);
  EXPECT_TRUE(Troop(0, 0).flags & kTroopCarriesCargo);
  Troop(0, 0).UnloadTroop(8, 2);
  EXPECT_FALSE(Troop(0, 0).flags & kTroopCarriesCargo);
  for (uint16_t w : Troop(0, 0).cargo) EXPECT_EQ(w, 0);
}

TEST_F(CargoTest, NestingLimitCountsBothTrees) {
  // A truck whose tree holds 34 troops aboard (two levels deep).
  const int root = 0;
  q.AddTroop(0, root, kTruckId, 3, 3);
  int next = 1;
  std::vector<int> level1;
  for (int k = 0; k < 8; ++k) {
    q.AddTroop(0, next, kTruckId, 3, 3);
    Board(0, root, k, 0, next);
    level1.push_back(next++);
  }
  for (int carrier : level1) {
    for (int k = 0; k < 8 && next <= 34; ++k) {
      q.AddTroop(0, next, kInfantryId, 3, 3);
      Board(0, carrier, k, 0, next++);
    }
  }
  ASSERT_EQ(Troop(0, root).CountCargoDeep(*q, 0), 34);
  q.AddTroop(0, 100, kInfantryId, 3, 3);
  EXPECT_TRUE(Troop(0, root).CargoDepthAllows(*q, 0, 100, 0));  // 34 + 1 = 35

  // With one more aboard the new troop no longer fits; troops already
  // aboard pass again.
  q.AddTroop(0, 35, kInfantryId, 3, 3);
  Board(0, level1[4], 2, 0, 35);
  ASSERT_EQ(Troop(0, root).CountCargoDeep(*q, 0), 35);
  EXPECT_FALSE(Troop(0, root).CargoDepthAllows(*q, 0, 100, 0));
  EXPECT_TRUE(Troop(0, root).CargoDepthAllows(*q, 0, 35, 0));
  EXPECT_TRUE(Troop(0, root).HoldsInCargo(*q, 0, 35, 0, 0));
  EXPECT_FALSE(Troop(0, root).HoldsInCargo(*q, 0, 35, 0, 1));  // not a direct cargo
  EXPECT_TRUE(Troop(0, root).HoldsInCargo(*q, 0, level1[4], 0, 1));
}

TEST_F(CargoTest, TransportDestinationFoundThroughNestedCargo) {
  q.AddTroop(0, 0, kTransportId, 1, 1);  // the ship
  q.AddTroop(0, 1, kTruckId, 1, 1);      // a vehicle aboard
  q.AddTroop(0, 2, kInfantryId, 1, 1);   // transport troop inside the vehicle
  Board(0, 0, 3, 0, 1);
  Board(0, 1, 0, 0, 2);
  Troop(0, 2).goalMarks = 0x02;
  Troop(0, 2).transportCol = 6;
  Troop(0, 2).transportRow = 7;
  int col = -1, row = -1;
  ASSERT_TRUE(Troop(0, 0).FindTransportTarget(*q, &col, &row, 0));
  EXPECT_EQ(col, 6);
  EXPECT_EQ(row, 7);
  EXPECT_FALSE(Troop(0, 2).FindTransportTarget(*q, &col, &row, 0));
  EXPECT_EQ(Troop(0, 0).FindCargoOfType(*q, 0, 20), 2);  // index + 1 of the vehicle
  EXPECT_EQ(Troop(0, 0).FindCargoOfType(*q, 0, 13), 0);

  Troop(0, 0).col = 4;
  Troop(0, 0).row = 5;
  Troop(0, 0).MoveCargoWith(*q, 0);
  EXPECT_EQ(Troop(0, 2).col, 4);
  EXPECT_EQ(Troop(0, 2).row, 5);
}

TEST_F(CargoTest, CarryStrengthRuleComparesTenths) {
  q->SetRuleOption(kRuleCarryStrength, 1);
  q.AddTroop(0, 0, kTruckId, 2, 2, 3);     // 3 tenths
  q.AddTroop(0, 1, kInfantryId, 2, 2, 1);  // one of two units: 5 tenths
  EXPECT_FALSE(Troop(0, 0).CanLoadDirect(*q, 0, 1, 0, 0));
  q->SetRuleOption(kRuleCarryStrength, 0);
  EXPECT_TRUE(Troop(0, 0).CanLoadDirect(*q, 0, 1, 0, 0));
  EXPECT_TRUE(Troop(0, 0).CanTakeAboard(*q, 0, 1, 0, 0, 2, 2, 1));
  // Civilian carriers and carriers in production load nothing.
  EXPECT_FALSE(Troop(0, 0).CanLoadDirect(*q, 0, 1, 8, 0));
  Troop(0, 0).flags |= kTroopInProduction;
  EXPECT_FALSE(Troop(0, 0).CanLoadDirect(*q, 0, 1, 0, 0));
  EXPECT_FALSE(Troop(0, 0).CanTakeAboard(*q, 0, 1, 0, 0, 2, 2, 1));
}

// The site test asks whether the outermost carrier may stop on the hex for
// the carrier's side: the owner of a building there decides.
TEST_F(CargoTest, BoardingSiteIsJudgedForTheCarriersSide) {
  const int city = q.LastLand() + 1;
  q.AddLand(kTerrainMiddleCity, "都市");
  q.PlaySide(0);
  q.PlaySide(3);
  q.AddTroop(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kInfantryId, 2, 3);
  NRXCBuilding& b = q.AddBuilding(city, 3 + 1, 2, 2);  // side 3's city
  EXPECT_FALSE(CanBoardAt(*q, 0, 0, 0, 1, -1, -1, 0));
  EXPECT_FALSE(CanBoardAt(*q, 0, 0, 0, 1, -1, -1, 1));
  b.owner = 0 + 1;
  EXPECT_TRUE(CanBoardAt(*q, 0, 0, 0, 1, -1, -1, 0));
  // An ally's city serves as well.
  b.owner = 3 + 1;
  q->GetSide(3)->allianceMask = 0x09;
  EXPECT_TRUE(CanBoardAt(*q, 0, 0, 0, 1, -1, -1, 0));
  // Helicopters and aircraft board anywhere.
  q->GetSide(3)->allianceMask = 0x08;
  q.AddTroop(0, 2, kHeliId, 2, 3);
  EXPECT_TRUE(CanBoardAt(*q, 0, 0, 0, 2, -1, -1, 0));
}

// A damaged saved game can hold a cargo loop: two troops that carry each
// other in every word. Every walk must end, and a bounded number of troops is
// visited.
TEST_F(CargoTest, CargoLoopsEndEveryWalk) {
  q.AddTroop(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kTruckId, 2, 2);
  for (int k = 0; k < 8; ++k) {
    Troop(0, 0).SetCarried(k, 1);
    Troop(0, 1).SetCarried(k, 0);
  }
  for (int i : {0, 1}) {
    Troop(0, i).flags |= kTroopCarriesCargo | kTroopCarried;
    Troop(0, i).carrierTable = 1;
    Troop(0, i).carrierIndex = static_cast<uint16_t>(2 - i);
  }
  Troop(0, 1).goalMarks = 0;
  q.AddTroop(0, 2, kInfantryId, 2, 2);

  const NRXCTroop& a = Troop(0, 0);
  EXPECT_GT(a.CountCargoDeep(*q, 0), kCargoNestingLimit);
  EXPECT_FALSE(a.CargoDepthAllows(*q, 0, 2, 0));
  EXPECT_FALSE(a.HoldsInCargo(*q, 0, 2, 0, 0));
  EXPECT_FALSE(a.CanLoadInto(*q, 0, 2, 0, 0, -1, -1));
  std::vector<uint32_t> targets;
  a.CollectLoadTargets(*q, &targets, 0, 2, 0, 0);
  EXPECT_LE(targets.size(), size_t{kCargoNestingLimit + 2});
  int col = -1, row = -1;
  EXPECT_FALSE(a.FindTransportTarget(*q, &col, &row, 0));
  // The carrier chain of the loop never reaches an outermost troop.
  EXPECT_TRUE(CanBoardAt(*q, 0, 0, 0, 2, -1, -1, 0));
  Troop(0, 0).MoveCargoWith(*q, 0);

  // Losing strength cuts the cargo along the loop (which comes back to the
  // carrier itself) and stops.
  const int16_t half[10] = {10, 10, 10, 10, 10};
  Troop(0, 0).SetUnitStrengths(*q, 0, half, 1);
  EXPECT_GE(Troop(0, 0).LivingUnits(), 1);
  EXPECT_LE(Troop(0, 0).LivingUnits(), 5);
  EXPECT_LE(Troop(0, 1).LivingUnits(), 5);
}

TEST_F(CargoTest, CarrierLostStrengthRemembersWhatItSaw) {
  q.AddTroop(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kInfantryId, 2, 2);
  Board(0, 0, 0, 0, 1);
  NRXCTroop& cargo = Troop(0, 1);
  EXPECT_FALSE(cargo.CarrierLostStrength(*q));
  EXPECT_EQ(cargo.carrierStrengthSeen, 100);
  Troop(0, 0).units[9] = 0;
  EXPECT_TRUE(cargo.CarrierLostStrength(*q));
  EXPECT_EQ(cargo.carrierStrengthSeen, 100);
  cargo.carrierIndex = 600;  // not a used slot of the table
  EXPECT_FALSE(cargo.CarrierLostStrength(*q));
}

}  // namespace
