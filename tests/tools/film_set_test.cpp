#include "tools/lib/film_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/lib/source_csv.h"

namespace fs = std::filesystem;

namespace {

// The sources are UTF-8 files; the test's own literals are Shift-JIS.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class FilmSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("wg_filmgen_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "film");
    fs::copy_file(fs::path(WG_SOURCE_DIR) / "data" / "weapons.csv", root_ / "weapons.csv");
    for (const char* f : {"figures.csv", "shots.csv", "pictures.csv"})
      fs::copy_file(fs::path(WG_SOURCE_DIR) / "data" / "film" / f, root_ / "film" / f);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Append(const char* file, const std::string& lines) {
    std::ofstream(root_ / "film" / file, std::ios::app | std::ios::binary) << lines;
  }
  void Replace(const char* file, const std::string& from, const std::string& to) {
    std::ifstream in(root_ / "film" / file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(root_ / "film" / file, std::ios::binary | std::ios::trunc) << text;
  }
  const FilmUnitRecord& RecordOf(const std::vector<FilmUnitRecord>& all, int weapon) {
    for (const FilmUnitRecord& r : all)
      if (r.weapon == weapon) return r;
    ADD_FAILURE() << "no record for " << weapon;
    return all.front();
  }
  fs::path root_;
};

}  // namespace

// A weapon's own line wins over its type's, the type's over "*".
TEST_F(FilmSetTest, ShotsAndFiguresByPrecedence) {
  const auto records = MakeFilmUnitRecords(root_.string(), ReadFilmRecipes(root_.string()));
  struct Case {
    int weapon, slot, kind;
  } cases[] = {
      {200, 0, 1},   // 戦車砲 125mm for every weapon
      {202, 0, 3},   // ... but weapon 202 has its own
      {206, 0, 18},  // 重機関銃 of the type 偵察車
      {204, 0, 16},  // the same gun elsewhere
      {20, 1, 26},   // 航空機関砲 of the bombers
      {10, 2, 23},   // ... and of the others
  };
  for (const Case& c : cases) EXPECT_EQ(RecordOf(records, c.weapon).kind[c.slot], c.kind) << c.weapon;
  EXPECT_EQ(RecordOf(records, 210).figureKind, 30);  // the deployed gun by its id
  EXPECT_EQ(RecordOf(records, 209).figureKind, 4);   // its towed form by its type
  // The gun of kind 23 keeps a sky and a ground muzzle in one value.
  const FilmUnitRecord& jet = RecordOf(records, 10);
  EXPECT_EQ(jet.muzzleX[2] & 0xFFFF, 8);
  EXPECT_EQ(jet.muzzleX[2] >> 16, 10);
  EXPECT_EQ(jet.muzzleX[0], 8);
  const std::string file = FilmUnitDataFile(records);
  EXPECT_EQ(file.substr(0, 16), "LIVECLASHDATA2  ");
  EXPECT_EQ(file.size(), 16 + 58 * records.size());
}

// A weapon type without a figure, or an armament without a shot, stops the
// build with the line of the weapon.
TEST_F(FilmSetTest, GapsAreErrors) {
  Replace("figures.csv", Utf8(u8"主力戦車,0,9020,2,31\n"), "");
  try {
    MakeFilmUnitRecords(root_.string(), ReadFilmRecipes(root_.string()));
    FAIL() << "no error";
  } catch (const DataSourceError& e) {
    EXPECT_NE(std::string(e.what()).find("weapons.csv"), std::string::npos) << e.what();
  }
  SetUp();
  Replace("shots.csv", Utf8(u8"戦車砲,105mm,*,2\n"), "");
  EXPECT_THROW(MakeFilmUnitRecords(root_.string(), ReadFilmRecipes(root_.string())), DataSourceError);
  SetUp();
  Append("shots.csv", Utf8(u8"爆弾,500kg,*,84\n"));
  EXPECT_THROW(ReadFilmRecipes(root_.string()), DataSourceError);
  SetUp();
  Append("figures.csv", Utf8(u8"戦艦,40,9070,0,0\n"));
  EXPECT_THROW(ReadFilmRecipes(root_.string()), DataSourceError);
}

// The window shape: rounded corners, the middle whole, nothing outside.
TEST_F(FilmSetTest, MaskRectangles) {
  const std::string mask = FilmMaskFile(500, 300, 14);
  ASSERT_EQ(mask.size() % 16, 0u);
  auto i32 = [&mask](size_t at) {
    return int32_t(uint8_t(mask[at]) | uint8_t(mask[at + 1]) << 8 | uint8_t(mask[at + 2]) << 16 |
                   uint32_t(uint8_t(mask[at + 3])) << 24);
  };
  EXPECT_EQ(mask.size() / 16, 14u * 2 + 1);
  EXPECT_GT(i32(0), 5);                  // the top row is inset most
  EXPECT_EQ(i32(13 * 16), 0);            // the corner's last row hardly
  EXPECT_EQ(i32(14 * 16 + 4), 14);       // the middle from row 14
  EXPECT_EQ(i32(14 * 16 + 8), 500);
  EXPECT_EQ(i32(15 * 16 + 4), 299);             // the bottom row, inset as the top one
  EXPECT_EQ(i32(15 * 16 + 12), 300);
  EXPECT_EQ(i32(15 * 16), i32(0));
}
