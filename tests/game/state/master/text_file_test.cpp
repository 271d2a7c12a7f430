/*
 * Tests the helpers that turn the bytes of data files into values: building paths, reading lines,
 * splitting at commas, and parsing numbers, marks and keys. Many cases turn on Shift-JIS, where
 * the second byte of a character can equal a backslash, a comma or a line end and must not be
 * taken for one. Most tests work on bytes in memory, and the last ones open real files. The path
 * tests change a program folder that outlives them, so they set it back at their end.
 */
#include "game/state/master/text_file.h"

#include <gtest/gtest.h>

#include "classlib/file_error.h"
#include "game/state/master/data_path.h"
#include "game/state/master/master_file_io.h"
#include "tests/game/state/master_data_fixture.h"
#include "tests/support/expect_error.h"

namespace {

// Reads the bytes line by line until AtEnd. A small capacity lets a test force the cutting of long
// lines.
std::vector<std::string> AllLines(const std::string& bytes, int capacity = NRXCTextFile::kLineBufferSize) {
  NRXCTextFile file;
  file.OpenBytes(bytes.data(), bytes.size());
  std::vector<std::string> lines;
  std::vector<char> buffer(capacity);
  while (!file.AtEnd()) {
    int n = file.ReadLine(buffer.data(), capacity);
    // ReadLine counts the terminator too: "ab" returns 3.
    EXPECT_EQ(n, int(std::strlen(buffer.data())) + 1);
    lines.emplace_back(buffer.data());
  }
  return lines;
}

TEST(DataPath, CategoriesPutTheSubFolderBehindQp) {
  SetProgramFolder("/games/wg");
  struct {
    int category;
    const char* expected;
  } cases[] = {
      {0, "/games/wg\\land.dat"},          {1, "/games/wg\\land.dat"},
      {2, "/games/wg\\qpbmp\\land.dat"},    {3, "/games/wg\\qpunit\\land.dat"},
      {8, "/games/wg\\qpVmap\\land.dat"},   {12, "/games/wg\\qpbgm\\land.dat"},
      {13, "/games/wg\\qprule\\land.dat"},  {14, "/games/wg\\qpproduct\\land.dat"},
      {15, "/games/wg\\qpmap\\Tutorial\\land.dat"},
      {16, "/games/wg\\qpland.dat"},       {-1, "/games/wg\\qpland.dat"},
  };
  // A category without a folder of its own, such as 16 or -1, leaves a bare qp in front of the
  // name, giving qpland.dat.
  for (const auto& c : cases) {
    std::string path;
    EXPECT_EQ(BuildDataPath(path, "land.dat", c.category), c.expected) << c.category;
  }
  SetProgramFolder("/games/wg/");
  std::string path;
  // The slash at the end of the folder is dropped before the backslash is added.
  EXPECT_EQ(BuildDataPath(path, "x", 0), "/games/wg\\x");
  SetProgramFolder("");
}

// Names read from data files stay below the folder they are read in.
TEST(DataPath, NamesThatLeaveTheProgramsFoldersNameNothing) {
  SetProgramFolder("/games/wg");
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"qpbgm\\anthem01.wav", "/games/wg\\qpbgm\\anthem01.wav"},
      {"..\\..\\home\\x.wav", ""},
      {"qpbgm\\..\\..\\x.wav", ""},
      {"qpbgm/../../x.wav", ""},
      {"qpbgm\\..", ""},
      {"...\\x.wav", ""},
      {".. \\x.wav", ""},
      {"\\etc\\x.wav", ""},
      {"/etc/x.wav", ""},
      {"C:\\x.wav", ""},
      {"..x.wav", "/games/wg\\..x.wav"},
      {"qpbgm\\.\\x.wav", "/games/wg\\qpbgm\\.\\x.wav"},
      // The second byte of ソ is a backslash: "ソ.." is one name, no step up.
      {"ソ..\\x.wav", "/games/wg\\ソ..\\x.wav"},
  };
  for (const auto& c : cases) {
    // The old content shows that a refused name empties the path and does not just leave it alone.
    std::string path = "before";
    EXPECT_EQ(BuildDataPath(path, c.name, 0), c.expected) << c.name;
  }
  SetProgramFolder("");
}

