/*
 * Builds scenario and campaign images in memory, damages or varies them, and checks what the game
 * makes of them: sides, troops, buildings, bridges, tiles, coast masks and rules. Sections() gives
 * a small valid map, a test changes it, NRXCScenarioFile::Build turns it into bytes, and
 * LoadMapImage, LoadMap or OpenCampaign reads them. A failed load must show exactly one message
 * box. A damaged map leaves the game loaded before it as it was, while a map that uses a weapon
 * the product lacks leaves an empty game.
 */
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <utility>

#include "game/state/loaded_game_fixture.h"
#include "game/state/files/load_destinations.h"
#include "game/state/files/scenario_file.h"

namespace {

using namespace nrxc;

// Values of the terrain byte of a hex. The cell pass test looks them up in the master's land
// types, so it first demands a list that reaches past 53.
constexpr int kPlain = 1, kRiver = 14, kShallows = 28, kSea = 29, kCapital = 31, kBigCity = 32, kTempBridge = 53;

// Low byte first, so 50 is stored as 0x32 0x00. Bits above the sixteenth are dropped.
void PutU16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Low byte first: 5000 is 0x1388 and is stored as 0x88 0x13 0x00 0x00.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A plain map with two sides, each with a tank next to its capital.
std::unique_ptr<NRXCScenarioSections> Sections(int w = 10, int h = 8) {
  auto s = std::make_unique<NRXCScenarioSections>();
  s->header.SetSize(w, h);
  s->header.SetTurnLimit(20);
  s->hexes.assign(w * h, {});
  for (auto& hex : s->hexes) hex[0] = kPlain;
  // Eight side records are declared but only the first two are filled below. The others get no
  // controller byte, and the tests rely on such sides not playing.
  s->sideCount = 8;
  for (int side = 0; side < 2; ++side) {
    uint8_t* f = s->sides[side].data();
    // The name starts at byte 0 and, with its closing zero, must end before the controller byte at
    // 43.
    std::strcpy(reinterpret_cast<char*>(f), side ? "赤軍" : "青軍");
    f[43] = side ? kControllerComputer : kControllerUser;
    // The troop limit sits at bytes 48 and 49 and the funds at bytes 50 to 53, the same places the
    // record tests check.
    PutU16(f + 48, 50);
    PutU32(f + 50, 5000);
    // Cell index is row * w + col. At 10 by 8, side 0 has its capital in cell 1, which is (1,0),
    // and side 1 in cell 78, which is (8,7).
    const int cap = side ? w * h - 2 : 1;
    s->hexes[cap][0] = kCapital;
    // Owners are stored as side + 1, so side 0 is written as 1.
    s->hexes[cap][1] = static_cast<uint8_t>(side + 1);
    NRXCTroop t;
    t.SetAppearance(1);
    t.weaponId = 200;
    // The tank stands in the cell after the capital: cell 2 gives (2,0) and cell 79 gives (9,7).
    // The capital of side 1 is in the second-last cell so that this one still lies on the map.
    t.col = static_cast<uint8_t>((cap + 1) % w);
    t.row = static_cast<uint8_t>((cap + 1) / w);
    std::fill(std::begin(t.units), std::end(t.units), uint8_t{1});
    s->troops[side].push_back(t);
  }
  return s;
}

// Each test gets its own game with no map loaded, so a test that needs something to lose must load
// a map first.
class MapLoadTest : public LoadedGameTest {
 protected:
  void SetUp() override {
    LoadedGameTest::SetUp();
    game_ = NewGame();
  }
  // Goes through Build(), which writes the section table to suit the sections. Tests that need a
  // table that disagrees with its data patch the built bytes and call LoadMapImage directly.
  bool Load(const NRXCScenarioSections& s) { return game_->LoadMapImage(NRXCScenarioFile::Build(s)); }
  std::unique_ptr<NRXCGame> game_;
};

TEST_F(MapLoadTest, SideRecordsAreConvertedIntoTheGamesSides) {
  auto s = Sections();
  uint8_t* blue = s->sides[0].data();
  blue[44] = 0x04;  // allied with side 2, which does not play
  blue[45] = 151;
  blue[46] = 7;
  PutU32(blue + 64, 100);
  // Side 3 gets funds but no controller. It must keep those funds after the load and still count
  // as not in play, with a price rate of 0.
  uint8_t* out = s->sides[3].data();
  PutU32(out + 50, 5000);
  ASSERT_TRUE(Load(*s));
  const NRXCSide* side0 = game_->GetSide(0);
  // Bytes 45 and 46 were given 151 and 7, yet product type and anthem are both expected as 1. The
  // side's own product type must equal the master's entry 1 byte for byte.
  EXPECT_EQ(side0->productTypeId, 1);
  EXPECT_EQ(std::memcmp(game_->GetSideProductType(0), game_->Master().GetProductType(1), sizeof(NRXCProductType)), 0);
  EXPECT_EQ(side0->anthem, 1);
  EXPECT_EQ(side0->fundsMax, 5000u);
  EXPECT_EQ(side0->allianceMask, 0x01);  // own bit added, non-playing side 2 taken out
  EXPECT_EQ(side0->inPlay, 1);
  EXPECT_EQ(side0->priceRate, 100);
  const NRXCSide* side3 = game_->GetSide(3);
  EXPECT_EQ(side3->inPlay, 0);
  EXPECT_EQ(side3->priceRate, 0);
  EXPECT_EQ(side3->funds, 5000u);
  EXPECT_EQ(side3->initialFunds, 5000u);
  EXPECT_EQ(game_->randomPool.on, 1);
}

TEST_F(MapLoadTest, BuildingsBridgesAndCountsAreBuiltFromTheCells) {
  auto s = Sections();
  // Side 3 does not play but owns a capital: it becomes a big city without owner.
  s->hexes[5][0] = kCapital;
  // Owners are stored one higher than the side number, so 4 means side 3.
  s->hexes[5][1] = 4;
  // A temporary bridge over a river.
  s->hexes[12][0] = kRiver;
  // At a width of 10, cell 12 is (2,1). The 3 in byte 20 turns the river into a temporary bridge
  // whose tile comes out as 2, and the river beneath is kept in extra[0] of the hex's entry in
  // Kind10Hexes().
  s->hexes[12][20] = 3;
  // Used troop slots 0, 1 and 5 give a count of 6.
  s->troops[0].resize(6);
  s->troops[0][1] = s->troops[0][0];
  s->troops[0][1].col = 4;
  s->troops[0][5] = s->troops[0][0];
  s->troops[0][5].col = 5;
  ASSERT_TRUE(Load(*s));
  // The count is the highest used slot plus one, not the number of troops: slots 2 to 4 are free
  // and still lie inside it. A loop up to the count must therefore skip free slots.
  EXPECT_EQ(game_->Troops().GetTroopCount(0), 6);
  EXPECT_EQ(game_->Troops().GetTroop(0, 5)->troopNumber, 6);
  const int city = game_->FindBuildingAt(5, 0);
  ASSERT_GE(city, 0);
  EXPECT_EQ(game_->GetBuilding(city)->owner, 0);
  EXPECT_EQ(game_->GetBuilding(city)->firstOwner, 0);
  EXPECT_EQ(game_->GetBuilding(city)->terrainType, kBigCity);
  EXPECT_EQ(game_->Map().MapCell(5, 0)->terrain, kBigCity);
  // The hex holds the building's index plus one, so code that follows it must subtract one.
  EXPECT_EQ(game_->Map().HexOccupancy(5, 0)->building, city + 1);
  EXPECT_EQ(game_->Map().MapCell(2, 1)->terrain, kTempBridge);
  EXPECT_EQ(game_->Map().MapCell(2, 1)->tile, 2);
  ASSERT_EQ(game_->Kind10Hexes().size(), 1u);
  EXPECT_EQ(game_->Kind10Hexes()[0].extra[0], kRiver);
  const int blue = game_->FindBuildingAt(1, 0);
  ASSERT_GE(blue, 0);
  EXPECT_EQ(game_->GetBuilding(blue)->owner, 1);
  EXPECT_EQ(game_->GetBuilding(blue)->firstOwner, 1);
}

TEST_F(MapLoadTest, CellsGetTheirRiverWordAndCoastMasks) {
  auto s = Sections(6, 6);
  // Only the terrain byte is overwritten. The owner bytes that Sections() wrote for the capitals
  // in cells 1 and 34 stay, so setting their terrain again below is enough to restore them.
  for (int i = 0; i < 36; ++i) s->hexes[i][0] = kSea;
  s->hexes[0][0] = kPlain;                 // land in the corner
  s->hexes[1][0] = kCapital;
  s->hexes[34][0] = kCapital;
  // Sections(6, 6) put the tanks in cells 2 and 35, which are now sea. They move to land: the
  // plain at (0,0) and side 1's capital at (4,5).
  s->troops[0][0].col = 0;
  s->troops[0][0].row = 0;
  s->troops[1][0].col = 4;
  s->troops[1][0].row = 5;
  s->hexes[33][0] = kPlain;
  s->hexes[14][0] = kRiver;
  s->hexes[14][2] = 77;  // whatever the file says, a river's word is 1
  s->hexes[21][0] = kShallows;
  ASSERT_TRUE(Load(*s));
  EXPECT_EQ(game_->Map().MapCell(2, 2)->tile, 1);
  // A sea hex among sea and shallows has no coast; one beside land does.
  EXPECT_EQ(game_->Map().HexOccupancy(4, 2)->coastMask, 0);
  // The hex at (2,0) has the capital at (1,0) to its west, so at least that direction's bit must
  // be set.
  EXPECT_NE(game_->Map().HexOccupancy(2, 0)->coastMask, 0);
  EXPECT_EQ(game_->Map().HexOccupancy(2, 0)->coastMask & (1 << kDirWest), 1 << kDirWest);
}

// On random terrain, rivers and unknown terrain bytes, on maps of odd, even
// and thin sizes, every hex gets the tile and coast mask that its own
// effective terrain and its neighbours' give it, and no other hex's coast
// byte is written.
TEST_F(MapLoadTest, TheCellPassGivesEachHexTheTileAndCoastOfItsOwnNeighbours) {
  auto game = NewGame();
  const std::vector<NRXCLandType>& lands = game->Master().landTypes;
  ASSERT_GT(lands.size(), static_cast<size_t>(kTempBridge));
  std::mt19937 rng(77);
  // Three cells in four draw from this list, which mixes land, water, river and bridge densely
  // enough for coasts to occur. The rest take a byte from the whole land type list or up to five
  // values past its end.
  const int common[] = {kPlain, kRiver, kShallows, kSea, kCapital, kBigCity, kTempBridge};
  // The 1 by 5 and 2 by 2 maps make nearly every neighbour fall off the map; 13 by 9 and 60 by 41
  // bring in odd widths and odd heights.
  for (const auto& [w, h] : {std::pair{13, 9}, std::pair{8, 8}, std::pair{1, 5}, std::pair{2, 2}, std::pair{60, 41}}) {
    ASSERT_TRUE(game->Map().SetMapSize(w, h));
    for (int i = 0; i < w * h; ++i) {
      NRXCMapCell& cell = *game->Map().MapCell(i % w, i / w);
      const uint32_t r = rng();
      cell.terrain = static_cast<uint8_t>(r % 4 ? common[r % 7] : rng() % (lands.size() + 5));
      // The shift binds tighter than the OR: the low six bits get 1 to 63 and the next two bits 0
      // to 3. About one cell in three has an overlay, which lets its effective terrain differ from
      // its stored terrain.
      cell.overlay = static_cast<uint16_t>(rng() % 3 == 0 ? (rng() % 0x3F + 1) | (rng() % 4) << 6 : 0);
      // This value and the 0xC0 below are marks. A hex that the pass has no business writing must
      // still hold them afterwards.
      cell.tile = 0xABCD;
      game->Map().HexOccupancy(i % w, i / w)->coastMask = 0xC0;
    }
    // Copied before the pass runs, so the expected tile is worked out from the terrain that went
    // in, whatever the pass does to the cells. The cell buffer may be larger than the map, hence
    // the cut at w * h.
    const std::vector<NRXCMapCell> before(game->Map().cells.begin(), game->Map().cells.begin() + w * h);
    game->RebuildCellDerivedData();
    int coasts = 0;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        // Two terrains matter here. The effective one decides whether the tile is written at all
        // and whether the hex is water; the stored one decides which tile it gets.
        const NRXCLandType* here = game->Master().LandType(game->EffectiveTerrain(col, row));
        const NRXCLandType* base = game->Master().LandType(before[col + row * w].terrain);
        auto water = [](const NRXCLandType* l) { return l->kind == kTerrainShallows || l->kind == kTerrainSea; };
        uint16_t tile = 0xABCD;
        uint8_t coast = 0xC0;
        // A null land type stands for a terrain byte outside the list. Such a hex, and one whose
        // effective kind is a temporary bridge or higher, keeps the marked tile.
        if (here && base && here->kind < kTerrainTemporaryBridge)
          tile = base->kind == kTerrainRiver || base->kind == kTerrainDeepRiver || base->kind == kTerrainFrozenRiver
                     ? 1
                     : base->tilePicture;
        if (here && base && water(here)) {
          // Water starts from an empty mask, so open sea ends at 0 while land keeps 0xC0. Each
          // direction d with a known, non-water neighbour then adds bit d.
          coast = 0;
          for (int d = 0; d < kDirectionCount; ++d) {
            NRXCHexPoint n;
            game->Map().HexNeighbor(&n, col, row, d);
            // A negative column is how HexNeighbor reports a neighbour off the map. The map edge
            // is no coast.
            if (n.col < 0) continue;
            const NRXCLandType* next = game->Master().LandType(game->EffectiveTerrain(n.col, n.row));
            if (next && !water(next)) coast = static_cast<uint8_t>(coast | (1 << d));
          }
          coasts += coast != 0;
        }
        ASSERT_EQ(game->Map().MapCell(col, row)->tile, tile) << w << "x" << h << ": " << col << "," << row;
        ASSERT_EQ(game->Map().HexOccupancy(col, row)->coastMask, coast) << w << "x" << h << ": " << col << "," << row;
      }
    // Without this the test could pass on maps that hold no coast at all. The 1 by 5 and 2 by 2
    // maps are left out because they may well have none.
    if (w * h > 40) {
      EXPECT_GT(coasts, 0) << w << "x" << h;
    }
  }
}

