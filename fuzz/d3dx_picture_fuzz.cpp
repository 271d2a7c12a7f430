// The layer's picture reader for textures on arbitrary bytes: a damaged
// bitmap must be refused with a reason, never read out of bounds, and a
// picture it gives holds exactly its pixels.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx8/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::d3dx8::Picture picture;
  std::string why;
  if (plat::d3dx8::ReadPicture(data, size, &picture, &why)) {
    if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) std::abort();
    volatile uint32_t sum = 0;
    for (uint32_t p : picture.pixels) sum = sum + p;
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
