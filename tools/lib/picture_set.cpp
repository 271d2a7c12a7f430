/*
 * Turns the recipe tables into picture files. The tables are parsed and checked first, so a bad
 * line in them stops the run before a folder is created. The recipes and the two output folders
 * then go to the painters one after another. When a contact sheet is asked for, tiles, buildings,
 * symbols and a sample map are drawn through one reusable cell canvas and collected on a single
 * sheet. The hex test, edge offsets and colour variants are helpers for the painters; the hex test
 * keeps a per-thread cache of shapes.
 */
#include "tools/lib/picture_set.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "game/state/sides/side_colors.h"
#include "tools/lib/source_csv.h"

namespace {

// Takes exactly '#' and six more characters, so "#ff0080" becomes 0xFF0080, which is already the
// canvas layout and needs no channel swap. The length is tested first, then strtoul's end pointer
// shows whether it stopped before the end of the text.
Rgb ParseColor(const SourceTable& table, const SourceRow& row, const std::string& text) {
  if (text.size() != 7 || text[0] != '#') table.Fail(row, "colour is not #rrggbb: " + text);
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
  if (*end) table.Fail(row, "colour is not #rrggbb: " + text);
  return Rgb(v);
}

int ParseNumber(const SourceTable& table, const SourceRow& row, const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test: strtol then leaves end on the terminating zero, which looks the
  // same as a number read to its end.
  if (text.empty() || *end) table.Fail(row, "not a number: " + text);
  return int(v);
}

SourceTable ReadWithColumns(const std::string& path, size_t columns) {
  SourceTable t = ReadSourceCsv(path);
  for (const SourceRow& r : t.rows)
    if (r.fields.size() != columns) t.Fail(r, "expected " + std::to_string(columns) + " columns");
  return t;
}

}  // namespace

PictureRecipes ReadPictureRecipes(const std::string& dataFolder) {
  PictureRecipes r;
  const std::string folder = dataFolder + "/pictures/";
  SourceTable terrain = ReadWithColumns(folder + "terrain.csv", 5);
  for (const SourceRow& row : terrain.rows) {
    TerrainRecipe t;
    t.tile = ParseNumber(terrain, row, row.fields[0]);
    // The number must equal the count read so far, so the third row must say 2. A gap, a duplicate
    // or a swapped row fails, and later code can use a tile number directly as an index into the
    // vector.
    if (t.tile != int(r.terrain.size())) terrain.Fail(row, "tiles must be numbered 0, 1, 2, ... in order");
    t.name = row.fields[1];
    t.ground = ParseColor(terrain, row, row.fields[2]);
    t.accent = ParseColor(terrain, row, row.fields[3]);
    t.pattern = row.fields[4];
    r.terrain.push_back(t);
  }
  SourceTable buildings = ReadWithColumns(folder + "buildings.csv", 4);
  for (const SourceRow& row : buildings.rows) {
    BuildingRecipe b;
    b.tile = ParseNumber(buildings, row, row.fields[0]);
    if (b.tile != int(r.buildings.size())) buildings.Fail(row, "tiles must be numbered 0, 1, 2, ... in order");
    b.terrain = ParseNumber(buildings, row, row.fields[1]);
    b.name = row.fields[2];
    b.shape = row.fields[3];
    r.buildings.push_back(b);
  }
  SourceTable symbols = ReadWithColumns(folder + "unit_symbols.csv", 4);
  for (const SourceRow& row : symbols.rows) {
    UnitSymbolRecipe s;
    s.number = ParseNumber(symbols, row, row.fields[0]);
    if (s.number != int(r.symbols.size())) symbols.Fail(row, "symbols must be numbered 0, 1, 2, ... in order");
    s.frame = row.fields[1];
    s.mark = row.fields[2];
    s.label = row.fields[3];
    r.symbols.push_back(s);
  }
  SourceTable slots = ReadWithColumns(folder + "slot_lists.csv", 7);
  for (const SourceRow& row : slots.rows) {
    SlotListRecipe l;
    l.file = row.fields[0];
    // At least one character must stand before ".bmp". The size test comes first because substr
    // would get a wrapped-around start position for a name shorter than four characters. The
    // comparison is case-sensitive.
    if (l.file.size() < 5 || l.file.substr(l.file.size() - 4) != ".bmp") slots.Fail(row, "not a .bmp file: " + l.file);
    l.title = row.fields[1];
    l.nameHead = row.fields[2];
    l.dateHead = row.fields[3];
    l.timeHead = row.fields[4];
    l.board = ParseColor(slots, row, row.fields[5]);
    l.rule = ParseColor(slots, row, row.fields[6]);
    r.slotLists.push_back(l);
  }
  r.windowParts = ReadWindowPartRecipes(folder + "product_type_windows.csv");
  return r;
}

