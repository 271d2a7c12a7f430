// Build step: compiles the map descriptions of data/maps into the scenario,
// map and campaign files of the program folder.
//   wg_mapc <data folder> <program folder>
#include <cstdio>
#include <exception>
#include <string>

#include "tools/lib/map_compiler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wg_mapc <data folder> <program folder>\n");
    return 2;
  }
  try {
    const int n = CompileAllMaps(std::string(argv[1]) + "/maps", argv[1], argv[2]);
    std::printf("wg_mapc: %d files\n", n);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wg_mapc: %s\n", e.what());
    return 1;
  }
  return 0;
}
