/*
 * Checks what a troop gets when it is filled, repaired or supplied, and what its side pays for it.
 * The tests build a small game on one fixture, fix the random draws beforehand, and call either a
 * single calculation such as RefillCount or a whole step such as FillTroopStep, then compare
 * units, strength, funds and stock. A draw is used up by the call that takes it, so the known
 * draws are set again before the next one. When a person controls the side, the step asks the main
 * window, so it then runs on its own thread while the test pumps messages.
 */
#include "game/rules/fill_requests.h"

#include <gtest/gtest.h>

#include "classlib/thread.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/known_pool.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/support/recording_main_window.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;     // 10 units of 10, price 100: one unit costs 100
constexpr int kHqId = 2;       // headquarters
constexpr int kFighterId = 3;  // 1 unit of 10, flies
constexpr int kCarrierId = 4;  // aircraft carrier, 2 supply stock

// Side 0 is to play, with 1000 in funds, a price rate of 100 and the refill and repair rules on.
// Tests that need storage, experience, supply costs or production counts switch those rules on
// themselves.
class FillTest : public ::testing::Test {
 protected:
  FillTest() {
    q.AddArmament(10);
    q.AddArmament(13, kArmamentSupply);
    NRXCWeapon& tank = q.AddWeapon(kTankId);
    tank.slots[0].armamentId = 10;
    tank.packs[0].ammo[0] = 4;
    tank.packs[1].ammo[0] = 8;
    q.AddWeapon(kHqId, kWeaponTypeHeadquarters);
    q.AddWeapon(kFighterId, 0, 1, 1, 10);
    NRXCWeapon& carrier = q.AddWeapon(kCarrierId, kWeaponTypeCarrier, kLayerSea, 1, 10);
    carrier.slots[0].armamentId = 13;
    carrier.packs[0].ammo[0] = 2;
    NRXCLandType& city = q.AddLand(kTerrainSmallCity, "都市");
    // The city both refills and repairs class 3, while the depot below only repairs it. The tests
    // of refilling and of halved repair rest on this difference.
    city.replenishClasses = 1u << 3;
    city.repairClasses = 1u << 3;
    // Taken before the next AddLand, because LastLand then names the newer entry.
    cityTerrain = q.LastLand();
    NRXCLandType& depot = q.AddLand(kTerrainBase, "基地");
    depot.repairClasses = 1u << 3;  // repairs, but takes no tanks in
    depotTerrain = q.LastLand();
    q.PlaySide(0);
    q->GetSide(0)->funds = 1000;
    q->GetSide(0)->fundsMax = 100000;
    q->GetSide(0)->priceRate = 100;
    q->SetRuleOption(kRuleReplenish, 1);
    q->SetRuleOption(kRuleRepair, 1);
  }

  // The tank is troop 0 of table 0, hence the 0, 0 passed to the calls under test. Raising
  // maxUnits to 10 makes the absent units count as room to refill.
  NRXCTroop& DamagedTank(int units) {
    NRXCTroop& t = q.AddTroop(0, 0, kTankId, 2, 2, units);
    t.maxUnits = 10;
    return t;
  }

  qtest::QueryGame q;
  int cityTerrain = 0;
  int depotTerrain = 0;
};

TEST_F(FillTest, RefillDrawsItsBandAndPaysPerUnit) {
  // The owner is given as side plus one, so 1 makes this side 0's building, on the tank's own hex.
  q.AddBuilding(cityTerrain, 1, 2, 2);
  NRXCTroop& t = DamagedTank(4);
  t.experience = 100;
  // Draw 1: the band (v 10 < 30: band 1, +2 without storage = 3 units).
  rtest::SetKnownDraws(*q, {10});
  FillTroopStep(*q, 0, 0);
  EXPECT_EQ(rtest::DrawsTaken(*q), 1);
  EXPECT_EQ(t.LivingUnits(), 7);
  EXPECT_EQ(q->GetSide(0)->funds, 700u);
  EXPECT_EQ(q->GetSide(0)->unitsAtStart, 3u);
  // The recruits bring no experience, so the old total is spread over all living units: 4 × 100 /
  // 7 gives 57.
  EXPECT_EQ(t.experience, 4 * 100 / 7);
  EXPECT_EQ(q->GetHistoryCount(), 1u);
}

