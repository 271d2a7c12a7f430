#include "tools/lib/picture_set.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tools/lib/source_csv.h"

namespace {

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
  return r;
}

bool InsideHex(int x, int y, int c) {
  const double dx = std::fabs(x + 0.5 - c / 2.0);
  const double dy = std::fabs(y + 0.5 - c / 2.0);
  return dx <= c / 2.0 && dy <= c / 2.0 - (c / 4.0) * dx / (c / 2.0);
}

void EdgeMiddle(int d, int c, double* dx, double* dy) {
  static const double kX[6] = {-0.5, -0.25, 0.25, 0.5, 0.25, -0.25};
  static const double kY[6] = {0, 0.375, 0.375, 0, -0.375, -0.375};
  *dx = kX[d % 6] * c;
  *dy = kY[d % 6] * c;
}

Rgb DimColor(Rgb c) { return Mix(Shade(c, 0.62), MakeRgb(60, 60, 70), 0.15); }

Rgb NightColor(Rgb c) {
  return MakeRgb(int(RedOf(c) * 0.42), int(GreenOf(c) * 0.5), int(BlueOf(c) * 0.62 + 28));
}

void SaveWithVariants(const PictureCanvas& canvas, const std::string& folder, const std::string& name,
                      bool dimVariants) {
  canvas.SaveIndexedBmp(folder + name + ".bmp");
  const int w = canvas.Width(), h = canvas.Height();
  auto variant = [&](Rgb (*f)(Rgb), Rgb (*g)(Rgb), const std::string& suffix) {
    PictureCanvas v(w, h);
    v.Blit(0, 0, canvas, RECT{0, 0, w, h});
    v.Transform([&](Rgb c) { return g ? g(f(c)) : f(c); });
    v.SaveIndexedBmp(folder + name + suffix + ".bmp");
  };
  variant(NightColor, nullptr, "n");
  if (dimVariants) {
    variant(DimColor, nullptr, "_d");
    variant(DimColor, NightColor, "_dn");
  }
}

void GeneratePictures(const std::string& dataFolder, const std::string& programFolder,
                      const std::string& contactSheet, int scale) {
  const PictureRecipes recipes = ReadPictureRecipes(dataFolder);
  PictureTargets out{programFolder + "/qpbmp/", programFolder + "/qpmunit/"};
  std::filesystem::create_directories(out.bitmapFolder);
  std::filesystem::create_directories(out.unitFolder);
  GenerateMapPictures(recipes, out);
  GenerateUnitPictures(recipes, out);
  GeneratePanelPictures(recipes, out);
  if (contactSheet.empty()) return;

  // The terrain tiles in use, the buildings (no owner, side 0, destroyed)
  // and one side's unit symbols, at 32 pixels on a neutral backdrop.
  constexpr int c = 32, gap = 4, perRow = 20;
  std::vector<const TerrainRecipe*> tiles;
  for (const TerrainRecipe& t : recipes.terrain)
    if (t.pattern != "unused") tiles.push_back(&t);
  auto rows = [&](size_t n) { return (int(n) + perRow - 1) / perRow; };
  const int width = perRow * (c + gap) + gap;
  const int height = (rows(tiles.size()) + 3 * rows(recipes.buildings.size()) + rows(recipes.symbols.size())) * (c + gap) +
                     4 * gap;
  PictureCanvas sheet(width, height, MakeRgb(64, 64, 64));
  PictureCanvas cell(c, c);
  int y = gap;
  auto place = [&](size_t i) {
    sheet.Blit(gap + int(i % perRow) * (c + gap), y + int(i / perRow) * (c + gap), cell, RECT{0, 0, c, c}, true);
  };
  for (size_t i = 0; i < tiles.size(); ++i) {
    cell.Fill(0, 0, c, c, kKeyRgb);
    PaintTerrainTile(cell, 0, 0, c, *tiles[i], false);
    place(i);
  }
  y += rows(tiles.size()) * (c + gap) + gap;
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
  y += gap;
  for (size_t i = 0; i < recipes.symbols.size(); ++i) {
    cell.Fill(0, 0, c, c, kKeyRgb);
    PaintUnitSymbol(cell, 0, 0, c, recipes.symbols[i], false);
    place(i);
  }
  if (scale <= 1) {
    sheet.SavePng(contactSheet, MakeRgb(64, 64, 64));
    return;
  }
  PictureCanvas big(width * scale, height * scale);
  for (int j = 0; j < big.Height(); ++j)
    for (int i = 0; i < big.Width(); ++i) big.Set(i, j, sheet.Get(i / scale, j / scale));
  big.SavePng(contactSheet, MakeRgb(64, 64, 64));
}
