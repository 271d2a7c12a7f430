/*
 * Runs single troop operations (capture, merge, split, civilian transport, pack exchange, supply)
 * on a small map and checks the figures they leave behind. Most tests call the operation directly
 * after naming the acting troop, so neither availability nor a walk comes into play; the supply
 * test goes through ExecuteTroopCommand with an empty route. Each fixture adds the terrain or
 * weapon data its tests need to the common one. Rule options decide the outcome in several tests,
 * so they must be set before the operation runs. Buildings name their owner as side + 1, while
 * troop tables count from 0.
 */
#include "game/rules/command_operations.h"

#include <gtest/gtest.h>

#include "game/rules/command_fixture.h"
#include "game/rules/fill_requests.h"
#include "game/rules/route_execution.h"
#include "game/rules/troop_command.h"
#include "game/rules/target_execution.h"
#include "testing.h"
#include "game/rules/rules_constants.h"

using namespace nrxc;
using namespace rtest;

namespace {

// Adds a city, a capital and a big city with different durabilities, so that a test can tell from
// the numbers which terrain a value came from.
class OperationsTest : public CommandGame {
 protected:
  OperationsTest() {
    NRXCLandType& city = q.AddLand(kTerrainSmallCity, "都市");
    city.captureDurability = 10;
    city.destructionDurability = 30;
    // LastLand gives the index of the newest terrain, so it has to be read before the next
    // AddLand.
    cityTerrain = q.LastLand();
    NRXCLandType& capital = q.AddLand(kTerrainCapital, "首都");
    capital.captureDurability = 20;
    capital.destructionDurability = 50;
    capital.tilePicture = 7;
    capitalTerrain = q.LastLand();
    NRXCLandType& big = q.AddLand(kTerrainBigCity, "大都市");
    big.captureDurability = 15;
    big.destructionDurability = 40;
    big.tilePicture = 9;
    // A captured capital turns into the terrain named here.
    q->Master().bigCityTerrain = q.LastLand();
    q->AppendTurnStats(NRXCTurnStats{});
  }

  // Owner is side + 1 and 0 means nobody. The terrain is written to both the building and the map
  // cell, because the two are separate records.
  NRXCBuilding& Building(int terrain, int owner, int col, int row, int capture) {
    NRXCBuilding& b = q.AddBuilding(terrain, owner, col, row);
    b.captureDurability = static_cast<uint8_t>(capture);
    b.durability = 30;
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(terrain);
    return b;
  }

