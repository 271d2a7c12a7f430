/*
 * Runs WriteDefaultSettings on temporary folders and checks the wargame.ini it leaves and the
 * result it returns. The first test also loads the file through NRXCEnvironment, which ties the
 * written values to the defaults of the struct. The others cover a file already there and a folder
 * that does not exist.
 */
#include "tools/lib/default_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/state/environment.h"
#include "platform/testing/kernel_testing.h"
#include "support/temp_dir.h"

namespace {

TEST(DefaultSettings, HoldEveryOptionOfTheBlockAtItsDefault) {
  wgtest::TempDir program;
  ASSERT_TRUE(WriteDefaultSettings(program.path()));
  const std::string text = program.Read("wargame.ini");
  EXPECT_EQ(text.rfind("[Environment]\r\n", 0), 0u) << text;
  // Counts '=' signs, so a new option changes the 48.
  EXPECT_EQ(std::count(text.begin(), text.end(), '='), 48) << "one line per option of the settings block";
  EXPECT_NE(text.find("\r\nShowFight=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nShowTimeQuickInfo=50\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nHistoryOption=-1\r\n"), std::string::npos);

  // The game reads the shipped file as it would read no file at all.
  plat::testing::SetModulePath(program / "wargame");
  NRXCEnvironment read;
  // Starts off the file's values (0 against 1, 7 against 50), so a Read that did nothing would
  // fail the comparison.
  read.showFight = 0;
  read.showTimeQuickInfo = 7;
  uint8_t supplyLine = 0;
  read.Read(false, &supplyLine);
  plat::testing::SetModulePath("");
  EXPECT_TRUE(read == NRXCEnvironment{});
  EXPECT_EQ(supplyLine, 1);
}

TEST(DefaultSettings, APlayersOwnSettingsFileIsKept) {
  wgtest::TempDir program;
  program.Write("wargame.ini", "[Environment]\r\nPlayBGM=0\r\n");
  // Keeping the old file still counts as success.
  ASSERT_TRUE(WriteDefaultSettings(program.path()));
  EXPECT_EQ(program.Read("wargame.ini"), "[Environment]\r\nPlayBGM=0\r\n");
}

TEST(DefaultSettings, AMissingFolderIsReported) {
  wgtest::TempDir root;
  EXPECT_FALSE(WriteDefaultSettings(root / "no/such/folder"));
}

}  // namespace
