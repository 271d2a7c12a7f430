/*
 * Checks which services a building grants to which side: fuel, ammunition, replenishment, repair
 * and garrison space. The fixture makes two terrains, a base with service masks and a city
 * without, and each test places a building on one of them, changes one condition and asks again.
 * The answers combine the terrain's class masks, the alliance between asker and owner, the rule
 * options and the building's own link, ruin and layer fields. AddBuilding takes the owner as side
 * + 1, while the questions take the plain side number.
 */
#include <gtest/gtest.h>

#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;
constexpr int kFighterId = 2;
constexpr uint16_t kGround = 1u << kPlatformGround;
// Platform class 0, which the tests below pass as a plain 0; the base fuels it but has no other
// service for it.
constexpr uint16_t kFixedWing = 1u << 0;

class BuildingTest : public ::testing::Test {
 protected:
  BuildingTest() {
    NRXCLandType& base = q.AddLand(kTerrainBase, "基地");
    base.storage = 3;
    base.destructionDurability = 20;
    base.fuelClasses = kGround | kFixedWing;
    base.ammoClasses = kGround;
    base.replenishClasses = kGround;
    base.repairClasses = kGround;
    // LastLand names the newest terrain, so it has to be read before the next AddLand.
    baseTerrain = q.LastLand();
    q.AddLand(kTerrainMiddleCity, "都市").storage = 2;  // no service masks
    cityTerrain = q.LastLand();
    q.AddWeapon(kTankId, 20, kLayerGround);
    q.AddWeapon(kFighterId, 0, 1);
    // Bit n of a mask stands for side n. Both directions are set because side 0 visits side 1's
    // base in one test and side 1 asks for room in side 0's in another.
    q->GetSide(1)->allianceMask = 0x01;  // side 1 counts side 0 as its ally
    q->GetSide(0)->allianceMask = 0x02;
  }
  qtest::QueryGame q;
  int baseTerrain = 0;
  int cityTerrain = 0;
};

// Fuel is open to an ally from the start, while ammunition, replenishment and repair each wait for
// an option of their own. The options are switched on one at a time, right before the answer each
// one changes.
TEST_F(BuildingTest, AllyServicesNeedTheirRuleOptions) {
  NRXCBuilding& b = q.AddBuilding(baseTerrain, 1 + 1, 2, 2);  // side 1's base
  const NRXCWeapon* tank = q->Master().WeaponById(kTankId);
  EXPECT_TRUE(b.CanSupplyClass(*q, 0, kPlatformGround));
  EXPECT_FALSE(b.CanSupplyAmmunition(*q, 0, kPlatformGround));
  EXPECT_FALSE(b.CanReplenish(*q, 0, tank));
  EXPECT_FALSE(b.CanRepairForSide(*q, 0, kPlatformGround));
  q->SetRuleOption(kRuleAlliedAmmunition, 1);
  EXPECT_TRUE(b.CanSupplyAmmunition(*q, 0, kPlatformGround));
  q->SetRuleOption(kRuleAlliedReplenish, 1);
  EXPECT_TRUE(b.CanReplenish(*q, 0, tank));
  q->SetRuleOption(kRuleAlliedRepair, 1);
  EXPECT_TRUE(b.CanRepairForSide(*q, 0, kPlatformGround));
  // The owner itself needs no option; other classes are not served.
  EXPECT_TRUE(b.CanRepairForSide(*q, 1, kPlatformGround));
  EXPECT_FALSE(b.CanRepairForSide(*q, 1, kPlatformHelicopter));
  EXPECT_TRUE(b.CanSupplyClass(*q, 1, 0));
  EXPECT_FALSE(b.CanSupplyAmmunition(*q, 1, 0));
  // Strangers get nothing.
  EXPECT_FALSE(b.CanSupplyClass(*q, 2, kPlatformGround));
  EXPECT_FALSE(b.CanReplenish(*q, 2, tank));
}

TEST_F(BuildingTest, RuinedOrCutOffBuildings) {
  NRXCBuilding& b = q.AddBuilding(baseTerrain, 0 + 1, 2, 2);
  const NRXCWeapon* tank = q->Master().WeaponById(kTankId);
  b.linkFlags = 0;  // cut off from its network: no service, but storage
  EXPECT_FALSE(b.CanSupplyClass(*q, 0, kPlatformGround));
  EXPECT_FALSE(b.CanSupplyAmmunition(*q, 0, kPlatformGround));
  EXPECT_FALSE(b.CanReplenish(*q, 0, tank));
  EXPECT_FALSE(b.CanRepairForSide(*q, 0, kPlatformGround));
  EXPECT_TRUE(b.CanGarrison(*q, 0, kPlatformGround));
  // The link is restored before the ruin is set, so the refusals below come from the ruin alone.
  // Unlike a cut link, a ruin also closes the storage.
  b.linkFlags = 1;
  b.ruined = 1;
  EXPECT_FALSE(b.IsIntact());
  EXPECT_FALSE(b.CanSupplyClass(*q, 0, kPlatformGround));
  EXPECT_FALSE(b.CanSupplyAmmunition(*q, 0, kPlatformGround));
  EXPECT_FALSE(b.CanReplenish(*q, 0, tank));
  EXPECT_FALSE(b.CanRepairForSide(*q, 0, kPlatformGround));
  EXPECT_FALSE(b.CanGarrison(*q, 0, kPlatformGround));
}

