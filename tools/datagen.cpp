// Build step: writes the master data of the program folder from data/, and
// the default settings file when the folder has none yet.
//   wg_datagen <data folder> <program folder>
#include <cstdio>
#include <exception>

#include "tools/lib/default_settings.h"
#include "tools/lib/master_data_set.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wg_datagen <data folder> <program folder>\n");
    return 2;
  }
  try {
    GenerateMasterData(argv[1], argv[2]);
    if (!WriteDefaultSettings(argv[2])) {
      std::fprintf(stderr, "wg_datagen: cannot write the settings file into %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wg_datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
