// Deployment capability, the production of troops with its limits and cost,
// troop numbers, the side's capital and reinforcements.
#include <gtest/gtest.h>

#include "game/state/query_fixture.h"
#include "game/state/game.h"
#include "game/state/troops/supply_order.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;
constexpr int kPlaneId = 2;

// A 14 × 4 map: side 0's capital at (0, 1) and a factory town at (4, 1)
// that produces ground troops and aircraft.
class ProductionTest : public ::testing::Test {
 protected:
  ProductionTest() : q(14, 4) {
    // AddLand appends, so the index of the coming type is one past the last. It is taken before
    // the call because AddLand returns the type itself and not its index.
    capital = q.LastLand() + 1;
    q.AddLand(kTerrainCapital, "首都").productionClasses = 0x08;
    factory = q.LastLand() + 1;
    // 0x0B is 1 | 2 | 8, which is also what the factory's deploy capability comes to while all its
    // layers are free.
    q.AddLand(kTerrainSmallCity, "工場").productionClasses = 0x0B;
    q.AddWeapon(kTankId, 20, kLayerGround, 3, 10).price = 100;
    q.AddWeapon(kPlaneId, 10, 1, 2, 10).price = 300;
    q.PlaySide(0, kControllerUser);
    q.PlaySide(1);
    for (int s = 0; s < 2; ++s) {
      q->GetSide(s)->troopLimit = 50;
      q->GetSide(s)->priceRate = 100;
      q->GetSide(s)->funds = 10000;
      q->GetSide(s)->fundsMax = 100000;
    }
    q->SetRuleOption(kRuleCapitalDistance, 1);
    q->SetRuleOption(kRuleStacking, 1);  // one occupant per layer
    q.AddBuilding(capital, 1, 0, 1);
    q.AddBuilding(factory, 1, 4, 1);
    // The map cells must carry the same terrain as the buildings on them.
    q->Map().MapCell(0, 1)->terrain = static_cast<uint8_t>(capital);
    q->Map().MapCell(4, 1)->terrain = static_cast<uint8_t>(factory);
  }
  // Uses the game's own cost function with side 0's price rate, so the tests can set funds to the
  // exact price without repeating the formula.
  int Price(int weapon, int units) {
    return TroopRefillCost(*q->Master().WeaponById(weapon), *q->GetSide(0), units, q->Master().WeaponById(weapon)->unitsPerTroop);
  }
  qtest::QueryGame q;
  int capital = 0;
  int factory = 0;
};

}  // namespace

TEST_F(ProductionTest, AFactoryGivesItsLayersWhileTheyAreFree) {
  EXPECT_EQ(q->GetDeployCapability(4, 1, 0, 0, 0), 1 | 2 | 8);
  q.AddTroop(0, 0, kTankId, 4, 1);
  // The hex entry stores side 0 as 1. It takes the ground layer, and the capability loses bit 8
  // while the aircraft bits 1 | 2 remain.
  q->SetHexTroop(4, 1, kLayerGround, 1, 0);
  EXPECT_EQ(q->GetDeployCapability(4, 1, 0, 0, 0), 1 | 2);
  EXPECT_EQ(q->GetDeployCapability(4, 1, 0, 0, 1), 1 | 2 | 8);  // occupancy skipped
  EXPECT_EQ(q->GetDeployCapability(4, 1, 1, 0, 0), 0);          // not side 1's
}

TEST_F(ProductionTest, WithoutTheDistanceRuleAFarFactoryHasNoCapability) {
  // The fixture switches this rule on, which lifts the distance limit; without it a factory counts
  // only near its side's capital.
  q->SetRuleOption(kRuleCapitalDistance, 0);
  q.AddBuilding(factory, 1, 9, 1);
  q->Map().MapCell(9, 1)->terrain = static_cast<uint8_t>(factory);
  EXPECT_NE(q->GetDeployCapability(4, 1, 0, 0, 0), 0);  // 4 hexes from the capital
  EXPECT_EQ(q->GetDeployCapability(9, 1, 0, 0, 0), 0);  // 9 hexes
}

