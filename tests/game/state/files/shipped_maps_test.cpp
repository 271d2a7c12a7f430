/*
 * Loads the map, scenario and campaign files named in a table through the game object and checks
 * that each gives a playable start. The parameterised test picks LoadMap or OpenCampaign from the
 * table row and hands the loaded game to one shared check, so a further file needs just a row.
 * Separate tests look at the size of the benchmark map, at what three scenarios carry with them,
 * and at the carry slots of the weapon list, which need no map at all.
 */
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "game/state/loaded_game_fixture.h"
#include "game/state/files/scenario_file.h"
#include "game/state/master/weapon.h"

namespace {

// The path serves both for loading and for the test's name. In a campaign, the number of sides
// must hold for every map that is loaded from it.
struct ShippedFile {
  const char* path;
  bool simple;
  bool campaign;
  int sides;
};

constexpr ShippedFile kShipped[] = {
    {"qpVmap/Kitamisaki.n5s", false, false, 2}, {"qpVmap/Heigen.n5s", false, false, 3},
    {"qpVmap/Kokkyo.n5s", false, false, 2},
    {"qpVmap/Nanyo.n5s", false, false, 4},      {"qpVmap/Tairiku.n5c", false, true, 2},
    {"qpmap/Tutorial/Trial01.n5c", false, true, 2}, {"qpmap/Heiya.n5m", false, false, 2},
    {"qpmap/Kaikyo.n5m", false, false, 4},      {"qpmap/Kantan.n5x", true, false, 2},
    {"qpmap/Kantan.n5y", true, true, 2},        {"qpmap/Bench255.n5m", false, false, 8},
};

class ShippedMapTest : public LoadedGameTest, public ::testing::WithParamInterface<ShippedFile> {};

int SidesInGame(const NRXCGame& game) {
  int n = 0;
  // Each comparison adds 0 or 1, so any nonzero controller puts a side in the game, whatever kind
  // of player it stands for.
  for (int s = 0; s < 8; ++s) n += game.GetSide(s)->controller != 0;
  return n;
}

// Every map of the file loads without a message, with troops, buildings and
// a capital for every side in the game.
void ExpectPlayable(const NRXCGame& game, int sides) {
  EXPECT_EQ(SidesInGame(game), sides);
  int capitals = 0;
  std::set<int> owners;
  for (const NRXCBuilding& b : game.Buildings()) {
    if (game.Master().LandType(b.terrainType)->kind == kTerrainCapital) ++capitals;
    // Owners are stored from 1, with 0 for a building without one: owner 3 enters the set as side
    // 2. The set keeps a single entry per side however many buildings it owns.
    if (b.owner) owners.insert(b.owner - 1);
  }
  EXPECT_EQ(capitals, sides);
  EXPECT_EQ(static_cast<int>(owners.size()), sides);
  for (int s = 0; s < 8; ++s) {
    // Sides in the game need not be numbered without gaps, so all eight are visited and the idle
    // ones skipped.
    if (game.GetSide(s)->controller == 0) continue;
    EXPECT_GT(game.Troops().GetTroopCount(s), 0) << "side " << s;
    for (int i = 0; i < game.Troops().GetTroopCount(s); ++i) {
      const NRXCTroop* t = game.Troops().GetTroop(s, i);
      EXPECT_GT(t->LivingUnits(), 0);
      EXPECT_TRUE(game.Map().IsOnMap(t->col, t->row));
    }
  }
  EXPECT_EQ(game.randomPool.on, 1);
}

TEST_P(ShippedMapTest, LoadsThroughTheGameWithoutAMessage) {
  const ShippedFile& f = GetParam();
  auto game = NewGame(f.simple);
  if (!f.campaign) {
    // A failed load must end the test here, before the checks read a map that is not there.
    ASSERT_TRUE(game->LoadMap(Shipped(f.path).c_str()));
    ExpectPlayable(*game, f.sides);
  } else {
    ASSERT_TRUE(game->OpenCampaign(Shipped(f.path).c_str()));
    ExpectPlayable(*game, f.sides);
    EXPECT_EQ(game->CampaignSide(), 0);
    // Every further map through the campaign's own loading.
    for (int m = 1; m < NRXCCampaignFile::kMemberCount; ++m) {
      // A size of 0 means there is no scenario at this place, which ends the campaign. Counting
      // starts at 1 because OpenCampaign has already brought in the first map.
      if (NRXCCampaignFile::ScenarioSize(Shipped(f.path).c_str(), m) == 0) break;
      // LoadCampaignMap takes no argument and finds its map through this request, so the index
      // must be set first. It counts from 0 while the map number counts from 1: index 1 gives map
      // 2.
      game->nextMapRequest.index = m;
      ASSERT_TRUE(game->LoadCampaignMap()) << "map " << m;
      EXPECT_EQ(game->CampaignMapNumber(), m + 1);
      ExpectPlayable(*game, f.sides);
    }
  }
  // Read last, so that it covers the further campaign maps as well as the first load.
  EXPECT_EQ(Boxes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, ShippedMapTest, ::testing::ValuesIn(kShipped),
                         [](const ::testing::TestParamInfo<ShippedFile>& info) {
                           std::string name;
                           // GoogleTest wants unique names of plain characters, so slashes and
                           // dots are dropped: "qpmap/Kantan.n5x" becomes "qpmapKantann5x", and
                           // the kept extension separates it from the n5y file. The cast is needed
                           // because isalnum is undefined for negative char values.
                           for (const char* p = info.param.path; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(LoadedGameTest, TheBenchmarkMapHoldsEightSidesAndAboutTwoThousandTroops) {
  auto game = NewGame();
  ASSERT_TRUE(game->LoadMap(Shipped("qpmap/Bench255.n5m").c_str()));
  EXPECT_EQ(game->Map().width, 255);
  EXPECT_EQ(game->Map().height, 255);
  int troops = 0;
  for (int s = 0; s < 8; ++s) troops += game->Troops().GetTroopCount(s);
  EXPECT_GE(troops, 1900);
  EXPECT_LE(troops, 2100);
}

TEST_F(LoadedGameTest, ScenariosCarryBriefingsPicturesAndTheFeaturesOfTheirMaps) {
  for (const char* path : {"qpVmap/Kitamisaki.n5s", "qpVmap/Heigen.n5s", "qpVmap/Nanyo.n5s"}) {
    auto game = NewGame();
    ASSERT_TRUE(game->LoadMap(Shipped(path).c_str())) << path;
    EXPECT_TRUE(game->HasBriefing()) << path;
    EXPECT_EQ(game->mapHeader.PicturePresent(), 1);
    EXPECT_FALSE(game->BackgroundImage().empty()) << path;
    std::set<int> kinds;
    // Airports and ports are looked for among the buildings, whereas sea is looked for in the
    // terrain of the map cells below.
    for (const NRXCBuilding& b : game->Buildings()) kinds.insert(game->Master().LandType(b.terrainType)->kind);
    EXPECT_TRUE(kinds.count(kTerrainAirport)) << path;
    EXPECT_TRUE(kinds.count(kTerrainPort)) << path;
    bool sea = false;
    for (int r = 0; r < game->Map().height; ++r)
      for (int c = 0; c < game->Map().width; ++c) sea = sea || game->Master().LandType(game->Map().MapCell(c, r)->terrain)->kind == kTerrainSea;
    EXPECT_TRUE(sea) << path;
  }
}

// A carry slot holds one troop of up to its capacity in units: every slot
// of our weapons takes a whole troop of each class it accepts, so that
// armoured carriers take infantry aboard, ships land tanks and carriers
// hold their aircraft (a slot sized in troops took nothing at all).
TEST_F(LoadedGameTest, EveryCarrySlotTakesAWholeTroopOfTheClassesItAccepts) {
  for (bool simple : {false, true}) {
    auto game = NewGame(simple);
    const std::vector<NRXCWeapon>& weapons = game->Master().weapons;
    int slots = 0;
    for (const NRXCWeapon& carrier : weapons)
      for (int k = 0; k < kWeaponCarrySlotCount; ++k) {
        // An empty accept mask marks a slot that is not used, which must not add to the count
        // checked at the end.
        if (carrier.carryAccept[k] == 0) continue;
        ++slots;
        // One shared bit is enough for a slot to accept a weapon: class 4 fits a mask of 6, class
        // 1 does not.
        for (const NRXCWeapon& cargo : weapons)
          if (cargo.carryClass & carrier.carryAccept[k]) {
            // Both figures are in units: a troop of 10 needs a capacity of at least 10.
            EXPECT_GE(carrier.carryCapacity[k], cargo.unitsPerTroop)
                << (simple ? "simple: " : "") << "weapon " << carrier.id << " slot " << k << " and weapon " << cargo.id;
          }
      }
    // Without this lower bound the test would pass on a weapon list that has no carriers.
    EXPECT_GT(slots, 20) << simple;
  }
}

}  // namespace
