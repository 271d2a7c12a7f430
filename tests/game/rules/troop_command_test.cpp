/*
 * Runs troop commands on a small prepared game and checks the state they leave: map tiles,
 * buildings, garrisons, ammunition and troop flags. A test places the acting troop, builds a
 * command for its side and index, asks whether the command is open, and applies it with ExecuteAt,
 * which takes hexes packed into integers. Rules, ammunition and durability changed after a command
 * is built still count at its next call. Building owners and garrison entries store a side as side
 * + 1, with 0 for none.
 */
#include "game/rules/troop_command.h"

#include <gtest/gtest.h>

#include <string>

#include "game/rules/command_fixture.h"
#include "game/rules/command_operations.h"
#include "game/rules/troop_command_bridge.h"
#include "game/rules/troop_command_civilian_pickup.h"
#include "game/rules/troop_command_destroy.h"
#include "game/rules/troop_command_jam.h"
#include "game/rules/troop_command_reinforce.h"

using namespace nrxc;
using namespace rtest;

namespace {

constexpr int kSubId = 16;

class TroopCommandTest : public CommandGame {
 protected:
  TroopCommandTest() {
    while (q.LastLand() < kBridgeHexTerrain) q.AddLand(kTerrainBasic, "平地");
    // This land type is addressed by a fixed index, so the list is padded up to it first. The
    // types added afterwards take whatever index comes next and are remembered in members.
    q->Master().landTypes[kBridgeHexTerrain].destructionDurability = 20;
    NRXCLandType& river = q.AddLand(kTerrainRiver, "川");
    river.flags = kTerrainFlagBridging;
    riverTerrain = q.LastLand();
    NRXCLandType& city = q.AddLand(kTerrainSmallCity, "都市");
    city.destructionDurability = 30;
    city.maxDurability = 200;
    cityTerrain = q.LastLand();
    NRXCLandType& capital = q.AddLand(kTerrainCapital, "首都");
    capital.destructionDurability = 60;
    capitalTerrain = q.LastLand();
    while (q.LastLand() < 32) q.AddLand(kTerrainBasic, "平地");
    // Ruins use the fixed index 32. The tile picture 55 is an arbitrary mark that lets a test
    // recognise a hex redrawn as ruins.
    NRXCLandType& ruin = q->Master().landTypes[32];
    ruin.destructionDurability = 10;
    ruin.captureDurability = 5;
    ruin.tilePicture = 55;
    q->AppendTurnStats(NRXCTurnStats{});
  }

  // Keeps the building record and the map cell in step: both must name the same terrain.
  // Durability is stored in 8 bits, so values above 255 would wrap.
  NRXCBuilding& Building(int terrain, int owner, int col, int row, int durability) {
    NRXCBuilding& b = q.AddBuilding(terrain, owner, col, row);
    b.durability = static_cast<uint8_t>(durability);
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(terrain);
    return b;
  }

  int riverTerrain = 0, cityTerrain = 0, capitalTerrain = 0;
};

TEST_F(TroopCommandTest, ABridgeNeedsThreeEngineeringUnitsAndTurnsWithTheOnwardHex) {
  q->Map().MapCell(4, 3)->terrain = static_cast<uint8_t>(riverTerrain);
  NRXCTroop& eng = Place(0, 0, kEngineerId, 3, 3);
  // One unit of ammunition short of the three a bridge costs. The same command object accepts the
  // hex once the troop has 3, and building uses up all of them.
  eng.ammo[0] = 2;
  NRXCTroopCommandBridge bridge(q.game(), 0, 0);
  EXPECT_FALSE(bridge.CanDoAt(3, 3, 0));
  eng.ammo[0] = 3;
  std::vector<NRXCHexPoint> targets;
  bridge.CollectTargetHexes(&targets, 3, 3);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0], (NRXCHexPoint{4, 3}));
  EXPECT_TRUE(bridge.CanDoAt(3, 3, 0));
  std::vector<NRXCHexPoint> far;
  bridge.CollectFarSideHexes(&far, 3, 3, 4, 3);
  // A hex has six neighbours; the three on the far side are the possible exits from the river hex.
  ASSERT_EQ(far.size(), 3u);
  // Onward to the first far hex (two turns from the troop's direction).
  NRXCHexPoint onward;
  // The troop stands west of the river hex, so west is the entry side of the bridge. Two turns on
  // from it lies the first exit, and the expected piece follows from this pair of directions.
  q->Map().HexNeighbor(&onward, 4, 3, (kDirWest + 2) % 6);
  EXPECT_EQ(far[0], onward);
  // The first argument is the hex to bridge, the second the hex the bridge leads on to; together
  // they choose the piece.
  bridge.ExecuteAt(PackCommandHex(4, 3), static_cast<int>(PackCommandHex(onward.col, onward.row)));
  EXPECT_EQ(q->Map().MapCell(4, 3)->tile, BridgePieceFor(kDirWest, (kDirWest + 2) % 6));
  EXPECT_EQ(eng.ammo[0], 0);
  // An onward hex that is none of the three: straight across.
  EXPECT_EQ(BridgePieceFor(1, 4), 0);
  EXPECT_EQ(BridgePieceFor(0, 3), 2);
}

