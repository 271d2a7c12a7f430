/*
 * Checks how a side plans and makes its purchases, mostly through single steps of NRXCThinkProduct
 * instead of its whole Run. The steps feed each other through public fields: listing weapons and
 * counting buildings come before the quotas, sites and quotas before the dealing of places, and
 * the candidate lists before buying. A test that leaves a step out sets the fields it would have
 * filled by hand. The fixture lets side 0 buy against side 1 with fixed funds, shares and random
 * bytes, so results repeat from run to run.
 */
#include "game/think/think_product.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/product_type.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"

namespace {

using namespace nrxc;

class ThinkProductTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NRXCGame& g = *q;
    g.SetRuleOption(kRuleCapitalDistance, 1);  // no capital search for deploying
    q.AddLand(kTerrainMiddleCity, "町").productionClasses = 0x08;
    city = q.LastLand();
    q.AddLand(kTerrainAirport, "空港").productionClasses = 0x03;
    airport = q.LastLand();
    NRXCSide* s = g.GetSide(0);
    s->troopLimit = 20;
    s->funds = 100000;
    s->fundsMax = 1000000;
    s->priceRate = 100;
    s->thinkOpponent = 1;
    // With the troop limit of 20 these shares give 8 air, 8 land and 4 sea troops before any quota
    // is shifted.
    s->airShare = 40;
    s->landShare = 40;
    s->seaShare = 20;
    g.GetSide(1)->troopLimit = 20;
    q.PlaySide(0);
    q.PlaySide(1);
    g.Progress().turn = 2;
    g.randomPool.on = 1;
    // Cut to a byte this runs 11, 48, 85 and so on. As 37 is odd, no value returns within 256
    // entries.
    for (int i = 0; i < NRXCRandomPool::kByteCount; ++i) g.randomPool.bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  }

  // A producible weapon of the side's product; price per unit, ten units.
  NRXCWeapon& Weapon(int id, int type, int layer, int price = 100) {
    NRXCWeapon& w = q.AddWeapon(id, type, layer);
    w.attributes |= kWeaponProducible;
    w.price = price;
    // The producible flag alone is not the whole condition: the weapon is also entered in the
    // side's product, and a test below takes weapons out of production by clearing just that
    // entry.
    q->GetSideProductType(0)->SetWeapon(id);
    return w;
  }

  NRXCBuilding& Building(int terrain, int owner, int col, int row) {
    // The map cell and the building get the same terrain, so code that looks at either one sees
    // the same kind of place. Owner is the side plus one: 1 is side 0, the buyer.
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(terrain);
    return q.AddBuilding(terrain, owner, col, row);
  }

  int CountOwn(int layer) {
    int n = 0;
    for (int i = 0; i < q->Troops().GetTroopCount(0); ++i) {
      const NRXCTroop* t = q->Troops().GetTroop(0, i);
      // Unused slots are skipped before the weapon lookup, as they hold no troop to count.
      if (t->IsUsed() && q->Master().WeaponById(t->weaponId)->layer == layer) ++n;
    }
    return n;
  }

  qtest::QueryGame q{16, 16};
  int city = 0;
  int airport = 0;
};

// The fighter can be produced, so it is the lack of sites that keeps it out: the 8 air and 4 sea
// places both go to land, 8 + 8 + 4 = 20.
TEST_F(ThinkProductTest, ASideWithoutAirportsOrPortsProducesOnlyLandTroops) {
  Weapon(1, 1, 1);   // fighter
  Weapon(2, 19, 3);  // tank
  for (int c = 0; c < 6; ++c) Building(city, 1, 2 + 2 * c, 5);
  NRXCThinkProduct p(*q, 0);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_EQ(p.airQuota, 0);
  EXPECT_EQ(p.seaQuota, 0);
  EXPECT_EQ(p.landQuota, 20);
  EXPECT_GT(CountOwn(3), 0);
  EXPECT_EQ(CountOwn(1), 0);
  EXPECT_LT(q->GetSide(0)->funds, 100000u);
}

// The other 2 sea places go to land, 8 + 2 = 10. Land keeps its quota although the one building is
// an airport.
TEST_F(ThinkProductTest, QuotasFollowTheSharesAndShiftWhenOneKindHasNoSites) {
  Weapon(1, 1, 1);
  Weapon(2, 19, 3);
  Building(airport, 1, 3, 3);
  NRXCThinkProduct p(*q, 0);
  p.ListProducible();
  p.CountBuildings();
  p.SetQuotas();
  // Air 8, sea 4 of which 4 × 40 / 80 = 2 move to the air.
  EXPECT_EQ(p.airQuota, 10);
  EXPECT_EQ(p.seaQuota, 0);
  EXPECT_EQ(p.landQuota, 10);
}

