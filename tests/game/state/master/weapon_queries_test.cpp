/*
 * Tests the questions other code asks about weapons: lookup by id, slots inherited from a base
 * weapon, main slots and layers, classes, groups, icons and file names, and then the production
 * list and the map check that rest on them. Tests that need lookups add records to the game in q,
 * because base weapons and armaments are found through it. The pure classifications use a zeroed
 * weapon with just the needed fields set. Throughout, baseWeapon holds the id of the base weapon
 * plus 1.
 */
#include "game/state/master/weapon_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

class WeaponQueryTest : public ::testing::Test {
 protected:
  // Built anew for each test, so no records carry over from one to the next.
  qtest::QueryGame q;
};

TEST_F(WeaponQueryTest, LookupsReadTheTableOfTheIdRange) {
  // 4999 is the last id of the standard table and 5000 the first of the saved one, so both sides
  // of that border are checked.
  q.AddWeapon(4999, 20);
  q.AddWeapon(5000, 21);
  q.AddWeapon(10003, 22);
  EXPECT_EQ(q->Master().WeaponById(4999), &q->Master().weapons[0]);
  EXPECT_EQ(q->Master().WeaponById(5000), &q->Master().savedWeapons[0]);
  EXPECT_EQ(q->Master().WeaponById(10003), &q->Master().userWeapons[0]);
  EXPECT_EQ(q->Master().WeaponById(10003)->weaponType, 22);
  // An id inside a table's range but without a record gives null, just like one outside the
  // ranges.
  EXPECT_EQ(q->Master().WeaponById(4998), nullptr);
  EXPECT_EQ(q->Master().WeaponById(-1), nullptr);
  EXPECT_EQ(q->Master().WeaponById(15000), nullptr);
  q.AddArmament(7);
  EXPECT_NE(q->Master().ArmamentById(7), nullptr);
  EXPECT_EQ(q->Master().ArmamentById(8), nullptr);
  EXPECT_EQ(q->Master().ArmamentById(60000), nullptr);
}

TEST_F(WeaponQueryTest, VariantsInheritSlotsFromTheirBase) {
  q.AddArmament(1).hit[kTargetArmourSoft] = 40;
  NRXCWeapon& base = q.AddWeapon(100);
  base.slots[2].armamentId = 1;
  base.packs[0].movePoints = 3;
  NRXCWeapon& variant = q.AddWeapon(101);
  // Names weapon 100, since the stored value is the id plus 1.
  variant.baseWeapon = 100 + 1;
  variant.packs[0].movePoints = 2;
  EXPECT_TRUE(variant.SlotHasArmament(*q, 2));
  // The variant's own slot is empty. SlotHasArmament and the functions ending in Inherited fall
  // back to the base weapon, while HasArmamentSlot and SlotAttackValue look at the weapon alone.
  EXPECT_FALSE(variant.HasArmamentSlot(2));
  EXPECT_EQ(variant.SlotAttackValue(*q, 2, kTargetArmourSoft), 0);
  EXPECT_EQ(variant.SlotAttackValueInherited(*q, 2, kTargetArmourSoft), 40);
  EXPECT_EQ(variant.SlotArmamentKindInherited(*q, 2), kArmamentNormal);
  // Slot 3 is empty in the base weapon too, so there is nothing to inherit.
  EXPECT_EQ(variant.SlotArmamentKindInherited(*q, 3), kArmamentKindNone);
  // Fewer move points in pack 0 than the base, 2 against 3, make a lower form. With equal points
  // below, the variant counts as outranking it.
  EXPECT_TRUE(IsLowerFormWeapon(*q, variant));
  EXPECT_FALSE(variant.OutranksBaseForm(*q));
  variant.packs[0].movePoints = 3;
  EXPECT_FALSE(IsLowerFormWeapon(*q, variant));
  EXPECT_TRUE(variant.OutranksBaseForm(*q));
  // A weapon naming itself as its base has none.
  base.baseWeapon = 100 + 1;
  EXPECT_EQ(base.BaseWeapon(*q), nullptr);
}