TEST_F(TroopCommandTest, ABombedBuildingSharesItsDamageWithItsGarrison) {
  q->SetRuleOption(kRuleBombing, 1);
  NRXCBuilding& b = Building(cityTerrain, 2, 4, 3, 20);
  NRXCTroop& stored = Place(1, 0, kTankId, 4, 3);
  // A stored troop does not stand on the map, so the ground entry of the hex is cleared and only
  // the garrison entry leads to it.
  q->SetHexTroop(4, 3, kLayerGround, 0, 0);
  stored.flags |= kTroopInBuilding;
  // Side 1 is written as 2. The 0 is a real troop index, not an empty entry, because the side part
  // tells whether an entry is used.
  b.garrison[0] = {2, 0};
  Place(0, 0, kMissileId, 3, 3);
  NRXCTroop& m = *q->Troops().GetTroop(0, 0);
  m.units[1] = 10;  // two warheads of 4 damage each: 8
  NRXCTroopCommandDestroy destroy(q.game(), 0, 0);
  destroy.ExecuteAt(PackCommandHex(4, 3), 0);
  EXPECT_EQ(b.durability, 12);
  // 12 / 20 of 30 strength, spread in unit order.
  EXPECT_EQ(stored.TotalStrength(), 18);
  EXPECT_EQ(stored.units[0], 10);
  EXPECT_EQ(stored.units[1], 8);
  // Down to 0: the garrison goes with the building.
  b.durability = 5;
  // The strike of 8 exceeds the 5 left, so durability has to stop at 0 instead of wrapping in its
  // 8 bits.
  destroy.ExecuteAt(PackCommandHex(4, 3), 0);
  EXPECT_EQ(b.durability, 0);
  EXPECT_EQ(b.ruined, 1);
  EXPECT_FALSE(stored.IsUsed());
  EXPECT_EQ(b.garrison[0].side, 0);
}

// A bridge that falls takes the troop on it, the one in the ground layer:
// a troop above it in the air stays where it is, with and without stacking
// (without it one entry names the hex's troop of any layer).
TEST_F(TroopCommandTest, AFallenBridgeTakesOnlyTheTroopOnIt) {
  q->SetRuleOption(kRuleBombing, 1);
  NRXCLandType& span = q.AddLand(kTerrainBridge, "橋");
  span.destructionDurability = 10;
  const int bridge = q.LastLand();
  struct Case {
    const char* what;
    bool stacking;
    int weapon;       // standing on or over the bridge at (4, 3)
    int table;        // its side
    bool attackerOn;  // the missile strikes from over the bridge itself
    bool stays;
  } cases[] = {
      {"the striking missile over it, no stacking", false, kMissileId, 0, true, true},
      {"the striking missile over it, stacking", true, kMissileId, 0, true, true},
      {"an own helicopter over it, no stacking", false, kHeliId, 0, false, true},
      {"an enemy tank on it, no stacking", false, kTankId, 1, false, false},
      {"an enemy tank on it, stacking", true, kTankId, 1, false, false},
  };
  for (const Case& c : cases) {
    // The mode is set before anything is placed, so that the hex entries are written and read
    // under the same stacking rule.
    q->SetRuleOption(kRuleStacking, c.stacking ? 1 : 0);
    q->Buildings().clear();
    // All cases share one game, so the buildings, the two troop slots used per side and the hex
    // entries are emptied before each.
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 2; ++i) q->Troops().GetTroop(t, i)->Clear();
    q->ClearHexTroops();
    NRXCBuilding& b = Building(bridge, 0, 4, 3, 5);
    // The attacker is always side 0's troop 0. When it hovers over the bridge itself it is also
    // the troop under test; otherwise that troop takes index 1.
    const int index = c.attackerOn ? 0 : 1;
    // The second warhead matters: one alone would leave 5 - 4 = 1 and the bridge would stand, two
    // deal 8 and bring it down.
    if (!c.attackerOn) Place(0, 0, kMissileId, 3, 3).units[1] = 10;
    NRXCTroop& on = Place(c.table, index, c.weapon, 4, 3);
    if (c.attackerOn) on.units[1] = 10;
    NRXCTroopCommandDestroy destroy(q.game(), 0, 0);
    destroy.ExecuteAt(PackCommandHex(4, 3), 0);
    ASSERT_EQ(b.durability, 0) << c.what;
    EXPECT_EQ(on.IsUsed(), c.stays) << c.what;
    if (c.stays) {
      // Being still in use is not enough: a surviving troop must also keep its entry on the hex.
      EXPECT_TRUE(OnHex(c.table, index, 4, 3)) << c.what;
    }
  }
}

