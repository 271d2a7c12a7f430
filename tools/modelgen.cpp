// Build step: writes the weapon book's models and their textures from
// data/models.csv into the program folder's qpxfile/.
//   wg_modelgen <data folder> <program folder>
#include <cstdio>
#include <exception>

#include "tools/lib/weapon_models.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wg_modelgen <data folder> <program folder>\n");
    return 2;
  }
  try {
    GenerateWeaponModels(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wg_modelgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
