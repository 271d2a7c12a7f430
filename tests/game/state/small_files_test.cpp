/*
 * Checks a set of small game helpers, among them save extensions, lists read from the data folder,
 * the player's stored troops, refill cost, and where a troop may stay. The file tests write data
 * under SmallFilesTest, load it through the game, and compare the resulting state or the saved
 * size. StayTest builds a one-row map with five terrains; terrain, rule flags and building owners
 * then decide which platform classes may enter a hex.
 */
#include "game/state/game.h"
#include "game/state/master/scenario_catalog.h"

#include <gtest/gtest.h>

#include "game/state/game_progress.h"
#include "game/state/troops/building.h"
#include "game/state/sides/side.h"
#include "game/state/state_constants.h"
#include "game/state/troops/troop.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

TEST(SmallFiles, SaveExtensions) {
  struct {
    bool simple;
    int kind;
    bool fromMap;
    const char* ext;
  } cases[] = {
      {true, 2, true, "k5x"},  {true, 1, false, "k5x"}, {false, 1, false, "k5c"}, {false, 1, true, "v5c"},
      {false, 2, false, "k5s"}, {false, 2, true, "v5s"}, {false, 0, false, "k5n"}, {false, 3, true, "v5s"},
  };
  // Simple mode gives k5x whatever the rest. Otherwise the first letter is v from a map and k if
  // not, and the last is n for kind 0, c for 1 and s for 2 and 3.
  for (const auto& c : cases) EXPECT_STREQ(SaveExtensionFor(c.simple, c.kind, c.fromMap), c.ext);
}

TEST(SmallFiles, StarsAndPolicies) {
  EXPECT_STREQ(GetDifficultyStars(-4), "☆☆☆☆☆");
  EXPECT_STREQ(GetDifficultyStars(2), "★★☆☆☆");
  EXPECT_STREQ(GetDifficultyStars(9), "★★★★★");
  NRXCGame game;
  EXPECT_EQ(game.AiPolicyCount(), 3);
  EXPECT_STREQ(game.AiPolicyName(2), "攻防均等");
  EXPECT_STREQ(game.AiPolicyName(3), "");
}

TEST(SmallFiles, KeyedSortPutsTheLastOfEqualKeysFirst) {
  std::vector<NRXCKeyedItem> items = {{1, 5}, {2, 3}, {3, 5}, {4, 0xFFFFFFFFu}, {5, 3}, {6, 1}};
  SortKeyedItems(items, CompareKeyedItemAscending);
  std::vector<uint16_t> order;
  for (const auto& i : items) order.push_back(i.item);
  // Keys compare as unsigned: item 4 with 0xFFFFFFFF comes last, where a signed reading of -1
  // would put it first.
  EXPECT_EQ(order, (std::vector<uint16_t>{6, 5, 2, 1, 3, 4}));
  SortKeyedItems(items, CompareKeyedItemDescending);
  EXPECT_EQ(items[0].item, 4);
  EXPECT_EQ(items.back().item, 6);
  std::vector<NRXCKeyedItem> none;
  SortKeyedItems(none, CompareKeyedItemAscending);
}

class SmallFilesTest : public MasterDataTest {
 protected:
  NRXCGame game;
};

