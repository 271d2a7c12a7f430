#include "tools/lib/map_compiler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>

#include "game/state/files/scenario_file.h"
#include "game/state/map/hex.h"
#include "tools/lib/source_csv.h"

namespace fs = std::filesystem;

namespace {

// A 6 × 4 map: a river down column 3 with a bridge on the road, a capital
// for each side, a port on the sea.
// Descriptions are UTF-8 text, whatever this build makes of literals.
const std::string kGoodMap = reinterpret_cast<const char*>(u8R"(# test
output map Test.n5m
name 試験
size 6 4
turns 12
difficulty 3
description 一行目\n二行目
rules 0 3 12
side 0 青軍 user funds=7000 limit=30 allies=1 capture=1
side 1 赤軍 comp ratio=10,60,30
terrain
C..r.~
...b.P
...r.~
...r.C
end
territory
111222
111222
111222
111222
end
roads
......
..###.
......
......
end
label 0 0 青都 goal
troop 0 1 0 200 name=先鋒
troop 1 5 1 505
briefing title 試験
briefing text 一
briefing text 二
troop 8 2 2 231
evacuate B 5 0
)");

class MapCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("wg_mapc_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    weapons_ = ReadMapWeapons((fs::path(WG_SOURCE_DIR) / "data" / "weapons.csv").string());
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = root_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  fs::path root_;
  MapWeaponList weapons_;
};

TEST_F(MapCompilerTest, ADescriptionBecomesTheScenarioFileItDescribes) {
  const std::vector<uint8_t> image = CompileMapDescription(Write("good.map", kGoodMap), weapons_);
  NRXCScenarioSections s;
  ASSERT_TRUE(NRXCScenarioFile::ReadImage(image.data(), image.size(), &s));
  EXPECT_EQ(s.version, 2);
  EXPECT_EQ(s.header.Width(), 6);
  EXPECT_EQ(s.header.Height(), 4);
  EXPECT_EQ(s.header.TurnLimit(), 12);
  EXPECT_EQ(s.header.Difficulty(), 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(s.header.bytes + 16), "一行目\n二行目");
  EXPECT_STREQ(s.header.MapName(), "試験");
  EXPECT_EQ(s.rules[1 + 3], 1);
  EXPECT_EQ(s.rules[1 + 4], 0);
  // Capitals carry their owner; the bridge its piece (west-east) and roads.
  EXPECT_EQ(s.hexes[0][0], 31);
  EXPECT_EQ(s.hexes[0][1], 1);
  EXPECT_EQ(s.hexes[23][1], 2);
  const auto& bridge = s.hexes[1 * 6 + 3];
  EXPECT_EQ(bridge[0], 49);
  EXPECT_EQ(bridge[8], 3);
  EXPECT_EQ(bridge[4], (1 << 0) | (1 << 3));  // the road goes on west and east
  EXPECT_EQ(s.hexes[1 * 6 + 2][4] & (1 << 3), 1 << 3);  // and east onto the bridge
  EXPECT_EQ(s.hexes[5][11], 2);
  // Sides.
  EXPECT_STREQ(reinterpret_cast<const char*>(s.sides[0].data()), "青軍");
  EXPECT_EQ(s.sides[0][43], 1);
  EXPECT_EQ(s.sides[0][44], 0x02);
  EXPECT_EQ(s.sides[0][54], 1);
  EXPECT_EQ(s.sides[1][43], 2);
  EXPECT_EQ(s.sides[1][330], 60);
  // Troops, labels, briefing.
  ASSERT_EQ(s.troops[0].size(), 1u);
  EXPECT_STREQ(s.troops[0][0].name, "先鋒");
  EXPECT_EQ(s.troops[0][0].weaponId, 200);
  EXPECT_EQ(s.troops[0][0].Appearance(), 1);
  ASSERT_EQ(s.troops[1].size(), 1u);
  EXPECT_EQ(s.troops[1][0].col, 5);
  EXPECT_EQ(s.labels.UsedCount(), 1);
  EXPECT_TRUE(s.labels.GetEntry(0)->IsGoal());
  EXPECT_STREQ(s.labels.GetEntry(0)->Name(), "青都");
  EXPECT_STREQ(reinterpret_cast<const char*>(s.briefing.data()), "試験");
  EXPECT_STREQ(reinterpret_cast<const char*>(s.briefing.data() + 66), "一\n二");
  EXPECT_EQ(s.briefing[16061], 1);
  // The civilians' evacuation point B at (5, 0); A is not in use.
  ASSERT_EQ(s.troops[8].size(), 1u);
  const uint8_t civilian[10] = {0, 0, 0, 5, 0, 0, 0, 0, 0, 1};
  EXPECT_TRUE(std::equal(std::begin(civilian), std::end(civilian), s.civilian));
}

TEST_F(MapCompilerTest, FaultsNameTheirLine) {
  struct Fault {
    std::string from, to;
    int line;
  };
  const Fault faults[] = {
      {"C..r.~", "C..r.?", 12},                                  // unknown terrain
      {"...b.P", "...b.P.", 13},                                  // row too long
      {"troop 1 5 1 505", "troop 1 4 1 505", 31},                 // a ship on land
      {"troop 0 1 0 200 name=", "troop 0 3 0 200 name=", 30},    // a tank in the river
      {"troop 1 5 1 505", "troop 1 5 1 4999", 31},                // no such weapon
      {"turns 12", "turns 1000", 5},                              // out of range
      {"troop 1 5 1 505", "troop 1 1 0 200", 31},                 // two troops on one hex and layer
      {"ratio=10,60,30", "ratio=10,60,20", 10},                   // shares must total 100
      {"evacuate B 5 0", "evacuate B 6 0", 36},                   // off the map
      {"evacuate B 5 0", "evacuate C 5 0", 36},                   // only A and B
      {"comp ratio=", "comp think=3 ratio=", 10},                 // policies 0-2
  };
  for (const Fault& f : faults) {
    std::string text = kGoodMap;
    const size_t at = text.find(f.from);
    ASSERT_NE(at, std::string::npos) << f.from;
    text.replace(at, f.from.size(), f.to);
    try {
      CompileMapDescription(Write("bad.map", text), weapons_);
      ADD_FAILURE() << "accepted: " << f.to;
    } catch (const DataSourceError& e) {
      const std::string where = ":" + std::to_string(f.line) + ":";
      EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << f.to << " gave " << e.what();
    }
  }
}

TEST_F(MapCompilerTest, ACampaignHoldsItsMapsAndFollowUps) {
  Write("a.map", kGoodMap);
  const std::string path = Write("c.campaign", reinterpret_cast<const char*>(
                                                    u8"name 試験戦役\noutput Vmap T.n5c\ndivisor 3\n"
                                                    u8"member a.map next:1 again end\nmember a.map done again again\n"));
  const MapWeaponList simple = ReadMapWeapons((fs::path(WG_SOURCE_DIR) / "data" / "simple_weapons.csv").string());
  const std::vector<uint8_t> image = CompileCampaignDescription(path, weapons_, simple);
  uint8_t record[NRXCCampaignFile::kRecordSize];
  ASSERT_TRUE(NRXCCampaignFile::ImageRecord(image.data(), image.size(), record));
  EXPECT_STREQ(reinterpret_cast<const char*>(record), "試験戦役");
  EXPECT_EQ(record[34], 3);
  EXPECT_EQ(record[35], 2);  // maps
  const uint8_t* first = record + 36;
  EXPECT_EQ(first[0], 3);
  EXPECT_EQ(first[3], 1);
  EXPECT_EQ(first[1], 2);
  EXPECT_EQ(first[2], 0);
  EXPECT_EQ(record[36 + 49], 1);
  std::vector<uint8_t> member;
  ASSERT_TRUE(NRXCCampaignFile::ImageMember(image.data(), image.size(), 1, &member));
  EXPECT_EQ(member, CompileMapDescription((root_ / "a.map").string(), weapons_));
  EXPECT_EQ(DescriptionOutput(path), "qpVmap/T.n5c");

  const std::string bad = Write("bad.campaign", "name x\nmember a.map next:5 again again\n");
  EXPECT_THROW(CompileCampaignDescription(bad, weapons_, simple), DataSourceError);
}

}  // namespace

