/*
 * Builds the film's files under the program folder: recipes read once from the data folder shape
 * both unit records and pictures, while the two masks depend on window sizes alone.
 */
#include "tools/lib/film_set.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "game/liveclash/live_clash_constants.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // A failed open also leaves the stream bad, so this one check covers it too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void Put32(std::string& s, int32_t v) {
  // Low byte first whatever the host order: 258 becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) s += char(uint32_t(v) >> (8 * i) & 0xFF);
}

}  // namespace

std::string FilmMaskFile(int width, int height, int radius) {
  // One rectangle per row of each rounded corner, one for the middle.
  std::string out;
  auto rect = [&out](int l, int t, int r, int b) {
    Put32(out, l);
    Put32(out, t);
    Put32(out, r);
    Put32(out, b);
  };
  auto inset = [radius](int row) {
    // Measured at the row's middle: radius 14, row 0 gives dy 13.5, half-chord 3.71, inset 10.
    const double dy = radius - row - 0.5;
    return int(std::lround(radius - std::sqrt(std::max(0.0, double(radius) * radius - dy * dy))));
  };
  for (int y = 0; y < radius; ++y) rect(inset(y), y, width - inset(y), y + 1);
  // Height must be at least twice the radius, or top passes bottom.
  rect(0, radius, width, height - radius);
  for (int y = 0; y < radius; ++y) rect(inset(y), height - 1 - y, width - inset(y), height - y);
  return out;
}

void GenerateFilmSet(const std::string& dataFolder, const std::string& programFolder, const std::string& sheet) {
  namespace fs = std::filesystem;
  const std::string film = programFolder + "/qplc/", unit = programFolder + "/qpunit/";
  // Must precede the writes, since ofstream does not create folders.
  fs::create_directories(film);
  fs::create_directories(unit);
  const FilmRecipes recipes = ReadFilmRecipes(dataFolder);
  WriteFile(film + "unitdata.dat", FilmUnitDataFile(MakeFilmUnitRecords(dataFolder, recipes)));
  WriteFile(film + "bg_mask1.dat", FilmMaskFile(liveclash::kWindowWidth, liveclash::kWindowHeight, 14));
  WriteFile(film + "bg_mask2.dat", FilmMaskFile(liveclash::kWideWidth, liveclash::kWindowHeight, 14));
  GenerateFilmPictures(dataFolder, recipes, film, unit, sheet);
  GenerateFilmSounds(film);
}
