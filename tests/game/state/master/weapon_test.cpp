/*
 * Tests the loading of weapon files: weapon.dat, the player's uweapon.dat, and sweapon.dat in
 * simple mode. WeaponLine builds comma lines from column numbers, the tests load them and compare
 * the fields, and Boxes() shows what was reported to the user. Armaments have to be loaded before
 * weapons, because a slot names its armament in two text columns that are turned into an id while
 * the weapon is read; SetUp takes care of that for WeaponTest. The last test fills a file beyond
 * what the index can hold.
 */
#include "game/state/master/weapon.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

namespace wc = weapon_columns;

// A weapon line: the given columns over empty ones, cut after `count` columns.
std::string WeaponLine(int id, const std::string& name, const std::vector<std::pair<int, std::string>>& columns = {},
                       int count = wc::kCount) {
  // The id and name need a count of at least 2. Given columns at or beyond the count are dropped
  // silently, which the test for short lines uses.
  std::vector<std::string> f(count);
  f[0] = std::to_string(id);
  f[1] = name;
  for (const auto& [column, value] : columns)
    if (column < count) f[column] = value;
  std::string line;
  // Empty columns keep their commas, so the line has exactly as many columns as asked for.
  for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
  return line;
}

class WeaponTest : public MasterDataTest {
 protected:
  void SetUp() override {
    MasterDataTest::SetUp();
    // The ids follow from the order: 主砲 becomes 1 and 機銃 2, while the player's 自作砲 gets 40000. A
    // slot with id 0 is empty.
    WriteLines("warm.dat", {"主砲,120mm", "機銃,7mm"});
    WriteLines("uwarm.dat", {"自作砲,X"});
    game.Master().LoadArmaments(0);
    game.Master().LoadArmaments(1);
  }
  NRXCGame game;
};