TEST(DataPath, FollowsTheProgramsOwnFolder) {
  // The last part of the module path is the program itself; what stands before it is the folder.
  plat::testing::SetModulePath("/opt/wargame/wargame");
  std::string path;
  EXPECT_EQ(BuildDataPath(path, "news.bmp", 2), "/opt/wargame\\qpbmp\\news.bmp");
  plat::testing::SetModulePath("");
}

TEST(TextFile, LineEndsAndShiftJisTrailBytes) {
  struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf", "a\nb", {"a", "b"}},
      {"lone cr kept", "a\rb\n", {"a\rb"}},
      {"cr at end kept", "ab\r", {"ab\r"}},
      {"zero byte ends a line", std::string("a\0b", 3), {"a", "b"}},
      {"empty middle line", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"last line without end", "a\r\nlast", {"a", "last"}},
      {"trail byte 0x0A", "\x83\x0A" "x\n", {"\x83\x0A" "x"}},
      {"trail byte 0x0D 0x0A", "\x83\x0D\x0A" "y", {"\x83\x0D", "y"}},
      {"empty file", "", {}},
  };
  // A lead byte takes the next byte with it. In 83 0D 0A the 0D belongs to the character, so the
  // 0A alone ends the line and the 0D stays in the text.
  for (const auto& c : cases) EXPECT_EQ(AllLines(c.bytes), c.lines) << c.name;
}

