/*
 * Checks how a supply order is priced, offered and carried out, how a supply truck spends its
 * stock, and what refilling a troop's units costs. A test drains a troop, lets it fill an order
 * whose items record what is needed, offered and chosen, and then runs Execute, which pays from
 * the side's funds and refills the troop. Funds matter at both steps, so a change between them
 * alters the result. Orders cost money only under kRuleSupplyCosts.
 */
#include <gtest/gtest.h>

#include "game/state/game.h"
#include "game/state/troops/supply_order.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;   // ten units; slot 0 shells (price 3), slot 1 free shells, slot 2 engineering
constexpr int kHqId = 2;     // headquarters
constexpr int kTruckId = 3;  // supply truck with 4 supply stock
constexpr int kHeliId = 4;   // helicopter supplied by trucks

class SupplyTest : public ::testing::Test {
 protected:
  SupplyTest() {
    q.AddArmament(10).ammoPrice = 3;
    q.AddArmament(11).ammoPrice = 0;
    q.AddArmament(12, kArmamentEngineering).ammoPrice = 2;
    q.AddArmament(13, kArmamentSupply);
    NRXCWeapon& tank = q.AddWeapon(kTankId, 20, kLayerGround, 10, 10);
    tank.supplierClasses = kSupplierVehicle;
    for (int s = 0; s < 3; ++s) tank.slots[s].armamentId = static_cast<uint16_t>(10 + s);
    // The tank's full load is 8, 6 and 4 shots for slots 0 to 2 and 40 fuel; the expected refills
    // and prices below are counted from these numbers.
    tank.packs[0] = {{8, 6, 4, 0, 0}, 5, 0, 0, 40};
    q.AddWeapon(kHqId, kWeaponTypeHeadquarters, kLayerGround).packs[0].fuel = 40;
    NRXCWeapon& truck = q.AddWeapon(kTruckId, kWeaponTypeSupplyTruck, kLayerGround);
    truck.slots[0].armamentId = 13;
    truck.slots[1].armamentId = 13;
    // Two slots hold the same armament, so the stock of 4 is the sum 1 + 3. The uneven split shows
    // which slot is used up first.
    truck.packs[0].ammo[0] = 1;
    truck.packs[0].ammo[1] = 3;
    NRXCWeapon& heli = q.AddWeapon(kHeliId, 13, 2, 1, 10);
    heli.supplierClasses = kSupplierVehicle;
    heli.packs[0].fuel = 10;
    q.PlaySide(0);
    q->GetSide(0)->funds = 1000;
    q->GetSide(0)->fundsMax = 100000;
  }

  // The order carries side and troop itself, since Execute is later given only the game. Drain the
  // troop and set the funds before this call, because needs, costs and offers are worked out here.
  NRXCSupplyOrder Fill(int index) {
    NRXCSupplyOrder order;
    order.side = 0;
    order.troop = index;
    q->Troops().GetTroop(0, index)->FillSupplyOrder(*q, &order);
    return order;
  }

  qtest::QueryGame q;
};

TEST_F(SupplyTest, WithoutSupplyCostsEverythingIsFreeAndFilledCompletely) {
  NRXCTroop& t = q.AddTroop(0, 0, kTankId, 1, 1);
  t.fuel = 10;
  t.ammo[0] = 0;
  t.ammo[2] = 1;
  // With no funds at all, the items can be offered only because the cost rule is off.
  q->GetSide(0)->funds = 0;
  NRXCSupplyOrder order = Fill(0);
  EXPECT_TRUE(order.items[NRXCSupplyOrder::kFuel].offered);
  EXPECT_TRUE(order.items[NRXCSupplyOrder::kAmmo].offered);
  EXPECT_TRUE(order.items[NRXCSupplyOrder::kEngineering].offered);
  EXPECT_FALSE(order.items[NRXCSupplyOrder::kSupply].needed);
  EXPECT_EQ(order.GetFuelCost() + order.GetAmmoCost(), 0);
  order.Execute(*q);
  EXPECT_EQ(t.fuel, 40);
  EXPECT_EQ(t.ammo[0], 8);
  EXPECT_EQ(t.ammo[2], 4);
  EXPECT_EQ(q->GetHistoryCount(), 1u);
  EXPECT_EQ(q->GetHistoryRecord(0)->kind, 4);
}

TEST_F(SupplyTest, PricesWithSupplyCosts) {
  q->SetRuleOption(kRuleSupplyCosts, 1);
  NRXCTroop& t = q.AddTroop(0, 0, kTankId, 1, 1, 7);  // L = 7, U = 10
  t.fuel = 0;
  t.ammo[0] = 3;  // 5 missing at price 3
  t.ammo[1] = 0;  // 6 missing, free
  NRXCSupplyOrder order = Fill(0);
  // Costs are rounded up: fuel is (280 + 9) / 10 = 28, and ammunition is (105 + 9) / 10 = 11 where
  // the exact price is 10.5. The six missing free shells add nothing.
  EXPECT_EQ(order.items[NRXCSupplyOrder::kFuel].cost, (7 * 40 + 9) / 10);
  EXPECT_EQ(order.items[NRXCSupplyOrder::kAmmo].cost, (3 * 7 * 5 + 9) / 10);
  EXPECT_EQ(order.GetAmmoCost(), 11);
  EXPECT_EQ(order.GetFuelCost(), 28);
}

