/*
 * Checks the arithmetic that turns picture, symbol and side numbers into source rectangles on the
 * picture sheets, without loading a picture. The cell functions return false when a number has no
 * cell, and the tests read the rectangle only after a true result. Rectangles are compared edge by
 * edge through Same.
 */
#include "game/state/pictures/picture_cells.h"

#include <gtest/gtest.h>

namespace {
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// The hundreds give the file and the last two digits a cell counted from 1: 1207 is file 12, cell
// 7, so left is (7 - 1) * 32 = 192.
TEST(PictureCells, UnitPictureFileAndCell) {
  const struct {
    int d3;
    bool drawn;
    int file;
    RECT cell;
  } cases[] = {
      {1207, true, 12, {192, 0, 224, 32}},
      {101, true, 1, {0, 0, 32, 32}},
      {416, true, 4, {480, 0, 512, 32}},
      {9999, true, 99, {3136, 0, 3168, 32}},
      {1200, false, 0, {}},  // cell 0 would lie left of the file
      {20000, false, 0, {}},
      {-5, false, 0, {}},
  };
  for (const auto& c : cases) {
    int file = 0;
    RECT cell{};
    EXPECT_EQ(UnitPictureCell(c.d3, &file, &cell), c.drawn) << c.d3;
    if (!c.drawn) continue;
    EXPECT_EQ(file, c.file) << c.d3;
    EXPECT_TRUE(Same(cell, c.cell)) << c.d3;
  }
}

// Symbols run down columns of 16, four columns to a side: 37 is column 37 / 16 = 2, row 37 % 16 =
// 5, and side 2 adds 2 * 4 = 8 columns.
TEST(PictureCells, UnitSymbolsStayInsideTheSheet) {
  RECT cell{};
  ASSERT_TRUE(UnitSymbolCell(0, 0, &cell));
  EXPECT_TRUE(Same(cell, {0, 0, 32, 32}));
  ASSERT_TRUE(UnitSymbolCell(37, 2, &cell));  // column 2 + 8, row 5
  EXPECT_TRUE(Same(cell, {320, 160, 352, 192}));
  ASSERT_TRUE(UnitSymbolCell(63, 7, &cell));  // the sheet's last cell
  EXPECT_TRUE(Same(cell, {992, 480, 1024, 512}));
  ASSERT_TRUE(UnitSymbolCell(19, -1, &cell));  // uncoloured file: one block
  EXPECT_TRUE(Same(cell, {32, 96, 64, 128}));
  // Symbols 64-99 and sides outside the sheet would leave it.
  EXPECT_FALSE(UnitSymbolCell(64, 0, &cell));
  EXPECT_FALSE(UnitSymbolCell(99, 7, &cell));
  EXPECT_FALSE(UnitSymbolCell(5, 8, &cell));
  EXPECT_FALSE(UnitSymbolCell(5, 9, &cell));
}

// Sides 101 to 107 fold onto 1 to 7; the other numbers tried outside 0-7 give -1, the side
// UnitSymbolCell takes for the uncoloured file.
TEST(PictureCells, IconSides) {
  EXPECT_EQ(UnitIconSide(1), 1);
  EXPECT_EQ(UnitIconSide(101), 1);
  EXPECT_EQ(UnitIconSide(107), 7);
  EXPECT_EQ(UnitIconSide(8), -1);
  EXPECT_EQ(UnitIconSide(9), -1);
  EXPECT_EQ(UnitIconSide(-1), -1);
  EXPECT_EQ(UnitIconSide(108), -1);
}

TEST(PictureCells, CivilianAndIconCells) {
  RECT cell{};
  ASSERT_TRUE(CivilianSymbolCell(101, true, 128, &cell));
  EXPECT_TRUE(Same(cell, {32, 32, 64, 64}));
  ASSERT_TRUE(CivilianSymbolCell(100, false, 128, &cell));
  EXPECT_TRUE(Same(cell, {0, 0, 32, 32}));
  // Symbol 104 would start at 4 * 32 = 128, just past a sheet 128 wide.
  EXPECT_FALSE(CivilianSymbolCell(104, false, 128, &cell));
  ASSERT_TRUE(Icon16Cell(18, 3, 16, 432, 144, &cell));
  EXPECT_TRUE(Same(cell, {288, 48, 304, 64}));
  // A width of 10 narrows only the right edge, 32 + 10 = 42; the height stays 16.
  ASSERT_TRUE(Icon16Cell(2, 1, 10, 896, 32, &cell));
  EXPECT_TRUE(Same(cell, {32, 16, 42, 32}));
  // 432 / 16 = 27 columns and 144 / 16 = 9 rows, so column 27 and row 9 are the first ones
  // outside.
  EXPECT_FALSE(Icon16Cell(27, 0, 16, 432, 144, &cell));
  EXPECT_FALSE(Icon16Cell(0, 9, 16, 432, 144, &cell));
}
