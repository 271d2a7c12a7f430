#include "tools/lib/master_data_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tools/lib/source_csv.h"

namespace fs = std::filesystem;

namespace {

class MasterDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("wg_datagen_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    for (const auto& entry : fs::directory_iterator(fs::path(WG_SOURCE_DIR) / "data"))
      if (entry.path().extension() == ".csv") fs::copy_file(entry.path(), root_ / "data" / entry.path().filename());
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // Changes the source file with edit and expects generation to fail with a
  // message that holds every piece of expected.
  void ExpectFailure(const std::string& file, const std::function<void(std::string&)>& edit,
                     std::vector<std::string> expected) {
    std::string original = Read(root_ / "data" / file);
    std::string text = original;
    edit(text);
    Write(root_ / "data" / file, text);
    try {
      GenerateMasterData((root_ / "data").string(), (root_ / "program").string());
      ADD_FAILURE() << "no error for " << file;
    } catch (const DataSourceError& e) {
      for (const std::string& piece : expected) EXPECT_NE(std::string(e.what()).find(piece), std::string::npos) << e.what();
    }
    Write(root_ / "data" / file, original);
  }
  // The sources are UTF-8, while plain literals of this build are Shift-JIS.
  static std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
  // Replaces the first occurrence of from.
  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }

  fs::path root_;
};

