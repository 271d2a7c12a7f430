/*
 * Exercises reading and writing of ini values in a temporary directory. The default ini file is
 * named after the program's module path, so the fixture points that path into the directory before
 * each test and clears it afterwards. Some tests write through the class and compare the raw file
 * bytes, while others put the raw file there first and read it through the class.
 */
#include "classlib/profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "testing.h"

namespace {

struct Profiles : testing::Test {
  wgtest::TempDir dir;
  void SetUp() override { plat::testing::SetModulePath(dir / "wargame"); }
  void TearDown() override { plat::testing::SetModulePath(""); }
};

TEST_F(Profiles, IniPathReplacesOrAddsTheExtension) {
  std::string path;
  plat::testing::SetModulePath("/games/v1.2/prog.exe");
  ktCProfile::GetIniPath(path);
  EXPECT_EQ(path, "/games/v1.2/prog.ini");
  // The dot in the directory name v1.2 must not be taken for the start of an extension, so .ini is
  // added at the end here.
  plat::testing::SetModulePath("/games/v1.2/wargame");
  ktCProfile::GetIniPath(path);
  EXPECT_EQ(path, "/games/v1.2/wargame.ini");
}

// A named file is used instead of the program's own, which stays untouched.
TEST_F(Profiles, ANamedFileIsUsedInsteadOfTheProgramsOwn) {
  const std::string other = dir / "shipped.ini";
  ktCProfile speed("Environment", "Speed", other.c_str());
  EXPECT_TRUE(speed.WriteInt(7));
  EXPECT_EQ(speed.ReadInt(4), 7);
  EXPECT_EQ(dir.Read("shipped.ini"), "[Environment]\r\nSpeed=7\r\n");
  EXPECT_EQ(ktCProfile("Environment", "Speed").ReadInt(4), 4);
  EXPECT_FALSE(std::filesystem::exists(dir / "wargame.ini"));
}

TEST_F(Profiles, ValuesRoundTripThroughTheSettingsFile) {
  ktCProfile speed("Environment", "Speed");
  EXPECT_EQ(speed.ReadInt(4), 4);
  EXPECT_TRUE(speed.WriteInt(-12));
  EXPECT_EQ(speed.ReadInt(4), -12);
  EXPECT_EQ(dir.Read("wargame.ini"), "[Environment]\r\nSpeed=-12\r\n");

  ktCProfile flag("Environment", "Sound");
  EXPECT_TRUE(flag.ReadBool(true));
  flag.WriteBool(false);
  EXPECT_FALSE(flag.ReadBool(true));
  flag.WriteBool(true);
  EXPECT_TRUE(flag.ReadBool(false));

  ktCProfile name("WindowInfo", "Main");
  name.WriteString("名前");
  std::string text = "default";
  // The returned length counts two bytes for each of the two characters.
  EXPECT_EQ(name.ReadStdString(text), 4u);
  EXPECT_EQ(text, "名前");
}

TEST_F(Profiles, ReadBoolOfTwoIsFalse) {
  dir.Write("wargame.ini", "[Environment]\nFlag=2\n");
  // The default is true, so false proves that the stored 2 was read.
  EXPECT_FALSE(ktCProfile("Environment", "Flag").ReadBool(true));
}

TEST_F(Profiles, ReadStdStringKeepsTheFirst1022Characters) {
  const std::string value(2000, 'v');
  dir.Write("wargame.ini", "[Environment]\nLong=" + value + "\n");
  std::string text;
  EXPECT_EQ(ktCProfile("Environment", "Long").ReadStdString(text), 1022u);
  EXPECT_EQ(text, value.substr(0, 1022));
  std::string kept = "keep me";
  // A missing key leaves the caller's string as it was.
  ktCProfile("Environment", "Missing").ReadStdString(kept);
  EXPECT_EQ(kept, "keep me");
}

TEST_F(Profiles, ReadStringHonoursTheBufferSize) {
  dir.Write("wargame.ini", "[Environment]\nKey=abcdef\n");
  char buffer[8];
  // The size of 4 includes the terminator, which leaves room for three characters.
  EXPECT_EQ(ktCProfile("Environment", "Key").ReadString("", buffer, 4), 3u);
  EXPECT_STREQ(buffer, "abc");
}

}  // namespace