TEST_F(SmallFilesTest, AnthemsAndMusic) {
  EXPECT_STREQ(game.AnthemWave(0), "Japan1.wav");
  WriteLines("anthem.lst", {"蒼き山河,qpbgm\\Anthem01.WAV", "three,fields,here", "紅,qpbgm\\b.wav", "only one",
                            "緑,qpbgm\\c.wav"});
  // The line with three fields and the line with one are dropped, so three of the five remain.
  game.LoadAnthems();
  ASSERT_EQ(game.anthemNames.size(), 3u);
  EXPECT_EQ(game.anthemNames[0], "蒼き山河");
  EXPECT_EQ(game.anthemWaves[0], "qpbgm\\anthem01.wav");
  EXPECT_STREQ(game.AnthemWave(7), "qpbgm\\c.wav");
  EXPECT_TRUE(game.IsAnthemFile("qpbgm\\b.wav"));
  EXPECT_FALSE(game.IsAnthemFile("qpbgm\\B.wav"));

  WriteBytes("qpbgm/March.MID", "m");
  WriteBytes("qpbgm/anthem01.wav", "a");
  WriteBytes("qpbgm/Battle.wav", "w");
  WriteBytes("qpbgm/notes.txt", "t");
  game.EnumBgmFiles();
  // Sorted on a copy, because a folder may list its files in any order and bgmNames must stay in
  // step with bgmPaths for the loop below. The anthem is left out because the anthem list names
  // it, and notes.txt because it is no music file.
  std::vector<std::string> names = game.bgmNames;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"battle.wav", "march.mid"}));
  for (std::size_t i = 0; i < game.bgmNames.size(); ++i)
    EXPECT_EQ(game.bgmPaths[i], "qpbgm\\" + game.bgmNames[i]);
}

TEST_F(SmallFilesTest, MyTroops) {
  std::string file = std::string("\x5E\0\0\0", 4);
  for (int i = 0; i < 12; ++i) {
    // A record is 94 bytes, the 0x5E in the header. Its values are 4 bytes wide, so byte 8 starts
    // value 2 and byte 44 starts value 11, the weapon id.
    std::string entry(94, '\0');
    entry[8] = char(i + 1);   // third value: used
    entry[44] = char(100 + i);  // weapon id
    file += entry;
  }
  WriteBytes("mytroop.dat", file);
  game.LoadMyTroops();
  EXPECT_EQ(game.GetMyTroop(11)->WeaponId(), 111);
  EXPECT_FALSE(game.GetMyTroop(12)->IsUsed());
  EXPECT_EQ(game.GetMyTroop(50), nullptr);
  EXPECT_EQ(game.FindFreeMyTroopSlot(), 12);
  int32_t values[23] = {};
  values[2] = 1;
  values[11] = 4242;
  EXPECT_EQ(game.AddMyTroop(values, -2), 12);
  EXPECT_EQ(game.GetMyTroop(12)->Value(11), 4242);
  EXPECT_EQ(game.GetMyTroop(12)->LastValue(), -2);
  game.ClearMyTroop(3);
  EXPECT_EQ(game.FindFreeMyTroopSlot(), 3);
  game.SaveMyTroops();
  // All 50 slots are written, used or not, after the 4-byte record size.
  EXPECT_EQ(ReadBytes("mytroop.dat").size(), 4u + 50u * 94u);

  game.simpleMode = 1;
  EXPECT_EQ(game.GetMyTroopCapacity(), 30);
  game.SaveMyTroops();
  EXPECT_EQ(ReadBytes("mytroop_simple.dat").size(), 4u + 30u * 94u);
}

TEST_F(SmallFilesTest, DamagedMyTroopFilesStayInTheBuffer) {
  // The fill of 0x01 makes a whole record count as used, so the total shows how many were read: 80
  // records stop at the 50 slots, 400 bytes at size 0xC8 (200) give 2, and a size of 0 or one
  // beyond the data gives none.
  struct {
    const char* name;
    std::string bytes;
    int used;
  } cases[] = {
      {"more entries than the buffer", std::string("\x5E\0\0\0", 4) + std::string(94 * 80, '\x01'), 50},
      {"record size 0", std::string(4, '\0') + std::string(500, '\x01'), 0},
      {"huge record size", std::string("\xFF\xFF\xFF\x7F", 4) + std::string(500, '\x01'), 0},
      {"larger records", std::string("\xC8\0\0\0", 4) + std::string(400, '\x01'), 2},
      {"a partial entry at the end", std::string("\x5E\0\0\0", 4) + std::string(94 + 50, '\x01'), 1},
  };
  for (const auto& c : cases) {
    WriteBytes("mytroop.dat", c.bytes);
    // The same game is loaded again, so 0 after 50 also shows that a load clears the earlier
    // entries.
    game.LoadMyTroops();
    int used = 0;
    for (int i = 0; i < 50; ++i) used += game.GetMyTroop(i)->IsUsed() ? 1 : 0;
    EXPECT_EQ(used, c.used) << c.name;
  }
}

}  // namespace