TEST_F(TroopCommandTest, ACapitalFallsOnlyWithItsRuleAndItsRuinsGoToTheAttacker) {
  q->SetRuleOption(kRuleBombing, 1);
  // A durability of 4 falls to a single warhead of 4, so the missile needs no second unit here.
  NRXCBuilding& b = Building(capitalTerrain, 2, 3, 3, 4);
  Place(0, 0, kMissileId, 2, 3);
  NRXCTroopCommandDestroy destroy(q.game(), 0, 0);
  EXPECT_FALSE(destroy.IsDestroyTarget(3, 3));
  q->SetRuleOption(kRuleCapitalDestruction, 1);
  EXPECT_TRUE(destroy.IsDestroyTarget(3, 3));
  destroy.ExecuteAt(PackCommandHex(3, 3), 0);
  EXPECT_EQ(b.terrainType, 32);
  EXPECT_EQ(q->Map().MapCell(3, 3)->terrain, 32);
  EXPECT_EQ(q->Map().MapCell(3, 3)->tile, 55);
  // The owner was side 1, stored as 2; the ruins now belong to side 0, the attacker, stored as 1.
  EXPECT_EQ(b.owner, 1);
  // Bit 0x01 asks the next victory check to look at lost capitals.
  EXPECT_TRUE(q->victoryCheckFlags & 0x01);
}

TEST_F(TroopCommandTest, ReinforcementNeverPassesTheMaximumEvenForLargeAmounts) {
  q->SetRuleOption(kRuleReinforce, 1);
  q->Master().landTypes[cityTerrain].maxDurability = 250;
  // Only 5 below the maximum, and close to the limit of 8 bits: a gain of 11 would wrap 245 to 0,
  // so the cap has to be applied before the sum is stored.
  NRXCBuilding& b = Building(cityTerrain, 1, 3, 3, 245);
  NRXCTroop& eng = Place(0, 0, kEngineerId, 3, 3);
  // A full troop of ten units, set by hand together with the weapon's unit count, makes the
  // reinforcement large.
  for (int j = 0; j < 10; ++j) eng.units[j] = 10;
  q->Master().WeaponById(kEngineerId)->unitsPerTroop = 10;
  NRXCTroopCommandReinforce reinforce(q.game(), 0, 0);
  ASSERT_TRUE(reinforce.CanDoAt(3, 3, 0));
  reinforce.ExecuteAt(PackCommandHex(3, 3), 0);
  EXPECT_EQ(b.durability, 250);
  // A building below its destruction durability is repaired, not reinforced.
  b.durability = 20;
  EXPECT_FALSE(reinforce.CanDoAt(3, 3, 0));
}

TEST_F(TroopCommandTest, JammingNeverMarksSubmarines) {
  q->SetRuleOption(kRuleSearch, 1);
  q.AddArmament(30, kArmamentEcm).range = 4;
  NRXCWeapon& eng = *q->Master().WeaponById(kEngineerId);
  eng.slots[1].armamentId = 30;
  // The single charge must be in the pack before Place creates the troop, since nothing else here
  // arms the second slot.
  eng.packs[0].ammo[1] = 1;
  NRXCWeapon& sub = q.AddWeapon(kSubId, 51, 5, 1, 10);
  sub.moveType = 17;
  q->SetRuleOption(kRuleStacking, 1);
  Place(0, 0, kEngineerId, 3, 3);
  NRXCTroop& tank = Place(1, 0, kTankId, 5, 3);
  // At 3 hexes the submarine is well within the range of 4, so only its kind can spare it. The
  // tank at (11, 3) is 8 away and is spared by distance.
  NRXCTroop& submarine = Place(1, 1, kSubId, 6, 3);
  NRXCTroop& far = Place(1, 2, kTankId, 11, 3);
  NRXCTroopCommandJam jam(q.game(), 0, 0);
  ASSERT_TRUE(jam.CanDoAt(3, 3, 0));
  jam.ExecuteAt(0, 0);
  // One bit per jamming side: side 0 sets bit 0, which gives 1.
  EXPECT_EQ(tank.jammedBy, 1);
  EXPECT_EQ(submarine.jammedBy, 0);
  EXPECT_EQ(far.jammedBy, 0);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[1], 0);
  EXPECT_FALSE(jam.CanDoAt(3, 3, 0));
}