TEST_F(WeaponTest, ReadsTheRecord) {
  WriteLines("weapon.dat",
             {WeaponLine(0, "dummy"),
              WeaponLine(12, "MT-7 剛牙",
                         {{2, "○"}, {3, "地上"}, {4, "キャタピラA"}, {5, "主力戦車"}, {7, "10"}, {8, "15"}, {9, "3"},
                          {11, "2"}, {12, "1"}, {13, "4"}, {14, "3"}, {15, "○"}, {16, "○"}, {20, "○"}, {21, "○"},
                          {22, "○"}, {24, "80"}, {25, "1"}, {30, "6"}, {31, "2"}, {36, "7"}, {37, "75000"},
                          {38, "10100000"}, {39, "4"}, {40, "車両"}, {41, "2"}, {42, "なし"}, {52, "艦載"}, {53, "12"},
                          {54, "重車両"}, {55, "揚陸艦"}, {56, "1"}, {57, "2"}, {58, "3"}, {59, "4"}, {60, "60"},
                          {61, "40"}, {62, "50"}, {63, "○"}, {64, "○"}, {72, "1"}, {73, "12"},
                          {74, "主砲"}, {75, "120mm"}, {76, "2"}, {82, "機銃"}, {83, "7mm"}, {84, "3"},
                          {94, "6"}, {98, "9"}, {99, "12"}, {100, "18"}, {101, "20"}, {102, "70"},
                          {103, "1"}, {111, "300"}, {130, "77"}, {131, "1"}, {134, "4"}, {135, "5"}, {137, "7"}})});
  game.Master().LoadWeapons(0);
  const NRXCWeapon* w = game.Master().WeaponById(12);
  ASSERT_NE(w, nullptr);
  // Counted by place in the file, starting at 0 with the dummy line.
  EXPECT_EQ(w->listNumber, 1);
  EXPECT_STREQ(w->name, "MT-7 剛牙");
  EXPECT_EQ(w->inProduct, 1);
  EXPECT_EQ(w->layer, 3);
  EXPECT_EQ(w->moveType, 3);
  EXPECT_EQ(w->weaponType, 19);
  EXPECT_EQ(w->unitsPerTroop, 10);
  EXPECT_EQ(w->strengthPerUnit, 15);
  EXPECT_EQ(w->productionTurns, 3);
  EXPECT_EQ(w->detection, 2);
  EXPECT_EQ(w->concealedDetection, 1);
  EXPECT_EQ(w->secondDetection, 4);
  EXPECT_EQ(w->coverageRadius, 3);
  // Five mark columns, 15, 16 and 20 to 22, and the word in column 55 come together in one set of
  // bits.
  EXPECT_EQ(w->attributes, kWeaponColumn15 | kWeaponCaptures | kWeaponProducible | kWeaponArmoured |
                               kWeaponClearsLandMines | kWeaponLandingShip);
  EXPECT_EQ(w->nightPercent, 80);
  EXPECT_EQ(w->sight[0], 1);
  EXPECT_EQ(w->sight[5], 6);
  EXPECT_EQ(w->interception[0], 2);
  EXPECT_EQ(w->interception[5], 7);
  EXPECT_EQ(w->price, 75000);
  // The digits fill the byte from its highest bit: 10100000 is 0xA0.
  EXPECT_EQ(w->carryAccept[0], 0xA0);
  EXPECT_EQ(w->carryCapacity[0], 4);
  EXPECT_EQ(w->carryAccept[1], 0x0E);
  EXPECT_EQ(w->carryAccept[2], 0);
  EXPECT_EQ(w->carryAccept[7], 0xE0);
  EXPECT_EQ(w->carryCapacity[7], 12);
  EXPECT_EQ(w->carryClass, kCarryHeavyVehicle);
  // Columns 56 to 59 fill entries 0 to 3 in order, but column 60 belongs at the end: 60, 40, 50 in
  // the file become 40, 50, 60 here.
  const uint16_t evasion[7] = {1, 2, 3, 4, 40, 50, 60};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(w->evasion[c], evasion[c]) << c;
  EXPECT_EQ(w->supplierClasses, kSupplierTanker | kSupplierVehicle);
  EXPECT_EQ(w->defaultPack, 1);
  EXPECT_EQ(w->baseWeapon, 13);  // stored plus 1 in the standard file
  // Slot columns lie four apart, at 74, 78 and 82. Slot 1 was left empty and keeps 0.
  EXPECT_EQ(w->slots[0].armamentId, 1);
  EXPECT_EQ(w->slots[0].shots, 2);
  EXPECT_EQ(w->slots[2].armamentId, 2);
  EXPECT_EQ(w->slots[1].armamentId, 0);
  // A pack takes nine columns: five for ammunition, then move points, second move points,
  // countermeasure and fuel. Pack 0 starts at 94 and pack 1 at 103.
  EXPECT_EQ(w->packs[0].ammo[0], 6);
  EXPECT_EQ(w->packs[0].ammo[4], 9);
  EXPECT_EQ(w->packs[0].movePoints, 12);
  EXPECT_EQ(w->packs[0].secondMovePoints, 18);
  EXPECT_EQ(w->packs[0].countermeasure, 20);
  EXPECT_EQ(w->packs[0].fuel, 70);
  EXPECT_EQ(w->packs[1].ammo[0], 1);
  EXPECT_EQ(w->packs[1].fuel, 300);
  EXPECT_EQ(w->pictureId, 77);
  EXPECT_EQ(w->displayIds[0], 1);
  EXPECT_EQ(w->displayIds[3], 4);
  EXPECT_EQ(w->displayIds[4], 5);
  EXPECT_EQ(w->displayIds[5], 0);  // present but empty
  EXPECT_EQ(w->displayIds[6], 7);
  // The text column 138 is empty, so the weapon's id is used.
  EXPECT_EQ(w->textId, 12);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WeaponTest, ShortLinesRepeatDisplayIdsAndTakeTheirIdAsText) {
  // With 135 columns the line ends at column 134, which holds display id 3, and the 99 meant for
  // column 138 is never written.
  WriteLines("weapon.dat", {WeaponLine(7, "短い行", {{132, "2"}, {133, "3"}, {134, "4"}, {138, "99"}}, 135)});
  game.Master().LoadWeapons(0);
  const NRXCWeapon* w = game.Master().WeaponById(7);
  ASSERT_NE(w, nullptr);
  // The missing ids 4 to 6 repeat ids 1 to 3, here 2, 3 and 4.
  EXPECT_EQ(w->displayIds[4], 2);
  EXPECT_EQ(w->displayIds[5], 3);
  EXPECT_EQ(w->displayIds[6], 4);
  EXPECT_EQ(w->textId, 7);
}

