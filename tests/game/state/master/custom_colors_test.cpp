/*
 * Checks the table of 20 colour rows kept in cstmcl.dat: its defaults, its file layout and its
 * bounds. A row is three 16-bit values, so a whole file takes 20 * 3 * 2 = 120 bytes. Side rows
 * are a view of the same table that starts at row 4.
 */
#include "game/state/master/custom_colors.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

class CustomColorsTest : public MasterDataTest {};

TEST_F(CustomColorsTest, DefaultsWithoutTheFileAndSaving) {
  NRXCGame game;
  game.Master().LoadCustomColors();
  EXPECT_EQ(game.Master().customColors.SideRow(2).hue, 255);
  EXPECT_EQ(game.Master().customColors.Row(0).hue, 335);
  for (int i = 12; i < 20; ++i) EXPECT_EQ(game.Master().customColors.Row(i).hue, 0);
  game.Master().customColors.Save();
  std::string bytes = ReadBytes("cstmcl.dat");
  ASSERT_EQ(bytes.size(), 120u);
  // Row 12 starts at byte 12 * 6 = 72, and the 8 rows from there take 48 bytes.
  EXPECT_EQ(bytes.substr(72), std::string(48, '\0'));
  EXPECT_EQ(uint8_t(bytes[36]), 255);  // row 6, side 2
}

TEST_F(CustomColorsTest, AShortFileChangesOnlyItsRows) {
  std::string bytes;
  // Thirty low-byte-first values fill rows 0 to 9; row 15, set beforehand, must survive the load.
  for (int i = 0; i < 30; ++i) bytes += std::string{char(i + 1), 0};
  WriteBytes("cstmcl.dat", bytes);
  NRXCCustomColors colors;
  colors.SetRow(15, {9, 9, 9});
  colors.Load((folder_.string() + "/").c_str());
  EXPECT_EQ(colors.Row(0).hue, 1);
  EXPECT_EQ(colors.Row(9).value2, 30);
  EXPECT_EQ(colors.Row(10).hue, 0);
  EXPECT_EQ(colors.Row(15).hue, 9);
  EXPECT_EQ(colors.SideRow(1).hue, colors.Row(5).hue);
}

TEST_F(CustomColorsTest, RowAccessIsBounded) {
  NRXCCustomColors colors;
  colors.SetRow(25, {1, 2, 3});
  colors.SetRow(-1, {1, 2, 3});
  EXPECT_EQ(NRXCCustomColors::DefaultRow(11).hue, 80);
  EXPECT_EQ(NRXCCustomColors::DefaultRow(12).hue, 0);
  // Both writes above missed the valid rows 0 to 19 and were ignored.
  EXPECT_EQ(colors.Row(19).hue, 0);
}

}  // namespace