TEST_F(ProductionTest, ProducingWithExactlyThePriceLeavesNoFunds) {
  const int price = Price(kTankId, 3);
  ASSERT_GT(price, 0);
  // One short of the price: the call must return -1 and leave no troop behind.
  q->GetSide(0)->funds = static_cast<uint32_t>(price - 1);
  EXPECT_EQ(q->ProduceTroop(4, 1, 0, kTankId, 3, 0, -1), -1);
  EXPECT_EQ(q->Troops().GetTroopCount(0), 0);
  q->GetSide(0)->funds = static_cast<uint32_t>(price);
  const int t = q->ProduceTroop(4, 1, 0, kTankId, 3, 0, -1);
  ASSERT_EQ(t, 0);
  // Funds are unsigned, so a charge above the balance would wrap to a huge sum; paying exactly the
  // price has to end at 0.
  EXPECT_EQ(q->GetSide(0)->funds, 0u);
  EXPECT_EQ(q->GetSide(0)->productionSpent, static_cast<uint32_t>(price));
  EXPECT_TRUE(q->IsHexLayerOccupied(4, 1, kLayerGround));
  EXPECT_EQ(q->Troops().GetTroop(0, t)->troopNumber, 1);
  // The new troop counts as having acted, so it cannot be used in the turn it is bought.
  EXPECT_EQ(q->Troops().GetTroop(0, t)->flags & kTroopActed, kTroopActed);
}

TEST_F(ProductionTest, ProductionCountsDownFromTheWeaponsTimeOrOneTurnAtTheStart) {
  q->SetRuleOption(kRuleProductionCount, 1);
  q->Master().WeaponById(kTankId)->productionTurns = 3;
  // The first turn is set explicitly because the initial production rule, switched on below,
  // shortens production at the start of a game.
  q->Progress().turn = 1;
  int t = q->ProduceTroop(4, 1, 0, kTankId, 3, 0, -1);
  EXPECT_EQ(q->Troops().GetTroop(0, t)->productionTurns, 3);
  EXPECT_TRUE(q->Troops().GetTroop(0, t)->flags & kTroopInProduction);
  EXPECT_FALSE(q->IsHexLayerOccupied(4, 1, kLayerGround));  // held in the second slot set
  // A troop in production only reserves its layer. Code that looks for a free layer has to ask for
  // both states, or it would take the hex for empty.
  EXPECT_TRUE(q->IsHexLayerReserved(4, 1, kLayerGround));
  q->SetRuleOption(kRuleInitialProduction, 1);
  // A plane this time, since the ground layer is reserved by the tank. Its count is 1 because of
  // the rule.
  t = q->ProduceTroop(4, 1, 0, kPlaneId, 2, 0, -1);
  EXPECT_EQ(q->Troops().GetTroop(0, t)->productionTurns, 1);
}

TEST_F(ProductionTest, TroopNumbersAreReusedAndLimitsRefuse) {
  // With 1 as the sixth argument, four planes come from the same hex although stacking allows one
  // occupant per layer.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(q->ProduceTroop(4, 1, 0, kPlaneId, 2, 1, -1), i);
  q->Troops().GetTroop(0, 2)->Clear();  // troop number 3 destroyed, its slot emptied
  const int t = q->ProduceTroop(4, 1, 0, kPlaneId, 2, 1, -1);
  EXPECT_EQ(t, 2);
  // Numbers run one ahead of the slots here: slot 2 held number 3, and the new troop takes both
  // over.
  EXPECT_EQ(q->Troops().GetTroop(0, t)->troopNumber, 3);
  q->SetRuleOption(kRuleProductionLimit, 1);
  // A limit of 0 leaves no production at all. The rule is switched off again below, so that the
  // troop limit is the only reason for the next refusal.
  q->GetSide(0)->productionLimit = 0;
  EXPECT_EQ(q->ProduceTroop(4, 1, 0, kPlaneId, 2, 1, -1), -1);
  q->SetRuleOption(kRuleProductionLimit, 0);
  q->GetSide(0)->troopLimit = 4;
  EXPECT_EQ(q->ProduceTroop(4, 1, 0, kPlaneId, 2, 1, -1), -1);  // four troops already
  std::vector<int> free;
  // The limit of 4 also bounds the numbers, and the four troops already use 1 to 4.
  q->ListFreeTroopNumbers(0, free);
  EXPECT_TRUE(free.empty());
}