TEST_F(FillTest, RefillCountIsBoundByRoomCarrierAndFunds) {
  struct Case {
    int living, maxUnits, funds, expected;
  } cases[] = {
      {8, 10, 1000, 2},  // room
      {4, 10, 150, 1},   // funds pay for one
      {4, 10, 50, 0},    // nothing affordable
      {10, 10, 1000, 0}, // full
  };
  // The draw alone would allow 5 units, so every expected value comes from a tighter limit: 10 - 8
  // leaves room for 2, and 150 / 100 pays for 1.
  for (const auto& c : cases) {
    NRXCTroop& t = DamagedTank(c.living);
    t.maxUnits = static_cast<uint8_t>(c.maxUnits);
    q->GetSide(0)->funds = static_cast<uint32_t>(c.funds);
    rtest::SetKnownDraws(*q, {95});  // band 3 + 2 = 5
    EXPECT_EQ(RefillCount(*q, 0, 0), c.expected) << c.living << " " << c.funds;
  }
  // With carrier capacity (rule 27) a carried troop is held to the carrier's
  // strength: a carrier at half strength takes 5 of 10 units.
  q->SetRuleOption(kRuleCarryStrength, 1);
  NRXCTroop& carrier = q.AddTroop(0, 1, kCarrierId, 3, 3);
  // The carrier is one unit of 10 points, so 5 is half strength. The tank may then have 5 units,
  // and its 3 living ones leave 2 to add.
  carrier.units[0] = 5;
  NRXCTroop& t = DamagedTank(3);
  t.flags |= kTroopCarried;
  // Carrier references are stored plus one, so zero can mean none: 1 and 2 name table 0, index 1.
  t.carrierTable = 1;
  t.carrierIndex = 2;
  q->GetSide(0)->funds = 1000;
  rtest::SetKnownDraws(*q, {95});
  EXPECT_EQ(RefillCount(*q, 0, 0), 2);
}

TEST_F(FillTest, RepairAtABuildingThatTakesNoSuchTroopIsHalved) {
  q.AddBuilding(depotTerrain, 1, 2, 2);
  NRXCTroop& t = DamagedTank(3);
  t.units[0] = 2;
  t.units[1] = 2;
  t.units[2] = 2;  // 24 points missing
  // Band draw 50: band 2 (+2) = 4: base 4 × 10 × 10 / 10 = 40, halved to 20.
  rtest::SetKnownDraws(*q, {50});
  EXPECT_EQ(RepairAmount(*q, 0, 0, 0), 20);
  rtest::SetKnownDraws(*q, {50});
  FillTroopStep(*q, 0, 0);
  EXPECT_EQ(t.TotalStrength(), 6 + 20);
  // Units are mended in order: 8 points complete the first, 8 the second, and the remaining 4 lift
  // the third from 2 to 6.
  EXPECT_EQ(t.units[0], 10);
  EXPECT_EQ(t.units[1], 10);
  EXPECT_EQ(t.units[2], 6);
  // 20 points at 100 per tenth of a unit, 10 points a unit: 20 × 100 / 10.
  EXPECT_EQ(q->GetSide(0)->funds, 1000u - 200u);
}

TEST_F(FillTest, RepairAboardACarrierIsFreeAndUsesStock) {
  q.AddWeapon(5, 0, 1, 2, 10);  // a two-unit aircraft
  NRXCTroop& carrier = q.AddTroop(0, 1, kCarrierId, 3, 3);
  NRXCTroop& plane = q.AddTroop(0, 0, 5, 3, 3);
  plane.units[0] = 3;
  plane.flags |= kTroopCarried;
  plane.carrierTable = 1;
  plane.carrierIndex = 2;
  rtest::SetKnownDraws(*q, {50});
  CarrierRepairStep(*q, 0, 0);
  EXPECT_EQ(plane.units[0], 10);
  // The repair takes one of the carrier's two supply rounds, whereas a repair at a building is
  // paid from the funds.
  EXPECT_EQ(carrier.ammo[0], 1);
  EXPECT_EQ(q->GetSide(0)->funds, 1000u);
  // Without repairs (rule 48) nothing is offered.
  q->SetRuleOption(kRuleRepair, 0);
  plane.units[0] = 3;
  CarrierRepairStep(*q, 0, 0);
  EXPECT_EQ(plane.units[0], 3);
}

