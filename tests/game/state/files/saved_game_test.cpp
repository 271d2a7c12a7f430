/*
 * Checks that a game written to disk comes back as the same game, from the current layout and from
 * older ones, and that a damaged file leaves the running game unchanged. A scenario advanced by a
 * fixed script is the writer and usually a fresh game the reader; they are compared mainly by
 * writing both states to bytes again. Offsets for the damage come from walking a good image. The
 * tests of interrupted saves stop or block the paired writing of game and history at a chosen
 * step, then recover through an ordinary load.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "game/state/files/byte_stream.h"
#include "game/state/files/save_preview.h"
#include "game/state/files/saved_file_pair.h"
#include "game/state/loaded_game_fixture.h"

namespace {

using nrxc::ByteReader;
using namespace nrxc;

class SavedGameTest : public LoadedGameTest {
 protected:
  // A scenario with a few scripted actions through the record layer.
  std::unique_ptr<NRXCGame> PlayedGame() {
    // Later tests compare against the exact values set here, such as turn 3, owner 2 of building
    // 0, the view at 4, 5 and the sight marks at 2, 3 and 5, 6. Changing one means changing those
    // expectations too.
    auto game = NewGame();
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so does not
    // compile in a function that returns a pointer.
    EXPECT_TRUE(game->LoadMap(Shipped("qpVmap/Kitamisaki.n5s").c_str()));
    // Moves the random generator on by seven draws, so the later comparison of draws starts inside
    // the sequence and not at its beginning.
    for (int i = 0; i < 7; ++i) game->Random(1, 100);
    NRXCTroop* troop = game->Troops().GetTroop(0, 0);
    const NRXCWeapon* w = game->Master().WeaponById(troop->weaponId);
    // The old hex is cleared while col and row still name it. With the position changed first, the
    // troop's entry there would remain beside the new one at 1, 19.
    game->SetHexTroop(troop->col, troop->row, w->layer, 0, 0);
    troop->col = 1;
    troop->row = 19;
    game->SetHexTroop(1, 19, w->layer, 1, 0);
    troop->flags |= kTroopActed;
    game->PayFunds(0, 1234);
    game->GetBuilding(0)->owner = 2;
    game->History().LogProduced(0, 1);
    game->History().LogRefill(0, 2, 3);
    game->PushTurnStats();
    game->Progress().turn = 3;
    game->Progress().currentSide = 1;
    NRXCDestroyedTroop lost{};
    lost.turn = 2;
    lost.weaponId = troop->weaponId;
    game->AppendDestroyedTroop(1, lost);
    game->GetSightGrid()->Mark(0, 2, 3, 0);
    game->GetSightGrid()->Mark(1, 5, 6, 0);
    game->viewCol = 4;
    game->viewRow = 5;
    // Makes SaveGame write the history companion, which the tests of the k5s and h5s pair depend
    // on.
    game->environment.writeHistory = 1;
    return game;
  }
};

TEST_F(SavedGameTest, ASavedGameLoadsBackToTheSameRecordsAndTheSameDraws) {
  auto a = PlayedGame();
  const std::string path = Temp("round.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), true));
  // The true passed to SaveGame is what records the path. A save with false leaves currentSavePath
  // alone, as the history setting test checks with "kept".
  EXPECT_EQ(a->currentSavePath, path);
  EXPECT_TRUE(std::filesystem::exists(Temp("round.h5s")));

  auto b = NewGame();
  ASSERT_TRUE(b->LoadGame(path.c_str()));
  EXPECT_EQ(Boxes(), 0u);
  // Both games are written to bytes again, so a field that the writer itself left out could not
  // show here. The checks below therefore also look at single values.
  EXPECT_EQ(b->WriteGameState(), a->WriteGameState());
  ASSERT_EQ(b->GetHistoryCount(), a->GetHistoryCount());
  EXPECT_EQ(b->History().ToBytes(), a->History().ToBytes());
  EXPECT_TRUE(b->GetSightGrid()->TestBit(0, 2, 3, 0));
  // The hex beside the mark must stay unseen, which a grid filled with ones would fail.
  EXPECT_FALSE(b->GetSightGrid()->TestBit(0, 3, 3, 0));
  EXPECT_EQ(b->GetBuilding(0)->owner, 2);
  EXPECT_EQ(b->Progress().turn, 3);
  EXPECT_FALSE(b->BackgroundImage().empty());
  // Each step draws once from both games, which keeps them level, so the first mismatch names the
  // draw at which the restored generator parted from the saved one.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(b->Random(0, 999999), a->Random(0, 999999)) << "draw " << i;
}

// A sight grid seen in patches and scattered hexes, up to the map's last
// column, loads back hex for hex.
TEST_F(SavedGameTest, TheSightGridLoadsBackHexForHex) {
  auto a = PlayedGame();
  a->SetRuleOption(kRuleSearch, 1);  // the grid is saved, not searched anew
  const int w = a->Map().width, h = a->Map().height;
  // The fixed seed gives the same pattern on every run. On a 24 by 20 map each side gets 4 rows of
  // 11 hexes plus the last column's other 16, so 60 hexes, and about one in eleven of the rest.
  std::mt19937 rng(8);
  for (int side : {0, 1})
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        if ((row % 5 == side && col > w / 2) || rng() % 11 == 0 || col == w - 1) a->GetSightGrid()->Mark(side, col, row, 0);
  const std::string path = Temp("sight.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), false));
  auto b = NewGame();
  ASSERT_TRUE(b->LoadGame(path.c_str()));
  int seen = 0;
  for (int side : {0, 1})
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        ASSERT_EQ(b->GetSightGrid()->TestBit(side, col, row, 0), a->GetSightGrid()->TestBit(side, col, row, 0))
            << side << ": " << col << "," << row;
        seen += a->GetSightGrid()->TestBit(side, col, row, 0);
      }
  // Guards the comparison itself: two empty or two full grids would also agree. For 24 by 20 hexes
  // and two sides the count must lie between 120 and 960, both excluded.
  EXPECT_GT(seen, w * h / 4);
  EXPECT_LT(seen, w * h * 2);
}

TEST_F(SavedGameTest, WithoutTheHistorySettingNoCompanionIsWrittenButOneIsRead) {
  auto a = PlayedGame();
  const std::string path = Temp("quiet.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), false));
  ASSERT_TRUE(std::filesystem::exists(Temp("quiet.h5s")));
  // Removed so that its presence after the second save could only mean that the save wrote it.
  std::filesystem::remove(Temp("quiet.h5s"));
  a->environment.writeHistory = 0;
  a->currentSavePath = "kept";
  ASSERT_TRUE(a->SaveGame(path.c_str(), false));
  EXPECT_FALSE(std::filesystem::exists(Temp("quiet.h5s")));
  EXPECT_EQ(a->currentSavePath, "kept");

  auto b = NewGame();
  // Gives the reader a history entry of its own, so the count of 0 after the load shows that a
  // missing companion empties the history and does not leave the old one standing.
  b->History().LogProduced(0, 0);
  ASSERT_TRUE(b->LoadGame(path.c_str()));
  EXPECT_EQ(b->GetHistoryCount(), 0u);
}

// Each older layout read into a fresh game gives the game that wrote it.
TEST_F(SavedGameTest, VersionsOneToFourRead) {
  for (int v = 1; v <= 4; ++v) {
    auto a = PlayedGame();
    // Version 1 has no picture word: its games take the picture from the
    // map's file, so the writer's picture is compared without it.
    if (v == 1) a->mapHeader.bytes[585] = 0;
    const std::string path = Temp("old" + std::to_string(v) + ".k5s");
    // Only the file uses the older layout. The comparison below writes both games in the current
    // one, so whatever the old layout failed to carry would appear as a difference.
    WriteAll(path, a->WriteGameStateLayout(v));
    auto b = NewGame();
    ASSERT_TRUE(b->LoadGame(path.c_str())) << "version " << v;
    EXPECT_EQ(b->WriteGameState(), a->WriteGameState()) << "version " << v;
  }
}

struct VersionCase {
  int version;
  bool civiliansKept;
  bool civilianSightKept;
};

TEST_F(SavedGameTest, OlderVersionsLackTheCiviliansTableAndTheirSight) {
  // The civilians' troops arrive with version 4 and their sight with version 5, so version 4 is
  // the case that keeps one without the other.
  const VersionCase cases[] = {{1, false, false}, {3, false, false}, {4, true, false}, {5, true, true}};
  for (const VersionCase& c : cases) {
    auto a = PlayedGame();
    NRXCTroop* civilian = a->Troops().GetTroop(8, 0);
    *civilian = *a->Troops().GetTroop(0, 1);
    civilian->weaponId = 231;
    // The slot was filled directly, so the table's count has to be taken again before the game is
    // written.
    a->Troops().RecountTroops(8);
    a->GetSightGrid()->Mark(8, 7, 7, 0);
    const std::string path = Temp("civ" + std::to_string(c.version) + ".k5s");
    WriteAll(path, a->WriteGameStateLayout(c.version));
    auto b = NewGame();
    ASSERT_TRUE(b->LoadGame(path.c_str())) << c.version;
    EXPECT_EQ(b->Troops().GetTroopCount(8), c.civiliansKept ? 1 : 0) << c.version;
    EXPECT_EQ(b->GetSightGrid()->TestBit(8, 7, 7, 0), c.civilianSightKept) << c.version;
    // Side 1's mark survives in each version, which shows that only the sight of table 8 is lost
    // and not the whole grid.
    EXPECT_TRUE(b->GetSightGrid()->TestBit(1, 5, 6, 0)) << c.version;
  }
}

TEST_F(SavedGameTest, AShortRecordOfAnOlderProgramReadsWithItsTailZero) {
  auto a = PlayedGame();
  std::vector<uint8_t> image = a->WriteGameState();
  // The view position block: size word 4, column, row. Written as size 2,
  // the row is missing.
  const size_t tail = 4 + 2534 * 8;  // product types and their size word
  // Counted back from the end: the tail is 4 + 20272 bytes, and the view block before it is a
  // 4-byte size word and two 2-byte values. Column sits at view + 4 and row at view + 6, the two
  // bytes erased below.
  const size_t view = image.size() - tail - 8;
  ASSERT_EQ(image[view], 4);
  image[view] = 2;
  image.erase(image.begin() + static_cast<long>(view + 6), image.begin() + static_cast<long>(view + 8));
  WriteAll(Temp("short.k5s"), image);
  auto b = NewGame();
  ASSERT_TRUE(b->LoadGame(Temp("short.k5s").c_str()));
  EXPECT_EQ(b->viewCol, 4);
  EXPECT_EQ(b->viewRow, 0);
}

// Offsets of a version-5 image, walked the way the reader walks them.
struct Layout {
  // Each value is a byte offset from the start of the image. The counts point at the count word
  // itself, so a table's first record begins 4 bytes later.
  size_t width, picture, troopCount0, poolGroup, buildingCount, labelCount, cellSize;
};

Layout Walk(const std::vector<uint8_t>& image) {
  Layout l{};
  // The steps must follow the order and sizes of the written blocks, since one wrong skip shifts
  // the offsets after it. For example, the fixed blocks end at 16 + 2766 + 16067 + 2606 + 4 =
  // 21459, which puts the width at 22039.
  ByteReader in(image);
  in.Skip(16);
  in.Skip(4 + 2762);
  in.Skip(4 + 16063);
  in.Skip(4 + 2602);
  in.Skip(4);
  l.width = in.Position() + 580;
  NRXCMapPictureRecord header;
  in.Bytes(header.bytes, 598);
  l.picture = in.Position();
  // The picture has no fixed length: its length word is read first and then that many bytes are
  // skipped.
  in.Skip(in.U32());
  in.Skip(4 + 1296);
  in.Skip(4 + 10);
  in.Skip(4 + 52);
  l.cellSize = in.Position();
  // The number of cells is not stored beside them but follows from the map header read above. A 24
  // by 20 map has 480 cells of 16 bytes, so 7680 bytes.
  in.Skip(4 + 16 * header.Width() * header.Height());
  in.Skip(1 + 16384);
  l.poolGroup = in.Position();
  in.Skip(16);
  in.Skip(4);
  l.buildingCount = in.Position();
  // The count is read before the skip starts from behind it. The same pattern of a word, a count
  // and then the records repeats for the tables below.
  in.Skip(48 * in.U32());
  in.Skip(4);
  l.labelCount = in.Position();
  in.Skip(62 * in.U32());
  in.Skip(4);
  const uint32_t m = in.U32();
  in.Skip(12 * m);
  if (m) in.Skip(4);  // pictures: the shipped labels have none
  in.Skip(4);
  in.Skip(10 * in.U32());
  in.Skip(4);
  in.Skip(12 * in.U32());
  in.Skip(4);
  in.Skip(224 * in.U32());
  in.Skip(4);
  // The word just skipped is the troop record size, so that size lies at troopCount0 - 4 and the
  // first troop at troopCount0 + 4.
  l.troopCount0 = in.Position();
  return l;
}

void PutU32(std::vector<uint8_t>& image, size_t at, uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 1001 becomes E9 03 00 00.
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST_F(SavedGameTest, ADamagedSaveIsRefusedAndTheRunningGameStaysAsItWas) {
  auto a = PlayedGame();
  const std::vector<uint8_t> good = a->WriteGameState();
  const Layout l = Walk(good);
  // The width of the patch matters: the map width is a 2-byte field, and a 4-byte write there
  // would also change the bytes behind it and so test a different damage.
  struct Damage {
    const char* what;
    size_t at;
    uint32_t value;
    int bytes;
  };
  const Damage damages[] = {
      {"map width above 255", l.width, 300, 2},
      {"map width 0", l.width, 0, 2},
      {"picture longer than the file", l.picture, 0x7FFFFFFF, 4},
      {"pool cursor outside the pool", l.poolGroup, 5000, 4},
      {"more buildings than hexes", l.buildingCount, 1000000, 4},
      {"more than 1000 labels", l.labelCount, 1001, 4},
      {"more than 1000 troops", l.troopCount0, 1001, 4},
      {"campaign block size above its record", 16, 9999, 4},
      {"unknown magic", 15, '9', 1},
  };
  auto b = NewGame();
  // The running game uses another map than the damaged file, so any part of the file that reached
  // it would change the bytes compared below.
  ASSERT_TRUE(b->LoadMap(Shipped("qpVmap/Heigen.n5s").c_str()));
  const std::vector<uint8_t> before = b->WriteGameState();
  for (const Damage& d : damages) {
    std::vector<uint8_t> image = good;
    if (d.bytes == 4) PutU32(image, d.at, d.value);
    else if (d.bytes == 2) image[d.at] = static_cast<uint8_t>(d.value), image[d.at + 1] = static_cast<uint8_t>(d.value >> 8);
    else image[d.at] = static_cast<uint8_t>(d.value);
    WriteAll(Temp("bad.k5s"), image);
    // The count of boxes adds up over a test, so it is cleared before each load to prove exactly
    // one message per damage.
    plat::testing::ClearMessageBoxCalls();
    EXPECT_FALSE(b->LoadGame(Temp("bad.k5s").c_str())) << d.what;
    EXPECT_EQ(Boxes(), 1u) << d.what;
    EXPECT_EQ(b->WriteGameState(), before) << d.what;
  }
  // Cut anywhere, the file is refused the same way.
  for (size_t cut = 0; cut < good.size(); cut += good.size() / 97 + 1) {
    // The step of size / 97 + 1 gives at most 97 cuts spread over the file, and the first, at 0,
    // is an empty file.
    WriteAll(Temp("cut.k5s"), std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
    EXPECT_FALSE(b->LoadGame(Temp("cut.k5s").c_str())) << cut;
  }
  EXPECT_EQ(b->WriteGameState(), before);
}

// The blocks that the load decodes straight from the file image once the
// whole file has been checked: damaged or cut short, each is refused with
// its own message, and the running game keeps everything it had.
TEST_F(SavedGameTest, DamagedCellAndTroopBlocksAreRefusedWithTheirMessage) {
  auto a = PlayedGame();
  a->SetRuleOption(kRuleSearch, 1);  // the sight bitmaps are in the file
  const std::vector<uint8_t> good = a->WriteGameState();
  const Layout l = Walk(good);
  // The first text says that the file is damaged, the second that it breaks off partway. Bad sizes
  // must give the first, and records running past the end of the file the second.
  const char* const damaged = "ファイルが壊れているため、読み込めません。";
  const char* const cutShort = "ファイルが途中で切れているため、読み込めません。";
  // Two of the count's four bytes are enough, as a table holds at most 1000 troops.
  const uint32_t troops0 = good[l.troopCount0] | good[l.troopCount0 + 1] << 8;
  // With fewer than two troops the cut inside the second one would fall into some other block.
  ASSERT_GT(troops0, 1u);
  struct Damage {
    const char* what;
    size_t at;          // a u32 put there, or the cut
    uint32_t value;
    bool cut;
    const char* message;
  };
  // Sizes 17 and 163 are one above the real 16 and 162. The count of 999 stays within the limit of
  // 1000, so it fails on the missing bytes and not on the limit. The cuts fall 7 bytes into cell
  // 100, 80 bytes into the second troop and 30 bytes before the view block.
  const Damage damages[] = {
      {"cell records above 16 bytes", l.cellSize, 17, false, damaged},
      {"cut among the cells", l.cellSize + 4 + 16 * 100 + 7, 0, true, cutShort},
      {"troop records above their size", l.troopCount0 - 4, 163, false, damaged},
      {"more troops than the file holds", l.troopCount0, 999, false, cutShort},
      {"cut inside the second troop", l.troopCount0 + 4 + 162 + 80, 0, true, cutShort},
      {"cut among the sight bitmaps", good.size() - 4 - 2534 * 8 - 8 - 30, 0, true, cutShort},
  };
  auto b = NewGame();
  ASSERT_TRUE(b->LoadMap(Shipped("qpVmap/Heigen.n5s").c_str()));
  const std::vector<uint8_t> before = b->WriteGameState();
  // Raw copies are kept beside the written state, because they also catch a change in bytes that
  // writing the state might not cover.
  const std::vector<NRXCMapCell> cells(b->Map().cells.begin(), b->Map().cells.end());
  const NRXCTroop troop = *b->Troops().GetTroop(0, 0);
  for (const Damage& d : damages) {
    std::vector<uint8_t> image = good;
    if (d.cut)
      image.resize(d.at);
    else
      PutU32(image, d.at, d.value);
    const std::string path = Temp("damaged.k5s");
    WriteAll(path, image);
    plat::testing::ClearMessageBoxCalls();
    EXPECT_FALSE(b->LoadGame(path.c_str())) << d.what;
    ASSERT_EQ(Boxes(), 1u) << d.what;
    EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, path + "\n" + d.message) << d.what;
    EXPECT_EQ(b->WriteGameState(), before) << d.what;
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), b->Map().cells.begin(), [](const auto& x, const auto& y) {
      return std::memcmp(&x, &y, sizeof x) == 0;
    })) << d.what;
    EXPECT_EQ(std::memcmp(&troop, b->Troops().GetTroop(0, 0), sizeof troop), 0) << d.what;
  }
}

// Bytes of every entry of a table, beyond the map's hexes and troop counts
// too.
template <class Table>
bool SameBytes(const Table& x, const Table& y) {
  // The sizes are compared first, so that memcmp cannot read past the end of a shorter table.
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0;
}

// A load clears only what earlier games used. After a larger map with
// marks in its far hexes and troops in high slots, or after a game of the
// same map with more troops, the load leaves the tables, grids and marks
// exactly as a load into a new game object does.
TEST_F(SavedGameTest, ALoadLeavesNothingOfTheGameBefore) {
  auto small = PlayedGame();
  const std::string save = Temp("small.k5s");
  ASSERT_TRUE(small->SaveGame(save.c_str(), false));
  // The reference for both cases: a game object that has held nothing before this load.
  auto fresh = NewGame();
  ASSERT_TRUE(fresh->LoadGame(save.c_str()));

  struct Before {
    const char* what;
    std::function<void(NRXCGame&)> play;
  };
  auto scribble = [](NRXCGame& g) {
    // Marks in the far corner of the map, in tables the load derives.
    const int w = g.Map().width, h = g.Map().height;
    NRXCHexOccupancy* far = g.Map().HexOccupancy(w - 1, h - 1);
    far->mapWeaponRef = 7;
    far->region = 3;
    far->transportTargets = 5;
    // The last hex in row order. On the larger map this index lies beyond all hexes of the saved
    // map, so clearing by the new map's size alone would miss it.
    g.DisplayFlags()[w * h - 1] = 0x55;
    g.Map().MapCell(w - 2, h - 1)->mineCount = 4;
    g.GetSightGrid()->Mark(2, w - 1, h - 1, 0);
    // Troops in slots past the saved game's counts.
    for (int t : {0, 1, 8}) {
      NRXCTroop* troop = g.Troops().GetTroop(t, 990);
      *troop = *g.Troops().GetTroop(0, 0);
      troop->col = static_cast<uint8_t>(w - 1);
      troop->row = static_cast<uint8_t>(h - 1);
    }
    g.Troops().GetTroop(100, 700)->weaponId = 9;
    g.Troops().carryOver[500].weaponId = 9;
    // Comes last, so that the derived grids are built with the troops just placed in the far
    // corner.
    g.RebuildInterceptMaps();
  };
  const Before befores[] = {
      {"a larger map", [&](NRXCGame& g) {
         ASSERT_TRUE(g.LoadMap(Shipped("qpVmap/Heigen.n5s").c_str()));
         ASSERT_GT(g.Map().width * g.Map().height, small->Map().width * small->Map().height);
         scribble(g);
       }},
      {"the same map with more troops", [&](NRXCGame& g) {
         ASSERT_TRUE(g.LoadGame(save.c_str()));
         for (int i = 0; i < 40; ++i) *g.Troops().GetTroop(1, g.Troops().GetTroopCount(1) + i) = *g.Troops().GetTroop(0, 0);
         g.Troops().RecountTroops(1);
         scribble(g);
       }},
  };
  for (const Before& before : befores) {
    auto g = NewGame();
    before.play(*g);
    // A failed ASSERT inside the play function returns only from that function. Without this check
    // the test would go on with a game that was never prepared.
    ASSERT_FALSE(HasFatalFailure()) << before.what;
    ASSERT_TRUE(g->LoadGame(save.c_str())) << before.what;
    const NRXCMapState& got = g->Map();
    const NRXCMapState& want = fresh->Map();
    EXPECT_EQ(g->WriteGameState(), fresh->WriteGameState()) << before.what;
    EXPECT_TRUE(SameBytes(got.cells, want.cells)) << before.what;
    EXPECT_TRUE(SameBytes(got.occupancy, want.occupancy)) << before.what;
    EXPECT_TRUE(SameBytes(got.displayFlags, want.displayFlags)) << before.what;
    // Unlike the tables above, the border bytes are compared only over the loaded map's hexes;
    // what lies behind them may differ.
    EXPECT_TRUE(std::equal(want.borderBytes.begin(), want.borderBytes.begin() + want.width * want.height,
                           got.borderBytes.begin()))
        << before.what;
    for (int t = 0; t < kTroopTableCount; ++t)
      EXPECT_TRUE(SameBytes(g->Troops().tables[t], fresh->Troops().tables[t])) << before.what << ": table " << t;
    for (int s = 0; s < kSideCount; ++s)
      EXPECT_TRUE(SameBytes(g->Troops().missiles[s], fresh->Troops().missiles[s])) << before.what << ": missiles " << s;
    EXPECT_TRUE(SameBytes(g->Troops().carryOver, fresh->Troops().carryOver)) << before.what;
    for (int t = 0; t < kTroopTableCount; ++t) EXPECT_EQ(g->Troops().GetTroopCount(t), fresh->Troops().GetTroopCount(t));
    const int w = want.width, h = want.height;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        // The grids are compared through their accessors and within the loaded map, for the
        // civilians as well as the other sides, hence the <= in the loop.
        for (int side = 0; side <= kCivilianSide; ++side)
          for (int l = 0; l < NRXCLayerMaskGrid::kLayers; ++l)
            ASSERT_EQ(g->GetSightGrid()->TestBit(side, col, row, l), fresh->GetSightGrid()->TestBit(side, col, row, l))
                << before.what << ": " << col << "," << row;
        for (int k = 0; k < NRXCSideFlagGrids::kCoverLayers; ++k)
          ASSERT_EQ(g->GetInterceptGrids()->LayerBits(col, row, k), fresh->GetInterceptGrids()->LayerBits(col, row, k))
              << before.what << ": " << col << "," << row;
        for (int m = 0; m < NRXCSideFlagGrids::kOutlineLayers; ++m) {
          ASSERT_EQ(g->GetInterceptGrids()->WordAt(col, row, m), fresh->GetInterceptGrids()->WordAt(col, row, m));
          ASSERT_EQ(g->GetCoverageGrid()->WordAt(col, row, m), fresh->GetCoverageGrid()->WordAt(col, row, m));
        }
        ASSERT_EQ(g->GetInterceptGrids()->AnyLayerBits(col, row), fresh->GetInterceptGrids()->AnyLayerBits(col, row));
        ASSERT_EQ(g->GetCoverageGrid()->BitsAt(col, row), fresh->GetCoverageGrid()->BitsAt(col, row));
      }
  }
}

TEST_F(SavedGameTest, AMissingSaveGivesFalseWithoutAMessage) {
  auto b = NewGame();
  // A missing file is an ordinary answer and not damage, so the load and the preview both stay
  // silent, while a damaged file brings up one message.
  EXPECT_FALSE(b->LoadGame(Temp("none.k5s").c_str()));
  NRXCSavePreview preview;
  EXPECT_FALSE(b->ReadSaveHeaderFile(Temp("none.k5s").c_str(), &preview));
  EXPECT_EQ(Boxes(), 0u);
}

TEST_F(SavedGameTest, AFailedSaveIsReportedAndKeepsThePreviousFileAndPath) {
  auto a = PlayedGame();
  const std::string path = Temp("keep.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), true));
  const std::vector<uint8_t> old = ReadAll(path);
  // Makes the game differ from the file on disk, so the unchanged bytes below prove that the
  // failed save wrote nothing over it.
  a->Progress().turn = 9;
  EXPECT_FALSE(a->SaveGame(Temp("no/such/folder/x.k5s").c_str(), true));
  EXPECT_EQ(Boxes(), 1u);
  EXPECT_EQ(a->currentSavePath, path);
  EXPECT_EQ(ReadAll(path), old);
}

TEST_F(SavedGameTest, AHistoryThatCannotBeReplacedFailsTheSaveAndKeepsTheOldPair) {
  auto a = PlayedGame();
  const std::string path = Temp("pair.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), true));
  const std::vector<uint8_t> oldGame = ReadAll(path);
  const std::vector<uint8_t> oldState = a->WriteGameState();
  // A folder where the history goes: its replacement fails.
  std::filesystem::remove(Temp("pair.h5s"));
  std::filesystem::create_directory(Temp("pair.h5s"));
  a->Progress().turn = 9;
  a->History().LogProduced(1, 2);
  EXPECT_FALSE(a->SaveGame(path.c_str(), true));
  EXPECT_EQ(Boxes(), 1u);
  EXPECT_EQ(ReadAll(path), oldGame);
  EXPECT_TRUE(std::filesystem::is_directory(Temp("pair.h5s")));
  auto b = NewGame();
  ASSERT_TRUE(b->LoadGame(path.c_str()));
  EXPECT_EQ(b->WriteGameState(), oldState);
  // The names pair.k5s and pair.h5s have 8 characters, so a longer name starting with "pair."
  // would be a temporary or journal file that the failed save left behind.
  for (const auto& e : std::filesystem::directory_iterator(Temp("")))
    EXPECT_EQ(e.path().filename().string().find("pair.") == 0 && e.path().filename().string().size() > 8, false)
        << e.path();
}

// A save killed at each step: the next load finds the old pair or the new one,
// never a mix, and the next save leaves nothing behind.
TEST_F(SavedGameTest, AKilledSaveLoadsAsTheOldPairOrTheNewOneWhole) {
  using Stop = SavedFilePair::Stop;
  // The journal is the turning point. Stopped before it, the staged files do not count and the old
  // pair loads; once it is written, the load completes the new pair.
  const struct {
    Stop stop;
    bool newPair;
  } kills[] = {{Stop::kBeforeJournal, false}, {Stop::kAfterJournal, true}, {Stop::kAfterCompanion, true}};
  for (const auto& kill : kills) {
    auto a = PlayedGame();
    const std::string path = Temp("kill.k5s"), companion = Temp("kill.h5s");
    ASSERT_TRUE(a->SaveGame(path.c_str(), true));
    const std::vector<uint8_t> oldState = a->WriteGameState(), oldHistory = a->History().ToBytes();
    a->Progress().turn = 9;
    a->History().LogProduced(1, 2);
    const std::vector<uint8_t> newState = a->WriteGameState(), newHistory = a->History().ToBytes();
    {
      // Uses the pair class directly, since Commit can be told where to stop. The inner scope ends
      // the object before the load, as the end of a killed program would.
      SavedFilePair pair(path, companion);
      pair.Stage(newState, &newHistory);
      pair.Commit(kill.stop);
    }
    auto b = NewGame();
    ASSERT_TRUE(b->LoadGame(path.c_str())) << int(kill.stop);
    EXPECT_EQ(b->WriteGameState(), kill.newPair ? newState : oldState) << int(kill.stop);
    EXPECT_EQ(b->History().ToBytes(), kill.newPair ? newHistory : oldHistory) << int(kill.stop);
    EXPECT_FALSE(std::filesystem::exists(SavedFilePair::JournalPath(path)));

    b->environment.writeHistory = 1;
    ASSERT_TRUE(b->SaveGame(path.c_str(), true));
    // Checked after a further save and not straight after the load, as it is that save which must
    // have cleared away anything still staged.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(Temp("")))
      if (e.path().filename().string().rfind("kill.", 0) == 0) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kill.h5s", "kill.k5s"})) << int(kill.stop);
    // The next round uses the same names and must not find this round's files.
    std::filesystem::remove(path);
    std::filesystem::remove(companion);
  }
  EXPECT_EQ(Boxes(), 0u);
}

// The files of the save called stem in the temporary folder.
std::vector<std::string> FilesOf(const std::string& folder, const std::string& stem) {
  // Sorted because a directory is listed in no fixed order. Callers end the stem with a dot, so
  // that other saves whose names merely begin alike are left out.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(stem, 0) == 0) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The game's rename fails after the history took its place: the save fails
// with the old pair standing, and while a committed save's rename keeps
// failing every load reads that save whole, never the old game with the new
// history.
TEST_F(SavedGameTest, AGameRenameThatFailsAfterTheJournalNeverLoadsAMix) {
  struct FailingMoves {
    // The block on the rename is lifted by the destructor, so it cannot leak into later tests even
    // when an ASSERT leaves the scope early.
    explicit FailingMoves(const std::string& path) { plat::testing::SetFailingMoveTarget(path); }
    ~FailingMoves() { plat::testing::SetFailingMoveTarget(""); }
  };
  auto a = PlayedGame();
  const std::string path = Temp("stuck.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), true));
  const std::vector<uint8_t> oldState = a->WriteGameState(), oldHistory = a->History().ToBytes();
  a->Progress().turn = 9;
  a->History().LogProduced(1, 2);
  const std::vector<uint8_t> newState = a->WriteGameState(), newHistory = a->History().ToBytes();
  // Reads the save twice, by a full load in a fresh game and by the preview, because both have to
  // choose the same version of the pair while a journal is pending.
  auto loads = [&](const std::vector<uint8_t>& state, const std::vector<uint8_t>& history, const char* when) {
    auto b = NewGame();
    ASSERT_TRUE(b->LoadGame(path.c_str())) << when;
    EXPECT_EQ(b->WriteGameState(), state) << when;
    EXPECT_EQ(b->History().ToBytes(), history) << when;
    NRXCSavePreview preview;
    preview.wantProgress = true;
    ASSERT_TRUE(b->ReadSaveHeaderFile(path.c_str(), &preview)) << when;
    // The preview shows the same save: its turn, the record's first field.
    EXPECT_EQ(preview.progress.at(0), state == newState ? 9 : 3) << when;
  };
  {
    FailingMoves refused(path);
    // The history has already been replaced when the game's rename is refused, so the save has to
    // put the old history back before it reports the failure.
    EXPECT_FALSE(a->SaveGame(path.c_str(), true));
    EXPECT_EQ(Boxes(), 1u);
    loads(oldState, oldHistory, "failed save");
    EXPECT_EQ(FilesOf(Temp(""), "stuck."), (std::vector<std::string>{"stuck.h5s", "stuck.k5s"}));

    // A save that held but whose game rename was cut short, with the rename
    // failing at every load after it.
    SavedFilePair pair(path, Temp("stuck.h5s"));
    pair.Stage(newState, &newHistory);
    // Leaves the new history in place, the new game still staged and the journal written. The
    // loads below must therefore take the game from the staged file.
    pair.Commit(SavedFilePair::Stop::kAfterCompanion);
    loads(newState, newHistory, "rename failing at load");
    // A second load shows that the first one kept the journal and the staged file, which it could
    // not yet do without.
    loads(newState, newHistory, "rename failing at the next load");
    EXPECT_TRUE(std::filesystem::exists(SavedFilePair::JournalPath(path)));
    // A save meanwhile would replace files the journal still needs.
    EXPECT_FALSE(a->SaveGame(path.c_str(), true));
    // The boxes add up to one for each of the two refused saves; the loads in between showed none.
    EXPECT_EQ(Boxes(), 2u);
  }
  // The block is gone with its scope, so this load can finish the rename and remove the journal,
  // after which saving works again.
  loads(newState, newHistory, "rename possible again");
  EXPECT_FALSE(std::filesystem::exists(SavedFilePair::JournalPath(path)));
  ASSERT_TRUE(a->SaveGame(path.c_str(), true));
  EXPECT_EQ(FilesOf(Temp(""), "stuck."), (std::vector<std::string>{"stuck.h5s", "stuck.k5s"}));
}

// Killed while a failed save puts the old history back: the next load
// finishes the take-back and gives the old pair.
TEST_F(SavedGameTest, AFailedSaveTakenBackHalfwayLoadsAsTheOldPair) {
  auto a = PlayedGame();
  const std::string path = Temp("back.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), true));
  const std::vector<uint8_t> oldState = a->WriteGameState(), oldHistory = a->History().ToBytes();
  const std::vector<uint8_t> newHistory = {1, 2, 3};
  // What the take-back leaves when cut short: the journal turned, the new
  // history in place, the old one aside, the staged game still there.
  WriteAll(Temp("back.h5s.~1-2.tmp"), oldHistory);
  WriteAll(Temp("back.h5s"), newHistory);
  WriteAll(Temp("back.k5s.~1-3.tmp"), {9, 9, 9});
  // In order, the lines name the staged game, the history, the staged history, the old history set
  // aside and the direction. The third file is not created here because it has already become
  // back.h5s. The last line makes the load restore the old history and drop the staged game.
  const std::string journal = "back.k5s.~1-3.tmp\nback.h5s\nback.h5s.~1-4.tmp\nback.h5s.~1-2.tmp\nundo\n";
  WriteAll(SavedFilePair::JournalPath(path), std::vector<uint8_t>(journal.begin(), journal.end()));
  auto b = NewGame();
  ASSERT_TRUE(b->LoadGame(path.c_str()));
  EXPECT_EQ(b->WriteGameState(), oldState);
  EXPECT_EQ(b->History().ToBytes(), oldHistory);
  EXPECT_EQ(FilesOf(Temp(""), "back."), (std::vector<std::string>{"back.h5s", "back.k5s"}));
  EXPECT_EQ(Boxes(), 0u);
}

TEST_F(SavedGameTest, AJournalNamingForeignFilesIsNotFollowed) {
  auto a = PlayedGame();
  const std::string path = Temp("j.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), true));
  const std::vector<uint8_t> game = ReadAll(path);
  WriteAll(Temp("victim.dat"), {1, 2, 3});
  // The first line puts victim.dat where the staged game belongs, and the second leads out of the
  // folder. Followed, the journal would move victim.dat over j.k5s; instead it is dropped and the
  // save loads as it stands.
  const std::string journal = "victim.dat\n../j.h5s\nj.h5s.~1-2.tmp\n";
  WriteAll(SavedFilePair::JournalPath(path), std::vector<uint8_t>(journal.begin(), journal.end()));
  auto b = NewGame();
  ASSERT_TRUE(b->LoadGame(path.c_str()));
  EXPECT_EQ(ReadAll(path), game);
  EXPECT_EQ(ReadAll(Temp("victim.dat")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists(SavedFilePair::JournalPath(path)));
}

TEST_F(SavedGameTest, ThePreviewReadsSidesMapAndOwnersWithoutTouchingTheGame) {
  auto a = PlayedGame();
  // The value 2 keeps side 1 among the sides in the game but not among those in play, so the two
  // counts below differ, 2 against 1.
  a->GetSide(1)->inPlay = 2;
  const std::string path = Temp("preview.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), false));
  auto b = NewGame();
  const std::vector<uint8_t> before = b->WriteGameState();
  NRXCSavePreview preview;
  preview.wantHeader = preview.wantProgress = preview.wantCampaign = true;
  ASSERT_TRUE(b->ReadSaveHeaderFile(path.c_str(), &preview));
  EXPECT_EQ(preview.sidesInGame, 2);
  EXPECT_EQ(preview.sidesInPlay, 1);
  ASSERT_EQ(preview.cells.size(), 24u * 20u);
  const NRXCBuilding* b0 = a->GetBuilding(0);
  // Cells lie row by row, 24 to a row, with the terrain in the first element and the building's
  // owner in the second. PlayedGame set that owner to 2.
  EXPECT_EQ(preview.cells[b0->row * 24 + b0->col][1], 2);
  EXPECT_EQ(preview.cells[b0->row * 24 + b0->col][0], a->Map().MapCell(b0->col, b0->row)->terrain);
  EXPECT_EQ(std::memcmp(preview.header.data(), a->mapHeader.bytes, 598), 0);
  EXPECT_EQ(b->WriteGameState(), before);

  NRXCSavePreview sidesOnly;
  ASSERT_TRUE(b->ReadSaveHeaderFile(path.c_str(), &sidesOnly));
  EXPECT_TRUE(sidesOnly.cells.empty());
  EXPECT_EQ(sidesOnly.sidesInGame, 2);
}

TEST(SavedGameNames, MagicsAndCompanionFiles) {
  NRXCGame game;
  auto magic = [](const char* m) { return reinterpret_cast<const uint8_t*>(m); };
  // The last digit of the 16-character magic is the version, valid from 1 to 5. The NET form is
  // accepted only when the second argument is true.
  EXPECT_EQ(NRXCGame::CheckSaveMagic(magic("VH2005VHE0000001"), false), 1);
  EXPECT_EQ(NRXCGame::CheckSaveMagic(magic("VH2005VHE0000005"), false), 5);
  EXPECT_EQ(NRXCGame::CheckSaveMagic(magic("VH2005VHE0000006"), false), -1);
  EXPECT_EQ(NRXCGame::CheckSaveMagic(magic("VH2005NET0000001"), false), -1);
  EXPECT_EQ(NRXCGame::CheckSaveMagic(magic("VH2005NET0000001"), true), 1);
  // Only the extension changes and the folder stays: k5s pairs with h5s, and in simple mode k5x
  // pairs with i5x.
  EXPECT_EQ(game.HistoryCompanionPath("save\\game.k5s"), "save\\game.h5s");
  game.Master().simpleMode = 1;
  EXPECT_EQ(game.HistoryCompanionPath("game.k5x"), "game.i5x");
}

TEST_F(LoadedGameTest, StoredPathsStayInTheProgramAndSaveFolders) {
  auto game = NewGame();
  const std::string root = box_.Dir().string();
  struct Case {
    std::string stored;
    bool allowed;
  };
  // An empty result means that the path was refused. Relative paths with backslashes are taken,
  // and absolute ones only below the root. Beginning with the root is not enough, since
  // root/../x.n5s leads out of it again.
  const Case cases[] = {
      {"qpVmap\\Kitamisaki.n5s", true},
      {root + "/qpVmap/Nanyo.n5s", true},
      {"qpmap\\..\\..\\etc\\passwd", false},
      {"..\\outside.n5s", false},
      {"/etc/passwd", false},
      {"C:\\Windows\\system.ini", false},
      {root + "/../x.n5s", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!game->ConfinedStoredPath(c.stored.c_str()).empty(), c.allowed) << c.stored;
}

}  // namespace
