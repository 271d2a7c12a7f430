/*
 * Checks which commands a troop may be given, asking both for whole command masks and for single
 * commands. The fixture builds a 10 by 10 map in the action phase, with weapons that differ in the
 * trait a command depends on, and with sides 0 and 2 allied against side 1. Tests then place
 * troops, set rule options and change one condition at a time to see the answer flip. Occupancy is
 * rebuilt after troops are placed where a query looks at the map, and road, merge and split
 * queries also need a move range stored in the game first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;
constexpr int kEngineerId = 2;
constexpr int kPlaneId = 3;
constexpr int kParaId = 4;
constexpr int kHqId = 5;
constexpr int kBomberId = 6;  // self-destruct charge
constexpr int kSweeperId = 7;

class CommandAvailabilityTest : public ::testing::Test {
 protected:
  CommandAvailabilityTest() : q(10, 10) {
    // Land type 0 carries every flag that drops, road work, pillboxes and land mines ask for, so
    // terrain is not what refuses those commands in the tests.
    q->Master().landTypes[0].flags = kTerrainFlagAirborne | kTerrainFlagRoadWork | kTerrainFlagPillbox;
    q->Master().landTypes[0].mineFlags = kTerrainMineLand;
    NRXCLandType& city = q.AddLand(kTerrainSmallCity, "町");
    // This is the full value for a city; the capture cases compare a building's own durability
    // with it.
    city.captureDurability = 10;
    city.storage = 4;
    cityTerrain = q.LastLand();

    NRXCWeapon& tank = q.AddWeapon(kTankId);
    tank.attributes = kWeaponCaptures;
    // The other form is stored as weapon id plus one, so 3 means the engineer here and not the
    // plane, whose id is 3. The plane is given no other form.
    tank.baseWeapon = kEngineerId + 1;
    tank.packs[0].movePoints = 6;
    NRXCArmament& kit = q.AddArmament(20, kArmamentEngineering);
    kit.range = 1;
    NRXCWeapon& engineer = q.AddWeapon(kEngineerId, 38);
    engineer.attributes = kWeaponEngineering;
    engineer.slots[0].armamentId = 20;
    engineer.packs[0].ammo[0] = 5;
    q.AddWeapon(kPlaneId, 1, 1);
    q.AddWeapon(kParaId).attributes = kWeaponAirborne;
    q.AddWeapon(kHqId, kWeaponTypeHeadquarters);
    NRXCArmament& charge = q.AddArmament(21, kArmamentSelfDestruct);
    charge.hit[kTargetArmourSoft] = 90;
    NRXCWeapon& bomber = q.AddWeapon(kBomberId);
    bomber.slots[0].armamentId = 21;
    bomber.packs[0].ammo[0] = 1;
    q.AddWeapon(kSweeperId).attributes = kWeaponClearsLandMines;
    for (int s = 0; s < 3; ++s) q.PlaySide(s);
    // Bit n of the mask stands for side n, and the alliance is entered on both sides: 4 for side 0
    // and 1 for side 2.
    q->GetSide(0)->allianceMask = 1 << 2;
    q->GetSide(2)->allianceMask = 1 << 0;
    q->Progress().phase = kPhaseAction;
  }

  // The hex is where the troop would act, which may differ from where it stands; moved tells
  // whether it has left its own hex.
  uint32_t Mask(int troop, int col, int row, int moved) { return q->GetCommandMask(0, troop, col, row, moved); }
  static bool Bit(uint32_t mask, int code) { return (mask >> code) & 1; }

  int cityTerrain = 0;
  qtest::QueryGame q;
};

TEST_F(CommandAvailabilityTest, NoCommandOutsideOneToTwentyFive) {
  q.AddTroop(0, 0, kTankId, 4, 4);
  // 0 and 26 lie just outside the valid codes, and 31 is the top bit of the 32-bit mask.
  for (int code : {0, 26, 31, -1}) EXPECT_FALSE(q->CanDoCommand(0, 0, 4, 4, code, 0)) << code;
  EXPECT_FALSE(Bit(Mask(0, 4, 4, 0), 0));
}

TEST_F(CommandAvailabilityTest, OwnHexAndMovedCommands) {
  q.AddTroop(0, 0, kEngineerId, 4, 4);
  q->Troops().GetTroop(0, 0)->fuel = 10;
  q->SetRuleOption(kRuleSupplyPhase, 0);
  q->RebuildOccupancy(true);
  // The road query follows the route in this range, so the move points must be set and Compute run
  // before asking about (6, 4).
  q->actingRange = std::make_shared<NRXCMoveRange>(*q, 0, 0);
  q->actingRange->movePoints = 6;
  q->actingRange->Compute();
  const uint32_t here = Mask(0, 4, 4, 0);
  const uint32_t there = Mask(0, 6, 4, 1);
  // On its own hex the troop has no route behind it to lay a road along; two hexes on it has.
  EXPECT_FALSE(Bit(here, kCommandRoad));
  EXPECT_TRUE(Bit(there, kCommandRoad));
  EXPECT_TRUE(Bit(here, kCommandDisband));
  EXPECT_FALSE(Bit(there, kCommandDisband));
  EXPECT_FALSE(Bit(there, kCommandSupply));
  EXPECT_FALSE(Bit(there, kCommandTransform));
  EXPECT_TRUE(Bit(here, kCommandPillbox));
  EXPECT_TRUE(Bit(here, kCommandEndAction));
  // Outside the action phase nobody disbands.
  q->Progress().phase = kPhaseSupply;
  EXPECT_FALSE(Bit(Mask(0, 4, 4, 0), kCommandDisband));
  // A road along a route that already has its road is not offered.
  for (int c = 4; c <= 6; ++c) q->Map().MapCell(c, 4)->roadMask = 0x09;
  // Every hex from column 4 to 6 has bits 0 and 3 set, so nothing is left to build. Clearing bit 3
  // on the middle hex alone opens a gap, and the road is offered again.
  EXPECT_FALSE(q->CanBuildRoad(0, 0, 6, 4));
  q->Map().MapCell(5, 4)->roadMask = 0x01;
  EXPECT_TRUE(q->CanBuildRoad(0, 0, 6, 4));
}

TEST_F(CommandAvailabilityTest, TransformOnlyUnmovedWithAnotherForm) {
  q.AddTroop(0, 0, kTankId, 4, 4);
  q.AddTroop(0, 1, kPlaneId, 5, 5);
  EXPECT_TRUE(q->CanTransform(0, 0, 0));
  EXPECT_FALSE(q->CanTransform(0, 0, 1));
  EXPECT_FALSE(q->CanTransform(0, 1, 0));
}

TEST_F(CommandAvailabilityTest, AirborneTroopAboardAFlyingCarrier) {
  q.AddTroop(0, 0, kPlaneId, 4, 4);
  NRXCTroop& para = q.AddTroop(0, 1, kParaId, 4, 4);
  para.flags |= kTroopCarried;
  // Carrier table and index are both stored plus one, so 1 and 1 name troop 0 of table 0, the
  // plane.
  para.carrierTable = 1;
  para.carrierIndex = 1;
  para.fuel = 5;
  q->RebuildOccupancy(true);
  ASSERT_TRUE(q->CanAirborneDrop(0, 1));
  const uint32_t mask = Mask(1, 4, 4, 0);
  EXPECT_TRUE(Bit(mask, kCommandAirborne));
  // Store, airborne and supply are masked out as permitted; any other bit left over fails the
  // test.
  EXPECT_EQ(mask & ~((1u << kCommandStore) | (1u << kCommandAirborne) | (1u << kCommandSupply)), 0u);
  EXPECT_FALSE(q->CanEndAction(0, 1, 4, 4));
  para.fuel = 0;
  EXPECT_FALSE(q->CanAirborneDrop(0, 1));
}

TEST_F(CommandAvailabilityTest, BuildCommandMaskAlwaysEndsAndNeverLoadsOrDrops) {
  q.AddTroop(0, 0, kHqId, 4, 4);
  q->RebuildOccupancy(true);
  // Unlike GetCommandMask, this call takes no moved flag.
  const uint32_t mask = q->BuildCommandMask(0, 0, 4, 4);
  EXPECT_TRUE(Bit(mask, kCommandEndAction));
  EXPECT_FALSE(Bit(mask, kCommandLoad));
  EXPECT_FALSE(Bit(mask, kCommandAirborne));
}

TEST_F(CommandAvailabilityTest, Capture) {
  q.AddTroop(0, 0, kTankId, 4, 4);
  struct Case {
    const char* name;
    int owner;  // side + 1
    // The city's full durability is 10, so 3 means partly taken. rule5 and rule23 are the values
    // given to kRuleCaptureDurability and kRuleAttackAllies in the loop.
    int durability, rule5, rule23, strict;
    bool expected;
  } cases[] = {
      {"unowned", 0, 10, 0, 0, 0, true},           {"enemy", 2, 10, 0, 0, 0, true},
      {"own, rule 5 off", 1, 3, 0, 0, 0, false},   {"own, partly taken", 1, 3, 1, 0, 0, true},
      {"own, whole", 1, 10, 1, 0, 0, false},       {"ally, rule 23 off", 3, 10, 0, 0, 0, false},
      {"ally, rule 23 on", 3, 10, 0, 1, 0, true},  {"ally, strict", 3, 10, 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    // The hex keeps its own reference to its building, so the list and that reference are cleared
    // together before each case adds a new one.
    q->Buildings().clear();
    q->Map().HexOccupancy(4, 5)->building = 0;
    q.AddBuilding(cityTerrain, c.owner, 4, 5).captureDurability = static_cast<uint8_t>(c.durability);
    q->SetRuleOption(kRuleCaptureDurability, static_cast<uint8_t>(c.rule5));
    q->SetRuleOption(kRuleAttackAllies, static_cast<uint8_t>(c.rule23));
    // Owner 1 is side 0 itself, which may retake its city only when durability counts and is below
    // full. Owner 3 is the ally, side 2, open only with rule 23 on and strict off.
    EXPECT_EQ(q->CanCapture(0, 0, 4, 5, c.strict), c.expected) << c.name;
  }
  q->Buildings().clear();
  q->Map().HexOccupancy(4, 5)->building = 0;
  EXPECT_FALSE(q->CanCapture(0, 0, 4, 5, 0));
}

TEST_F(CommandAvailabilityTest, MergeAndSplit) {
  q->SetRuleOption(kRuleMerge, 1);
  q->SetRuleOption(kRuleDispersion, 1);
  // Two troops under a limit of 3 leave room for exactly the one troop a split would add.
  q->GetSide(0)->troopLimit = 3;
  q.AddTroop(0, 0, kTankId, 4, 4);
  q.AddTroop(0, 1, kTankId, 5, 4, 5);
  q->RebuildOccupancy(true);
  // No troop selected: no steps at all.
  EXPECT_FALSE(q->CanMerge(0, 0, 4, 4));
  EXPECT_FALSE(q->CanSplit(0, 0, 4, 4));
  // Merge and split take their steps from the selected range; setting its move points is enough,
  // without Compute.
  q->selectedRange = std::make_shared<NRXCMoveRange>(*q, 0, 0);
  q->selectedRange->movePoints = 6;
  EXPECT_TRUE(q->CanMerge(0, 0, 4, 4));
  EXPECT_TRUE(q->CanSplit(0, 0, 4, 4));
  struct Case {
    const char* name;
    void (*spoil)(NRXCTroop&);
    bool merge, split;
  } cases[] = {
      {"goal", [](NRXCTroop& t) { t.goalMarks = 1; }, false, false},
      {"cargo", [](NRXCTroop& t) { t.flags |= kTroopCarriesCargo; }, false, false},
      {"distinguished", [](NRXCTroop& t) { t.distinction = 1; }, false, false},
      {"one unit left",
       [](NRXCTroop& t) {
         // Only unit 0 survives: a single unit cannot be divided, but it can still join a partner.
         for (int j = 1; j < 10; ++j) t.units[j] = 0;
       },
       true, false},
  };
  for (const Case& c : cases) {
    // The whole troop is saved and put back, so one case's change does not spoil the next.
    NRXCTroop saved = *q->Troops().GetTroop(0, 0);
    c.spoil(*q->Troops().GetTroop(0, 0));
    EXPECT_EQ(q->CanMerge(0, 0, 4, 4), c.merge) << c.name;
    EXPECT_EQ(q->CanSplit(0, 0, 4, 4), c.split) << c.name;
    *q->Troops().GetTroop(0, 0) = saved;
  }
  // No room under the side's troop limit.
  q.AddTroop(0, 2, kTankId, 8, 8);
  // The third troop fills the limit of 3, so a split would need a fourth place.
  EXPECT_FALSE(q->CanSplit(0, 0, 4, 4));
  // A partner of another pack or at full strength does not merge.
  q->Troops().GetTroop(0, 1)->pack = 1;
  EXPECT_FALSE(q->CanMerge(0, 0, 4, 4));
}

TEST_F(CommandAvailabilityTest, HeadquartersNeverStores) {
  q->SetRuleOption(kRuleStorage, 1);
  q.AddBuilding(cityTerrain, 1, 4, 5);
  q.AddTroop(0, 0, kHqId, 4, 4);
  q.AddTroop(0, 1, kTankId, 3, 4);
  q->RebuildOccupancy(true);
  EXPECT_FALSE(q->CanStore(0, 0, 4, 5));
  // The tank is accepted by the same building, which shows that the refusal above comes from the
  // headquarters weapon.
  EXPECT_TRUE(q->CanStore(0, 1, 4, 5));
  q->SetRuleOption(kRuleStorage, 0);
  EXPECT_FALSE(q->CanStore(0, 1, 4, 5));
}

TEST_F(CommandAvailabilityTest, MineClearingWhereverMinesCouldLie) {
  q.AddTroop(0, 0, kSweeperId, 4, 4);
  q->RebuildOccupancy(true);
  // No mine has been laid yet: with the last argument 0, ground that could hold mines is enough,
  // while the collection below, with 1, wants mines that are known.
  EXPECT_TRUE(q->CanClearLandMines(0, 0, 4, 4, 0));
  std::vector<NRXCHexPoint> known;
  EXPECT_FALSE(q->CollectLandMineHexes(&known, 0, 4, 4, 1));
  q->Map().MapCell(5, 4)->mineKind = 1;
  q->Map().MapCell(5, 4)->minesKnown = 1;
  EXPECT_TRUE(q->CollectLandMineHexes(&known, 0, 4, 4, 1));
  EXPECT_EQ(known, (std::vector<NRXCHexPoint>{{5, 4}}));
  // 46 is already too tired for clearing mines, before fatigue reaches the 50 used in the
  // self-destruct test.
  q->Troops().GetTroop(0, 0)->fatigue = 46;
  EXPECT_FALSE(q->CanClearLandMines(0, 0, 4, 4, 0));
  EXPECT_FALSE(q->CanSweepSeaMines(0, 0, 4, 4, 0));
}

TEST_F(CommandAvailabilityTest, SelfDestructOneTargetPerHexAndNoCiviliansByAlliance) {
  q->SetRuleOption(kRuleStacking, 1);
  q->SetRuleOption(kRuleAttackAllies, 1);
  q.AddTroop(0, 0, kBomberId, 4, 4);
  q.AddTroop(1, 0, kTankId, 5, 4);
  q.AddTroop(1, 1, kEngineerId, 5, 4);  // same hex, other slot: stacking keeps one per layer
  q.AddTroop(8, 0, kTankId, 3, 4);
  q->CivilianBlock()[0] = 1;  // the civilians are allied with side 0
  q->RebuildOccupancy(true);
  std::vector<NRXCSourceEntry> list;
  EXPECT_TRUE(q->CollectSelfDestructTargets(&list, 0, 0, 4, 4, 1));
  // The two enemies on (5, 4) count once, and the allied civilian on (3, 4) is left out even
  // though attacking allies is switched on.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].table, 1);
  EXPECT_TRUE(q->CanSelfDestructAt(0, 0, 4, 4));
  q->Troops().GetTroop(0, 0)->fatigue = 50;
  EXPECT_FALSE(q->CanSelfDestructAt(0, 0, 4, 4));
}

}  // namespace