TEST_F(WeaponTest, ALineCutBeforeItsLastNeededColumnIsRefusedWithAMessage) {
  for (const char* file : {"weapon.dat", "uweapon.dat"}) {
    const bool user = file[0] == 'u';
    const int id = user ? 10004 : 4;
    // The file ends in the middle of the second weapon's line.
    const std::string cut = WeaponLine(id, "途中", {{73, "5"}}, 100) + "12";
    plat::testing::ClearMessageBoxCalls();
    WriteBytes(file, WeaponLine(user ? 10003 : 3, "完全") + "\r\n" + cut);
    game.Master().LoadWeapons(user ? 1 : 0);
    EXPECT_NE(game.Master().WeaponById(user ? 10003 : 3), nullptr) << file;
    EXPECT_EQ(game.Master().WeaponById(id), nullptr) << file;
    ASSERT_EQ(Boxes().size(), 1u) << file;
    EXPECT_NE(Boxes()[0].text.find(file), std::string::npos);
    // The message counts from 1, so the damaged line is the second one.
    EXPECT_NE(Boxes()[0].text.find("2件目"), std::string::npos) << Boxes()[0].text;
  }
}

TEST_F(WeaponTest, PlayersFileShiftsIdsAndKeepsTheBaseColumn) {
  // Id 5003 is moved up by 5000 to 10003, while 10001 already lies in the player's range and
  // stays.
  WriteLines("uweapon.dat", {WeaponLine(5003, "自作戦車", {{73, "12"}, {74, "自作砲"}, {75, "X"}, {138, "321"}}),
                             WeaponLine(10001, "自作二号", {{74, "主砲"}, {75, "120mm"}})});
  game.Master().LoadWeapons(1);
  const NRXCWeapon* w = game.Master().WeaponById(10003);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->id, 10003);
  EXPECT_EQ(w->listNumber, 10003);
  // Taken as it stands, where the standard file would store 13 for the same column.
  EXPECT_EQ(w->baseWeapon, 12);
  EXPECT_EQ(w->slots[0].armamentId, 40000);  // the player's armaments count here
  EXPECT_EQ(w->textId, 321);
  // A player's weapon can name an armament of the standard file as well.
  EXPECT_EQ(game.Master().WeaponById(10001)->slots[0].armamentId, 1);
  EXPECT_EQ(game.Master().WeaponById(5003), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WeaponTest, NameListsAndCarryWords) {
  WriteLines("weapon.dat", {WeaponLine(1, "a", {{3, "宇宙"}, {4, "歩兵B"}, {5, "対潜哨戒ﾍﾘ"}, {54, "戦艦"}})});
  game.Master().LoadWeapons(0);
  const NRXCWeapon* w = game.Master().WeaponById(1);
  // An unknown layer name gives 0 and no message.
  EXPECT_EQ(w->layer, 0);
  EXPECT_EQ(w->moveType, 15);
  EXPECT_EQ(w->weaponType, 17);  // the first of the two equal names
  EXPECT_EQ(w->carryClass, 0);
  struct {
    const char* text;
    uint8_t mask;
  } cases[] = {{"10100000", 0xA0}, {"車両", 0x0E}, {"なし", 0}, {"艦載", 0xE0}, {"VTOL", 0x60},
               {"ヘリ", 0x20},     {"重車両", 0x1E}, {"軽車両", 0x06}, {"歩兵", 0x02}, {"ホバー", 0x01},
               {"11", 0xC0},       {"", 0},          {"1x1", 0xA0}};
  // Words are looked up first, and other text is read as digits from the highest bit down. Any
  // character but 1 counts as 0, so 1x1 gives the bits 101 and with them 0xA0.
  for (const auto& c : cases) EXPECT_EQ(ParseCarryAcceptMask(c.text), c.mask) << c.text;
}

TEST_F(WeaponTest, SameIdTwiceTheSecondIsReached) {
  WriteLines("weapon.dat", {WeaponLine(5, "first"), WeaponLine(5, "second")});
  game.Master().LoadWeapons(0);
  EXPECT_EQ(game.Master().weapons.size(), 2u);
  // Both records stay in the table, but the index by id points to the later one.
  EXPECT_STREQ(game.Master().WeaponById(5)->name, "second");
}