TEST_F(ThinkProductTest, OnTurnOneAllPlacesFollowTheWeightsAndTheFirstInfantryGoesFirst) {
  q->Progress().turn = 1;
  Weapon(2, 19, 3);
  Weapon(3, 37, 3);
  Building(city, 1, 4, 4);
  NRXCThinkProduct p(*q, 0);
  // Fills siteCount and siteLimit, which the dealing of places below works from.
  p.GatherSites();
  ASSERT_EQ(p.siteCount, 1);
  p.ListProducible();
  p.CountBuildings();
  p.SetQuotas();
  p.CountTroops();
  p.DistributeGeneralSites();
  ASSERT_EQ(p.candidates[0].size(), 1u);
  EXPECT_EQ(p.candidates[0][0], 3);
  // The single place went to infantry in pass 0, so nothing is left for the tank.
  EXPECT_TRUE(p.candidates[1].empty());
}

TEST_F(ThinkProductTest, TheWeightedRotationDealsPlacesByCategory) {
  Weapon(1, 1, 1);   // category 1
  Weapon(2, 13, 2);  // category 2
  Weapon(3, 19, 3);  // category 3
  NRXCThinkProduct p(*q, 0);
  // The site and quota fields below are set by hand, so no buildings are needed. Four places are
  // half the weight sum of 8, and each category gets half its weight: 1, 1 and 2.
  p.ListProducible();
  p.ownAirports = 1;
  p.airQuota = 4;
  p.landQuota = 4;
  p.siteCount = 4;
  p.siteLimit = 4;
  p.DistributeGeneralSites();
  // Weights 2, 2, 4 over a sum of 8: land gets the 2nd and 4th places.
  EXPECT_EQ(p.plannedByType[1], 1);
  EXPECT_EQ(p.plannedByType[13], 1);
  EXPECT_EQ(p.plannedByType[19], 2);
  EXPECT_EQ(p.candidates[1].size(), 4u);
}

// The land category's first place goes to a supply truck when land troops
// need one, and on turn 1 with a single place to infantry: that place is
// used up even when no such weapon can be produced.
TEST_F(ThinkProductTest, AFailedSupplyOrInfantryPickStillUsesItsPlace) {
  struct Case {
    int turn, places;
    bool truck, infantry;
    int needLand;
    // Expected lengths of the candidate lists of pass 0 and pass 1. In the first case two places
    // and a needed but missing truck give 0 and 1: one place is lost and the other goes to a tank.
    // Without the need both go to tanks, 0 and 2.
    size_t pass0, pass1;
  } const cases[] = {
      {2, 2, false, false, 1, 0, 1}, {2, 2, true, false, 1, 1, 1}, {2, 2, false, false, 0, 0, 2},
      {1, 1, false, false, 0, 0, 0}, {1, 1, false, true, 0, 1, 0},
  };
  Weapon(2, 19, 3);  // tank
  Weapon(4, 36, 3);  // supply truck
  Weapon(3, 37, 3);  // infantry
  for (const Case& c : cases) {
    SCOPED_TRACE("turn " + std::to_string(c.turn) + ", truck " + std::to_string(c.truck) + ", infantry " +
                 std::to_string(c.infantry) + ", need " + std::to_string(c.needLand));
    q->Progress().turn = c.turn;
    // The tank stays producible in all cases, so a short list comes from the lost place and not
    // from a lack of weapons.
    q->GetSideProductType(0)->SetWeapon(4, c.truck);
    q->GetSideProductType(0)->SetWeapon(3, c.infantry);
    NRXCThinkProduct p(*q, 0);
    p.ListProducible();
    p.landQuota = c.places;
    p.siteCount = c.places;
    p.siteLimit = c.places;
    p.needLandSupply = c.needLand;
    p.DistributeGeneralSites();
    EXPECT_EQ(p.candidates[0].size(), c.pass0);
    EXPECT_EQ(p.candidates[1].size(), c.pass1);
  }
}

// The candidate lists hold weapon ids while plannedByType is indexed by type, so the tank appears
// as 2 in one and as 19 in the other.
TEST_F(ThinkProductTest, RolePlacesBuyTanksAndInfantryInTheirPasses) {
  Weapon(2, 19, 3);
  Weapon(3, 37, 3);
  NRXCThinkProduct p(*q, 0);
  p.ListProducible();
  p.siteLimit = 6;
  p.siteCount = 6;
  p.PickRoleCandidates();
  // Tanks: min(0 + 5, 6 / 2) = 3 picks, the first in pass 1, the rest in 2.
  EXPECT_EQ(p.plannedByType[19], 3);
  EXPECT_EQ(std::count(p.candidates[1].begin(), p.candidates[1].end(), 2), 1);
  EXPECT_EQ(std::count(p.candidates[2].begin(), p.candidates[2].end(), 2), 2);
  // Infantry: none yet, so min((6 + 1) / 2, 29 / 10) = 2 picks in pass 0.
  EXPECT_EQ(std::count(p.candidates[0].begin(), p.candidates[0].end(), 3), 2);
}

