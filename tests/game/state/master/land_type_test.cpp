/*
 * Checks how land.dat fills the terrain table and the positions remembered for special terrains
 * such as road, bridge and wasteland. Each test builds its lines, calls LoadLand and compares
 * table, positions and message boxes. A terrain is known by its index in the table, not by the id
 * in its line, so which lines are counted or dropped decides what a number means. Damaged lines
 * are cut to fit, while a missing file stops the load.
 */
#include "game/state/master/land_type.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

// A land.dat line of 108 columns: name, id, kind and the given columns.
std::string LandLine(const std::string& name, int id, const std::string& kind,
                     const std::vector<std::pair<int, std::string>>& columns = {}) {
  std::vector<std::string> f(land_columns::kCount);
  f[0] = name;
  f[1] = std::to_string(id);
  f[2] = kind;
  // Written after the three fixed fields, so an entry for column 0, 1 or 2 would replace one of
  // them. Columns must be below kCount.
  for (const auto& [column, value] : columns) f[column] = value;
  std::string line;
  for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
  return line;
}

class LandTest : public MasterDataTest {
 protected:
  NRXCGame game;
};

TEST_F(LandTest, ReadsEveryColumnIntoItsField) {
  // Values sit at the first and last columns of the blocks, so that an offset wrong by one shows
  // up. Move costs run from column 3 to 26 and evasion from 29 to 52, 24 each.
  WriteLines("land.dat",
             {LandLine("平地", 7, "基本地形",
                       {{3, "2"}, {5, "0"}, {26, "9"}, {29, "15"}, {52, "33"}, {55, "120"}, {56, "130"},
                        {57, "40"}, {58, "○"}, {63, "○補給"}, {64, "○"}, {75, "○"}, {76, "○"}, {87, "○"},
                        {88, "1"}, {93, "6"}, {94, "5"}, {95, "300"}, {96, "12"}, {97, "65"},
                        {98, "○"}, {99, "○"}, {100, "○x"}, {105, "○"}, {106, "○"}, {107, "○"}})});
  game.Master().LoadLand();
  ASSERT_EQ(game.Master().landTypes.size(), 1u);
  const NRXCLandType& t = game.Master().landTypes[0];
  EXPECT_STREQ(t.name, "平地");
  EXPECT_EQ(t.id, 7);
  EXPECT_EQ(t.kind, kTerrainBasic);
  EXPECT_EQ(t.moveCost[0], 2);
  EXPECT_EQ(t.moveCost[2], 0);  // impassable for low altitude...
  EXPECT_EQ(t.moveCost[23], 9);
  EXPECT_EQ(t.evasion[0], 15);  // ...while its evasion column stands alone
  EXPECT_EQ(t.evasion[23], 33);
  EXPECT_EQ(t.destructionDurability, 120);
  EXPECT_EQ(t.maxDurability, 130);
  EXPECT_EQ(t.captureDurability, 40);
  // A mask takes six columns, the first giving bit 0. Marks in columns 58 and 63 set bits 0 and 5:
  // 1 + 32 = 0x21. The masks below follow from 64, 70, 76 and 82 in the same way.
  EXPECT_EQ(t.fuelClasses, 0x21);  // "○補給" starts with the mark
  EXPECT_EQ(t.ammoClasses, 0x01);
  EXPECT_EQ(t.replenishClasses, 0x20);
  EXPECT_EQ(t.repairClasses, 0x01);
  EXPECT_EQ(t.productionClasses, 0x20);
  // Six sight values come from columns 88 to 93.
  EXPECT_EQ(t.sight[0], 1);
  EXPECT_EQ(t.sight[5], 6);
  EXPECT_EQ(t.storage, 5);
  EXPECT_EQ(t.income, 300);
  EXPECT_EQ(t.overviewPicture, 12);
  EXPECT_EQ(t.tilePicture, 65);
  // "○x" in a flag column is no mark, unlike in a mask column.
  EXPECT_EQ(t.flags, kTerrainFlagConceal | kTerrainFlagAircraftBase | kTerrainFlagRoadWork);
  EXPECT_EQ(t.mineFlags, kTerrainMineLand | kTerrainMineSea);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LandTest, SpecialPositionsTakeTheLastRecordOfEachKind) {
  WriteLines("land.dat", {LandLine("道路", 1, "道路"), ",skipped", "", LandLine("荒地", 2, "荒地"),
                          LandLine("道路2", 3, "道路"), LandLine("橋", 4, "橋", {{97, "40"}}),
                          LandLine("未知", 5, "未知の種別"), LandLine("浅瀬", 6, "浅瀬"),
                          LandLine("深い河", 7, "深い河")});
  // A leftover value, to show that loading replaces it.
  game.Master().shallowsTerrain = 99;
  game.Master().LoadLand();
  ASSERT_EQ(game.Master().landTypes.size(), 7u);  // lines with an empty first column take no index
  // Roads stand at indexes 0 and 2, and the later one wins.
  EXPECT_EQ(game.Master().roadTerrain, 2);
  EXPECT_EQ(game.Master().wastelandTerrain, 1);
  EXPECT_EQ(game.Master().bridgeTerrain, 3);
  // Taken from column 97 of the bridge's line, its tile picture.
  EXPECT_EQ(game.Master().bridgeTileBase, 40);
  // A terrain of unknown kind still takes its index, or those after it would shift.
  EXPECT_EQ(game.Master().landTypes[4].kind, 0);  // unknown kind name
  EXPECT_EQ(game.Master().shallowsTerrain, 5);
  EXPECT_EQ(game.Master().deepRiverTerrain, 6);
  EXPECT_EQ(game.Master().bigCityTerrain, -1);  // no big city in the file
  // Kinds missing from the file do not share one value: the big city is -1, but the sea is 0,
  // which is also the index of the first terrain.
  EXPECT_EQ(game.Master().seaTerrain, 0);
}