TEST_F(MasterDataSetTest, WritesShiftJisFilesWithCrLf) {
  GenerateMasterData((root_ / "data").string(), (root_ / "program").string());
  std::string land = Read(root_ / "program" / "land.dat");
  EXPECT_EQ(land.find("#"), std::string::npos);  // comments stay in the sources
  EXPECT_EQ(land.substr(0, 8), "\x94\xCD\x88\xCD\x8A\x4F,1");  // "範囲外,1" in Shift-JIS
  EXPECT_NE(land.find("\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(root_ / "program" / "qprule" / "class22.rul"));
  EXPECT_TRUE(fs::exists(root_ / "program" / "qprule" / "simple.rul"));
  EXPECT_TRUE(fs::exists(root_ / "program" / "qpproduct" / "prodef03.dat"));
  EXPECT_TRUE(fs::exists(root_ / "program" / "qpunit" / "0200.txt"));
  EXPECT_TRUE(fs::is_directory(root_ / "program" / "qpmap" / "Tutorial"));
  std::string types = Read(root_ / "program" / "producttype.dat");
  EXPECT_EQ((types.size() - 4) % 2534, 0u);
}

TEST_F(MasterDataSetTest, FaultsNameTheSourceLine) {
  ExpectFailure("land.csv", [](std::string& t) { Replace(t, U8(u8"平地,2,基本地形"), U8(u8"平地,2,不明な種別")); },
                {"land.csv:4", "unknown terrain kind"});
  ExpectFailure("land.csv", [](std::string& t) { Replace(t, U8(u8"荒地,9,荒地"), U8(u8"荒地,9,基本地形")); },
                {"terrain 8 must be of kind"});
  ExpectFailure("land.csv", [](std::string& t) { Replace(t, U8(u8"平地,2,基本地形,"), U8(u8"平地,2,基本地形,,")); },
                {"land.csv:4", "expected 108 columns"});
  ExpectFailure("armaments.csv", [](std::string& t) { Replace(t, U8(u8"戦車砲,125mm,1,"), U8(u8"戦車砲,125mm,x,")); },
                {"armaments.csv", "not a number"});
  ExpectFailure("armaments.csv", [](std::string& t) { Replace(t, U8(u8"戦車砲,125mm"), U8(u8"戦車砲😀,125mm")); },
                {"armaments.csv", "no Shift-JIS form"});
  ExpectFailure("weapons.csv", [](std::string& t) { Replace(t, U8(u8"戦車砲,125mm"), U8(u8"戦車砲,999mm")); },
                {"weapons.csv", "names no armament"});
  ExpectFailure("weapons.csv", [](std::string& t) { Replace(t, U8(u8",主力戦車,"), U8(u8",空飛ぶ戦車,")); },
                {"unknown weapon type"});
  ExpectFailure("production_ratios.csv", [](std::string& t) { Replace(t, U8(u8"0,均衡型,30,50,20"), U8(u8"0,均衡型,30,50,21")); },
                {"total 100"});
  ExpectFailure("rule_sets.csv", [](std::string& t) { Replace(t, U8(u8"class22.rul"), U8(u8"class23.rul")); },
                {"class0.rul to class22.rul"});
  ExpectFailure("product_types.csv", [](std::string& t) { Replace(t, U8(u8",標準装備,10 "), U8(u8",標準装備,4321 10 ")); },
                {"weapon 4321"});
  ExpectFailure("weapon_texts.csv", [](std::string& t) { Replace(t, U8(u8"\n10,"), U8(u8"\n9,")); }, {"no text for weapon 10"});
  ExpectFailure("weaponbook.csv", [](std::string& t) { Replace(t, "\n1,10,", "\n1,4321,"); },
                {"weaponbook.csv", "weapon 4321 is not in weapons.csv"});
  ExpectFailure("weaponbook.csv", [](std::string& t) { Replace(t, "\n2,", "\n1,"); }, {"model 1 is used twice"});
  ExpectFailure("weaponbook.csv", [](std::string& t) { Replace(t, "\n1,10,1.0,", "\n1,10,-2,"); },
                {"weaponbook.csv", "positive number"});
  ExpectFailure("weaponbook.csv", [](std::string& t) { Replace(t, "\n1,10,", "\n1,11,"); },
                {"weapon 11 is in the book twice"});
}

// The weapon book holds a record for each weapon of the roster after its
// header; the descriptions come in lines the pages can show whole.
TEST_F(MasterDataSetTest, WeaponBookAndDescriptionLines) {
  GenerateMasterData((root_ / "data").string(), (root_ / "program").string());
  const std::string book = Read(root_ / "program" / "weaponbook.dat");
  ASSERT_EQ(book.rfind("Xfile\x96\xBC,", 0), 0u);  // "Xfile名"
  std::size_t lines = 0;
  for (std::size_t at = book.find("\r\n"); at != std::string::npos; at = book.find("\r\n", at + 2)) ++lines;
  const std::string weapons = Read(root_ / "data" / "weapons.csv");
  std::size_t roster = 0;
  for (std::size_t at = 0; (at = weapons.find('\n', at)) != std::string::npos; ++at)
    if (at + 1 < weapons.size() && weapons[at + 1] >= '0' && weapons[at + 1] <= '9') ++roster;
  EXPECT_EQ(lines, roster + 1);
  EXPECT_NE(book.find("\r\n1,10,1.0,"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(root_ / "program" / "qpunit")) {
    if (entry.path().extension() != ".txt") continue;
    const std::string text = Read(entry.path());
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      EXPECT_LE(end - start, 32u) << entry.path();
      EXPECT_NE(text.substr(start, 2), "\x81\x42") << entry.path() << ": a line starts with \"。\"";
    }
    EXPECT_EQ(start, text.size()) << entry.path() << ": the last line ends in CR LF";
  }
}

TEST(SourceCsv, ConvertsAndSplits) {
  auto u8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
  EXPECT_EQ(Utf8ToSjis(u8(u8"○")), "\x81\x9B");
  EXPECT_EQ(Utf8ToSjis(u8(u8"ﾐｻｲﾙ")), "\xD0\xBB\xB2\xD9");
  EXPECT_THROW(Utf8ToSjis("\xF0\x9F\x98\x80"), DataSourceError);
  auto fields = SplitSjisCommas("\x83\x2C,b,,");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0], "\x83\x2C");
  EXPECT_EQ(fields[3], "");
}

}  // namespace