TEST_F(SupplyTest, HalfTheFundsBuyHalfTheFuelRoundedDown) {
  q->SetRuleOption(kRuleSupplyCosts, 1);
  NRXCTroop& t = q.AddTroop(0, 0, kTankId, 1, 1);  // L = U = 10: one fund per fuel
  t.fuel = 0;
  // Exactly the price of a full tank, (10 * 40 + 9) / 10 = 40, so the fuel is still offered and
  // chosen before the funds drop.
  q->GetSide(0)->funds = 40;
  NRXCSupplyOrder order = Fill(0);
  ASSERT_TRUE(order.items[NRXCSupplyOrder::kFuel].chosen);
  q->GetSide(0)->funds = 21;  // the money ran short after the order was made
  // Only fuel stays chosen, so the remaining 21 funds cannot go to another item.
  order.items[NRXCSupplyOrder::kAmmo].chosen = false;
  order.items[NRXCSupplyOrder::kEngineering].chosen = false;
  order.Execute(*q);
  // 21 funds against a price of 40 buy 40 * 21 / 40 = 21 fuel: a chosen item is cut down to what
  // the funds cover, not dropped.
  EXPECT_EQ(t.fuel, 21);
  EXPECT_EQ(q->GetSide(0)->funds, 0u);
  EXPECT_EQ(q->GetSide(0)->totalSpent, 21u);
}

TEST_F(SupplyTest, FreeShotsAreRefilledEvenWithSupplyCosts) {
  q->SetRuleOption(kRuleSupplyCosts, 1);
  NRXCTroop& t = q.AddTroop(0, 0, kTankId, 1, 1);
  t.ammo[1] = 0;
  q->GetSide(0)->funds = 0;
  NRXCSupplyOrder order = Fill(0);
  // The missing shells have price 0, so even empty funds cover them.
  ASSERT_TRUE(order.items[NRXCSupplyOrder::kAmmo].chosen);
  order.Execute(*q);
  EXPECT_EQ(t.ammo[1], 6);
}

TEST_F(SupplyTest, TooLittleMoneyOffersNothing) {
  q->SetRuleOption(kRuleSupplyCosts, 1);
  NRXCTroop& t = q.AddTroop(0, 0, kTankId, 1, 1);
  t.fuel = 0;
  t.ammo[0] = 0;
  // 10 is below both prices, 40 for the fuel and 24 for the 8 shells. Funds too short while the
  // order is filled withhold the item altogether, whereas funds that shrink afterwards still buy a
  // part.
  q->GetSide(0)->funds = 10;
  NRXCSupplyOrder order = Fill(0);
  EXPECT_TRUE(order.AnyNeeded());
  EXPECT_FALSE(order.AnyOffered());
  order.Execute(*q);
  EXPECT_EQ(t.fuel, 0);
  EXPECT_EQ(q->GetHistoryCount(), 0u);
}

TEST_F(SupplyTest, HeadquartersNeverNeedSupply) {
  NRXCTroop& t = q.AddTroop(0, 0, kHqId, 1, 1);
  // The tank is empty against a full load of 40, so the answer comes from the weapon type and not
  // from a troop that lacks nothing.
  t.fuel = 0;
  EXPECT_FALSE(Fill(0).AnyNeeded());
}

TEST_F(SupplyTest, SupplyStockAndSuppliers) {
  NRXCTroop& truck = q.AddTroop(0, 0, kTruckId, 2, 2);
  EXPECT_EQ(truck.GetSupplyStock(*q), 4);
  // Slots are drained in order: the 1 in slot 0 goes first, then 1 of the 3 in slot 1.
  truck.UseSupplyStock(*q, 2);
  EXPECT_EQ(truck.ammo[0], 0);
  EXPECT_EQ(truck.ammo[1], 2);
  q.AddTroop(0, 1, kTankId, 3, 2);
  EXPECT_TRUE(truck.CanSupplyTroop(*q, 0, 1, 3, 2));
  // A helicopter is supplied by a truck only on a hex it may use as a base.
  q.AddTroop(0, 2, kHeliId, 3, 2);
  EXPECT_FALSE(truck.CanSupplyTroop(*q, 0, 2, 3, 2));
  // A position of -1, -1 leaves the hex out of the question, so the landing condition does not
  // apply.
  EXPECT_TRUE(truck.CanSupplyTroop(*q, 0, 2, -1, -1));
  q->Master().landTypes[0].flags = kTerrainFlagHeliLanding;
  EXPECT_TRUE(truck.CanSupplyTroop(*q, 0, 2, 3, 2));
  // Asking for 5 with 2 left stops at 0 instead of going negative, and the empty truck then
  // refuses the tank it could supply before.
  truck.UseSupplyStock(*q, 5);
  EXPECT_EQ(truck.GetSupplyStock(*q), 0);
  EXPECT_FALSE(truck.CanSupplyTroop(*q, 0, 1, 3, 2));
}

}  // namespace

namespace {

TEST(TroopRefill, RefillCost) {
  NRXCWeapon w{};
  w.unitsPerTroop = 10;
  w.price = 50;
  NRXCSide side{};
  side.priceRate = 100;
  // The full price is price * unitsPerTroop = 500, and the units bought pay their share of the
  // full units: 5 of 10 cost 250. The share is capped at the whole, so 12 of 10 still cost 500.
  EXPECT_EQ(TroopRefillCost(w, side, 12, 10), 500);  // charged for 10 units
  EXPECT_EQ(TroopRefillCost(w, side, 5, 10), 250);
  EXPECT_EQ(TroopRefillCost(w, side, 1, 0), 500);  // no full units counts as 1
  side.priceRate = 0;
  // A rate of 0 would make the refill free; the cost is held to at least 1.
  EXPECT_EQ(TroopRefillCost(w, side, 3, 10), 1);
  w.price = 2000000000;
  side.priceRate = 255;
  // 2000000000 * 10 units is already beyond 32 bits before the rate is applied, so the result must
  // not wrap to a negative cost.
  EXPECT_GT(TroopRefillCost(w, side, 10, 10), 0);
}

}  // namespace
