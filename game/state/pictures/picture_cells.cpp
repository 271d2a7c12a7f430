/*
 * Turns picture, symbol and icon numbers into source rectangles on the sheets. The functions keep
 * no state and read no files; sheet sizes come in as arguments where they vary. A rectangle counts
 * only when the result is true, since Icon16Cell fills it in before its bounds test.
 */
#include "game/state/pictures/picture_cells.h"

using namespace nrxc;

int UnitIconSide(int side) {
  if (side >= kMissileSideBase) side -= kMissileSideBase;
  return side >= 0 && side < kUnitSheetSides ? side : -1;
}

bool UnitPictureCell(int d3, int* fileNumber, RECT* cell) {
  if (d3 < 0 || d3 >= kNoPicture) return false;
  // d3 1203 is cell 3 of file 12, so the rectangle runs from x 64 to 96.
  const int k = d3 % 100;
  if (k == 0) return false;  // cell numbers start at 1
  *fileNumber = d3 / 100;
  *cell = {kTile32 * (k - 1), 0, kTile32 * k, kTile32};
  return true;
}

bool UnitSymbolCell(int d1, int side, RECT* cell) {
  if (d1 < 0 || d1 >= kUnitSymbolCount || side < -1 || side >= kUnitSheetSides) return false;
  // Symbols run down the columns: d1 37 of side 2 gives column 37 / 16 + 8 = 10 and row 5.
  const int column = d1 / kUnitSymbolRows + (side < 0 ? 0 : kUnitSymbolColumns * side);
  const int row = d1 % kUnitSymbolRows;
  *cell = {kTile32 * column, kTile32 * row, kTile32 * (column + 1), kTile32 * (row + 1)};
  return true;
}

bool CivilianSymbolCell(int d1, bool showUnitIcon, int fileWidth, RECT* cell) {
  const int column = d1 - kCivilianSymbolBase;
  if (column < 0 || kTile32 * (column + 1) > fileWidth) return false;
  const int y = showUnitIcon ? kTile32 : 0;
  *cell = {kTile32 * column, y, kTile32 * (column + 1), y + kTile32};
  return true;
}

bool Icon16Cell(int t, int row, int iconWidth, int sheetWidth, int sheetHeight, RECT* cell) {
  if (t < 0 || row < 0 || iconWidth <= 0 || iconWidth > kTile16) return false;
  *cell = {kTile16 * t, kTile16 * row, kTile16 * t + iconWidth, kTile16 * (row + 1)};
  return cell->right <= sheetWidth && cell->bottom <= sheetHeight;
}