// Tests the pixel's centre against a hex whose half height falls from c/2 in the middle to c/4 at
// the left and right sides. With c = 32, row 0 holds just x 15 and 16, rows 8 to 23 are full width
// and row 24 holds 30 pixels. The next map row starts 24 pixels lower, so its 2 pixels complete
// those 30 to a full 32.
bool InsideHex(int x, int y, int c) {
  if (x < 0 || y < 0 || x >= c || y >= c) return false;
  // The shape of each cell size is worked out once.
  static thread_local std::vector<std::vector<bool>> shapes(65);
  // The bounds test above has already ruled out c below 1, so c is a valid index into the 65
  // entries. An empty entry means that size has not been worked out yet on this thread.
  if (c <= 64) {
    std::vector<bool>& shape = shapes[size_t(c)];
    if (shape.empty()) {
      shape.resize(size_t(c) * size_t(c));
      for (int j = 0; j < c; ++j)
        for (int i = 0; i < c; ++i) {
          const double dx = std::fabs(i + 0.5 - c / 2.0), dy = std::fabs(j + 0.5 - c / 2.0);
          shape[size_t(j) * size_t(c) + size_t(i)] = dx <= c / 2.0 && dy <= c / 2.0 - (c / 4.0) * dx / (c / 2.0);
        }
    }
    return shape[size_t(y) * size_t(c) + size_t(x)];
  }
  // Larger cells are computed on each call and not cached. The formula must stay the same as the
  // one that fills the cache, or the hex would change shape above 64 pixels.
  const double dx = std::fabs(x + 0.5 - c / 2.0), dy = std::fabs(y + 0.5 - c / 2.0);
  return dx <= c / 2.0 && dy <= c / 2.0 - (c / 4.0) * dx / (c / 2.0);
}

// Each offset is half the step to the neighbouring cell, with y growing downward. The SE neighbour
// lies c/2 right and 3c/4 down, so its edge middle is at (c/4, 3c/8), or (8, 12) for c = 32. A d
// of 6 or more wraps round; it must not be negative.
void EdgeMiddle(int d, int c, double* dx, double* dy) {
  static const double kX[6] = {-0.5, -0.25, 0.25, 0.5, 0.25, -0.25};
  static const double kY[6] = {0, 0.375, 0.375, 0, -0.375, -0.375};
  *dx = kX[d % 6] * c;
  *dy = kY[d % 6] * c;
}

// Darkens first, then pulls the result 15% toward a bluish grey, which also flattens contrast:
// white ends near (143, 143, 145), and black is lifted slightly.
Rgb DimColor(Rgb c) { return Mix(Shade(c, 0.62), MakeRgb(60, 60, 70), 0.15); }

// Red loses most and blue gets a fixed lift, so white becomes (107, 127, 186) and black (0, 0,
// 28). No channel can pass 255, which matters because MakeRgb would wrap it, and red stays too low
// for a result to equal the transparent key.
Rgb NightColor(Rgb c) {
  return MakeRgb(int(RedOf(c) * 0.42), int(GreenOf(c) * 0.5), int(BlueOf(c) * 0.62 + 28));
}

