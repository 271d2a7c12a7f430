// Build step: writes the master data of the program folder from data/.
//   wg_datagen <data folder> <program folder>
#include <cstdio>
#include <exception>

#include "tools/lib/master_data_set.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wg_datagen <data folder> <program folder>\n");
    return 2;
  }
  try {
    GenerateMasterData(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wg_datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