TEST_F(WeaponTest, UnknownArmamentIsReportedPerSlot) {
  // The first slot has an unknown name. The second has a known name with the wrong second column,
  // so both columns must match.
  WriteLines("weapon.dat", {WeaponLine(3, "試作機", {{74, "光線砲"}, {75, "L1"}, {78, "主砲"}, {79, "999mm"}})});
  game.Master().LoadWeapons(0);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "一致する武装がみつかりませんでした。\n光線砲 L1");
  EXPECT_EQ(boxes[0].caption, "試作機");
  EXPECT_EQ(boxes[0].type, UINT(MB_OK));
  EXPECT_EQ(boxes[1].text, "一致する武装がみつかりませんでした。\n主砲 999mm");
  // The weapon is kept in spite of the message, with the slot left empty.
  EXPECT_EQ(game.Master().WeaponById(3)->slots[0].armamentId, 0);
}

TEST_F(WeaponTest, IdsOutsideTheirRangeAreRefused) {
  WriteLines("weapon.dat", {WeaponLine(4999, "last"), WeaponLine(5000, "saved"), WeaponLine(-1, "neg"),
                            WeaponLine(70000, "huge")});
  game.Master().LoadWeapons(0);
  EXPECT_EQ(game.Master().weapons.size(), 1u);
  EXPECT_NE(game.Master().WeaponById(4999), nullptr);
  EXPECT_EQ(game.Master().WeaponById(5000), nullptr);
  // Three lines were refused, but they share a single message for the file.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("weapon.dat"), std::string::npos);

  plat::testing::ClearMessageBoxCalls();
  // 15000 is too high, and 4999 moves up by 5000 to 9999, just below the player's range. 14999 is
  // the last id allowed.
  WriteLines("uweapon.dat", {WeaponLine(15000, "a"), WeaponLine(10000 - 5000 - 1, "b"), WeaponLine(14999, "c")});
  game.Master().LoadWeapons(1);
  EXPECT_EQ(game.Master().userWeapons.size(), 1u);
  EXPECT_NE(game.Master().WeaponById(14999), nullptr);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(game.Master().WeaponById(15000), nullptr);
  EXPECT_EQ(game.Master().WeaponById(-1), nullptr);
}

TEST_F(WeaponTest, SimpleModeReadsItsOwnFileAndMissingFilesAreReported) {
  WriteLines("sweapon.dat", {WeaponLine(2, "simple")});
  game.Master().simpleMode = 1;
  game.Master().LoadWeapons(0);
  EXPECT_STREQ(game.Master().WeaponById(2)->name, "simple");
  // The player's file may be absent, while the standard one is required and its absence throws
  // below.
  game.Master().LoadWeapons(1);  // no uweapon.dat: nothing happens
  EXPECT_TRUE(Boxes().empty());
  game.Master().simpleMode = 0;
  ExpectThrowsError([&] { game.Master().LoadWeapons(0); }, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "兵器データ weapon.dat が見つかりません");
}

TEST(WeaponTypes, SelectableInTheFilters) {
  EXPECT_FALSE(IsSelectableWeaponType(0, false));
  EXPECT_FALSE(IsSelectableWeaponType(18, false));
  EXPECT_TRUE(IsSelectableWeaponType(2, false));
  // The second argument narrows the choice: type 2 drops out and type 19 stays.
  EXPECT_FALSE(IsSelectableWeaponType(2, true));
  EXPECT_TRUE(IsSelectableWeaponType(19, true));
  EXPECT_FALSE(IsSelectableWeaponType(57, false));
  EXPECT_FALSE(IsSelectableWeaponType(-1, false));
}

}  // namespace

namespace {

class WeaponTableTest : public MasterDataTest {};

TEST_F(WeaponTableTest, MoreLinesThanTheIndexCanCountAreRefused) {
  std::string text;
  const std::string line = WeaponLine(1, "w") + "\r\n";
  // 70000 lines are more than a 16-bit index can count.
  for (int i = 0; i < 70000; ++i) text += line;
  WriteBytes("weapon.dat", text);
  NRXCGame game;
  game.Master().LoadWeapons(0);
  // Loading stops at 65535 records and keeps those already read.
  EXPECT_EQ(game.Master().weapons.size(), 0xFFFFu);
  // The lines share id 1, so the lookup must end at the last record kept and not at a wrapped
  // index.
  EXPECT_EQ(game.Master().WeaponById(1), &game.Master().weapons.back());
  // One message stands for the 4465 lines left over.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("weapon.dat"), std::string::npos);
}

}  // namespace