// Writes two files, or four with dimVariants. The folder is joined to the name as it stands, so it
// must end with a slash.
void SaveWithVariants(const PictureCanvas& canvas, const std::string& folder, const std::string& name,
                      bool dimVariants) {
  canvas.SaveIndexedBmp(folder + name + ".bmp");
  const int w = canvas.Width(), h = canvas.Height();
  auto variant = [&](Rgb (*f)(Rgb), Rgb (*g)(Rgb), const std::string& suffix) {
    PictureCanvas v(w, h);
    // Each variant starts from the untouched canvas, so changes do not add up from one file to the
    // next. The plain copy brings the key pixels along, and Transform then skips them, which keeps
    // the transparent area the same in all variants.
    v.Blit(0, 0, canvas, RECT{0, 0, w, h});
    v.Transform([&](Rgb c) { return g ? g(f(c)) : f(c); });
    v.SaveIndexedBmp(folder + name + suffix + ".bmp");
  };
  variant(NightColor, nullptr, "n");
  if (dimVariants) {
    variant(DimColor, nullptr, "_d");
    // Dimming runs before the night tint. The two do not commute, so swapping them would give
    // other colours.
    variant(DimColor, NightColor, "_dn");
  }
}

namespace {

// A small map laid out as the map window lays its hexes (rows 3c/4 apart,
// odd rows half a hex to the right): sea, coast, plains, forest, hills and
// mountains, a river with a bridge, a road, towns of two sides and troops,
// to judge the sheets together.
void PaintSampleMap(PictureCanvas& sheet, int x0, int y0, const PictureRecipes& r, int cols, int rows) {
  // The layout below has 8 rows of 20 characters, so rows may be at most 8 and cols at most 20.
  // The tables must reach terrain tile 29, building 11 and symbol 44, since those are used as
  // indexes without a check.
  constexpr int c = 32;
  static const char* const kLayout[] = {
      "ssshpp fffhhmmMMpppp",
      "sssh ppffwhhmMMmpddp",
      "ssshppppfffhhmmpppdd",
      "sshpppppppppphhhmpdu",
      "ssh pppppppppppphhpd",
      "sshppzppppppppppgppd",
      "ssshpppppppppppppppd",
      "sssshppppppppppppppd",
  };
  // Neighbour steps of directions 0-5 (W, SW, SE, E, NE, NW) on even and
  // odd rows, as the map's hexes lie.
  static const int kColEven[6] = {-1, -1, 0, 1, 0, -1}, kColOdd[6] = {-1, 0, 1, 1, 1, 0}, kRow[6] = {0, 1, 1, 0, -1, -1};
  std::vector<std::string> grid(kLayout, kLayout + rows);
  // Marks the start hex and then one hex per digit, each digit being a direction 0-5. The column
  // step is chosen from the row being left, so it must be applied before row changes. Steps are
  // not checked against the grid, so a path has to stay inside it.
  auto walk = [&](int col, int row, const char* steps, char kind) {
    grid[size_t(row)][size_t(col)] = kind;
    for (const char* d = steps; *d; ++d) {
      const int k = *d - '0';
      col += (row & 1) ? kColOdd[k] : kColEven[k];
      row += kRow[k];
      grid[size_t(row)][size_t(col)] = kind;
    }
  };
  walk(10, 0, "121222333332", 'R');  // from the lakes down to the map's edge
  walk(3, 2, "333323", '.');  // a road from the coast to the river
  auto tileOf = [](char k) {
    switch (k) {
      case 's': return 29; case 'h': return 28; case 'f': return 6; case 'w': return 20; case 'm': return 10;
      case 'M': return 11; case 'd': return 17; case 'u': return 18; case 'z': return 16; case 'g': return 2;
      case 'R': return 1; case '.': return 13; default: return 1;
    }
  };
  // Off the map the answer is 'x', a letter the layout does not use, so the mask can tell the
  // map's edge from a hex.
  auto at = [&](int col, int row) -> char {
    if (col < 0 || row < 0 || row >= rows || col >= cols) return 'x';
    return grid[size_t(row)][size_t(col)];
  };
  // Pieces join the neighbours of the same kind; a river also runs into
  // water and off the map.
  auto mask = [&](int col, int row, char kind) {
    // Bit d is set when the piece should reach edge d. The road hex at column 7, row 3 has road to
    // its E (bit 3) and NW (bit 5), so its mask is 8 + 32 = 40.
    int m = 0;
    for (int d = 0; d < 6; ++d) {
      const char n = at(col + ((row & 1) ? kColOdd[d] : kColEven[d]), row + kRow[d]);
      if (n == kind || (n == '.' && kind == '.') || (kind == 'R' && (n == 'h' || n == 'x'))) m |= 1 << d;
    }
    return m;
  };
  PictureCanvas cell(c, c);
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      const char k = grid[size_t(row)][size_t(col)];
      const int x = x0 + c * col + (c / 2) * (row & 1), y = y0 + row * 3 * c / 4;
      // The cell is reused, so it is cleared to the key before each hex. Rows are 24 pixels apart
      // but cells 32 high, and the keyed copy lets the row above show through wherever the cell
      // still holds the key.
      cell.Fill(0, 0, c, c, kKeyRgb);
      PaintTerrainTile(cell, 0, 0, c, r.terrain[size_t(tileOf(k))], false);
      if (k == 'R') PaintLinkPiece(cell, 0, 0, c, mask(col, row, 'R'), 1);
      if (k == '.') PaintLinkPiece(cell, 0, 0, c, mask(col, row, '.'), 0);
      sheet.Blit(x, y, cell, RECT{0, 0, c, c}, true);
    }
  // Towns: side 0 in its own blue, side 1 turned red as the filter turns it.
  struct Place { int col, row, building, side; };
  const Place towns[] = {{5, 1, 3, 0}, {8, 4, 2, 1}, {15, 6, 11, 1}, {3, 6, 9, 0}};
  for (const Place& t : towns) {
    const int x = x0 + c * t.col + (c / 2) * (t.row & 1), y = y0 + t.row * 3 * c / 4;
    cell.Fill(0, 0, c, c, kKeyRgb);
    PaintBuildingTile(cell, 0, 0, c, r.buildings[size_t(t.building)], 0);
    // The overlay gets its own canvas so that the hue shift touches the side-coloured parts alone;
    // shifting the finished cell would recolour the building's body as well.
    PictureCanvas overlay(c, c);
    PaintBuildingTile(overlay, 0, 0, c, r.buildings[size_t(t.building)], 1);
    if (t.side == 1)
      overlay.Transform([](Rgb v) {
        int red = RedOf(v), green = GreenOf(v), blue = BlueOf(v);
        HueShiftColor(130, &red, &green, &blue);
        return MakeRgb(red, green, blue);
      });
    cell.Blit(0, 0, overlay, RECT{0, 0, c, c}, true);
    sheet.Blit(x, y, cell, RECT{0, 0, c, c}, true);
  }
  // Here the building field of Place holds a unit symbol number.
  const Place troops[] = {{6, 2, 19, 0}, {7, 2, 37, 0}, {1, 3, 44, 0}, {10, 3, 19, 1}, {11, 4, 25, 1}, {12, 1, 1, 1}, {4, 5, 13, 0}};
  for (const Place& t : troops) {
    const int x = x0 + c * t.col + (c / 2) * (t.row & 1), y = y0 + t.row * 3 * c / 4;
    cell.Fill(0, 0, c, c, kKeyRgb);
    PaintUnitSymbol(cell, 0, 0, c, r.symbols[size_t(t.building)], false);
    if (t.side == 1)
      cell.Transform([](Rgb v) {
        int red = RedOf(v), green = GreenOf(v), blue = BlueOf(v);
        HueShiftColor(130, &red, &green, &blue);
        return MakeRgb(red, green, blue);
      });
    sheet.Blit(x, y, cell, RECT{0, 0, c, c}, true);
  }
}

}  // namespace

