// A 32-bit pixel surface: the backing store of windows, the desktop and
// device-dependent bitmaps. Pixels are 0x00RRGGBB, rows top-down, which is
// also the byte order (B, G, R, X) of a top-down 32-bit DIB.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), fill) {}
  void Resize(int w, int h, uint32_t fill = 0) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(size_t(width) * size_t(height), fill);
  }
  uint32_t* Row(int y) { return pixels.data() + size_t(y) * size_t(width); }
  const uint32_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// A surface that several threads draw into and the compositor reads: every
// access holds `lock` (drawing through a DC works from any thread).
struct SharedSurface {
  Surface surface;
  std::mutex lock;
};
using SharedSurfacePtr = std::shared_ptr<SharedSurface>;

// Writes the surface as a 24-bit PNG for a person to look at; false on failure.
bool SavePng(const Surface& surface, const std::string& path);

}  // namespace plat