TEST_F(MapLoadTest, TroopsOfWeaponsThisProductLacksAreRefusedAndTheGameEmptied) {
  auto s = Sections();
  s->troops[1][0].weaponId = 4999;
  EXPECT_FALSE(Load(*s));
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "本製品に含まれていない兵器データが使用されています。");
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "注意");
  // Side 0's tank was valid, yet its count is 0 as well: the refusal leaves no half-loaded map
  // behind.
  EXPECT_EQ(game_->Troops().GetTroopCount(0), 0);
  EXPECT_TRUE(game_->Buildings().empty());
}

TEST_F(MapLoadTest, ThePlayersOwnWeaponsWithoutAMatchLeaveTheirCarrier) {
  auto s = Sections();
  // Copied while slot 0 is still a tank, before its weapon is changed to the carrier's below.
  NRXCTroop carried = s->troops[0][0];
  carried.weaponId = 10003;
  carried.flags = kTroopCarried;
  carried.carrierIndex = 1;
  s->troops[0].push_back(carried);
  s->troops[0][0].weaponId = 204;  // a personnel carrier
  s->troops[0][0].SetCarried(0, 1);
  s->troops[0][0].flags = kTroopCarriesCargo;
  ASSERT_TRUE(Load(*s));
  // Unlike weapon 4999 in the test above, 10003 does not fail the load; only the troop is dropped.
  // Its carrier's cargo entry must go to 0 with it, or the carrier would refer to a troop that is
  // no longer there.
  EXPECT_EQ(game_->Troops().GetTroopCount(0), 1);
  EXPECT_EQ(game_->Troops().GetTroop(0, 0)->cargo[0], 0);
}