TEST_F(ThinkProductTest, WorthAndCaps) {
  NRXCWeapon& sweeper = Weapon(1, 46, 4);
  // Both ships have type 46 and the same layer; the name is what sets the sweeper apart, and it is
  // refused until sea mines are known.
  std::snprintf(sweeper.name, sizeof sweeper.name, "%s", "掃海艇");
  Weapon(2, 46, 4);
  Weapon(3, 8, 1);   // recon aircraft
  Weapon(4, 22, 3);  // recon vehicle
  Weapon(5, 6, 1);   // electronic warfare
  NRXCThinkProduct p(*q, 0);
  EXPECT_FALSE(p.IsWorthProducing(1));
  EXPECT_TRUE(p.IsWorthProducing(2));
  p.seaMinesOnMap = true;
  EXPECT_TRUE(p.IsWorthProducing(1));
  EXPECT_FALSE(p.IsWorthProducing(3));
  EXPECT_FALSE(p.IsWorthProducing(4));
  q->SetRuleOption(kRuleSearch, 1);
  EXPECT_TRUE(p.IsWorthProducing(3));
  EXPECT_TRUE(p.IsWorthProducing(4));
  // pct3 of 20 is 1.
  EXPECT_TRUE(p.WithinTypeCaps(5));
  p.ownByType[6] = 1;
  EXPECT_FALSE(p.WithinTypeCaps(5));
  // Over-planned: each type may be bought max(1, siteLimit / 30) times.
  p.plannedCost = 200000;
  EXPECT_TRUE(p.WithinTypeCaps(2));
  // siteLimit was not set, so the cap is max(1, 0) = 1 and one bought ship of type 46 uses it up.
  p.boughtByType[46] = 1;
  EXPECT_FALSE(p.WithinTypeCaps(2));
}

// A single mined cell is enough to set the flag that makes a minesweeper worth buying.
TEST_F(ThinkProductTest, SeaMinesAreFoundOnTheMap) {
  NRXCThinkProduct p(*q, 0);
  p.FindSeaMines();
  EXPECT_FALSE(p.seaMinesOnMap);
  q->Map().MapCell(5, 6)->mineKind = 2;
  q->Map().MapCell(5, 6)->mineCount = 3;
  p.FindSeaMines();
  EXPECT_TRUE(p.seaMinesOnMap);
}

// A troop costs ten times the unit price, as it has ten units. The first argument of PickWeapon
// narrows by category and the second by type, with -1 for no limit.
TEST_F(ThinkProductTest, PickWeaponPrefersTheDearestAffordableBand) {
  Weapon(1, 19, 3, 10);   // 100 a troop
  Weapon(2, 19, 3, 20);   // 200
  Weapon(3, 19, 3, 100);  // 1000
  NRXCThinkProduct p(*q, 0);
  p.ListProducible();
  p.siteLimit = 40;  // 100000 / 200 = 500: the 200 band and above
  for (int i = 0; i < 20; ++i) EXPECT_NE(p.PickWeapon(-1, 19), 1);
  q->GetSide(0)->funds = 100;  // below every price: any of them
  bool cheap = false;
  for (int i = 0; i < 40; ++i) cheap |= p.PickWeapon(-1, 19) == 1;
  EXPECT_TRUE(cheap);
  // No weapon of category 1 was added, so there is nothing to pick.
  EXPECT_EQ(p.PickWeapon(1, -1), -1);
}

TEST_F(ThinkProductTest, SitesNearTheTargetComeFirstUnlessThreatenedAtHome) {
  Weapon(2, 19, 3);
  NRXCThinkProduct p(*q, 0);
  p.landQuota = 10;
  p.budget = 100000;
  // The two sites are opposites in their third and fourth numbers, 1 and 9 against 9 and 1. With
  // true the site with the smaller fourth number, (9, 9), is taken first.
  p.sites = {{2, 2, 1, 9, 1, 8}, {9, 9, 9, 1, 1, 8}};
  ASSERT_TRUE(p.TryProduce(2, true));
  const NRXCTroop* t = q->Troops().GetTroop(0, 0);
  EXPECT_EQ(t->col, 9);
  EXPECT_EQ(t->row, 9);
  ASSERT_TRUE(p.TryProduce(2, false));
  t = q->Troops().GetTroop(0, 1);
  EXPECT_EQ(t->col, 2);
  EXPECT_EQ(t->row, 2);
  // Two tank troops at 10 * 100 each.
  EXPECT_EQ(p.spent, 2000);
  EXPECT_EQ(p.ownByLayer[3], 2);
  // Both places are used up now.
  EXPECT_FALSE(p.TryProduce(2, false));
  EXPECT_FALSE(p.outOfMoney);
}

