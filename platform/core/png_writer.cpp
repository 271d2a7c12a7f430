/*
 * Writes a surface to a PNG file through libpng's simplified API, working on a copy so the
 * caller's pixels stay unchanged.
 */
#include <png.h>

#include "core/surface.h"

namespace plat {

bool SavePng(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  // 0x00RRGGBB little-endian is B, G, R, X in memory.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> opaque(surface.pixels);
  // The format reads the X byte as alpha, so it is set to opaque: 0x00FF0000 becomes 0xFFFF0000.
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), surface.width * 4, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace plat
