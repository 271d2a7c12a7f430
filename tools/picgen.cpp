// Build step: draws the pictures of the program folder from data/pictures.
//   wg_picgen <data folder> <program folder> [contact sheet .png [scale]]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tools/lib/picture_set.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: wg_picgen <data folder> <program folder> [contact sheet.png [scale]]\n");
    return 2;
  }
  try {
    GeneratePictures(argv[1], argv[2], argc >= 4 ? argv[3] : "", argc == 5 ? std::atoi(argv[4]) : 1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wg_picgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
