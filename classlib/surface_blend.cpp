#include "classlib/surface_blend.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename Pixel>
void BlendMasked(BYTE* d, const BYTE* a, const BYTE* b, int columns, const DWORD masks[3], uint32_t w) {
  const uint32_t v = 16 - w;
  Pixel* out = reinterpret_cast<Pixel*>(d);
  for (int x = 0; x < columns; ++x) {
    Pixel pa, pb;
    std::memcpy(&pa, a + sizeof(Pixel) * x, sizeof(Pixel));
    std::memcpy(&pb, b + sizeof(Pixel) * x, sizeof(Pixel));
    uint64_t result = 0;
    for (int m = 0; m < 3; ++m)
      result |= ((uint64_t(pa & masks[m]) * v + uint64_t(pb & masks[m]) * w) >> 4) & masks[m];
    Pixel p = Pixel(result);
    std::memcpy(out + x, &p, sizeof(Pixel));
  }
}

void BlendBytes(BYTE* d, const BYTE* a, const BYTE* b, int count, uint32_t w) {
  const uint32_t v = 16 - w;
  for (int i = 0; i < count; ++i) d[i] = BYTE((b[i] * w + a[i] * v) >> 4);
}

}  // namespace

void BlendPixelRows(const ktSBlendRows& r, const DDPIXELFORMAT& format, int weight, bool scanLines) {
  const uint32_t w = uint32_t(std::clamp(weight, 0, 16));
  const DWORD bits = format.dwRGBBitCount;
  if (bits != 16 && bits != 24 && bits != 32) return;
  const DWORD masks[3] = {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask};
  int phase = int(w & 3);
  for (int y = 0; y < r.rows; ++y, phase = (phase + 1) & 3) {
    if (scanLines && w != 16 && phase != 0) continue;
    BYTE* d = r.dest + ptrdiff_t(y) * r.destPitch;
    const BYTE* a = r.source1 + ptrdiff_t(y) * r.source1Pitch;
    const BYTE* b = r.source2 + ptrdiff_t(y) * r.source2Pitch;
    if (bits == 16)
      BlendMasked<uint16_t>(d, a, b, r.columns, masks, w);
    else if (bits == 32)
      BlendMasked<uint32_t>(d, a, b, r.columns, masks, w);
    else
      BlendBytes(d, a, b, r.columns * 3, w);
  }
}