TEST_F(WeaponQueryTest, MainSlotPrefersASlotOnlyThisPackLoads) {
  q.AddArmament(1);
  q.AddArmament(2, kArmamentSupply);
  NRXCWeapon& w = q.AddWeapon(1, kWeaponTypeSupplyTruck);
  // Slots 0 and 1 hold the normal armament and slot 2 the supply one.
  for (int s = 0; s < 3; ++s) w.slots[s].armamentId = static_cast<uint16_t>(s == 2 ? 2 : 1);
  w.packs[0].ammo[0] = 4;
  w.packs[0].ammo[1] = 2;
  w.packs[1].ammo[0] = 4;  // pack 1 loads only slot 0
  // Pack 0 loads slots 0 and 1, but pack 1 loads slot 0 as well, so slot 1 is what sets pack 0
  // apart.
  EXPECT_EQ(w.MainSlotOfPack(*q, 0), 1);
  // Without another pack: the first loaded slot, unless a later one holds
  // the weapon type's own kind (supply for a supply truck).
  w.packs[1].ammo[0] = 0;
  EXPECT_EQ(w.MainSlotOfPack(*q, 0), 0);
  w.packs[0].ammo[2] = 1;
  EXPECT_EQ(w.MainSlotOfPack(*q, 0), 2);
  // Pack 3 loads nothing, so it has no main slot.
  EXPECT_EQ(w.MainSlotOfPack(*q, 3), -1);
  // Pack 1 was emptied above, which leaves pack 0 as the one loaded pack.
  EXPECT_FALSE(w.HasSeveralPacks());
  w.packs[3].ammo[4] = 1;
  EXPECT_TRUE(w.HasSeveralPacks());
}

TEST_F(WeaponQueryTest, LayersOfInterceptionAndSight) {
  NRXCWeapon& w = q.AddWeapon(1);
  EXPECT_EQ(w.MainTargetLayer(), 0);
  EXPECT_EQ(w.MainSightLayer(), 1);  // all 0: layers 0 and 1 tie
  w.interception[2] = 3;
  w.interception[4] = 3;
  // Layers 2 and 4 tie at 3, and the lower one wins.
  EXPECT_EQ(w.MainTargetLayer(), 2);
  w.sight[0] = 4;
  EXPECT_EQ(w.MainSightLayer(), 0);
  w.sight[1] = 4;
  // For sight, a tie between layers 0 and 1 goes to 1, unlike the rule for interception.
  EXPECT_EQ(w.MainSightLayer(), 1);
  w.sight[5] = 6;
  EXPECT_EQ(w.MainSightLayer(), 5);
  EXPECT_EQ(w.MaxSightValue(), 6);
}

TEST_F(WeaponQueryTest, TargetAndPlatformClasses) {
  struct Case {
    int type, layer, moveType;
    uint16_t attributes;
    int target, defence, platform, moveGroup;
  } cases[] = {
      {20, kLayerGround, 3, 0, kTargetArmourSoft, kTargetArmourSoft, kPlatformGround, 1},
      {20, kLayerGround, 9, kWeaponArmoured, kTargetArmourHard, kTargetArmourHard, kPlatformGround, 2},
      {kWeaponTypeWarhead, 1, 2, 0, kTargetCruiseMissile, 1, kPlatformFixedWing, 0},
      {kWeaponTypeWarhead, 0, 1, 0, kTargetBallisticMissile, 0, kPlatformFixedWing, 0},
      {kWeaponTypeVtol, 1, 0, 0, 1, 1, kPlatformVtol, 0},
      {15, 2, 0, 0, 2, 2, kPlatformHelicopter, 0},
      {40, kLayerSea, 17, 0, 4, 4, kPlatformShip, 4},
      {41, 5, 21, 0, 5, 5, kPlatformShip, 4},
      {42, kLayerSea, 22, 0, 4, 4, kPlatformHovercraft, 5},
  };
  // On the ground the armour attribute decides between soft and hard. A warhead is a cruise
  // missile in layer 1 and a ballistic one in layer 0 as a target, but its defence class stays the
  // layer. In the other rows both classes are the layer number.
  for (const Case& c : cases) {
    NRXCWeapon w{};
    w.weaponType = static_cast<uint8_t>(c.type);
    w.layer = static_cast<uint8_t>(c.layer);
    w.moveType = static_cast<uint8_t>(c.moveType);
    w.attributes = c.attributes;
    EXPECT_EQ(w.TargetClass(), c.target) << c.type << "/" << c.layer;
    EXPECT_EQ(w.DefenceClass(), c.defence) << c.type << "/" << c.layer;
    EXPECT_EQ(WeaponPlatformClass(w), c.platform) << c.type << "/" << c.layer;
    EXPECT_EQ(MoveTypeGroup(w), c.moveGroup) << c.moveType;
  }
}