// A reinforcement waits off the map with its turn of arrival and holds no
// hex until then, so it may name a hex a troop starts on; its turn must be
// one to come, and its hex still one it can stand on.
TEST_F(MapCompilerTest, AReinforcementWaitsForItsTurnOfArrival) {
  struct Case {
    const char* line;
    int appearance;  // 0: refused on the line added
  } const cases[] = {
      {"troop 1 5 3 200 arrive=3", 3},    // on the red capital
      {"troop 1 5 1 505 arrive=12", 12},  // the hex and layer of the red ship
      {"troop 0 1 0 200 arrive=999", 999},
      {"troop 1 5 3 200 arrive=1", 0},    // on the map from the start is not an arrival
      {"troop 1 5 3 200 arrive=1000", 0},
      {"troop 1 5 3 200 arrive=", 0},
      {"troop 0 3 0 200 arrive=2", 0},    // a tank in the river, later as well
  };
  for (const Case& c : cases) {
    const std::string text = kGoodMap + c.line + "\n";
    const int line = static_cast<int>(std::count(kGoodMap.begin(), kGoodMap.end(), '\n')) + 1;
    if (c.appearance == 0) {
      try {
        CompileMapDescription(Write("arrival.map", text), weapons_);
        ADD_FAILURE() << "accepted: " << c.line;
      } catch (const DataSourceError& e) {
        EXPECT_NE(std::string(e.what()).find(":" + std::to_string(line) + ":"), std::string::npos)
            << c.line << " gave " << e.what();
      }
      continue;
    }
    const std::vector<uint8_t> image = CompileMapDescription(Write("arrival.map", text), weapons_);
    NRXCScenarioSections s;
    ASSERT_TRUE(NRXCScenarioFile::ReadImage(image.data(), image.size(), &s));
    const int side = c.line[6] - '0';
    ASSERT_EQ(s.troops[side].size(), 2u) << c.line;
    EXPECT_EQ(s.troops[side][0].Appearance(), 1) << c.line;
    EXPECT_EQ(s.troops[side][1].Appearance(), c.appearance) << c.line;
  }
}