void GeneratePictures(const std::string& dataFolder, const std::string& programFolder,
                      const std::string& contactSheet, int scale) {
  const PictureRecipes recipes = ReadPictureRecipes(dataFolder);
  PictureTargets out{programFolder + "/qpbmp/", programFolder + "/qpmunit/"};
  // The folders are made before the painters run, as the painters write straight into them.
  std::filesystem::create_directories(out.bitmapFolder);
  std::filesystem::create_directories(out.unitFolder);
  GenerateMapPictures(recipes, out);
  GenerateUnitPictures(recipes, out);
  GeneratePanelPictures(recipes, out);
  GenerateInfoPagePictures(recipes, out);
  GenerateInfoPanelPictures(out);
  GeneratePlayWindowPictures(recipes, out);
  GenerateEditorPictures(recipes, out);
  GenerateWindowPartPictures(recipes.windowParts, out);
  GenerateWeaponPictures(dataFolder, out);
  GenerateTitlePictures(dataFolder, out);
  GenerateBriefingPictures(dataFolder, out);
  if (contactSheet.empty()) return;

  // The terrain tiles in use, the buildings (no owner, side 0, destroyed)
  // and one side's unit symbols, at 32 pixels on a neutral backdrop.
  constexpr int c = 32, gap = 4, perRow = 20;
  std::vector<const TerrainRecipe*> tiles;
  for (const TerrainRecipe& t : recipes.terrain)
    if (t.pattern != "unused") tiles.push_back(&t);
  // Rounds up to whole rows: 20 entries take one row, 21 take two and none take zero.
  auto rows = [&](size_t n) { return (int(n) + perRow - 1) / perRow; };
  const int width = perRow * (c + gap) + gap;
  constexpr int mapCols = 19, mapRows = 8;
  // Seven steps of 24 pixels plus one full cell of 32 give 200, which equals 8 × 24 + 8.
  const int mapHeight = mapRows * 3 * c / 4 + c / 4;
  // The five gaps are the top margin, one after each of the tiles, buildings and symbols, and the
  // bottom margin. This sum must follow the steps of y below, because a Blit beyond the sheet
  // would be lost.
  const int height = (rows(tiles.size()) + 3 * rows(recipes.buildings.size()) + rows(recipes.symbols.size())) * (c + gap) +
                     5 * gap + mapHeight;
  PictureCanvas sheet(width, height, MakeRgb(64, 64, 64));
  PictureCanvas cell(c, c);
  int y = gap;
  // Copies the current cell to slot i of the section that starts at y, which is captured by
  // reference and so follows the changes below. Slot 23 lands in column 3 of the second row, at x
  // = 4 + 3 × 36 = 112.
  auto place = [&](size_t i) {
    sheet.Blit(gap + int(i % perRow) * (c + gap), y + int(i / perRow) * (c + gap), cell, RECT{0, 0, c, c}, true);
  };
  for (size_t i = 0; i < tiles.size(); ++i) {
    cell.Fill(0, 0, c, c, kKeyRgb);
    PaintTerrainTile(cell, 0, 0, c, *tiles[i], false);
    place(i);
  }
  y += rows(tiles.size()) * (c + gap) + gap;
  // Pass 0 shows the intact building alone, pass 1 adds its overlay, and pass 2 combines the
  // destroyed building (row 2) with its own overlay (row 3).
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t i = 0; i < recipes.buildings.size(); ++i) {
      cell.Fill(0, 0, c, c, kKeyRgb);
      PaintBuildingTile(cell, 0, 0, c, recipes.buildings[i], pass == 2 ? 2 : 0);
      if (pass >= 1) {
        PictureCanvas overlay(c, c);
        PaintBuildingTile(overlay, 0, 0, c, recipes.buildings[i], pass == 2 ? 3 : 1);
        cell.Blit(0, 0, overlay, RECT{0, 0, c, c}, true);
      }
      place(i);
    }
    y += rows(recipes.buildings.size()) * (c + gap);
  }
  // The three building blocks follow each other without a gap, so the section's single gap is
  // added once here.
  y += gap;
  for (size_t i = 0; i < recipes.symbols.size(); ++i) {
    cell.Fill(0, 0, c, c, kKeyRgb);
    PaintUnitSymbol(cell, 0, 0, c, recipes.symbols[i], false);
    place(i);
  }
  y += rows(recipes.symbols.size()) * (c + gap) + gap;
  PaintSampleMap(sheet, gap, y, recipes, mapCols, mapRows);
  // A scale of zero or below is treated like 1, which also keeps it away from the divisions below.
  if (scale <= 1) {
    sheet.SavePng(contactSheet, MakeRgb(64, 64, 64));
    return;
  }
  // Integer division repeats each sheet pixel as a scale × scale block, so edges stay sharp: at
  // scale 3, columns 0 to 2 all read sheet column 0.
  PictureCanvas big(width * scale, height * scale);
  for (int j = 0; j < big.Height(); ++j)
    for (int i = 0; i < big.Width(); ++i) big.Set(i, j, sheet.Get(i / scale, j / scale));
  big.SavePng(contactSheet, MakeRgb(64, 64, 64));
}
