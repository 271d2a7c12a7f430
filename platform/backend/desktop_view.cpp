#include "platform/backend/desktop_view.h"

#include <algorithm>
#include <cstdio>

namespace plat::backend {
namespace {

// The largest desktop the layer makes (a framebuffer of 8K).
constexpr DesktopSize kLargestDesktop{7680, 4320};

// Weights of the source pixels that one output pixel covers along one axis,
// in 1/65536ths of the output pixel (they sum to 65536).
struct Span {
  int first = 0;
  std::vector<uint32_t> weights;
};

std::vector<Span> AreaSpans(int from, int to) {
  std::vector<Span> spans(size_t(std::max(to, 0)));
  if (to <= 0 || from <= 0) return spans;
  // Output pixel i covers source [i * from / to, (i + 1) * from / to); in
  // units of 1/to of a source pixel the bounds are whole numbers.
  for (int i = 0; i < to; ++i) {
    const int64_t begin = int64_t(i) * from, end = int64_t(i + 1) * from;  // in 1/to source pixels
    Span& s = spans[size_t(i)];
    s.first = int(begin / to);
    const int last = int((end - 1) / to);
    uint32_t given = 0;
    for (int k = s.first; k <= last; ++k) {
      const int64_t lo = std::max<int64_t>(begin, int64_t(k) * to), hi = std::min<int64_t>(end, int64_t(k + 1) * to);
      const uint32_t w = uint32_t((hi - lo) * 65536 / from);
      s.weights.push_back(w);
      given += w;
    }
    s.weights.back() += 65536 - given;  // rounding goes to the last one
  }
  return spans;
}

}  // namespace

bool ParseDesktopSetting(const char* setting, DesktopSize* out) {
  if (!setting || !*setting) return false;
  int w = 0, h = 0;
  char rest = 0;
  if (std::sscanf(setting, "%dx%d%c", &w, &h, &rest) != 2) return false;
  if (w < 640 || h < 480 || w > kLargestDesktop.width || h > kLargestDesktop.height) return false;
  *out = DesktopSize{w, h};
  return true;
}

DesktopSize ChooseDesktopSize(const char* setting, DesktopSize usable) {
  DesktopSize chosen;
  if (ParseDesktopSetting(setting, &chosen)) return chosen;
  if (usable.width <= 0 || usable.height <= 0) return kDefaultDesktop;
  return DesktopSize{std::clamp(usable.width, kSmallestDesktop.width, kLargestDesktop.width),
                     std::clamp(usable.height, kSmallestDesktop.height, kLargestDesktop.height)};
}

Placement PlaceDesktop(DesktopSize desktop, int outW, int outH) {
  Placement p{0, 0, desktop.width, desktop.height};
  if (outW <= 0 || outH <= 0 || desktop.width <= 0 || desktop.height <= 0) return p;
  if (desktop.width > outW || desktop.height > outH) {
    // The whole desktop, as large as the window allows, its shape kept.
    if (int64_t(outW) * desktop.height <= int64_t(outH) * desktop.width) {
      p.width = outW;
      p.height = std::max(1, int(int64_t(desktop.height) * outW / desktop.width));
    } else {
      p.height = outH;
      p.width = std::max(1, int(int64_t(desktop.width) * outH / desktop.height));
    }
  }
  p.x = (outW - p.width) / 2;
  p.y = (outH - p.height) / 2;
  return p;
}

void WindowToDesktop(const Placement& p, DesktopSize desktop, int x, int y, int* dx, int* dy) {
  const int px = p.width > 0 ? int(int64_t(x - p.x) * desktop.width / p.width) : 0;
  const int py = p.height > 0 ? int(int64_t(y - p.y) * desktop.height / p.height) : 0;
  *dx = std::clamp(px, 0, std::max(0, desktop.width - 1));
  *dy = std::clamp(py, 0, std::max(0, desktop.height - 1));
}

void ScaleDownByArea(const Surface& src, int width, int height, std::vector<uint32_t>& out) {
  width = std::clamp(width, 0, src.width);
  height = std::clamp(height, 0, src.height);
  out.assign(size_t(width) * size_t(height), 0);
  if (!width || !height) return;
  const std::vector<Span> across = AreaSpans(src.width, width), down = AreaSpans(src.height, height);
  // One row at a time: the source rows an output row covers are first reduced
  // across into sums, then weighted down into that row.
  std::vector<uint64_t> sums(size_t(width) * 3);
  for (int oy = 0; oy < height; ++oy) {
    std::fill(sums.begin(), sums.end(), 0);
    const Span& rows = down[size_t(oy)];
    for (size_t k = 0; k < rows.weights.size(); ++k) {
      const uint32_t* row = src.Row(rows.first + int(k));
      const uint64_t wy = rows.weights[k];
      for (int ox = 0; ox < width; ++ox) {
        const Span& cols = across[size_t(ox)];
        uint64_t r = 0, g = 0, b = 0;
        for (size_t j = 0; j < cols.weights.size(); ++j) {
          const uint32_t px = row[cols.first + int(j)];
          const uint64_t wx = cols.weights[j];
          r += wx * ((px >> 16) & 0xFF);
          g += wx * ((px >> 8) & 0xFF);
          b += wx * (px & 0xFF);
        }
        sums[size_t(ox) * 3] += r * wy;
        sums[size_t(ox) * 3 + 1] += g * wy;
        sums[size_t(ox) * 3 + 2] += b * wy;
      }
    }
    uint32_t* dst = out.data() + size_t(oy) * size_t(width);
    constexpr uint64_t kWhole = uint64_t(65536) * 65536, kHalf = kWhole / 2;
    for (int ox = 0; ox < width; ++ox) {
      const uint32_t r = uint32_t(std::min<uint64_t>(255, (sums[size_t(ox) * 3] + kHalf) / kWhole));
      const uint32_t g = uint32_t(std::min<uint64_t>(255, (sums[size_t(ox) * 3 + 1] + kHalf) / kWhole));
      const uint32_t b = uint32_t(std::min<uint64_t>(255, (sums[size_t(ox) * 3 + 2] + kHalf) / kWhole));
      dst[ox] = (r << 16) | (g << 8) | b;
    }
  }
}

}  // namespace plat::backend