TEST_F(ProductionTest, TheCapitalIsTheCapitalBuildingOrTheBestScoredBuilding) {
  int col = -1, row = -1;
  q->FindSideCapital(0, &col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 1);
  // The capital building passes to side 1. Side 0 falls back on its factory, and side 1 now finds
  // its capital at (0, 1).
  q->Buildings()[0].owner = 2;
  q->FindSideCapital(0, &col, &row);
  EXPECT_EQ(col, 4);  // the only building left
  q->FindSideCapital(1, &col, &row);
  EXPECT_EQ(col, 0);
  q->FindSideCapital(2, &col, &row);  // nothing at all: the map centre
  // Half of the 14 by 4 map: column 7, row 2.
  EXPECT_EQ(col, 7);
  EXPECT_EQ(row, 2);
}

TEST_F(ProductionTest, AReinforcementWithoutAFreeHexWaitsForTheNextTurn) {
  NRXCTroop& r = q.AddTroop(0, 0, kTankId, 6, 1);
  // Due on turn 2, which is made the current turn in the next line.
  r.SetAppearance(2);
  q->Progress().turn = 2;
  // Every hex within ten is taken by side 1.
  int n = 1;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 14; ++col) {
      q.AddTroop(1, n, kTankId, col, row);
      // The index is used for both the troop and its hex entry and only then counted up, so the
      // two always name the same troop. Counting starts at 1, and the 14 × 4 hexes take the
      // numbers 1 to 56.
      q->SetHexTroop(col, row, kLayerGround, 2, n++);
    }
  q->ArriveReinforcements(0);
  // Nothing was free, so the value stays 2 and the troop is tried again at the next call.
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->Appearance(), 2);
  // Freeing its own hex is enough: the troop arrives there and its appearance drops to 1.
  q->SetHexTroop(6, 1, kLayerGround, 0, 0);
  q->ArriveReinforcements(0);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->Appearance(), 1);
  EXPECT_TRUE(q->IsHexLayerTroop(6, 1, kLayerGround, 0, 0));
}

TEST_F(ProductionTest, TheCampaignDeployAreaIsWhatTheCapitalReachesWithinEight) {
  q->campaignBlock[kCampaignSideAt] = 0;
  q->MarkCarryOverDeployArea();  // the map asks for no deploy area
  std::vector<NRXCHexPoint> marked;
  q->CollectDeployHexes(marked);
  EXPECT_TRUE(marked.empty());
  // This byte of the map header is the map's request for a deploy area; without it the marking
  // does nothing.
  q->mapHeader.bytes[596] = 1;
  q->MarkCarryOverDeployArea();
  q->CollectDeployHexes(marked);
  size_t within = 0;
  // Counts the expected hexes independently, by plain distance from the capital at (0, 1).
  for (int row = 0; row < q->Map().height; ++row)
    for (int col = 0; col < q->Map().width; ++col) within += HexDistance({0, 1}, {col, row}) <= 8;
  EXPECT_EQ(marked.size(), within);
  // Row and column are joined into one sortable number, which works because the map is narrower
  // than 100: (13, 0) gives 13 and comes before (0, 1) with 100.
  for (size_t i = 1; i < marked.size(); ++i)  // row order
    EXPECT_LE(marked[i - 1].row * 100 + marked[i - 1].col, marked[i].row * 100 + marked[i].col);
}

TEST_F(ProductionTest, TheCapitalPositionNeedsTheCapitalBuildingInTheSidesHands) {
  while (q.LastLand() < 31) q.AddLand(kTerrainBasic, "x");
  // The list is padded to index 31 first, so that the building can be given this fixed type.
  q->Buildings()[0].terrainType = 31;
  q->GetSide(0)->capitalCol = 0;
  q->GetSide(0)->capitalRow = 1;
  int col = 0, row = 0;
  q->GetCapitalPosition(0, &col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 1);
  // The stored coordinates still say (0, 1), but they no longer count once another side owns the
  // building.
  q->Buildings()[0].owner = 2;  // captured
  q->GetCapitalPosition(0, &col, &row);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -1);
  q->GetCapitalPosition(8, &col, &row);
  EXPECT_EQ(col, -1);
}

