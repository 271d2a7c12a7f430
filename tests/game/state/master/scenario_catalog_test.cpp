/*
 * Tests the scenario catalogue read from scenario.dat and scenariomap.dat, the best results kept
 * in scnclear.dat, the drawing of clear marks, and the star and policy texts. Where the catalogue
 * is built from files, they are written first, because its constructor reads them; objects built
 * with false are fed bytes from memory instead. Results are joined to entries by type and number,
 * and the joined result then picks the mark's cell.
 */
#include "game/state/game.h"
#include "game/state/master/scenario_catalog.h"

#include <gtest/gtest.h>

#include "tests/game/state/master_data_fixture.h"

namespace {

// Returns the lowest bytes of v, low byte first: Le(6, 4) gives 06 00 00 00. The clear list files
// are built from it: record size and record count in four bytes each, then type, number and best
// result in two bytes each.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
  return s;
}

class CatalogTest : public MasterDataTest {};

TEST_F(CatalogTest, GroupsEntriesAndResults) {
  // Four columns make a group, so the lines with three and five columns must drop out.
  WriteLines("scenario.dat", {"北方,1,10,20", "三列,1,2", "五列,1,2,3,4", "南方,2,30,40"});
  WriteLines("scenariomap.dat",
             {"八列,a,1,1,0,0,10,10", "第一,north.n5s,1,1,0,0,100,100,説明一",
              "十列,a,1,1,0,0,10,10,d,e", "重なり,second.n5m,1,2,50,50,100,100,説明二",
              "演習,x,8,1,0,0,5,5,チュートリアル", "演習十,x,8,10,0,0,5,5,範囲外", "作戦,camp.n5c,2,3,200,0,40,40,"});
  // Two records of six bytes: type 1 number 2 with result 5, and type 2 number 3 with result 4.
  WriteBytes("scnclear.dat", Le(6, 4) + Le(2, 4) + Le(1, 2) + Le(2, 2) + Le(5, 2) + Le(2, 2) + Le(3, 2) + Le(4, 2));
  NRXCScenarioCatalog catalog;
  ASSERT_EQ(catalog.Groups().size(), 2u);
  EXPECT_EQ(catalog.FindGroup(2)->left, 30);
  EXPECT_EQ(catalog.FindGroup(3), nullptr);
  const auto& entries = catalog.Entries();
  ASSERT_EQ(entries.size(), 5u);  // eight- and ten-column lines are no entries
  EXPECT_EQ(entries[0].index, 0);
  // The index counts accepted entries; the ten-column line between these two leaves no gap.
  EXPECT_EQ(entries[1].index, 1);
  EXPECT_EQ(entries[0].file, "north.n5s");
  // For the tutorial type 8 the name comes from the number, and the x in the file column is
  // ignored.
  EXPECT_EQ(entries[2].file, "Trial01.n5c");
  EXPECT_EQ(entries[3].file, "");  // tutorial number 10 has no name
  EXPECT_EQ(entries[1].bestResult, 5);
  EXPECT_EQ(entries[4].bestResult, 4);
  EXPECT_EQ(entries[0].bestResult, 0);

  int type = 0, number = 0;
  ASSERT_TRUE(catalog.HitTest(60, 60, &type, &number));  // both rectangles: the first wins
  EXPECT_EQ(number, 1);
  // The second rectangle starts at 50 and is 100 wide, so 149 is its last pixel and 150 lies
  // outside.
  ASSERT_TRUE(catalog.HitTest(149, 149, &type, &number));
  EXPECT_EQ(number, 2);
  EXPECT_FALSE(catalog.HitTest(150, 150, &type, &number));
  EXPECT_EQ(catalog.FindEntry(2, 3)->name, "作戦");
  EXPECT_EQ(catalog.FindEntry(2, 4), nullptr);

  std::vector<NRXCScenarioEntry> tutorials;
  catalog.GetTutorialEntries(tutorials);
  // Both tutorial lines are entries, but number 10 is out of range and stays off this list.
  ASSERT_EQ(tutorials.size(), 1u);
  EXPECT_EQ(tutorials[0].number, 1);

  int cell = -1, x = 0, y = 0;
  EXPECT_TRUE(catalog.ClearMarkPlace(entries[4], 3, 4, &cell, &x, &y));
  EXPECT_EQ(cell, 1);  // results 3 and 4 draw the second cell
  // Right edge 240 plus the offset 3, less half of the 18-pixel cell, is 234.
  EXPECT_EQ(x, 200 + 40 + 3 - 9);
  // The cell is centred in the height, (40 - 18) / 2 = 11, and the offset 4 makes it 15.
  EXPECT_EQ(y, 0 + (40 - 18) / 2 + 4);
  EXPECT_FALSE(catalog.ClearMarkPlace(entries[0], 0, 0, &cell, &x, &y));  // result 0
  NRXCScenarioEntry tutorial = entries[2];
  // Even a result of 6 brings no mark for a tutorial entry.
  tutorial.bestResult = 6;
  EXPECT_FALSE(catalog.ClearMarkPlace(tutorial, 0, 0, &cell, &x, &y));
}

