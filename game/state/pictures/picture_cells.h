// Cell arithmetic of the terrain, building and unit picture sheets that the
// game's list and panel painters draw from.
#pragma once
#include "windows.h"

namespace nrxc {

inline constexpr int kTile32 = 32;
inline constexpr int kTile16 = 16;
// Building sheet 16: 27 icons a row; row 0 no owner, row s + 1 side s.
inline constexpr int kBuildingSheetColumns = 27;
inline constexpr int kBuildingSheetRows = 9;
// Unit sheet: per side a block of 4 × 16 symbols of 32 pixels.
inline constexpr int kUnitSymbolColumns = 4;
inline constexpr int kUnitSymbolRows = 16;
inline constexpr int kUnitSymbolCount = kUnitSymbolColumns * kUnitSymbolRows;
inline constexpr int kUnitSheetSides = 8;
// Symbol numbers from here name civilian pictures; picture numbers from
// kNoPicture on draw nothing.
inline constexpr int kCivilianSymbolBase = 100;
inline constexpr int kNoPicture = 20000;
// Sides 100-107 are the missile tables of sides 0-7.
inline constexpr int kMissileSideBase = 100;
// Row offsets of "land32_build.bmp" and "bridge32.bmp": owned, destroyed.
inline constexpr int kOwnedRowOffset = 32;
inline constexpr int kDestroyedRowOffset = 64;
// Temporary-bridge pieces of "bridge32.bmp".
inline constexpr int kTemporaryBridgeRowY = 128;
// The destroyed mark of "effect_32.bmp".
inline constexpr RECT kDestroyedMarkCell = {160, 0, 192, 32};
// The land record whose tile lies under a temporary bridge.
inline constexpr int kBridgeLandRecord = 49;
// Palette-relative magenta: the key colour of every picture.
inline constexpr COLORREF kPictureKey = 0x02FF00FF;

}  // namespace nrxc

// The side a unit picture is coloured for: missile sides count as their
// side; -1 for no side colour (no side, the civilians and anything else
// outside 0-7).
int UnitIconSide(int side);

// Unit picture d3: the number of its "unit%02d_1.bmp" file and its cell.
// False when nothing is drawn (d3 of kNoPicture or more, or cell 0).
bool UnitPictureCell(int d3, int* fileNumber, RECT* cell);

// Unit symbol d1 (below 100) of colour side `side` (0-7) in the built unit
// sheet, or of the uncoloured "unit32.bmp" when side is -1. False for a
// symbol outside the sheet.
bool UnitSymbolCell(int d1, int side, RECT* cell);

// Civilian symbol d1 (100 and above) in "minkan32.bmp" of width
// `fileWidth`: row 1 with unit pictures on. False outside the file.
bool CivilianSymbolCell(int d1, bool showUnitIcon, int fileWidth, RECT* cell);

// 16-pixel icon of tile t in a sheet of `width` pixels (icons of `iconWidth`
// at most 16 pixels), row `row`. False when the cell leaves the sheet.
bool Icon16Cell(int t, int row, int iconWidth, int sheetWidth, int sheetHeight, RECT* cell);