// A produced troop starts with its weapon's default pack, loaded from it.
TEST_F(ProductionTest, AProducedTroopStartsWithTheDefaultPack) {
  NRXCWeapon* w = const_cast<NRXCWeapon*>(q->Master().WeaponById(kTankId));
  w->defaultPack = 2;
  w->packs[2].fuel = 77;
  // Pack 0 gets a different fuel value, so loading the wrong pack would show as 11 instead of 77.
  w->packs[0].fuel = 11;
  const int t = q->ProduceTroop(4, 1, 0, kTankId, 3, 0, -1);
  ASSERT_GE(t, 0);
  EXPECT_EQ(q->Troops().GetTroop(0, t)->pack, 2);
  EXPECT_EQ(q->Troops().GetTroop(0, t)->fuel, 77);
}

// The edit mode's placement: a full troop free of cost; the terrain, the
// troop limit and a taken layer refuse.
TEST_F(ProductionTest, PlacementIsFreeAndRefusesWhereTheTroopCannotStand) {
  const uint32_t funds = q->GetSide(0)->funds;
  ASSERT_TRUE(q->DebugPlaceWeaponTroop(4, 1, 0, kTankId));
  ASSERT_EQ(q->Troops().GetTroopCount(0), 1);
  const NRXCTroop* t = q->Troops().GetTroop(0, 0);
  EXPECT_EQ(t->LivingUnits(), q->Master().WeaponById(kTankId)->unitsPerTroop);
  EXPECT_TRUE(t->IsOnMap());
  EXPECT_EQ(q->GetSide(0)->funds, funds);
  EXPECT_TRUE(q->IsHexLayerOccupied(4, 1, kLayerGround));
  EXPECT_FALSE(q->DebugPlaceWeaponTroop(4, 1, 0, kTankId));  // the layer is taken
  q->GetSide(0)->troopLimit = 1;
  // (5, 1) is a free hex, so the refusal comes from the limit and not from a taken layer.
  EXPECT_FALSE(q->DebugPlaceWeaponTroop(5, 1, 0, kTankId));  // the troop limit
  q->GetSide(0)->troopLimit = 50;
  EXPECT_FALSE(q->DebugPlaceWeaponTroop(4, 1, 0, 999));  // no such weapon
  EXPECT_EQ(q->Troops().GetTroopCount(0), 1);
}

// A road leads over a marsh no tank can enter: the tank may drive along the
// road, but it cannot be built there; where the marsh is dry land it can.
TEST_F(ProductionTest, ARoadOverTerrainTheWeaponCannotEnterIsNoPlaceToBuildIt) {
  NRXCLandType& marsh = q.AddLand(kTerrainBasic, "沼");
  // A cost of 0 means the terrain cannot be entered, for every movement type.
  for (auto& c : marsh.moveCost) c = 0;
  const int marshType = q.LastLand();
  q.AddLand(kTerrainBasic, "道路");
  q->Master().roadTerrain = q.LastLand();
  const int moveType = q->Master().WeaponById(kTankId)->moveType;
  struct Case {
    bool marshy;
    bool road;
    bool built;
  };
  const Case cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, true}};
  int col = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.marshy ? "marsh" : "plain") << (c.road ? " with a road" : ""));
    NRXCMapCell* cell = q->Map().MapCell(col, 2);
    if (c.marshy) cell->terrain = static_cast<uint8_t>(marshType);
    cell->roadMask = c.road ? 0x09 : 0;
    // Movement goes by the road where there is one, building by the terrain beneath it. On a marsh
    // with a road the two answers differ, which is the case that matters.
    EXPECT_EQ(q->MoveCost(col, 2, moveType) > 0, c.road || !c.marshy);  // the road carries the tank
    const int before = q->Troops().GetTroopCount(0);
    // No factory stands on these hexes: ProduceTroop itself accepts them, while
    // GetDeployCapability answers the separate question of where a side may deploy.
    const int t = q->ProduceTroop(col, 2, 0, kTankId, 3, 0, -1);
    EXPECT_EQ(t >= 0, c.built);
    EXPECT_EQ(q->Troops().GetTroopCount(0), before + (c.built ? 1 : 0));
    // Each case gets a column of its own, 5 to 8, so a tank built earlier never blocks a later
    // one.
    ++col;
  }
}