TEST_F(CatalogTest, MissingCatalogueFilesAreReported) {
  ExpectThrowsError([] { NRXCScenarioCatalog catalog; }, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "シナリオデータ scenario.dat が見つかりません");
  plat::testing::ClearMessageBoxCalls();
  // An empty scenario.dat is enough to get past the first check, so the failure moves on to
  // scenariomap.dat.
  WriteBytes("scenario.dat", "");
  ExpectThrowsError([] { NRXCScenarioCatalog catalog; }, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "シナリオデータ scenariomap.dat が見つかりません");
}

TEST_F(CatalogTest, UpdateKeepsTheBestAndRewritesTheFile) {
  NRXCScenarioClearList list;
  EXPECT_TRUE(list.Records().empty());
  EXPECT_TRUE(list.Update(3, 5, 6));
  // The worse result 4 still returns true, since the return value tells whether saving worked and
  // not whether the best changed.
  EXPECT_TRUE(list.Update(3, 5, 4));
  EXPECT_EQ(list.Lookup(3, 5), 6);
  // One record after two updates: the second found the same type and number and added nothing.
  EXPECT_EQ(ReadBytes("scnclear.dat"), Le(6, 4) + Le(1, 4) + Le(3, 2) + Le(5, 2) + Le(6, 2));
  EXPECT_TRUE(list.Update(1, 1, 2));
  NRXCScenarioClearList again;
  EXPECT_EQ(again.Lookup(1, 1), 2);
  EXPECT_EQ(again.Lookup(3, 5), 6);
}

TEST_F(CatalogTest, AFailedSaveKeepsTheResultInMemory) {
  NRXCScenarioClearList list(false);
  // The folder does not exist, so writing scnclear.dat must fail.
  SetProgramFolder((folder_ / "missing" / "folder").string());
  EXPECT_FALSE(list.Update(1, 2, 3));
  EXPECT_EQ(list.Lookup(1, 2), 3);
  EXPECT_TRUE(Boxes().empty());
}

TEST(ClearList, DamagedFiles) {
  struct {
    const char* name;
    std::string bytes;
    std::size_t records;
  } cases[] = {
      {"short header", "abc", 0},
      {"count beyond the file", Le(6, 4) + Le(1000, 4) + Le(1, 2) + Le(2, 2) + Le(3, 2), 1},
      {"larger records", Le(8, 4) + Le(2, 4) + std::string(16, '\1'), 2},
      {"zero size", Le(0, 4) + Le(5, 4) + std::string(30, 'x'), 0},
      {"negative count", Le(6, 4) + Le(uint32_t(-1), 4) + std::string(30, 'x'), 0},
      {"smaller records", Le(2, 4) + Le(3, 4) + Le(7, 2) + Le(8, 2) + Le(9, 2), 3},
  };
  // The announced count is limited by the bytes present: 1000 records with six bytes behind the
  // header give 1. The step is the file's own record size, so 16 bytes in records of 8 give 2.
  for (const auto& c : cases) {
    NRXCScenarioClearList list(false);
    list.LoadBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(list.Records().size(), c.records) << c.name;
  }
  NRXCScenarioClearList list(false);
  std::string small = Le(2, 4) + Le(1, 4) + Le(7, 2);
  list.LoadBytes(reinterpret_cast<const uint8_t*>(small.data()), small.size());
  ASSERT_EQ(list.Records().size(), 1u);
  EXPECT_EQ(list.Records()[0].type, 7);
  EXPECT_EQ(list.Records()[0].best, 0);  // the missing fields are 0
}

}  // namespace