TEST_F(WeaponQueryTest, NamesAndGroups) {
  EXPECT_STREQ(MoveTypeShortName(3), "ｷｬﾀﾋﾟﾗA");
  EXPECT_STREQ(MoveTypeShortName(8), "ｷｬﾀﾋﾟﾗF");
  EXPECT_STREQ(MoveTypeShortName(22), "ホバーA");
  EXPECT_STREQ(MoveTypeShortName(23), "ホバーB");
  // A move type without a short form of its own falls back to the full name.
  EXPECT_STREQ(MoveTypeShortName(14), MoveTypeName(14));
  EXPECT_STREQ(MoveTypeName(99), "");
  struct Carry {
    const char* text;
    uint8_t mask;
  } carry[] = {{"艦載", 0xE0}, {"VTOL", 0x60}, {"ヘリ", 0x20}, {"重車両", 0x1E}, {"車両", 0x0E},
               {"軽車両", 0x06}, {"歩兵", 0x02}, {"ホバー", 0x01}, {"歩兵2", 0}, {"", 0}};
  // Heavier classes include the lighter ones: infantry 0x02, light vehicle 0x06, vehicle 0x0E,
  // heavy vehicle 0x1E. The whole word must match, so a digit behind it gives 0.
  for (const Carry& c : carry) EXPECT_EQ(CarrySlotMask(c.text), c.mask) << c.text;
  struct Group {
    int type, group;
  } groups[] = {{0, 1}, {12, 1}, {31, 1}, {3, 3}, {37, 3}, {9, 5}, {18, 5}, {32, 4}, {55, 4}, {6, 6}, {56, 6}};
  for (const Group& g : groups) {
    NRXCWeapon w{};
    w.weaponType = static_cast<uint8_t>(g.type);
    EXPECT_EQ(WeaponTypeGroup(w), g.group) << g.type;
  }
  EXPECT_EQ(DefaultArmamentKind(48), kArmamentSupply);
  EXPECT_EQ(DefaultArmamentKind(38), kArmamentEngineering);
  EXPECT_EQ(DefaultArmamentKind(20), kArmamentKindNone);
}

TEST_F(WeaponQueryTest, IconIndexOfVariantsAndCivilians) {
  NRXCWeapon& base = q.AddWeapon(1, 25);
  base.packs[0].movePoints = 5;
  NRXCWeapon& lower = q.AddWeapon(2, 25);
  lower.baseWeapon = 2;
  lower.packs[0].movePoints = 4;
  // The lower form moves from icon 25 to 25 + 32 = 57, but just when the last argument asks for
  // it.
  EXPECT_EQ(lower.IconIndex(*q, 1), 57);
  EXPECT_EQ(lower.IconIndex(*q, 0), 25);
  lower.packs[0].movePoints = 5;
  EXPECT_EQ(lower.IconIndex(*q, 1), 25);
  NRXCWeapon& civilian = q.AddWeapon(3, 37);
  std::strcpy(civilian.name, "民間船");
  // Here the name overrides the type's own icon number; the type then merely chooses between 64
  // and 65.
  EXPECT_EQ(civilian.IconIndex(*q, 0), 64);
  civilian.weaponType = 21;
  EXPECT_EQ(civilian.IconIndex(*q, 0), 65);
}

