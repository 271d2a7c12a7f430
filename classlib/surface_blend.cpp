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

// 16-bit pixels: every product fits in 32 bits.
void Blend16(BYTE* __restrict d, const BYTE* __restrict a, const BYTE* __restrict b, int columns, const DWORD masks[3], uint32_t w) {
  const uint32_t v = 16 - w;
  const uint32_t r = masks[0], g = masks[1], bl = masks[2];
  for (int x = 0; x < columns; ++x) {
    uint16_t pa, pb;
    std::memcpy(&pa, a + 2 * x, 2);
    std::memcpy(&pb, b + 2 * x, 2);
    uint32_t out = ((((pa & r) * v + (pb & r) * w) >> 4) & r) | ((((pa & g) * v + (pb & g) * w) >> 4) & g) |
                   ((((pa & bl) * v + (pb & bl) * w) >> 4) & bl);
    uint16_t p = uint16_t(out);
    std::memcpy(d + 2 * x, &p, 2);
  }
}

void BlendBytes(BYTE* __restrict d, const BYTE* __restrict a, const BYTE* __restrict b, int count, uint32_t w);

// 32-bit pixels with one byte per channel: the masked formula is the byte
// blend of the three colour bytes, and the fourth byte becomes 0.
void Blend32Bytes(BYTE* d, const BYTE* a, const BYTE* b, int columns, uint32_t w) {
  BlendBytes(d, a, b, 4 * columns, w);
  for (int x = 3; x < 4 * columns; x += 4) d[x] = 0;
}

bool ByteChannels(const DWORD masks[3]) {
  for (int i = 0; i < 3; ++i)
    if (masks[i] != 0xFF && masks[i] != 0xFF00 && masks[i] != 0xFF0000) return false;
  return (masks[0] | masks[1] | masks[2]) == 0xFFFFFF;
}

void BlendBytes(BYTE* __restrict d, const BYTE* __restrict a, const BYTE* __restrict b, int count, uint32_t w) {
  const uint32_t v = 16 - w;
  for (int i = 0; i < count; ++i) d[i] = BYTE((b[i] * w + a[i] * v) >> 4);
}

}  // namespace

void BlendPixelRows(const ktSBlendRows& r, const DDPIXELFORMAT& format, int weight, bool scanLines) {
  const uint32_t w = uint32_t(std::clamp(weight, 0, 16));
  const DWORD bits = format.dwRGBBitCount;
  if (bits != 16 && bits != 24 && bits != 32) return;
  const DWORD masks[3] = {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask};
  const bool byteChannels = ByteChannels(masks);
  int phase = int(w & 3);
  for (int y = 0; y < r.rows; ++y, phase = (phase + 1) & 3) {
    if (scanLines && w != 16 && phase != 0) continue;
    BYTE* d = r.dest + ptrdiff_t(y) * r.destPitch;
    const BYTE* a = r.source1 + ptrdiff_t(y) * r.source1Pitch;
    const BYTE* b = r.source2 + ptrdiff_t(y) * r.source2Pitch;
    if (bits == 16)
      Blend16(d, a, b, r.columns, masks, w);
    else if (bits == 32 && byteChannels)
      Blend32Bytes(d, a, b, r.columns, w);
    else if (bits == 32)
      BlendMasked<uint32_t>(d, a, b, r.columns, masks, w);
    else
      BlendBytes(d, a, b, r.columns * 3, w);
  }
}
