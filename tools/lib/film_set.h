// The battle film's data set: "unitdata.dat", the pictures, window shapes
// and cue sounds of the film folder "qplc\" and the figures of the unit
// folder, made from the recipes under data/film.
#pragma once
#include <string>
#include <vector>

#include "tools/lib/picture_canvas.h"

// How a weapon type (or one weapon) is shown: its figure kind, figure
// picture and muzzle at full scale.
struct FilmFigureRecipe {
  std::string match;  // Shift-JIS weapon type, or a weapon id
  int figureKind = 0;
  int picture = 0;
  int muzzleX = 0;
  int muzzleY = 0;
};
// The animation kind of an armament, for every weapon, a weapon type or one
// weapon id.
struct FilmShotRecipe {
  std::string name, subName;  // Shift-JIS
  std::string match;          // "*", a weapon type or a weapon id
  int animationKind = 0;
};
// One figure picture: number, painter and its look.
struct FilmPictureRecipe {
  int number = 0;
  std::string suffix;  // "", "h", "p", "s"
  std::string painter;
  int width = 0, height = 0;  // of one frame
  Rgb colour = 0;
  int variant = 0;
};

struct FilmRecipes {
  std::vector<FilmFigureRecipe> figures;
  std::vector<FilmShotRecipe> shots;
  std::vector<FilmPictureRecipe> pictures;
};
// Reads data/film/*.csv; a bad line throws DataSourceError.
FilmRecipes ReadFilmRecipes(const std::string& dataFolder);

// A record of "unitdata.dat" as our generator makes it.
struct FilmUnitRecord {
  int weapon = 0;
  int figureKind = 0;
  int picture = 0;
  int kind[5] = {};
  int muzzleX[5] = {}, muzzleY[5] = {};
};
// One record per weapon of data/weapons.csv; throws DataSourceError for a
// weapon type without a figure recipe or an armament without a shot.
std::vector<FilmUnitRecord> MakeFilmUnitRecords(const std::string& dataFolder, const FilmRecipes& recipes);
std::string FilmUnitDataFile(const std::vector<FilmUnitRecord>& records);

// Painters; `sheet` (when not empty) receives a PNG of every picture.
void GenerateFilmPictures(const std::string& dataFolder, const FilmRecipes& recipes, const std::string& filmFolder,
                          const std::string& unitFolder, const std::string& sheet);
void GenerateFilmSounds(const std::string& filmFolder);
// "bg_mask1.dat" and "bg_mask2.dat": the rounded window shapes.
std::string FilmMaskFile(int width, int height, int radius);

// Everything into the program folder.
void GenerateFilmSet(const std::string& dataFolder, const std::string& programFolder, const std::string& sheet);