TEST_F(MapLoadTest, VersionOneSetsTheDeployFlagAndTheHeaderBufferIsCut) {
  auto s = Sections();
  std::vector<uint8_t> image = NRXCScenarioFile::Build(*s);
  // Byte 15 is the version digit. With '1' the deploy flag is set whatever the header says; with
  // '2' the same header gives 0.
  image[15] = '1';
  ASSERT_TRUE(game_->LoadMapImage(image));
  EXPECT_EQ(game_->mapHeader.DeployAreaFlag(), 1);
  image[15] = '2';
  // The word at byte 16 now claims 1000, and the load must still succeed.
  PutU32(&image[16], 1000);
  ASSERT_TRUE(game_->LoadMapImage(image));
  EXPECT_EQ(game_->mapHeader.DeployAreaFlag(), 0);
  image[3] = 'X';
  EXPECT_FALSE(game_->LoadMapImage(image));
  // The two good loads above showed nothing, so the single box belongs to the broken signature.
  EXPECT_EQ(Boxes(), 1u);
}

// Every failed load tells the player once; the callers add nothing.
TEST_F(MapLoadTest, EveryFailedLoadShowsOneMessage) {
  std::vector<uint8_t> notAMap = NRXCScenarioFile::Build(*Sections());
  notAMap[3] = 'X';
  WriteAll(Temp("notamap.n5s"), notAMap);
  uint8_t record[NRXCCampaignFile::kRecordSize] = {};
  std::vector<uint8_t> badCampaign = NRXCCampaignFile::Build(record, {NRXCScenarioFile::Build(*Sections())});
  badCampaign[2] = 'X';
  WriteAll(Temp("bad.n5c"), badCampaign);
  WriteAll(Temp("badmember.n5c"), NRXCCampaignFile::Build(record, {std::vector<uint8_t>(40, 0)}));
  // The loads are stored as functions and run only in the loop, after the box list has been
  // cleared, so each box count belongs to one load.
  const struct {
    const char* what;
    std::function<bool()> load;
  } loads[] = {
      {"not a map", [&] { return game_->LoadMapImage(notAMap); }},
      {"empty image", [&] { return game_->LoadMapImage({}); }},
      {"missing map file", [&] { return game_->LoadMap(Temp("none.n5s").c_str()); }},
      {"map file of no map", [&] { return game_->LoadMap(Temp("notamap.n5s").c_str()); }},
      {"missing campaign", [&] { return game_->OpenCampaign(Temp("none.n5c").c_str()); }},
      {"campaign of no campaign", [&] { return game_->OpenCampaign(Temp("bad.n5c").c_str()); }},
      {"campaign of a damaged map", [&] { return game_->OpenCampaign(Temp("badmember.n5c").c_str()); }},
  };
  for (const auto& l : loads) {
    plat::testing::ClearMessageBoxCalls();
    EXPECT_FALSE(l.load()) << l.what;
    EXPECT_EQ(Boxes(), 1u) << l.what;
  }
}