  int cityTerrain = 0;
  int capitalTerrain = 0;
};

// Four living units take 4 off the capture durability: 10 - 4 = 6, and the owner stays. Six more
// units bring 6 to 0 and the building changes hands.
TEST_F(OperationsTest, CaptureDurabilityWearsDownThenTheBuildingIsTaken) {
  // With this option off a building is taken in one step, as the alliance and capital tests below
  // rely on.
  q->SetRuleOption(kRuleCaptureDurability, 1);
  NRXCBuilding& b = Building(cityTerrain, 2, 3, 3, 10);
  Place(0, 0, kEngineerId, 3, 3, 4);
  Act(0, 0);
  CaptureBuilding(*q);
  EXPECT_EQ(b.owner, 2);
  EXPECT_EQ(b.captureDurability, 6);
  Place(0, 1, kEngineerId, 3, 3, 4);
  // Place filled units 0 to 3; filling 4 and 5 by hand gives the six living units that are just
  // enough for the remaining 6.
  q->Troops().GetTroop(0, 1)->units[4] = 10;
  q->Troops().GetTroop(0, 1)->units[5] = 10;  // six living units
  Act(0, 1);
  CaptureBuilding(*q);
  EXPECT_EQ(b.owner, 1);
  EXPECT_EQ(b.captureDurability, 10);  // the terrain's full value
  // Two records after two calls, though only the second call changed the owner.
  EXPECT_EQ(q->GetHistoryCount(), 2u);
  // Its own building, worn down, is restored by its living units.
  b.captureDurability = 2;
  CaptureBuilding(*q);
  // 2 + 6 living units = 8, still under the terrain's full value of 10.
  EXPECT_EQ(b.captureDurability, 8);
}

// The capture pop-up shows each capture step to a person who takes part:
// the capturer, or the side losing the building; a person's own building
// restored only to the capturer. Never with "ShowBuildDialog" off or the
// main window hidden.
TEST_F(OperationsTest, TheCapturePopupShowsEachStepToAPersonWhoTakesPart) {
  q->SetRuleOption(kRuleCaptureDurability, 1);
  struct Case {
    const char* name;
    int person;      // the side played by a person (-1 none)
    int owner;       // the building's owner before (side + 1)
    bool dialog;     // "ShowBuildDialog"
    bool shown;      // the main window
    bool popup;
  };
  const Case cases[] = {
      {"a person captures", 0, 2, true, true, true},
      {"a person's building is captured", 1, 2, true, true, true},
      {"two computers", -1, 2, true, true, false},
      {"the setting off", 0, 2, false, true, false},
      {"the main window hidden", 0, 2, true, false, false},
      {"a person restores its own", 0, 1, true, true, true},
      {"a computer restores its own beside a person", 1, 1, true, true, false},
  };
  int col = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With person at -1 neither side matches, so both are played by the computer.
    for (int s = 0; s < 2; ++s) q->GetSide(s)->controller = s == c.person ? kControllerUser : kControllerComputer;
    q->environment.showBuildDialog = c.dialog ? 1 : 0;
    view.shown = c.shown;
    // The view lives through the whole loop; without this the pop-ups of earlier cases would be
    // counted again.
    view.captures.clear();
    NRXCBuilding& b = Building(cityTerrain, c.owner, col, 3, 6);
    Place(0, 0, kEngineerId, col, 3, 4);
    Act(0, 0);
    CaptureBuilding(*q);
    // Stops the test here on a wrong count, because the checks below read element 0.
    ASSERT_EQ(view.captures.size(), c.popup ? 1u : 0u);
    if (c.popup) {
      EXPECT_EQ(view.captures[0].col, col);
      EXPECT_EQ(view.captures[0].before, 6);
      EXPECT_EQ(view.captures[0].after, b.captureDurability);
      // Four units turn 6 into 2 when capturing and into 10 when restoring, so a step that did its
      // work never leaves 6.
      EXPECT_NE(b.captureDurability, 6);
    }
    col += 2;
  }
}

// Bit n of a mask stands for side n, and a side's own bit is set too. Side 0 starts allied with
// both others and must end with only its own bit, 0b001.
TEST_F(OperationsTest, CapturingAnAlliesBuildingBreaksEveryAlliance) {
  q->GetSide(0)->allianceMask = 0b111;
  q->GetSide(1)->allianceMask = 0b011;
  q->GetSide(2)->allianceMask = 0b101;
  NRXCBuilding& b = Building(cityTerrain, 2, 3, 3, 10);
  // A troop of side 1 stored in it is lost with it.
  Place(1, 0, kTankId, 3, 3);
  // Place entered the tank in the hex, but a stored troop is not on the map, so the entry is
  // emptied again; table reference 0 means no troop.
  q->SetHexTroop(3, 3, kLayerGround, 0, 0);
  q->Troops().GetTroop(1, 0)->flags |= kTroopInBuilding;
  // The side is stored plus one: 2 is side 1, followed by the troop's index 0. A side of 0 marks a
  // free place, which is what the last check looks for.
  b.garrison[0] = {2, 0};
  Place(0, 0, kEngineerId, 3, 3);
  Act(0, 0);
  CaptureBuilding(*q);
  EXPECT_EQ(b.owner, 1);
  EXPECT_EQ(q->GetSide(0)->allianceMask, 0b001);
  EXPECT_FALSE(q->IsAllied(1, 0));
  // Side 2 owned nothing here, yet its alliance with the capturer ends as well.
  EXPECT_FALSE(q->IsAllied(2, 0));
  EXPECT_FALSE(q->Troops().GetTroop(1, 0)->IsUsed());
  EXPECT_EQ(b.garrison[0].side, 0);
}

