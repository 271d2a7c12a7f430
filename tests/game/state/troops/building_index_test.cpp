// The hex index of the building list answers as a search of the list does:
// after map loads (one over another), saved games loaded back, captures and
// ruins, and buildings added or the list emptied by hand.
#include <gtest/gtest.h>

#include <string>

#include "game/state/loaded_game_fixture.h"
#include "game/state/troops/building_index.h"

namespace {

class BuildingIndexTest : public LoadedGameTest {
 protected:
  // Every hex of the map: the index's answer is the search's.
  static void ExpectIndexIsSearch(const NRXCGame& game, const std::string& when) {
    int buildingHexes = 0;
    for (int row = 0; row < game.Map().height; ++row)
      for (int col = 0; col < game.Map().width; ++col) {
        const int scan = FindBuildingByScan(game, col, row);
        ASSERT_EQ(game.FindBuildingAt(col, row), scan) << when << ": hex " << col << "," << row;
        if (scan >= 0) ++buildingHexes;
      }
    EXPECT_EQ(game.FindBuildingAt(-1, 0), -1) << when;
    EXPECT_EQ(game.FindBuildingAt(0, game.Map().height), -1) << when;
    EXPECT_GT(buildingHexes, 0) << when << ": the map has buildings";
  }
};

TEST_F(BuildingIndexTest, MapsLoadedOneOverAnotherAndSavedGamesAnswerAsTheSearch) {
  const char* maps[] = {"qpmap/Heiya.n5m", "qpmap/Kaikyo.n5m", "qpmap/Kantan.n5x", "qpmap/Heiya.n5m"};
  auto game = NewGame();
  for (const char* map : maps) {
    ASSERT_TRUE(game->LoadMap(Shipped(map).c_str())) << map;
    ExpectIndexIsSearch(*game, std::string("loaded ") + map);
    // Captures and ruins change owners and state, not where buildings stand.
    for (int i = 0; i < game->GetBuildingCount(); i += 3) {
      game->GetBuilding(i)->owner = static_cast<uint8_t>(1 + i % 2);
      if (i % 2) game->GetBuilding(i)->ruined = 1;
    }
    ExpectIndexIsSearch(*game, std::string("captured on ") + map);
    const std::string save = Temp("index.k5s");
    ASSERT_TRUE(game->SaveGame(save.c_str(), false)) << map;
    auto loaded = NewGame();
    ASSERT_TRUE(loaded->LoadGame(save.c_str())) << map;
    EXPECT_EQ(loaded->GetBuildingCount(), game->GetBuildingCount());
    ExpectIndexIsSearch(*loaded, std::string("saved game of ") + map);
  }
}

TEST_F(BuildingIndexTest, AddedBuildingsAndAListEmptiedByHandAnswerAsTheSearch) {
  auto game = NewGame();
  ASSERT_TRUE(game->LoadMap(Shipped("qpmap/Heiya.n5m").c_str()));
  ASSERT_GE(game->GetBuildingCount(), 3);
  const NRXCBuilding first = *game->GetBuilding(0), second = *game->GetBuilding(1);
  const NRXCBuilding third = *game->GetBuilding(2);

  // The list emptied behind the index's back: the old entries name nothing.
  game->Buildings().clear();
  for (const NRXCBuilding& b : {first, second, third}) EXPECT_EQ(game->FindBuildingAt(b.col, b.row), -1);
  // A building added where an old entry was left, and a second building on
  // the hex of an earlier one: the first on the hex answers.
  NRXCBuilding moved = first;
  moved.col = third.col;
  moved.row = third.row;
  EXPECT_EQ(AddBuilding(*game, second), 0);
  EXPECT_EQ(AddBuilding(*game, third), 1);
  EXPECT_EQ(AddBuilding(*game, moved), 2);
  EXPECT_EQ(game->FindBuildingAt(second.col, second.row), 0);
  EXPECT_EQ(game->FindBuildingAt(third.col, third.row), 1);
  EXPECT_EQ(game->FindBuildingAt(first.col, first.row), -1);
  ExpectIndexIsSearch(*game, "added by hand");

  // Indexed anew from a list given whole, the first of a hex still answers.
  std::swap(game->Buildings()[1], game->Buildings()[2]);
  IndexBuildings(*game);
  EXPECT_EQ(game->FindBuildingAt(third.col, third.row), 1);
  ExpectIndexIsSearch(*game, "indexed anew");

  ClearBuildings(*game);
  EXPECT_EQ(game->GetBuildingCount(), 0);
  for (const NRXCBuilding& b : {first, second, third}) {
    EXPECT_EQ(game->FindBuildingAt(b.col, b.row), -1);
    EXPECT_EQ(game->Map().HexOccupancy(b.col, b.row)->building, 0);
  }
}

}  // namespace