// Whoever fills these destinations writes straight into the game. The test therefore compares
// addresses, not contents: a copy with equal values would fail.
TEST_F(MapLoadTest, TheLoadDestinationsAreTheGamesOwnMembers) {
  ASSERT_TRUE(Load(*Sections()));
  NRXCLoadDestinations d;
  game_->GetLoadDestinations(&d);
  EXPECT_EQ(d.header, &game_->mapHeader);
  EXPECT_EQ(d.briefing, &game_->briefing);
  EXPECT_EQ(d.rules, game_->ruleBlock);
  EXPECT_EQ(d.sides, game_->GetSide(0));
  EXPECT_EQ(d.sides + 7, game_->GetSide(7));
  // The cell buffer may hold more than the map needs, so only a lower bound is asked. Cells run
  // row by row at the map's width: cell 5 at width 10 is (5,0).
  ASSERT_GE(d.cells->size(), static_cast<size_t>(game_->Map().width * game_->Map().height));
  EXPECT_EQ(&(*d.cells)[5], game_->Map().MapCell(5 % game_->Map().width, 5 / game_->Map().width));
  EXPECT_EQ(d.occupancy->size(), d.cells->size());
  for (int t = 0; t < kTroopTableCount; ++t) EXPECT_EQ(d.troopTables[t]->data(), game_->Troops().GetTroop(t, 0)) << t;
  EXPECT_EQ(d.labels, &game_->hexLabels);
  EXPECT_EQ(d.civilianSize, 10u);
  EXPECT_EQ(*d.mapPicture, game_->BackgroundImage());
  EXPECT_EQ(d.briefingPictures[1], &game_->briefingPictures[1]);
}