namespace {

TEST(SmallQueries, SaveExtensionOfTheGame) {
  NRXCGame game;
  EXPECT_STREQ(game.GetSaveExtension(2, 0, 0), "k5s");
  game.Progress().fromScenarioMap = 1;
  EXPECT_STREQ(game.GetSaveExtension(2, 0, 0), "v5s");  // the recorded origin counts
  // With a last argument of 1, the second argument replaces the recorded origin, which is still 1
  // here.
  EXPECT_STREQ(game.GetSaveExtension(2, 0, 1), "k5s");
  EXPECT_STREQ(game.GetSaveExtension(1, 1, 1), "v5c");
  game.simpleMode = 1;
  EXPECT_STREQ(game.GetSaveExtension(1, 1, 0), "k5x");
}

TEST(SmallQueries, RefillCost) {
  NRXCWeapon w{};
  w.unitsPerTroop = 10;
  w.price = 50;
  NRXCSide side{};
  side.priceRate = 100;
  // A full troop costs 50 * 10 = 500, scaled by units over full units: 12 is cut to 10 of 10, and
  // 5 of 10 gives 250.
  EXPECT_EQ(TroopRefillCost(w, side, 12, 10), 500);  // charged for 10 units
  EXPECT_EQ(TroopRefillCost(w, side, 5, 10), 250);
  EXPECT_EQ(TroopRefillCost(w, side, 1, 0), 500);  // no full units counts as 1
  side.priceRate = 0;
  EXPECT_EQ(TroopRefillCost(w, side, 3, 10), 1);
  w.price = 2000000000;
  side.priceRate = 255;
  // 2000000000 * 10 * 2.55 is about 5.1e10, too large for a 32-bit int, and the cost must still
  // not turn negative.
  EXPECT_GT(TroopRefillCost(w, side, 10, 10), 0);
}

TEST(SmallQueries, TroopsOnAndOffTheMap) {
  NRXCGame game;
  game.InitTables();
  game.SetTroopCount(2, 4);
  game.GetTroop(2, 0)->SetAppearance(1);
  game.GetTroop(2, 1)->SetAppearance(1);
  game.GetTroop(2, 1)->flags = nrxc::kTroopInProduction;
  game.GetTroop(2, 2)->SetAppearance(5);
  EXPECT_EQ(game.CountSideTroopsOnMap(2), 1);
  EXPECT_EQ(game.CountSideTroopsOffMap(2), 2);
  EXPECT_EQ(game.CountSideTroopsOnMap(50), 0);
}

TEST(SmallQueries, QuickInfoMask) {
  NRXCGame game;
  game.environment.showQuickTroop = 1;
  game.environment.showQuickLand = 0;
  game.environment.showQuickLabelBitmap = 1;
  EXPECT_EQ(game.GetQuickInfoMask(), 5);
}

}  // namespace