TEST_F(LandTest, DamagedLinesAreCutNotOverrun) {
  // An overlong name, a short line, numbers too wide for their fields.
  WriteLines("land.dat", {LandLine("とても長い地形の名前です", 300, "建物", {{3, "258"}, {95, "70000"}}),
                          "短い,1", std::string(3000, 'x') + ",2,海"});
  game.Master().LoadLand();
  ASSERT_EQ(game.Master().landTypes.size(), 3u);
  // Full-width characters take two bytes: six make 12, and a seventh would need 14, so it is left
  // out whole.
  EXPECT_STREQ(game.Master().landTypes[0].name, "とても長い地");  // 13 bytes at most, whole characters
  // The id keeps its low byte: 300 - 256 = 44. The move cost below does the same, 258 - 256 = 2,
  // and the income keeps 16 bits, 70000 - 65536 = 4464.
  EXPECT_EQ(game.Master().landTypes[0].id, 44);
  EXPECT_EQ(game.Master().landTypes[0].moveCost[0], 2);
  EXPECT_EQ(game.Master().landTypes[0].income, 70000 & 0xFFFF);
  EXPECT_STREQ(game.Master().landTypes[1].name, "短い");
  // Columns missing from a short line read as empty, so the kind is 0.
  EXPECT_EQ(game.Master().landTypes[1].kind, 0);
  EXPECT_EQ(std::string(game.Master().landTypes[2].name), std::string(13, 'x'));
  // An index outside the table gives null, which callers have to expect.
  EXPECT_EQ(game.Master().LandType(3), nullptr);
  EXPECT_EQ(game.Master().LandType(-1), nullptr);
  EXPECT_EQ(game.Master().LandType(1), &game.Master().landTypes[1]);
}

TEST_F(LandTest, MoreTerrainsThanACellCanNameAreNotLoaded) {
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back(LandLine("t" + std::to_string(i), i, "基本地形"));
  WriteLines("land.dat", lines);
  game.Master().LoadLand();
  // Indexes stop at 255, so the last 44 of the 300 lines are dropped.
  EXPECT_EQ(game.Master().landTypes.size(), 256u);
}

TEST_F(LandTest, EmptyFileLeavesTheTableEmpty) {
  // A file that is there but empty is no error, unlike a missing one.
  WriteBytes("land.dat", "");
  game.Master().LoadLand();
  EXPECT_TRUE(game.Master().landTypes.empty());
  EXPECT_EQ(game.Master().bigCityTerrain, -1);
}

TEST_F(LandTest, MissingFileShowsItsMessageAndThrows) {
  // Stands for data loaded earlier; a load that cleared the table before opening the file would
  // lose it.
  game.Master().landTypes.push_back(NRXCLandType{});
  ExpectThrowsError([&] { game.Master().LoadLand(); }, 0);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "地形データ land.dat が見つかりません");
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].type & MB_ICONERROR, UINT(MB_ICONERROR));
  EXPECT_EQ(game.Master().landTypes.size(), 1u);  // what it had stays
}

}  // namespace