// The failure shows in two ways: an empty result for the caller and one box, with the path as its
// caption, for the player.
TEST_F(MapLoadTest, AnUnreadableSectionIsShownAndGivesNothing) {
  EXPECT_TRUE(NRXCScenarioFile::ReadSection(Temp("none.n5s").c_str(), kScenarioMapPicture).empty());
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, Temp("none.n5s"));
}

TEST_F(MapLoadTest, DamagedFilesAreRefusedWithAMessageAndTheGameKept) {
  // A real map is loaded first so that there is a state to lose. WriteGameState() turns it into
  // bytes, and comparing those catches a change in anything it writes.
  ASSERT_TRUE(game_->LoadMap(Shipped("qpVmap/Kitamisaki.n5s").c_str()));
  const std::vector<uint8_t> before = game_->WriteGameState();
  const std::vector<uint8_t> good = NRXCScenarioFile::Build(*Sections());
  // The section table starts at byte 20 with 12 bytes for each section: field 0 is the start of
  // the block, field 1 its record size or, for a picture, its length, and field 2 the number of
  // records.
  auto entry = [](int k, int field) { return 20 + 12 * k + 4 * field; };
  struct Damage {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // Each value breaks one rule of the table. 0xFFFFFFF0 is -16 when read as signed, and the counts
  // 9, 1001 and 2 lie just above the limits of 8 sides, 1000 troops or labels and one civilian
  // block.
  const Damage damages[] = {
      {"block beyond the end", static_cast<size_t>(entry(kScenarioHexes, 0)), 0x7FFFFF00},
      {"negative record size", static_cast<size_t>(entry(kScenarioSides, 1)), 0xFFFFFFF0},
      {"nine sides", static_cast<size_t>(entry(kScenarioSides, 2)), 9},
      {"1001 troops", static_cast<size_t>(entry(kScenarioTroops, 2)), 1001},
      {"too many hexes", static_cast<size_t>(entry(kScenarioHexes, 2)), 70000},
      {"1001 labels", static_cast<size_t>(entry(kScenarioLabels, 2)), 1001},
      {"two civilian blocks", static_cast<size_t>(entry(kScenarioCivilian, 2)), 2},
      {"picture beyond the end", static_cast<size_t>(entry(kScenarioMapPicture, 1)), 0x10000000},
  };
  for (const Damage& d : damages) {
    // Damage starts from a fresh copy each time, so every case has exactly one fault.
    std::vector<uint8_t> image = good;
    PutU32(&image[d.at], d.value);
    plat::testing::ClearMessageBoxCalls();
    EXPECT_FALSE(game_->LoadMapImage(image)) << d.what;
    EXPECT_EQ(Boxes(), 1u) << d.what;
    EXPECT_EQ(game_->WriteGameState(), before) << d.what;
  }
  // A map size the game cannot hold, and a terrain this game does not have.
  for (int wide : {0, 256}) {
    auto s = Sections();
    s->header.SetSize(wide, 8);
    EXPECT_FALSE(Load(*s));
  }
  auto s = Sections();
  s->hexes[3][0] = 250;
  EXPECT_FALSE(Load(*s));
  // Cuts the image to 0, 211, 422 bytes and so on, which lands inside the header, the table and
  // the blocks in turn. Every length tried is shorter than the whole image and must be refused.
  for (size_t cut = 0; cut < good.size(); cut += 211) {
    const std::vector<uint8_t> image(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_FALSE(game_->LoadMapImage(image)) << cut;
  }
  // One comparison at the end covers the sizes, the terrain and all the cuts, since a change by
  // any of them would remain visible.
  EXPECT_EQ(game_->WriteGameState(), before);
}

// Each damaged file is named in its message, which says what is wrong with
// it; the new-game window shows the same message for a listed file, and the
// map or saved game loaded before stays as it was.
TEST_F(MapLoadTest, EachDamagedFileIsNamedInAMessageThatSaysWhatIsWrong) {
  ASSERT_TRUE(game_->LoadMap(Shipped("qpVmap/Kitamisaki.n5s").c_str()));
  game_->environment.writeHistory = 0;
  ASSERT_TRUE(game_->SaveGame(Temp("good.k5s").c_str(), false));
  // Not const: a failed campaign changes the state by design, and the loop below takes it anew
  // after each one.
  std::vector<uint8_t> before = game_->WriteGameState();
  const std::vector<uint8_t> good = NRXCScenarioFile::Build(*Sections());
  const std::vector<uint8_t> save = ReadAll(Temp("good.k5s"));
  // Damages the sections before Build(), so the file is well formed and only its content is wrong.
  // The count of nine sides further down is patched into the finished bytes instead.
  auto withSections = [](const std::function<void(NRXCScenarioSections&)>& damage) {
    auto s = Sections();
    damage(*s);
    return NRXCScenarioFile::Build(*s);
  };
  uint8_t record[NRXCCampaignFile::kRecordSize] = {};
  const std::vector<uint8_t> campaign = NRXCCampaignFile::Build(record, {good});
  // Text of 300 bytes, expected to be called foreign and not cut short: the reader has to tell the
  // two apart by content.
  std::vector<uint8_t> text(300, 'x');
  const std::string words = "This is a letter, not a map.";
  std::copy(words.begin(), words.end(), text.begin());
  WriteAll(Temp("empty.n5s"), {});
  WriteAll(Temp("half.n5s"), std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
  WriteAll(Temp("letter.n5s"), text);
  WriteAll(Temp("narrow.n5s"), withSections([](NRXCScenarioSections& s) { s.header.SetSize(0, 8); }));
  WriteAll(Temp("terrain.n5s"), withSections([](NRXCScenarioSections& s) { s.hexes[3][0] = 250; }));
  std::vector<uint8_t> nineSides = good;
  PutU32(&nineSides[20 + 12 * kScenarioSides + 8], 9);
  WriteAll(Temp("sides.n5m"), nineSides);
  WriteAll(Temp("huge.n5m"), {});
  // Growing the file fills it with zeros, which are no map either. The expected message is the one
  // about size, so the size must be judged before the content.
  std::filesystem::resize_file(Temp("huge.n5m"), NRXCScenarioFile::kMaxFileSize + 1);
  WriteAll(Temp("letter.n5c"), text);
  // The campaign image must be at least 2000 bytes long for this cut, and the saved game below at
  // least 200.
  WriteAll(Temp("half.n5c"), std::vector<uint8_t>(campaign.begin(), campaign.begin() + 2000));
  WriteAll(Temp("member.n5c"), NRXCCampaignFile::Build(record, {std::vector<uint8_t>(40, 0)}));
  WriteAll(Temp("cut.k5s"), std::vector<uint8_t>(save.begin(), save.begin() + 200));
  WriteAll(Temp("map.k5s"), good);

  const std::string missing = "ファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
  const std::string cutShort = "ファイルが途中で切れているため、読み込めません。";
  const std::string damaged = "ファイルが壊れているため、読み込めません。";
  const std::string foreign = "このゲームのファイルではないため、読み込めません。";
  const std::string tooLarge = "ファイルが大きすぎるため、読み込めません。";
  enum Kind { kMap, kCampaign, kSave };
  const struct {
    const char* file;
    Kind kind;
    // A reference, so the message strings above must outlive the table.
    const std::string& why;
  } cases[] = {
      {"none.n5s", kMap, missing},          {"empty.n5s", kMap, cutShort},
      {"half.n5s", kMap, cutShort},         {"letter.n5s", kMap, foreign},
      {"narrow.n5s", kMap, damaged},        {"sides.n5m", kMap, damaged},
      {"huge.n5m", kMap, tooLarge},         {"none.n5c", kCampaign, missing},
      {"letter.n5c", kCampaign, foreign},   {"half.n5c", kCampaign, cutShort},
      {"member.n5c", kCampaign, damaged},   {"cut.k5s", kSave, cutShort},
      {"map.k5s", kSave, foreign},
  };
  for (const auto& c : cases) {
    const std::string path = Temp(c.file);
    plat::testing::ClearMessageBoxCalls();
    const bool loaded = c.kind == kMap        ? game_->LoadMap(path.c_str())
                        : c.kind == kCampaign ? game_->OpenCampaign(path.c_str())
                                              : game_->LoadGame(path.c_str());
    EXPECT_FALSE(loaded) << c.file;
    const auto boxes = plat::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    // The text is the full path, a line break and the reason. It is compared whole, so an added
    // word or a second reason would fail.
    EXPECT_EQ(boxes[0].text, path + "\n" + c.why) << c.file;
    // (Opening a campaign clears the campaign record first, by design.)
    if (c.kind == kCampaign) before = game_->WriteGameState();
    // Maps and saved games must leave the state as it was. The saves come after the campaigns and
    // are compared with the state taken after the last of those.
    EXPECT_EQ(game_->WriteGameState(), before) << c.file;
    if (c.kind == kMap) {
      // Problem() gives the text without loading anything into the game. It must match the box
      // word for word, so that a listed file and a loaded one are described alike.
      EXPECT_EQ(NRXCScenarioFile::Problem(path.c_str()), path + "\n" + c.why) << c.file;
    } else if (c.kind == kCampaign) {
      EXPECT_EQ(NRXCCampaignFile::Problem(path.c_str(), 0), path + "\n" + c.why) << c.file;
    }
  }
  // A terrain this game does not have is refused at the load.
  plat::testing::ClearMessageBoxCalls();
  EXPECT_FALSE(game_->LoadMap(Temp("terrain.n5s").c_str()));
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, Temp("terrain.n5s") + "\n" + damaged);
  EXPECT_EQ(NRXCScenarioFile::Problem(Temp("good.k5s").c_str()), Temp("good.k5s") + "\n" + foreign);
  EXPECT_EQ(NRXCScenarioFile::Problem(Temp("half.n5s").c_str()), Temp("half.n5s") + "\n" + cutShort);
  WriteAll(Temp("fine.n5s"), good);
  // An empty string means that nothing is wrong with the file.
  EXPECT_EQ(NRXCScenarioFile::Problem(Temp("fine.n5s").c_str()), "");
}

TEST_F(LoadedGameTest, SimpleModeKeepsOnlyTheRuleBlocksThatAskForIt) {
  auto game = NewGame(true);
  auto s = Sections();
  std::memset(s->rules, 0, sizeof s->rules);
  s->rules[0] = 23;
  // Byte 0 of a rule block is the rule class and option n sits at byte 1 + n, which is why the
  // indices are written as sums.
  s->rules[1 + 3] = 1;
  s->rules[1 + 40] = 1;
  NRXCScenarioSections read;
  // The block that simple mode falls back on, laid out like a file's block: one class byte and 51
  // options from the master's first rule set.
  uint8_t simple[52] = {};
  simple[0] = game->Master().ruleSets[0].ruleClass;
  std::memcpy(simple + 1, game->Master().ruleSets[0].options, 51);
  const std::vector<uint8_t> image = NRXCScenarioFile::Build(*s);
  ASSERT_TRUE(NRXCScenarioFile::ReadImage(image.data(), image.size(), &read, simple));
  // Reading alone keeps the file's class 23 and its option 3. Option 40 is already taken from the
  // simple block, although the file says 1.
  EXPECT_EQ(read.rules[0], 23);
  EXPECT_EQ(read.rules[1 + 3], 1);
  EXPECT_EQ(read.rules[1 + 40], simple[1 + 40]);

  ASSERT_TRUE(game->LoadMapImage(image));
  // Loading goes further than reading: with class 23 the whole block gives way to the simple one,
  // so option 3 changes too.
  EXPECT_EQ(game->ruleBlock[0], simple[0]);
  EXPECT_EQ(game->RuleOption(3), simple[1 + 3]);

  s->rules[0] = 200;
  ASSERT_TRUE(game->LoadMapImage(NRXCScenarioFile::Build(*s)));
  // Class 200 keeps the file's block, so option 3 is the file's 1. Option 40 still comes from the
  // simple block.
  EXPECT_EQ(game->ruleBlock[0], 200);
  EXPECT_EQ(game->RuleOption(3), 1);
  EXPECT_EQ(game->RuleOption(40), simple[1 + 40]);
}

TEST(ScenarioFile, PicturesAreTakenOnRequestAndCampaignMembersBySize) {
  auto s = Sections();
  s->pictures[0] = {1, 2, 3};
  s->pictures[3] = {9, 9};
  const std::vector<uint8_t> image = NRXCScenarioFile::Build(*s);
  EXPECT_EQ(NRXCScenarioFile::ImageSection(image.data(), image.size(), kScenarioBriefingPicture1),
            (std::vector<uint8_t>{1, 2, 3}));
  // A picture that was never filled and a section that is no picture both give an empty result, so
  // a caller cannot tell them apart by it.
  EXPECT_TRUE(NRXCScenarioFile::ImageSection(image.data(), image.size(), kScenarioBriefingPicture2).empty());
  EXPECT_TRUE(NRXCScenarioFile::ImageSection(image.data(), image.size(), kScenarioHexes).empty());
  uint8_t record[NRXCCampaignFile::kRecordSize] = {};
  const std::vector<uint8_t> campaign = NRXCCampaignFile::Build(record, {image, image, image});
  std::vector<uint8_t> member;
  ASSERT_TRUE(NRXCCampaignFile::ImageMember(campaign.data(), campaign.size(), 2, &member));
  EXPECT_EQ(member, image);
  EXPECT_FALSE(NRXCCampaignFile::ImageMember(campaign.data(), campaign.size(), 50, &member));
  // With three members, 0 to 2 hold maps. Index 3 is accepted but gives an empty member, while 50
  // is refused, so a caller must check for emptiness as well as for the return value.
  EXPECT_TRUE(NRXCCampaignFile::ImageMember(campaign.data(), campaign.size(), 3, &member));
  EXPECT_TRUE(member.empty());
}

}  // namespace
