#include <gtest/gtest.h>

#include "game/mainwin/map_window.h"

namespace {

// Every hex of a 255 × 255 map at each cell size and two origins: its
// centre, the top of its apex and both lower corners of its zig-zag band
// lie in the hex itself; the points just above its upper slopes lie in the
// neighbours of the row above.
TEST(MapGeometry, HexAndClientRoundTripOverAWholeMap) {
  for (int c : {16, 32, 48}) {
    for (auto [oc, orow] : {std::pair{0, 0}, std::pair{7, 3}}) {
      int failures = 0;
      for (int row = 0; row < 255 && failures < 5; ++row)
        for (int col = 0; col < 255 && failures < 5; ++col) {
          int x, y;
          NRXCMapWindow::HexToClientAt(c, oc, orow, col, row, &x, &y);
          const int q = c / 4;
          const struct {
            int dx, dy;
          } inside[] = {{c / 2, c / 2}, {c / 2, 0}, {0, q}, {c - 2, q}, {c / 2, c - 1}, {c - 1, 3 * c / 4 - 1}};
          for (auto p : inside) {
            int rc, rr;
            NRXCMapWindow::ClientToHexAt(c, oc, orow, x + p.dx, y + p.dy, &rc, &rr);
            if (rc != col || rr != row) {
              ADD_FAILURE() << "c " << c << " hex " << col << "," << row << " point +" << p.dx << ",+" << p.dy
                            << " gave " << rc << "," << rr;
              ++failures;
            }
          }
          // Just above the left slope: the upper-left neighbour; just above
          // the right slope: the upper-right one.
          const int leftCol = (row & 1) ? col : col - 1, rightCol = (row & 1) ? col + 1 : col;
          int rc, rr;
          NRXCMapWindow::ClientToHexAt(c, oc, orow, x + 1, y, &rc, &rr);
          if (rc != leftCol || rr != row - 1) ++failures, ADD_FAILURE() << "left slope of " << col << "," << row;
          NRXCMapWindow::ClientToHexAt(c, oc, orow, x + c - 2, y, &rc, &rr);
          if (rc != rightCol || rr != row - 1) ++failures, ADD_FAILURE() << "right slope of " << col << "," << row;
        }
    }
  }
}

TEST(MapGeometry, ZigZagCornersFollowTheRowParity) {
  // xr = 0 at the top of an even row: the row above, one column left; in an
  // odd row: the row above, the same column.
  int col, row;
  NRXCMapWindow::ClientToHexAt(32, 0, 0, 64, 48, &col, &row);  // even row 2, column 2
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
  NRXCMapWindow::ClientToHexAt(32, 0, 0, 80, 24, &col, &row);  // odd row 1 starts at x 16
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 0);
  // At 16 pixels the band is 4 rows: yr 1 and xr 4 stays (4 < 2 × 3 − 2 is false).
  NRXCMapWindow::ClientToHexAt(16, 0, 0, 4, 24 + 1, &col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 2);
  NRXCMapWindow::ClientToHexAt(16, 0, 0, 3, 24 + 1, &col, &row);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, 1);
}

TEST(MapGeometry, ScrollingByOneRowKeepsEveryHexsHorizontalPlace) {
  for (int row = 0; row < 6; ++row) {
    int x0, y0, x1, y1;
    NRXCMapWindow::HexToClientAt(32, 0, 0, 5, row, &x0, &y0);
    NRXCMapWindow::HexToClientAt(32, 0, 1, 5, row, &x1, &y1);
    EXPECT_EQ(x0, x1);
    EXPECT_EQ(y0 - y1, 24);
  }
}

}  // namespace
