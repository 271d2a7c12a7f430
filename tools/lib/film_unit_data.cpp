// "unitdata.dat" of our data set: one record per weapon of data/weapons.csv,
// its figure from the weapon type and an animation kind for every armed slot.
#include <cstdlib>
#include <string>

#include "tools/lib/film_set.h"
#include "tools/lib/source_csv.h"

namespace {

// Columns of data/weapons.csv.
constexpr size_t kIdColumn = 0, kTypeColumn = 5, kFirstSlotColumn = 74, kSlotStride = 4;

// The whole field must be a decimal number: strtol leaves `end` at the first character it could
// not use, so "12a" stops at 'a' and fails. Messages count columns from 1, while `i` counts from
// 0.
int Number(const SourceTable& t, const SourceRow& r, size_t i) {
  if (i >= r.fields.size() || r.fields[i].empty()) t.Fail(r, "column " + std::to_string(i + 1) + " is empty");
  char* end = nullptr;
  const long v = std::strtol(r.fields[i].c_str(), &end, 10);
  if (*end) t.Fail(r, "column " + std::to_string(i + 1) + " is no number");
  return static_cast<int>(v);
}

// Low byte first. Only the low 16 bits are kept, so -2 is stored as FE FF.
void Put16(std::string& s, int v) {
  s += char(v & 0xFF);
  s += char(v >> 8 & 0xFF);
}
// Low half first, so the result is a little-endian 32-bit value: 0x000C000A becomes 0A 00 0C 00.
void Put32(std::string& s, int v) {
  Put16(s, v & 0xFFFF);
  Put16(s, (v >> 16) & 0xFFFF);
}

}  // namespace

// Rows keep their file order, which matters later: MakeFilmUnitRecords settles ties between
// matching recipes by position.
FilmRecipes ReadFilmRecipes(const std::string& dataFolder) {
  FilmRecipes recipes;
  const SourceTable figures = ReadSourceCsv(dataFolder + "/film/figures.csv");
  for (const SourceRow& r : figures.rows) {
    // The count is checked before any field is indexed directly.
    if (r.fields.size() != 5) figures.Fail(r, "5 columns expected");
    recipes.figures.push_back({r.fields[0], Number(figures, r, 1), Number(figures, r, 2), Number(figures, r, 3),
                               Number(figures, r, 4)});
    // The kind must also fit the single byte that FilmUnitDataFile gives it.
    if (recipes.figures.back().figureKind < 0 || recipes.figures.back().figureKind > 39)
      figures.Fail(r, "figure kinds are 0-39");
  }
  const SourceTable shots = ReadSourceCsv(dataFolder + "/film/shots.csv");
  for (const SourceRow& r : shots.rows) {
    if (r.fields.size() != 4) shots.Fail(r, "4 columns expected");
    recipes.shots.push_back({r.fields[0], r.fields[1], r.fields[2], Number(shots, r, 3)});
    if (recipes.shots.back().animationKind < 0 || recipes.shots.back().animationKind > 83)
      shots.Fail(r, "animation kinds are 0-83");
  }
  const SourceTable pictures = ReadSourceCsv(dataFolder + "/film/pictures.csv");
  for (const SourceRow& r : pictures.rows) {
    if (r.fields.size() != 7) pictures.Fail(r, "7 columns expected");
    FilmPictureRecipe p;
    p.number = Number(pictures, r, 0);
    p.suffix = r.fields[1];
    p.painter = r.fields[2];
    p.width = Number(pictures, r, 3);
    p.height = Number(pictures, r, 4);
    const std::string& c = r.fields[5];
    if (c.size() != 7 || c[0] != '#') pictures.Fail(r, "colour #rrggbb expected");
    p.colour = Rgb(std::strtoul(c.c_str() + 1, nullptr, 16));
    p.variant = Number(pictures, r, 6);
    if (p.number < 1000 || p.number > 9999 || p.width < 8 || p.height < 8 || p.width > 1000 || p.height > 1000)
      pictures.Fail(r, "picture number or size out of range");
    recipes.pictures.push_back(p);
  }
  return recipes;
}