// A side without a policy of its own gets one from its goals: one that must
// capture or destroy something invades, one that only has to hold out or
// deliver defends; a policy given stays.
TEST_F(MapCompilerTest, ASidesDefaultPolicyFollowsItsGoals) {
  struct Case {
    const char* options;
    int policy;
  } const cases[] = {
      {"capture=1", 0}, {"destroy=2", 0}, {"", 1}, {"transport=5", 1}, {"capture=1 think=2", 2}, {"think=1 destroy=1", 1},
  };
  for (const Case& c : cases) {
    std::string text = kGoodMap;
    const std::string from = reinterpret_cast<const char*>(u8"side 1 赤軍 comp ratio=10,60,30");
    text.replace(text.find(from), from.size(), from + " " + c.options);
    const std::vector<uint8_t> image = CompileMapDescription(Write("policy.map", text), weapons_);
    NRXCScenarioSections s;
    ASSERT_TRUE(NRXCScenarioFile::ReadImage(image.data(), image.size(), &s));
    EXPECT_EQ(s.sides[1][42], c.policy) << c.options;
    EXPECT_EQ(s.sides[0][42], 0) << "the user side captures";
  }
}

// Generated maps: capitals stand on a ring a quarter of the map out, but on
// large maps no farther from their nearest rival than an army of walking
// infantry reaches within a game of 20 turns: 36 hexes measured straight
// across the grid, 32 to 40 in steps from hex to hex, as the direction
// goes. A small map keeps its quarter ring.
TEST_F(MapCompilerTest, GeneratedCapitalsStandWithinAnArmysReachOfTheNearestRival) {
  struct Case {
    int size, sides, nearestMin, nearestMax;
  } const cases[] = {
      {64, 2, 31, 33},   // a quarter of 64 each way: 32 apart
      {96, 3, 32, 40},   // on a quarter ring 41 to 48 apart
      {128, 2, 32, 40},  // 64
      {128, 4, 32, 40},  // 45 to 48
      {255, 8, 32, 40},  // 45 and more
  };
  for (const Case& c : cases) {
    const std::string text = "name gen\nsize " + std::to_string(c.size) + " " + std::to_string(c.size) +
                             "\nturns 20\ngenerate seed=3 sides=" + std::to_string(c.sides) + " troops=" +
                             std::to_string(10 * c.sides) + "\n";
    const std::vector<uint8_t> image = CompileMapDescription(Write("ring.map", text), weapons_);
    NRXCScenarioSections s;
    ASSERT_TRUE(NRXCScenarioFile::ReadImage(image.data(), image.size(), &s));
    std::vector<NRXCHexPoint> capitals;
    for (int at = 0; at < c.size * c.size; ++at)
      if (s.hexes[at][0] == 31) capitals.push_back(NRXCHexPoint{at % c.size, at / c.size});
    ASSERT_EQ(static_cast<int>(capitals.size()), c.sides) << c.size << " × " << c.size;
    for (size_t a = 0; a < capitals.size(); ++a) {
      int nearest = 1 << 20;
      for (size_t b = 0; b < capitals.size(); ++b)
        if (a != b) nearest = std::min(nearest, HexDistance(capitals[a], capitals[b]));
      EXPECT_GE(nearest, c.nearestMin) << c.size << " × " << c.size << ", " << c.sides << " sides, capital " << a;
      EXPECT_LE(nearest, c.nearestMax) << c.size << " × " << c.size << ", " << c.sides << " sides, capital " << a;
    }
  }
}