TEST(TextFile, OverlongLineIsCutAtACharacterBoundary) {
  // 1022 ASCII bytes then a two-byte character that would need bytes 1023
  // and 1024 of a 1024-byte buffer: the character is left out.
  std::string longLine(1022, 'a');
  longLine += "\x82\xA0";  // "あ"
  longLine += std::string(500, 'b');
  auto lines = AllLines(longLine + "\r\nnext\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(1022, 'a'));
  // The rest of an overlong line is thrown away, so the following read starts at the true next
  // line.
  EXPECT_EQ(lines[1], "next");
  // A tiny buffer: bytes up to its capacity, terminator always written.
  lines = AllLines("abcdef\nxy\n", 4);
  EXPECT_EQ(lines, (std::vector<std::string>{"abc", "xy"}));
  // Capacity 4 leaves three bytes for text. The first character takes two, and the second would be
  // cut in half, so it is left out.
  lines = AllLines("\x82\xA0\x82\xA2\n", 4);
  EXPECT_EQ(lines, (std::vector<std::string>{"\x82\xA0"}));
}

TEST(TextFile, SplitCommaLine) {
  struct {
    std::string line;
    std::vector<std::string> fields;
  } cases[] = {
      {"a,b,,d", {"a", "b", "", "d"}},
      {"single", {"single"}},
      {"", {""}},
      {",x", {"", "x"}},
      {"\x83\x2C,z", {"\x83\x2C", "z"}},  // trail byte 0x2C is no comma
      {"a,", {"a", ""}},
  };
  for (auto& c : cases) {
    // SplitCommaLine wants a writable, zero-terminated array, so the line is copied and given its
    // terminator.
    std::vector<char> buffer(c.line.begin(), c.line.end());
    buffer.push_back('\0');
    std::vector<char*> fields;
    int n = SplitCommaLine(buffer.data(), fields);
    // There is one field more than there are commas, so an empty line still gives one empty field.
    ASSERT_EQ(n, int(c.fields.size())) << c.line;
    for (int i = 0; i < n; ++i) EXPECT_EQ(fields[i], c.fields[i]) << c.line;
  }
}

TEST(TextFile, Conventions) {
  // The caller's cast to a byte keeps the low eight bits: 300 - 256 = 44.
  EXPECT_EQ(uint8_t(ParseDecimal("300")), 44);
  EXPECT_EQ(ParseDecimal("  -12xyz"), -12);
  EXPECT_EQ(ParseDecimal("+7"), 7);
  EXPECT_EQ(ParseDecimal("abc"), 0);
  EXPECT_EQ(ParseDecimal(""), 0);
  // The number stops at the 64-bit maximum, and its low 32 bits, all ones, give -1.
  EXPECT_EQ(ParseDecimal("99999999999999999999999"), int32_t(uint32_t(uint64_t(INT64_MAX))));
  EXPECT_TRUE(IsMarkField("○"));
  EXPECT_FALSE(IsMarkField("○x"));
  EXPECT_TRUE(StartsWithMark("○x"));
  EXPECT_FALSE(StartsWithMark(""));
  const char* names[] = {"海", "海上", "海"};
  // Names must match as a whole, and of the equal names at 0 and 2 the first is taken.
  EXPECT_EQ(LookupName("海", names, 3), 0);
  EXPECT_EQ(LookupName("海上", names, 3), 1);
  EXPECT_EQ(LookupName("海中", names, 3), -1);

  // Six bytes hold five of text and the terminator. After "ab" and one two-byte character a single
  // byte is left, too little for the next character, while plain ASCII fills all five.
  char field[6];
  CopyToField(field, sizeof field, "ab\x82\xA0\x82\xA2");  // 'a' 'b' "あ" "い"
  EXPECT_STREQ(field, "ab\x82\xA0");
  CopyToField(field, sizeof field, "abcdefgh");
  EXPECT_STREQ(field, "abcde");

  // The short key stands first on purpose: it must not match a line whose key merely begins with
  // it.
  const char* keys[] = {"ZOC", "ZOC攻撃武器必要"};
  const char* value = nullptr;
  EXPECT_EQ(MatchKeyLine("ZOC攻撃武器必要=1", keys, 2, &value), 1);
  EXPECT_STREQ(value, "1");
  EXPECT_EQ(MatchKeyLine("ZOC =1", keys, 2, &value), -1);
  // Line ends are removed, but the 0A that follows the lead byte 83 is part of a character and
  // stays.
  EXPECT_EQ(OneLine("a\r\nb\x83\x0A" "c"), "ab\x83\x0A" "c");
}

class TextFileOnDisk : public MasterDataTest {};

TEST_F(TextFileOnDisk, ZeroByteFileAndMissingFile) {
  WriteBytes("empty.txt", "");
  NRXCTextFile file;
  file.Open(Path("empty.txt").c_str(), kMaxListFile);
  // An empty file is no error: it opens and is at its end at once.
  EXPECT_EQ(file.Size(), 0);
  EXPECT_TRUE(file.AtEnd());
  file.Close();
  // Closing a file that is already closed has to be accepted.
  file.Close();

  std::string missing = Path("missing.txt").string();
  const ktCErrorPtr e = wgtest::CatchError([&] { file.Open(missing.c_str(), kMaxListFile); });
  ASSERT_NE(e, nullptr) << "opening a missing file must throw";
  EXPECT_NE(dynamic_cast<ktCFileError*>(e.get()), nullptr);
  EXPECT_EQ(e->Code(), 0);
  // The caption carries the path, which tells the user which file is missing.
  EXPECT_STREQ(e->Caption(), missing.c_str());
}

TEST_F(TextFileOnDisk, BackslashPathsReachTheFile) {
  WriteBytes("qpunit/0001.txt", "line1\r\nline2");
  std::string path;
  // Category 3 gives a path joined with backslashes, while the file was written with a slash; Open
  // has to reach it all the same.
  BuildDataPath(path, "0001.txt", 3);
  NRXCTextFile file;
  file.Open(path.c_str(), kMaxListFile);
  char line[NRXCTextFile::kLineBufferSize];
  file.ReadLine(line);
  EXPECT_STREQ(line, "line1");
}

}  // namespace
