/*
 * Checks how armament lines in warm.dat and uwarm.dat turn into records, and how those records are
 * then found by id or by their pair of names. Ids come from three ranges: standard ones from 1,
 * those of saved data from 20000 and the player's from 40000. Most tests write a small file, load
 * it with LoadArmaments (0 for the standard file, 1 for the player's) and look records up through
 * game.Master().
 */
#include "game/state/master/armament.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

// Builds a full-width line so that a test names just the columns it cares about. The given columns
// are written last and would replace a name set at 0 or 1; a column must be below kCount, as
// nothing checks it.
std::string ArmLine(const std::string& name, const std::string& second,
                    const std::vector<std::pair<int, std::string>>& columns = {}) {
  std::vector<std::string> f(armament_columns::kCount);
  f[0] = name;
  f[1] = second;
  for (const auto& [column, value] : columns) f[column] = value;
  std::string line;
  for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
  return line;
}

class ArmamentTest : public MasterDataTest {
 protected:
  NRXCGame game;
};

TEST_F(ArmamentTest, ReadsColumnsAndHitClassOrder) {
  WriteLines("warm.dat", {ArmLine("主砲", "120mm",
                                  {{2, "3"}, {3, "12"}, {4, "1"}, {5, "2"}, {6, "3"}, {7, "4"}, {8, "30"},
                                   {9, "40"}, {10, "5"}, {11, "6"}, {12, "7"}, {13, "9"}, {14, "大砲"},
                                   {15, "70000"}, {16, "○"}, {18, "○"}, {21, "○"}, {22, "○"}, {20, "○x"},
                                   {23, "450"}, {24, "2"}})});
  game.Master().LoadArmaments(0);
  const NRXCArmament* a = game.Master().ArmamentById(1);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->name, "主砲");
  EXPECT_STREQ(a->secondName, "120mm");
  EXPECT_EQ(a->range, 3);
  EXPECT_EQ(a->damage, 12);
  // File order and class order differ: columns 4 to 7 fill classes 0 to 3, column 9 class 4,
  // column 10 class 5, column 8 class 6, and 11 and 12 the last two. The values are all different,
  // so a swapped pair shows up.
  const int expected[kTargetClassCount] = {1, 2, 3, 4, 40, 5, 30, 6, 7};
  for (int c = 0; c < kTargetClassCount; ++c) EXPECT_EQ(a->hit[c], expected[c]) << c;
  EXPECT_EQ(a->buildingDamage, 9);
  EXPECT_EQ(a->kind, kArmamentGun);
  // The price keeps its low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(a->ammoPrice, 70000 & 0xFFFF);
  // Column 20 holds more than the mark: no defence bit.
  EXPECT_EQ(a->attributes, kArmamentAdjacent | kArmamentSplash | kArmamentGuided | kArmamentSpecial);
  EXPECT_EQ(a->launchedWeapon, 450);
  EXPECT_EQ(a->reloadTurns, 2);
}

TEST_F(ArmamentTest, IdsFollowTheDataLines) {
  // A line with an empty name uses up no id, so the standard ids are A = 1, B = 2 and the second A
  // = 3. The player's lines count from 40000.
  WriteLines("warm.dat", {ArmLine("A", "1"), ArmLine("", "skipped"), ArmLine("B", "2"), ArmLine("A", "1")});
  WriteLines("uwarm.dat", {ArmLine("U", "1"), ArmLine("A", "1")});
  game.Master().LoadArmaments(0);
  game.Master().LoadArmaments(1);
  ASSERT_EQ(game.Master().armaments.size(), 3u);
  EXPECT_STREQ(game.Master().ArmamentById(2)->name, "B");
  EXPECT_STREQ(game.Master().ArmamentById(40000)->name, "U");
  // The lookup hands out the table's own record, not a copy, so the addresses match.
  EXPECT_EQ(game.Master().ArmamentById(40001), &game.Master().userArmaments[1]);
  // Ids that name nothing give null: one past the last record, zero, a negative one, one above the
  // player's range, and the first saved id while no saved armament exists.
  EXPECT_EQ(game.Master().ArmamentById(4), nullptr);
  EXPECT_EQ(game.Master().ArmamentById(0), nullptr);
  EXPECT_EQ(game.Master().ArmamentById(-3), nullptr);
  EXPECT_EQ(game.Master().ArmamentById(60000), nullptr);
  EXPECT_EQ(game.Master().ArmamentById(20000), nullptr);

  // Lowest standard id first; excluded ids skipped; the player's only when asked.
  EXPECT_EQ(game.Master().FindArmamentByNames("A", "1", true, -1), 1);
  // With id 1 excluded the search goes on to the duplicate at 3.
  EXPECT_EQ(game.Master().FindArmamentByNames("A", "1", true, 1), 3);
  EXPECT_EQ(game.Master().FindArmamentByNames("U", "1", false, -1), 0);
  EXPECT_EQ(game.Master().FindArmamentByNames("U", "1", true, -1), 40000);
  // Both names must match within one record; A and 2 occur, but not together.
  EXPECT_EQ(game.Master().FindArmamentByNames("A", "2", true, -1), 0);
  // The index by id is emptied together with the table, or it would still point at records that
  // are gone. That leaves the saved armament as the sole match.
  game.Master().armaments.clear();
  game.Master().armamentIndex.assign(kArmamentIdLimit, 0);
  game.Master().userArmaments.clear();
  game.Master().savedArmaments.push_back(NRXCArmament{});
  std::strcpy(game.Master().savedArmaments[0].name, "A");
  std::strcpy(game.Master().savedArmaments[0].secondName, "1");
  EXPECT_EQ(game.Master().FindArmamentByNames("A", "1", true, -1), 20000);
}

TEST_F(ArmamentTest, NamesAreCutToTheirFields) {
  WriteLines("warm.dat", {ArmLine("とても長い兵装の名前でございます", "とても長い副名")});
  game.Master().LoadArmaments(0);
  // The cut falls between characters: eight full-width ones fit the first name and four the
  // second.
  EXPECT_STREQ(game.Master().ArmamentById(1)->name, "とても長い兵装の");
  EXPECT_STREQ(game.Master().ArmamentById(1)->secondName, "とても長");
}

TEST_F(ArmamentTest, MissingFiles) {
  game.Master().LoadArmaments(1);  // no uwarm.dat: nothing happens
  EXPECT_TRUE(game.Master().userArmaments.empty());
  EXPECT_TRUE(Boxes().empty());
  // The standard file is required, so its absence shows a box and then throws, while the player's
  // file above may be missing silently.
  ExpectThrowsError([&] { game.Master().LoadArmaments(0); }, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "兵装データ warm.dat が見つかりません");
  EXPECT_EQ(Boxes()[0].caption, "警告");
}

TEST_F(ArmamentTest, MoreArmamentsThanTheIdRangeHolds) {
  std::string text;
  // These lines hold two columns each, so the test also relies on short lines being accepted.
  for (int i = 0; i < 20005; ++i) text += "a" + std::to_string(i) + ",x\r\n";
  WriteBytes("warm.dat", text);
  game.Master().LoadArmaments(0);
  // Ids 1 to 19999 are all there is below the saved range, so the last 6 of the 20005 lines are
  // dropped and one box reports it.
  EXPECT_EQ(game.Master().armaments.size(), 19999u);
  EXPECT_EQ(game.Master().armamentIndex[20000], 0);  // the saved-data range stays free
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("warm.dat"), std::string::npos);
}

}  // namespace