// Generated maps: the sides' lands never touch; open land lies between
// them with unowned towns to take; the rivals' policies take turns at the
// roles; supply vehicles go with the troops.
TEST_F(MapCompilerTest, GeneratedMapsSeparateTheSidesByOpenLandWithTowns) {
  struct Case {
    int size, sides;
  } const cases[] = {{64, 2}, {96, 3}, {128, 4}};
  for (const Case& c : cases) {
    const std::string text = "name gen\nsize " + std::to_string(c.size) + " " + std::to_string(c.size) +
                             "\nturns 20\ngenerate seed=5 sides=" + std::to_string(c.sides) + " troops=" +
                             std::to_string(60 * c.sides) + "\n";
    const std::vector<uint8_t> image = CompileMapDescription(Write("gen.map", text), weapons_);
    NRXCScenarioSections s;
    ASSERT_TRUE(NRXCScenarioFile::ReadImage(image.data(), image.size(), &s));
    const int n = c.size;
    auto at = [&](int col, int row) -> const auto& { return s.hexes[row * n + col]; };
    int openTowns = 0, ownTowns = 0, touching = 0;
    for (int row = 0; row < n; ++row)
      for (int col = 0; col < n; ++col) {
        const int owner = at(col, row)[11];
        if (at(col, row)[0] >= 31 && at(col, row)[0] <= 47) {
          EXPECT_EQ(at(col, row)[1], owner) << "a building's owner is its land's";
          (owner == 0 ? openTowns : ownTowns) += 1;
        }
        // Neighbours east and below (both row parities).
        const int east = col + 1 < n ? at(col + 1, row)[11] : 0;
        const int below = row + 1 < n ? at(col, row + 1)[11] : 0;
        for (int other : {east, below})
          if (owner != 0 && other != 0 && other != owner) ++touching;
      }
    EXPECT_EQ(touching, 0) << c.size << " × " << c.size << ": two sides' lands touch";
    EXPECT_GE(openTowns, c.sides * 2) << c.size << " × " << c.size;
    EXPECT_GE(ownTowns, c.sides * 5);
    const int roles[] = {1, 0, 2, 1};
    for (int side = 0; side < c.sides; ++side) {
      EXPECT_EQ(s.sides[side][42], roles[side % 3]) << "side " << side;
      const auto& troops = s.troops[side];
      EXPECT_TRUE(std::any_of(troops.begin(), troops.end(), [](const auto& t) { return t.weaponId == 226; }))
          << "side " << side << " has no supply vehicle";
    }
  }
}