TEST_F(WeaponQueryTest, PictureAndTextFileNames) {
  NRXCWeapon& saved = q.AddWeapon(7001);
  saved.pictureId = 21000;
  std::string path;
  int code = -1;
  saved.PictureFile(&path, &code);
  // The file is named after the weapon's id 7001, although pictureId says 21000.
  EXPECT_NE(path.find("g07001.bmp"), std::string::npos) << path;
  EXPECT_EQ(code, 0);

  struct Case {
    int textId, player;
    const char* name;
  } cases[] = {{4999, 0, "4999.txt"}, {12, 0, "0012.txt"}, {5000, 0, "vhc05000.txt"}, {5000, 1, "edc05000.txt"}};
  // Text ids up to 4999 give a plain four-digit name. From 5000 on there are five digits and a
  // prefix that depends on the player argument.
  for (const Case& c : cases) {
    NRXCWeapon w{};
    w.textId = static_cast<uint16_t>(c.textId);
    w.TextFileName(&path, c.player);
    // Without this check a shorter path would make the subtraction below wrap round and substr
    // throw.
    ASSERT_GE(path.size(), std::strlen(c.name));
    EXPECT_EQ(path.substr(path.size() - std::strlen(c.name)), c.name) << path;
  }
}

TEST_F(WeaponQueryTest, ProductionListLeavesOutWarheadsAndLowerForms) {
  q.AddWeapon(1, 20).packs[0].movePoints = 5;
  q.AddWeapon(2, kWeaponTypeWarhead);
  NRXCWeapon& lower = q.AddWeapon(3, 20);
  lower.baseWeapon = 2;  // base weapon 1, form 0 below 5
  q.AddWeapon(4, 20).inProduct = 0;
  q.AddWeapon(5, 21);
  q.AddWeapon(6000, 20);   // saved-data table: only while a game runs
  q.AddWeapon(10001, 20);  // the player's: only while no game runs
  q->BuildProductionList(0);
  EXPECT_EQ(q->ProductionList(), (std::vector<uint16_t>{1, 5, 10001}));
  q->gameRunning = 1;
  q->BuildProductionList(0);
  EXPECT_EQ(q->ProductionList(), (std::vector<uint16_t>{1, 5, 6000}));
  q->gameRunning = 0;

  q->BuildProductionList(0);
  // Changing the type after building makes the order by type differ from the order by id: 20, 21
  // and 30 belong to 10001, 5 and 1.
  q->Master().WeaponById(1)->weaponType = 30;
  q->SortProductionList(0, 0);  // by weapon type
  EXPECT_EQ(q->ProductionList(), (std::vector<uint16_t>{10001, 5, 1}));
  q->SortProductionList(2, 1);  // reversed in place whatever the order
  EXPECT_EQ(q->ProductionList(), (std::vector<uint16_t>{1, 5, 10001}));
  // The chosen order is remembered even though the list was just reversed.
  EXPECT_EQ(q->ProductionListOrder(), 2);
  q->SortProductionList(4, 0);  // the built order stays
  EXPECT_EQ(q->ProductionList(), (std::vector<uint16_t>{1, 5, 10001}));
}

TEST_F(WeaponQueryTest, MapCheckRefusesWeaponsOutsideTheProduct) {
  q.AddWeapon(1);
  q.AddWeapon(2).inProduct = 0;
  q.AddTroop(3, 700, 1, 1, 1);
  EXPECT_TRUE(q->AllTroopWeaponsPresent());
  // The troop uses weapon 2, which exists but is not in the product, and one such troop fails the
  // check.
  q.AddTroop(5, 999, 2, 1, 1);
  EXPECT_FALSE(q->AllTroopWeaponsPresent());
  q->Troops().GetTroop(5, 999)->weaponId = 3;  // no weapon at all
  EXPECT_FALSE(q->AllTroopWeaponsPresent());
  // With its appearance set to 0 the troop no longer counts, whatever weapon it names.
  q->Troops().GetTroop(5, 999)->SetAppearance(0);
  EXPECT_TRUE(q->AllTroopWeaponsPresent());
}

}  // namespace
