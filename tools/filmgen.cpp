// Build step: writes the battle film's data set into the program folder
// from data/film and data/weapons.csv.
//   wg_filmgen <data folder> <program folder> [sheet prefix]
// With a sheet prefix it also writes PNG sheets of every film picture
// (prefix + "weapons.png", "effects.png", "backgrounds.png", "figures.png").
#include <cstdio>
#include <exception>

#include "tools/lib/film_set.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: wg_filmgen <data folder> <program folder> [sheet prefix]\n");
    return 2;
  }
  try {
    GenerateFilmSet(argv[1], argv[2], argc == 4 ? argv[3] : "");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wg_filmgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
