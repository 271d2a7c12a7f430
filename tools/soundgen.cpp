// Build step: writes the sounds and music of the program folder from
// data/sounds.
//   wg_soundgen <data folder> <program folder>
#include <cstdio>
#include <exception>

#include "tools/lib/sound_synth.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wg_soundgen <data folder> <program folder>\n");
    return 2;
  }
  try {
    GenerateSounds(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wg_soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