std::vector<FilmUnitRecord> MakeFilmUnitRecords(const std::string& dataFolder, const FilmRecipes& recipes) {
  const SourceTable weapons = ReadSourceCsv(dataFolder + "/weapons.csv");
  std::vector<FilmUnitRecord> out;
  for (const SourceRow& r : weapons.rows) {
    // At least 74 + 5 * 4 = 94 fields, which covers every slot read below.
    if (r.fields.size() < kFirstSlotColumn + 5 * kSlotStride) weapons.Fail(r, "too few columns");
    const int id = Number(weapons, r, kIdColumn);
    const std::string idText = std::to_string(id);
    const std::string& type = r.fields[kTypeColumn];
    const FilmFigureRecipe* figure = nullptr;
    // Among rows for the weapon type the first one wins.
    for (const FilmFigureRecipe& f : recipes.figures)
      if (f.match == type && !figure) figure = &f;
    // A row naming this weapon's id overrides the type's row; of several such rows the last wins.
    for (const FilmFigureRecipe& f : recipes.figures)
      if (f.match == idText) figure = &f;
    if (!figure) weapons.Fail(r, "no figure in film/figures.csv for this weapon type");
    FilmUnitRecord rec;
    rec.weapon = id;
    rec.figureKind = figure->figureKind;
    rec.picture = figure->picture;
    for (int s = 0; s < 5; ++s) {
      const std::string& name = r.fields[kFirstSlotColumn + kSlotStride * s];
      const std::string& sub = r.fields[kFirstSlotColumn + kSlotStride * s + 1];
      // An unarmed slot keeps its zeros, so the record's size never changes.
      if (name.empty()) continue;
      const FilmShotRecipe* best = nullptr;
      int rank = 0;
      for (const FilmShotRecipe& shot : recipes.shots) {
        if (shot.name != name || shot.subName != sub) continue;
        // The most specific match wins: weapon id over type over "*". With a "*" row of kind 5 and
        // a type row of kind 12, the slot gets 12 in either order.
        const int k = shot.match == idText ? 3 : shot.match == type ? 2 : shot.match == "*" ? 1 : 0;
        // Strictly greater, so the earlier of two equally specific rows stays.
        if (k > rank) best = &shot, rank = k;
      }
      if (!best) weapons.Fail(r, "armament slot " + std::to_string(s) + " has no shot in film/shots.csv");
      rec.kind[s] = best->animationKind;
      int mx = figure->muzzleX, my = figure->muzzleY;
      // Kinds 23 and 27 keep the muzzle against the sky in the low half and
      // against the ground or sea (aimed lower) in the high half.
      if (rec.kind[s] == 23 || rec.kind[s] == 27) {
        // A muzzle x of 10 gives 12 << 16 | 10 = 0x000C000A. The mask keeps a negative x from
        // filling the high half with sign bits.
        mx = (mx & 0xFFFF) | ((mx + 2) << 16);
        my = (my & 0xFFFF) | ((my + 4) << 16);
      }
      rec.muzzleX[s] = mx;
      rec.muzzleY[s] = my;
    }
    out.push_back(rec);
  }
  return out;
}

// Layout: a 16-byte signature, then 58 bytes per record (2 + 1 + 1 + 5 * 10 + 4) with no count, so
// record n starts at 16 + 58n.
std::string FilmUnitDataFile(const std::vector<FilmUnitRecord>& records) {
  std::string file = "LIVECLASHDATA2  ";
  for (const FilmUnitRecord& r : records) {
    Put16(file, r.weapon);
    file += char(r.figureKind);
    // Fills the byte after the kind, putting the slots at offset 4.
    file += '\0';
    for (int s = 0; s < 5; ++s) {
      Put16(file, r.kind[s]);
      Put32(file, r.muzzleX[s]);
      Put32(file, r.muzzleY[s]);
    }
    // The picture follows the slots here, unlike its place in the struct.
    Put32(file, r.picture);
  }
  return file;
}