TEST_F(FillTest, HeadquartersAreNeverFilled) {
  q.AddBuilding(cityTerrain, 1, 2, 2);
  NRXCTroop& hq = q.AddTroop(0, 0, kHqId, 2, 2, 3);
  hq.maxUnits = 10;
  FillTroopStep(*q, 0, 0);
  EXPECT_EQ(hq.LivingUnits(), 3);
  // No draw taken means that the step turns back before it picks a band, so headquarters do not
  // shift the random sequence for later troops.
  EXPECT_EQ(rtest::DrawsTaken(*q), 0);
}

// Experience moves draws towards the lower bands: a draw of 10 already gives band 2 at zero
// experience, while 59 still gives band 1 at the threshold for 4.
TEST_F(FillTest, BandTableFollowsExperienceAndStorage) {
  q->SetRuleOption(kRuleExperience, 1);
  q->SetRuleOption(kRuleStorage, 1);
  NRXCTroop& t = DamagedTank(4);
  struct Case {
    int experience;
    uint32_t draw;
    int band;
  } cases[] = {{0, 9, 1}, {0, 10, 2}, {0, 40, 3}, {ExperienceThreshold(4), 59, 1}, {ExperienceThreshold(4), 69, 2},
               {ExperienceThreshold(5), 90, 3}};
  for (const auto& c : cases) {
    t.experience = static_cast<uint16_t>(c.experience);
    rtest::SetKnownDraws(*q, {c.draw});
    EXPECT_EQ(RandomRefillBand(*q, 0, 0), c.band) << c.experience << " " << c.draw;
  }
}

TEST_F(FillTest, ProductionCountDrawsNearThePerTurnShare) {
  q->SetRuleOption(kRuleProductionCount, 1);
  q->Master().WeaponById(kTankId)->productionTurns = 2;
  DamagedTank(2);
  // c = 10 / 2 = 5, m = 5 + 3 = 8: a draw in [5, 10], kept below 8.
  rtest::SetKnownDraws(*q, {1});
  // The draw is added to the share: 5 + 1 = 6. The second draw gives 5 + 4 = 9, which is cut to 8.
  EXPECT_EQ(RefillAmount(*q, 0, 0), 6);
  rtest::SetKnownDraws(*q, {4});
  EXPECT_EQ(RefillAmount(*q, 0, 0), 8);
}

TEST_F(FillTest, PackChangeCostRoundsUpPerSlot) {
  q->Master().WeaponById(kTankId)->slots[0].armamentId = 10;
  q->Master().ArmamentById(10)->ammoPrice = 3;
  DamagedTank(7);
  EXPECT_EQ(PackChangeCost(*q, 0, 0, 1), 0);  // without supply costs
  q->SetRuleOption(kRuleSupplyCosts, 1);
  // The price is read from the game rather than written as a number, so the test covers only the
  // scaling and rounding. A shot price of 3, for example, would give 3 × 7 × 8 = 168, charged as
  // 17.
  const int perShot = q->Master().WeaponById(kTankId)->SlotArmamentShotPrice(*q, 0);
  // ceil(shot price × 7 living × 8 rounds / 10 units)
  EXPECT_EQ(PackChangeCost(*q, 0, 0, 1), (perShot * 7 * 8 + 9) / 10);
}

// Runs one fill step for troop 0 of side 0 away from the test's thread, which must stay free to
// handle the request the step waits on.
class FillPhaseThread : public ktCThread {
 public:
  explicit FillPhaseThread(NRXCGame& game) : game_(game) {}

 protected:
  void Run() override { FillTroopStep(game_, 0, 0); }

 private:
  NRXCGame& game_;
};