TEST_F(TroopCommandTest, TheCivilianCommandsDoNothingByThemselves) {
  q->CivilianBlock()[0] = 1;
  NRXCTroop& truck = Place(0, 0, kTruckId, 3, 3);
  NRXCTroop& civ = Place(kCivilianSide, 0, kCivilianId, 4, 3);
  NRXCTroopCommandCivilianPickup pickup(q.game(), 0, 0);
  ASSERT_TRUE(pickup.CanDoAt(3, 3, 0));
  // The call must leave both troops as they were: the truck empty and the civilians still on their
  // hex.
  pickup.ExecuteAt(PackCommandHex(4, 3), 0);
  EXPECT_FALSE(truck.CarriesCivilians());
  EXPECT_TRUE(OnHex(kCivilianSide, 0, 4, 3));
  EXPECT_FALSE(civ.flags & kTroopCarried);
  // Not allied with the civilians: no pick-up.
  q->CivilianBlock()[0] = 0;
  EXPECT_FALSE(pickup.CanDoAt(3, 3, 0));
}

// A garrison entry names its stored troop as {side + 1, troop index}: a
// building taken or bombed hits exactly the troops it stores, the one of
// troop index 0 included, and leaves every other troop of that side (and its
// hex entry) alone. Side 1 stores troops 0 and 2 in the city at (4, 3);
// its troop 1, the slot just below troop 2, stands at (9, 5).
class GarrisonLossTest : public TroopCommandTest, public ::testing::WithParamInterface<int> {
 protected:
  // The order must match the names in LossName and the numbers given to the instantiation, which
  // lies outside the class and cannot use these protected names.
  enum { kCaptured, kBombedStanding, kBombedToRuin };
};

TEST_P(GarrisonLossTest, OnlyTheStoredTroopsShareTheBuildingsFate) {
  const int loss = GetParam();
  q->SetRuleOption(kRuleBombing, 1);
  // The strike deals 8 either way: 20 falls to 12 and the building stands, 5 falls to 0. In the
  // capture case no strike happens and 20 is simply kept.
  NRXCBuilding& b = Building(cityTerrain, 2, 4, 3, loss == kBombedToRuin ? 5 : 20);
  for (const int i : {0, 2}) {
    NRXCTroop& stored = Place(1, i, kTankId, 4, 3);
    q->SetHexTroop(4, 3, kLayerGround, 0, 0);
    stored.flags |= kTroopInBuilding;
    // Troops 0 and 2 go to entries 0 and 1, so the entry number differs from the troop index for
    // the second one.
    b.garrison[i / 2] = {2, static_cast<uint16_t>(i)};
  }
  Place(1, 1, kTankId, 9, 5);
  // Capture needs a troop on the building's own hex that has acted; the missile strikes from the
  // hex next to it.
  if (loss == kCaptured) {
    Place(0, 0, kEngineerId, 4, 3);
    Act(0, 0);
    CaptureBuilding(*q);
    ASSERT_EQ(b.owner, 1);
  } else {
    NRXCTroop& m = Place(0, 0, kMissileId, 3, 3);
    m.units[1] = 10;  // two warheads of 4 damage each: 8
    NRXCTroopCommandDestroy(q.game(), 0, 0).ExecuteAt(PackCommandHex(4, 3), 0);
    ASSERT_EQ(b.durability, loss == kBombedToRuin ? 0 : 12);
  }
  for (const int i : {0, 2}) {
    const NRXCTroop& stored = *q->Troops().GetTroop(1, i);
    if (loss == kBombedStanding) {
      EXPECT_EQ(stored.TotalStrength(), 18) << i;  // 12 / 20 of 30
      EXPECT_EQ(b.garrison[i / 2].side, 2) << i;
    } else {
      EXPECT_FALSE(stored.IsUsed()) << i;
      EXPECT_EQ(b.garrison[i / 2].side, 0) << i;
    }
  }
  const NRXCTroop& other = *q->Troops().GetTroop(1, 1);
  EXPECT_TRUE(other.IsUsed());
  // Still the full 30, so this troop took no share of the damage either.
  EXPECT_EQ(other.TotalStrength(), 30);
  EXPECT_TRUE(OnHex(1, 1, 9, 5));
}

std::string LossName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Captured", "BombedStanding", "BombedToRuin"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Losses, GarrisonLossTest, ::testing::Values(0, 1, 2), LossName);

}  // namespace