TEST_F(ThinkProductTest, ABudgetShortfallStopsThePurchaseAndIsNoted) {
  Weapon(2, 19, 3);
  NRXCThinkProduct p(*q, 0);
  p.landQuota = 10;
  // 1500 - 1000 leaves 500, less than the 1000 a tank troop costs.
  p.budget = 1500;
  p.spent = 1000;
  p.sites = {{2, 2, 1, 1, 1, 8}};
  EXPECT_FALSE(p.TryProduce(2, true));
  EXPECT_TRUE(p.outOfMoney);
  EXPECT_EQ(q->CountTroops(0), 0);
  // The quota of the layer group is a hard stop too, without money noted.
  NRXCThinkProduct r(*q, 0);
  // landQuota is left unset here, so the purchase fails with plenty of money and outOfMoney must
  // stay false.
  r.budget = 100000;
  r.sites = p.sites;
  EXPECT_FALSE(r.TryProduce(2, true));
  EXPECT_FALSE(r.outOfMoney);
}

TEST_F(ThinkProductTest, APassShufflesItsListWithOneDrawPerEntry) {
  Weapon(2, 19, 3);
  Weapon(3, 37, 3);
  Weapon(4, 24, 3);
  NRXCThinkProduct p(*q, 0);
  p.landQuota = 10;
  p.budget = 100000;
  p.sites = {{2, 2, 1, 1, 3, 8}, {4, 2, 2, 2, 3, 8}, {6, 2, 3, 3, 3, 8}};
  p.candidates[1] = {2, 3, 4};
  // The copy is taken before BuyPass draws, so it yields the same numbers without using up the
  // game's own pool.
  NRXCRandomPool copy = q->randomPool;
  std::vector<int> expected = {2, 3, 4};
  // Each entry swaps with one drawn from the whole list, not from the rest of it. The test has to
  // repeat exactly this scheme to predict the order.
  for (int i = 0; i < 3; ++i) std::swap(expected[i], expected[copy.Draw(0, 2)]);
  p.BuyPass(1, 100);
  ASSERT_EQ(q->CountTroops(0), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(q->Troops().GetTroop(0, i)->weaponId, expected[i]) << i;
  EXPECT_EQ(p.ownCount, 3);
}

TEST_F(ThinkProductTest, ThreatAtHomeIsAVisibleHostileGroundTroopNearTheCentre) {
  Weapon(2, 19, 3);
  Building(city, 1, 4, 4);
  NRXCThinkProduct p(*q, 0);
  int c = 0, r = 0;
  q->GetSideCentre(0, &c, &r);
  // The column is held at the map edge of 15, so the enemy may stand nearer than 9; the check
  // below therefore works out the distance instead of assuming it.
  q.AddTroop(1, 0, 2, std::min(c + 9, 15), r);
  q->RebuildOccupancy(true);
  p.FindThreatAtHome();
  EXPECT_EQ(p.threatAtHome, HexDistance({c, r}, {std::min(c + 9, 15), r}) <= 8);
  q->Troops().GetTroop(1, 0)->col = static_cast<uint8_t>(c + 1);
  p.FindThreatAtHome();
  EXPECT_TRUE(p.threatAtHome);
  // With the same alliance mask on both sides the neighbour is no longer hostile, though it has
  // not moved.
  q->GetSide(0)->allianceMask = 0x03;
  q->GetSide(1)->allianceMask = 0x03;
  p.FindThreatAtHome();
  EXPECT_FALSE(p.threatAtHome);
}

TEST_F(ThinkProductTest, GatheredPlacesStopAtTheTroopLimit) {
  Weapon(2, 19, 3);
  for (int c = 0; c < 5; ++c) Building(city, 1, 1 + 2 * c, 8);
  Building(city, 2, 12, 8);  // not ours
  q->GetSide(0)->troopLimit = 3;
  NRXCThinkProduct p(*q, 0);
  p.GatherSites();
  // All five own cities stay in the list to choose from, while the limit of 3 troops caps how many
  // purchases are planned.
  EXPECT_EQ(p.sites.size(), 5u);
  EXPECT_EQ(p.siteCount, 3);
  EXPECT_EQ(p.siteLimit, 3);
}

}  // namespace