#include "classlib/dc.h"

namespace {

// Makes a 32-bit bitmap. The negative height puts the top row first, so pixel (x, y) is bits[y *
// width + x]. The pixels belong to the bitmap and are gone once the caller deletes it.
HBITMAP MakeDib(int width, int height, uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(bits), nullptr, 0);
}

TEST(CatalogDrawing, ClearMarksUseTheCellOfTheResult) {
  // complete.bmp: three 18 x 18 cells, red, green and blue, with a magenta
  // corner in the green one.
  uint32_t* pictureBits = nullptr;
  HBITMAP picture = MakeDib(54, 18, &pictureBits);
  ASSERT_NE(picture, nullptr);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 54; ++x) pictureBits[y * 54 + x] = x < 18 ? 0xFF0000 : x < 36 ? 0x00FF00 : 0x0000FF;
  pictureBits[18] = 0xFF00FF;
  uint32_t* targetBits = nullptr;
  HBITMAP target = MakeDib(300, 100, &targetBits);
  for (int i = 0; i < 300 * 100; ++i) targetBits[i] = 0xFFFFFF;
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, target);

  NRXCScenarioCatalog catalog(false);
  const std::string entries = "a,f,1,1,100,20,40,40,d\r\nb,f,1,2,10,60,20,20,d\r\nt,f,8,1,200,0,20,20,d\r\n";
  catalog.ParseEntries(entries.data(), entries.size());
  NRXCScenarioClearList results(false);
  // Result 3 for type 1 number 1 and result 6 for the tutorial; entry b gets no record.
  const std::string clears = Le(6, 4) + Le(2, 4) + Le(1, 2) + Le(1, 2) + Le(3, 2) + Le(8, 2) + Le(1, 2) + Le(6, 2);
  results.LoadBytes(reinterpret_cast<const uint8_t*>(clears.data()), clears.size());
  // Has to run before drawing, which takes the cell from the entries' results.
  catalog.ApplyResults(results);
  {
    ktCDC dc(memory);
    catalog.DrawClearMarks(dc, picture, 3, 4);
  }
  // Entry a, result 3: the green cell at (100 + 40 + 3 - 9, 20 + 11 + 4).
  const int x = 134, y = 35;
  EXPECT_EQ(GetPixel(memory, x + 5, y + 5), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(memory, x, y), RGB(255, 255, 255));  // magenta stays out
  EXPECT_EQ(GetPixel(memory, x + 17, y + 17), RGB(0, 255, 0));
  // The first pixel to the right of the 18-pixel cell; blue here would mean that too much was
  // copied.
  EXPECT_EQ(GetPixel(memory, x + 18, y + 5), RGB(255, 255, 255));
  // Entry b has no result and the tutorial never gets a mark.
  EXPECT_EQ(GetPixel(memory, 10 + 20 + 3 - 9 + 5, 60 + 1 + 4 + 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(memory, 200 + 20 + 3 - 9 + 5, 0 + 1 + 4 + 5), RGB(255, 255, 255));

  // A bitmap still selected into a device context cannot be deleted, so the old one goes back
  // first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(target);
  DeleteObject(picture);
}

}  // namespace

namespace {

TEST(StarsAndPolicies, StarsAndPolicies) {
  // Values are limited to 0 to 5, so -4 shows no filled star and 9 shows five.
  EXPECT_STREQ(GetDifficultyStars(-4), "☆☆☆☆☆");
  EXPECT_STREQ(GetDifficultyStars(2), "★★☆☆☆");
  EXPECT_STREQ(GetDifficultyStars(9), "★★★★★");
  NRXCGame game;
  EXPECT_EQ(game.AiPolicyCount(), 3);
  EXPECT_STREQ(game.AiPolicyName(2), "攻防均等");
  EXPECT_STREQ(game.AiPolicyName(3), "");
}

}  // namespace