TEST_F(OperationsTest, ACapturedCapitalBecomesABigCity) {
  NRXCBuilding& b = Building(capitalTerrain, 2, 3, 3, 20);
  // Above the big city's 40, so the check below shows that the durability is brought to the new
  // terrain's figure.
  b.durability = 50;
  Place(0, 0, kEngineerId, 3, 3);
  Act(0, 0);
  CaptureBuilding(*q);
  EXPECT_EQ(b.owner, 1);
  EXPECT_EQ(b.terrainType, q->Master().bigCityTerrain);
  EXPECT_EQ(q->Map().MapCell(3, 3)->terrain, q->Master().bigCityTerrain);
  // The big city's picture, not the capital's 7: the map has to change along with the building.
  EXPECT_EQ(q->Map().MapCell(3, 3)->tile, 9);
  EXPECT_EQ(b.captureDurability, 15);
  EXPECT_EQ(b.durability, 40);
  EXPECT_TRUE(q->victoryCheckFlags & 0x01);
  EXPECT_EQ(q->GetSide(0)->buildingsCaptured, 0u);  // it had an owner
}

// Averages are weighted by living units, 3 joining against 2 waiting: fuel (60 + 100) / 5 = 32,
// experience 1500 / 5 = 300, ammunition (3 + 12) / 5 = 3.
TEST_F(OperationsTest, MergingAveragesFuelExperienceAndAmmunition) {
  // The target's hex costs nothing to enter (impassable for the walk).
  NRXCLandType& hole = q.AddLand(kTerrainBasic, "穴");
  for (auto& c : hole.moveCost) c = 0;
  q->Map().MapCell(4, 3)->terrain = static_cast<uint8_t>(q.LastLand());
  // The tank normally has 3 units; room for 5 lets all of 3 + 2 fit into one troop.
  q->Master().WeaponById(kTankId)->unitsPerTroop = 5;
  NRXCTroop& a = Place(0, 0, kTankId, 3, 3, 3);
  NRXCTroop& t = Place(0, 1, kTankId, 4, 3, 2);
  a.fuel = 20;
  t.fuel = 50;
  a.experience = 500;
  t.experience = 0;
  a.ammo[0] = 1;
  t.ammo[0] = 6;
  Act(0, 0);
  MergeIntoTroop(*q, 0, 1, 5, 0, 0);
  EXPECT_EQ(t.fuel, (3 * 20 + 2 * 50) / 5);
  EXPECT_EQ(t.experience, 3 * 500 / 5);
  EXPECT_EQ(t.ammo[0], (3 * 1 + 2 * 6) / 5);
  EXPECT_EQ(t.LivingUnits(), 5);
  EXPECT_EQ(a.LivingUnits(), 0);
  // Place had set the maximum to 2, so it has to grow with the units taken in.
  EXPECT_EQ(t.maxUnits, 5);
  EXPECT_TRUE(t.flags & kTroopActed);
}

// Two of three units step onto a mine. With both draws at 10, a unit's full strength, the new
// troop is gone before it can stand there.
TEST_F(OperationsTest, ASplitOntoAMinedHexMayLoseTheNewTroop) {
  NRXCTroop& a = Place(0, 0, kTankId, 3, 3);
  LandMines(4, 3);
  Act(0, 0);
  // Both split-off units lose all their 10.
  SetKnownDraws(*q, {10, 10});
  // The split itself went ahead; -1 says only that no new troop is left.
  EXPECT_EQ(SplitActingTroop(*q, 4, 3, 2, 0, 0), -1);
  EXPECT_EQ(a.LivingUnits(), 1);
  // The maximum falls to what stayed behind, although the units split off were lost.
  EXPECT_EQ(a.maxUnits, 1);
  EXPECT_FALSE(q->Troops().GetTroop(0, 1)->IsUsed());
  EXPECT_FALSE(q->IsHexLayerOccupied(4, 3, kLayerGround));
  EXPECT_EQ(q->Commands().splitTroop, -1);

  // Without mines the new troop stands there with a new number.
  Place(0, 0, kTankId, 3, 3);
  Act(0, 0);
  const int n = SplitActingTroop(*q, 4, 3, 1, 0, 0);
  // The acting troop holds index 0, so a real new troop has at least 1. The test must stop on -1,
  // since n is used as an index below.
  ASSERT_GE(n, 1);
  EXPECT_TRUE(OnHex(0, n, 4, 3));
  EXPECT_EQ(q->Troops().GetTroop(0, n)->LivingUnits(), 1);
  EXPECT_NE(q->Troops().GetTroop(0, n)->troopNumber, q->Troops().GetTroop(0, 0)->troopNumber);
  // The split-off unit starts from the parent's 60 and pays 1 for the step to the next hex.
  EXPECT_EQ(q->Troops().GetTroop(0, n)->fuel, 60 - 1);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->LivingUnits(), 2);
}

