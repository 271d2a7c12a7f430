#include "game/state/map/hex.h"

#include <cstdlib>

namespace {

// Column step of each direction on even and on odd rows, and the row step.
constexpr int kColStepEven[6] = {-1, -1, 0, 1, 0, -1};
constexpr int kColStepOdd[6] = {-1, 0, 1, 1, 1, 0};
constexpr int kRowStep[6] = {0, 1, 1, 0, -1, -1};

}  // namespace

void HexNeighbor(NRXCHexPoint* out, int col, int row, int d, int width, int height) {
  if (d < 0 || d > 5) {
    *out = {col, row};
    return;
  }
  const bool odd = (row & 1) != 0;
  const int c = col + (odd ? kColStepOdd[d] : kColStepEven[d]);
  const int r = row + kRowStep[d];
  if (c < 0 || r < 0 || c >= width || r >= height)
    *out = {-1, -1};
  else
    *out = {c, r};
}

int HexDistance(const NRXCHexPoint& a, const NRXCHexPoint& b) {
  const int dx = std::abs(a.col - b.col);
  const int dy = std::abs(a.row - b.row);
  const bool oddRow = (a.row & 1) != 0;
  // Column steps that the row steps make for free when they lean toward b.
  const int k = ((oddRow && b.col > a.col) || (!oddRow && b.col < a.col)) ? (dy + 1) / 2 : dy / 2;
  return dx <= k ? dy : dx + dy - k;
}