namespace {

// A row of five hexes: plain, airfield, port, shallows, sea.
class StayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.InitTables();
    ASSERT_TRUE(game.SetMapSize(5, 1));
    const struct {
      uint8_t kind, flags, infantryCost;
    } terrains[] = {{kTerrainBasic, kTerrainFlagHeliLanding, 2},
                    {kTerrainAirport, kTerrainFlagAircraftBase | kTerrainFlagVtolLanding | kTerrainFlagHeliLanding, 1},
                    {kTerrainPort, 0, 1},
                    {kTerrainShallows, 0, 0},
                    {kTerrainSea, 0, 0}};
    for (int i = 0; i < 5; ++i) {
      NRXCLandType t{};
      t.kind = terrains[i].kind;
      t.flags = terrains[i].flags;
      t.moveCost[14] = terrains[i].infantryCost;
      game.landTypes.push_back(t);
      // Cell i uses land type i, so the order of the table above is the order of the row.
      game.MapCell(i, 0)->terrain = uint8_t(i);
    }
    game.ruleBlock[1 + 6] = 1;  // storage rule on: owners count
  }
  // Owner is the side number plus one, with 0 for nobody.
  void AddBuilding(int col, int owner) {
    NRXCBuilding b{};
    b.col = col;
    b.owner = uint8_t(owner);
    game.Buildings().push_back(b);
  }
  NRXCGame game;
};

TEST_F(StayTest, PlacesByPlatformClass) {
  struct {
    int cls, col;
    bool ok;
  } cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, false}, {1, 1, true}, {2, 0, true}, {3, 4, true},
               {4, 2, true},  {4, 3, false}, {5, 3, true}, {5, 0, true}, {5, 4, false}, {6, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(game.CanMoveClassEnterHex(c.cls, c.col, 0, 0), c.ok) << c.cls << "@" << c.col;
  EXPECT_FALSE(game.CanMoveClassEnterHex(3, 5, 0, 0));  // off the map

  NRXCWeapon landing{};
  landing.layer = 4;
  landing.moveType = 18;
  EXPECT_FALSE(game.CanMoveClassEnter(landing, 3, 0, 0));
  landing.attributes = kWeaponLandingShip;
  EXPECT_TRUE(game.CanMoveClassEnter(landing, 3, 0, 0));
  NRXCWeapon heli{};
  heli.layer = 2;
  heli.weaponType = 14;
  EXPECT_EQ(WeaponPlatformClass(heli), 2);
  EXPECT_TRUE(game.CanMoveClassEnter(heli, 0, 0, 0));
}

TEST_F(StayTest, BuildingsAdmitTheirOwnersAndAllies) {
  AddBuilding(1, 0);  // no owner
  AddBuilding(2, 3);  // side 2
  // With no building on it this airfield admitted class 0 in the test above; a building without an
  // owner closes it.
  EXPECT_FALSE(game.CanMoveClassEnterHex(0, 1, 0, 0));
  EXPECT_TRUE(game.CanMoveClassEnterHex(4, 2, 0, 2));
  EXPECT_FALSE(game.CanMoveClassEnterHex(4, 2, 0, 1));
  // The mask of the owning side decides: side 2 names side 1, and side 1's own mask stays as it
  // was.
  game.GetSide(2)->allianceMask = 1 << 1;
  EXPECT_TRUE(game.CanMoveClassEnterHex(4, 2, 0, 1));
  // Storage off and rule 26 on: any building will do.
  game.ruleBlock[1 + 6] = 0;
  game.ruleBlock[1 + 26] = 1;
  EXPECT_TRUE(game.CanMoveClassEnterHex(0, 1, 0, 5));
}

}  // namespace

namespace {

TEST(SmallQueries, TurnOrder) {
  NRXCGameProgress p;
  const uint8_t order[8] = {3, 1, 4, 0, 2, 9, 9, 9};
  std::memcpy(p.turnOrder, order, 8);
  p.nextTurnOrder[2] = 5;
  EXPECT_EQ(p.GetTurnOrderSide(2), 4);
  EXPECT_EQ(p.TurnOrderIndexOf(0), 3);
  // 8 is the number of slots and means the side is not in the order; the getters below give 9 for
  // an index outside 0 to 7.
  EXPECT_EQ(p.TurnOrderIndexOf(6), 8);
  EXPECT_EQ(p.GetNextTurnOrderSide(2), 5);
  EXPECT_EQ(p.GetTurnOrderSide(8), 9);
  EXPECT_EQ(p.GetNextTurnOrderSide(-1), 9);
}

}  // namespace