// Two troops already fill the limit of 2. The refusal has to come before any unit is moved, so the
// acting troop still has all 3.
TEST_F(OperationsTest, AFullTableTakesNoSplitOff) {
  q->GetSide(0)->troopLimit = 2;
  Place(0, 0, kTankId, 3, 3);
  Place(0, 1, kTankId, 6, 6);
  Act(0, 0);
  EXPECT_EQ(SplitActingTroop(*q, 4, 3, 1, 0, 0), -1);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->LivingUnits(), 3);
  EXPECT_EQ(q->Troops().GetTroopCount(0), 2);
}

TEST_F(OperationsTest, CiviliansArePickedUpAndDeliveredAtTheirDestination) {
  q->CivilianBlock()[0] = 1;  // side 0 allied with the civilians
  NRXCTroop& truck = Place(0, 0, kTruckId, 3, 3);
  NRXCTroop& civ = Place(kCivilianSide, 0, kCivilianId, 4, 3);
  civ.goalMarks = 0x02;
  civ.transportCol = 6;
  civ.transportRow = 3;
  Act(0, 0);
  PickUpCivilian(*q, 4, 3);
  EXPECT_TRUE(civ.flags & kTroopCarried);
  // A carried troop takes over its carrier's position, here column 3, and gives up its own place
  // on the map.
  EXPECT_EQ(civ.col, 3);
  EXPECT_FALSE(q->IsHexLayerOccupied(4, 3, kLayerGround));
  EXPECT_TRUE(truck.CarriesCivilians());

  // Set down away from the destination: it stays.
  ReleaseCivilian(*q, 4, 3);
  EXPECT_TRUE(OnHex(kCivilianSide, 0, 4, 3));
  EXPECT_FALSE(truck.CarriesCivilians());
  // Picked up again and set down on the destination: delivered.
  PickUpCivilian(*q, 4, 3);
  truck.col = 5;
  // The truck is moved by hand, so its own column and both hex entries must change together: 0
  // empties the old hex, and 1 is the reference for table 0 in the new one.
  q->SetHexTroop(3, 3, kLayerGround, 0, 0);
  q->SetHexTroop(5, 3, kLayerGround, 1, 0);
  ReleaseCivilian(*q, 6, 3);
  // On its destination the troop leaves the table instead of taking the hex.
  EXPECT_FALSE(civ.IsUsed());
  EXPECT_FALSE(q->IsHexLayerOccupied(6, 3, kLayerGround));
  // Units are counted, not troops: the one civilian troop has 2.
  EXPECT_EQ(q->Progress().transportUnitsDelivered[kCivilianSide], 2);
}

}  // namespace