TEST_F(BuildingTest, GarrisonWithinTheStorageValue) {
  NRXCBuilding& b = q.AddBuilding(baseTerrain, 0 + 1, 2, 2);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(b.StoreTroop(*q, 0, 10 + i));
  EXPECT_FALSE(b.HasFreeSlot(*q));  // entries 3-5 are free but beyond storage 3
  EXPECT_FALSE(b.StoreTroop(*q, 0, 13));
  EXPECT_FALSE(b.CanGarrison(*q, 0, kPlatformGround));
  EXPECT_EQ(b.GarrisonCount(), 3);
  // Troop 11 sat in entry 1. That entry is emptied in place, side 0 marking it free, and the count
  // falls from 3 to 2, below the storage of 3, so there is room again.
  b.RemoveGarrison(0, 11);
  EXPECT_EQ(b.garrison[1].side, 0);
  EXPECT_TRUE(b.CanGarrison(*q, 0, kPlatformGround));
  EXPECT_TRUE(b.CanGarrison(*q, 0, 0));                        // fuel serves fixed-wing aircraft
  EXPECT_FALSE(b.CanGarrison(*q, 0, kPlatformHelicopter));   // no mask serves helicopters
  b.RemoveGarrison(5, 1);                                      // not stored: no change
  EXPECT_EQ(b.GarrisonCount(), 2);
  EXPECT_TRUE(b.CanGarrison(*q, 1, kPlatformGround));          // the owner's ally
  EXPECT_FALSE(b.CanGarrison(*q, 2, kPlatformGround));

  // A terrain without service masks stores only ground troops.
  NRXCBuilding& city = q.AddBuilding(cityTerrain, 0 + 1, 3, 3);
  EXPECT_TRUE(city.CanGarrison(*q, 0, kPlatformGround));
  EXPECT_FALSE(city.CanGarrison(*q, 0, 0));
  // Storage values above the six entries are held to six.
  q->Master().landTypes[cityTerrain].storage = 9;
  // The city was added while its terrain stored 2, yet it now takes six: the limit comes from the
  // master data at the time of the call, not from a copy in the building.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(city.StoreTroop(*q, 0, i));
  EXPECT_FALSE(city.StoreTroop(*q, 0, 6));
}

TEST_F(BuildingTest, ReplenishmentHonoursTheLayerMask) {
  NRXCBuilding& b = q.AddBuilding(baseTerrain, 0 + 1, 2, 2);
  const NRXCWeapon* tank = q->Master().WeaponById(kTankId);
  // Owner, terrain and link stay the same throughout, so the mask alone decides: bit 4 leaves out
  // the tank's ground layer.
  b.layerMask = 1u << 4;
  EXPECT_FALSE(b.CanReplenish(*q, 0, tank));
  b.layerMask = 1u << kLayerGround;
  EXPECT_TRUE(b.CanReplenish(*q, 0, tank));
}

TEST_F(BuildingTest, DamageAndWeaponReferences) {
  NRXCBuilding& b = q.AddBuilding(baseTerrain, 0 + 1, 2, 2);
  // The terrain's destructionDurability is 20, so 20 counts as whole and 19 is the first damaged
  // value.
  b.durability = 20;
  EXPECT_FALSE(b.IsDamaged(*q));
  b.durability = 19;
  EXPECT_TRUE(b.IsDamaged(*q));
  struct Case {
    uint16_t stored;
    int read;
  } cases[] = {{0, 0}, {738, 4754}, {742, 4761}, {746, 4765}, {747, 0}, {3999, 0}, {4000, 4000}, {4761, 4761}};
  // Stored references below 4000 are translated on reading, and not by one fixed offset: 738 gains
  // 4016, while 742 and 746 gain 4019. 747 and 3999 read as 0, and from 4000 on the tested values
  // come back unchanged.
  for (const Case& c : cases) {
    b.weaponRef = c.stored;
    EXPECT_EQ(b.GetWeaponRef(), c.read) << c.stored;
  }
}

}  // namespace