TEST_F(FillTest, APersonAnswersThroughTheMainWindow) {
  RecordingMainWindow main;
  q.AddBuilding(cityTerrain, 1, 2, 2);
  q->GetSide(0)->controller = kControllerUser;
  NRXCTroop& t = DamagedTank(4);
  t.units[0] = 5;
  bool acceptRepair = false;
  NRXCFillOrder seen;
  main.onRequest = [&](const RecordingMainWindow::Request& r) {
    if (r.message == kMsgFillTroop) {
      auto* order = reinterpret_cast<NRXCFillOrder*>(r.wParam);
      // Copied so that the offer can be checked after the step has ended. The handler sets only
      // repairAccepted, so the refill on offer is never taken up.
      seen = *order;
      order->repairAccepted = acceptRepair;
    }
    return false;
  };
  auto fillPhase = [&] {
    FillPhaseThread thread(*q);
    ASSERT_NE(thread.Start(), nullptr);
    // Pumping has to come before the plain wait: the step cannot finish until its request has been
    // handled on this thread.
    ASSERT_TRUE(RecordingMainWindow::PumpUntil([&] { return thread.IsFinished(); }));
    thread.Wait(INFINITE);
  };
  // One draw is for the refill and one for the repair. Band 3 offers 5 units, and the repair is
  // held to the 5 points that the first unit lacks.
  rtest::SetKnownDraws(*q, {95, 95});
  fillPhase();
  ASSERT_EQ(main.RequestsOf(kMsgFillTroop).size(), 1u);
  EXPECT_EQ(seen.refillCount, 5);
  EXPECT_EQ(seen.repairAmount, 5);
  EXPECT_EQ(t.TotalStrength(), 35);  // declined: nothing changed
  EXPECT_EQ(q->GetSide(0)->funds, 1000u);

  acceptRepair = true;
  rtest::SetKnownDraws(*q, {95, 95});
  fillPhase();
  EXPECT_EQ(t.TotalStrength(), 40);
  EXPECT_EQ(t.LivingUnits(), 4);
}

}  // namespace

namespace {

class FillCargoTest : public FillTest {};

// Filling the carrier also fills what it carries. With storage on, the tank qualifies through its
// carrier, which is stored in the building.
TEST_F(FillCargoTest, CarriedTroopsAreFilledInTurnAndStaleCargoIsCleared) {
  q->SetRuleOption(kRuleStorage, 1);
  NRXCWeapon& truck = q.AddWeapon(6, 20, kLayerGround, 1, 10);
  truck.carryAccept[0] = kCarryVehicle;
  truck.carryCapacity[0] = 20;
  q.AddBuilding(cityTerrain, 1, 2, 2);
  NRXCTroop& carrier = q.AddTroop(0, 1, 6, 2, 2);
  carrier.flags |= kTroopInBuilding | kTroopCarriesCargo;
  NRXCTroop& tank = DamagedTank(4);
  tank.flags |= kTroopCarried;
  tank.carrierTable = 1;
  tank.carrierIndex = 2;
  carrier.SetCarried(0, 0);
  carrier.SetCarried(1, 7);  // a record that is empty
  rtest::SetKnownDraws(*q, {10});
  FillTroopStep(*q, 0, 1);
  EXPECT_EQ(tank.LivingUnits(), 4 + 1);  // band 1, no bonus with storage on
  EXPECT_EQ(carrier.cargo[1], 0);
  // A cargo word holds the index plus one, so troop 0 still leaves a non-zero word, and zero marks
  // an empty slot.
  EXPECT_NE(carrier.cargo[0], 0);
  // A troop neither stored nor carried gets nothing at the building with
  // storage on.
  tank.flags = 0;
  rtest::SetKnownDraws(*q, {10});
  FillTroopStep(*q, 0, 0);
  EXPECT_EQ(tank.LivingUnits(), 5);
}

TEST_F(FillCargoTest, TheSupplyPhaseSuppliesTroopsThatHaveNotActed) {
  NRXCLandType& depot = q->Master().landTypes[depotTerrain];
  // The fixture's depot only repairs, so refuelling class 3 is added here. Both tanks stand on it
  // with equal fuel, which leaves kTroopActed as the only difference between them.
  depot.fuelClasses = 1u << 3;
  q.AddBuilding(depotTerrain, 1, 2, 2);
  q->Master().WeaponById(kTankId)->packs[0].fuel = 40;
  NRXCTroop& idle = q.AddTroop(0, 0, kTankId, 2, 2);
  NRXCTroop& acted = q.AddTroop(0, 1, kTankId, 2, 2);
  idle.fuel = 3;
  acted.fuel = 3;
  acted.flags |= kTroopActed;
  q->Progress().currentSide = 0;
  SupplySideTroops(*q);
  EXPECT_EQ(idle.fuel, 40);
  EXPECT_EQ(acted.fuel, 3);
}

}  // namespace