namespace {

// Gives the tank a second pack that differs from the first only in its 8 rounds, and switches
// supply costs on so that an exchange has a price.
class ExchangeTest : public CommandGame {
 protected:
  ExchangeTest() {
    q->SetRuleOption(kRuleSupplyCosts, 1);
    q->Master().ArmamentById(kArmShell)->ammoPrice = 50;
    NRXCWeapon& tank = *q->Master().WeaponById(kTankId);
    tank.packs[1] = tank.packs[0];
    tank.packs[1].ammo[0] = 8;
    // The recorder is shared between tests, so calls left by an earlier one would spoil the counts
    // here.
    plat::testing::ClearMessageBoxCalls();
  }
};

TEST_F(ExchangeTest, AnExchangeFromABaseIsPaidOrRefusedWithTheShortageMessage) {
  NRXCTroop& t = Place(0, 0, kTankId, 3, 3);
  Act(0, 0);
  // 50 per shot × 3 living × 8 rounds / 3 units = 400.
  EXPECT_EQ(PackChangeCost(*q, 0, 0, 1), 400);
  // One short of the price, the closest case that must still be refused.
  q->GetSide(0)->funds = 399;
  q->Commands().playerCommand = 1;
  // The reference names table 250, which stands for the base as the source; the supplier test
  // below passes a real troop, (0, 1), in the same place.
  ChangePack(*q, 1, static_cast<int32_t>(MakeTroopRef(250, 0)));
  EXPECT_EQ(t.pack, 0);
  const auto calls = plat::testing::MessageBoxCalls();
  // Has to hold before element 0 is read.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "軍資金が不足しています。");
  EXPECT_EQ(calls[0].caption, "警告");
  // A computer's command is refused silently.
  q->Commands().playerCommand = 0;
  ChangePack(*q, 1, static_cast<int32_t>(MakeTroopRef(250, 0)));
  // Still the one message from the player's attempt.
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  // Exactly the price is enough, and it leaves the funds at 0.
  q->GetSide(0)->funds = 400;
  ChangePack(*q, 1, static_cast<int32_t>(MakeTroopRef(250, 0)));
  EXPECT_EQ(t.pack, 1);
  EXPECT_EQ(t.ammo[0], 8);
  EXPECT_EQ(q->GetSide(0)->funds, 0u);
  EXPECT_TRUE(t.flags & kTroopActed);
  // The two refused attempts left no record.
  EXPECT_EQ(q->GetHistoryCount(), 1u);
}

TEST_F(ExchangeTest, AnExchangeFromASupplierUsesItsStockAndBoardsIt) {
  // Undoes the fixture's setting, so the supplier's stock is what pays for the exchange, not the
  // funds.
  q->SetRuleOption(kRuleSupplyCosts, 0);
  q.AddArmament(kArmShell + 100, kArmamentSupply);
  NRXCWeapon& truck = *q->Master().WeaponById(kTruckId);
  truck.slots[0].armamentId = kArmShell + 100;
  truck.packs[0].ammo[0] = 3;
  // The truck's accepted class and the tank's carry class must match for the tank to fit aboard.
  truck.carryAccept[0] = kCarryVehicle;
  q->Master().WeaponById(kTankId)->carryClass = kCarryVehicle;
  NRXCTroop& supplier = Place(0, 1, kTruckId, 3, 3);
  // AddTroop rather than Place: the supplier already holds this hex on the ground layer, and Place
  // would put the tank in its stead.
  NRXCTroop& t = q.AddTroop(0, 0, kTankId, 3, 3);
  Act(0, 0);
  ChangePack(*q, 1, static_cast<int32_t>(MakeTroopRef(0, 1)));
  EXPECT_EQ(t.pack, 1);
  // One exchange takes one unit of stock, 3 to 2, however many rounds the pack holds.
  EXPECT_EQ(supplier.ammo[0], 2);
  EXPECT_TRUE(t.flags & kTroopActed);
}

}  // namespace

namespace {

// Needs no setup beyond the common fixture; the test adds its own supply truck.
class SupplyCommandTest : public CommandGame {};

TEST_F(SupplyCommandTest, TheSupplierPointedAtGivesFuelForOneUnitOfStock) {
  q.AddArmament(40, kArmamentSupply);
  NRXCWeapon& truck = q.AddWeapon(18, kWeaponTypeSupplyTruck, kLayerGround, 1, 10);
  truck.slots[0].armamentId = 40;
  truck.packs[0].ammo[0] = 3;
  // Without a matching supplier class on the tank, the truck would not count as a source for it.
  q->Master().WeaponById(kTankId)->supplierClasses = kSupplierVehicle;
  NRXCTroop& t = Place(0, 0, kTankId, 3, 3);
  NRXCTroop& far = Place(0, 1, 18, 4, 3);
  // A second truck just as near on the other side. Its untouched stock shows that the hex passed
  // with the command decides who gives.
  NRXCTroop& other = Place(0, 2, 18, 2, 3);
  t.fuel = 10;
  Act(0, 0);
  // The empty route means the tank acts where it stands; the packed hex (4, 3) names the supplier.
  ExecuteTroopCommand(*q, {}, 3, 3, kCommandSupply, 1, static_cast<int32_t>(PackCommandHex(4, 3)), 0);
  EXPECT_EQ(t.fuel, 60);
  EXPECT_EQ(far.ammo[0], 2);
  EXPECT_EQ(other.ammo[0], 3);
  // Nothing needed: no stock used.
  ExecuteTroopCommand(*q, {}, 3, 3, kCommandSupply, 1, static_cast<int32_t>(PackCommandHex(4, 3)), 0);
  // The tank is already full, so repeating the command costs nothing.
  EXPECT_EQ(far.ammo[0], 2);
}

}  // namespace
