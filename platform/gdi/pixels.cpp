/*
 * Converts between raw pixel values and 0x00RRGGBB colours for the format a view describes. Masked
 * formats widen each channel to 8 bits or narrow it again, formats with a colour table look up an
 * index or search for the nearest entry, and monochrome without a table falls back to black and
 * white.
 */
#include "platform/gdi/pixels.h"

#include <bit>

namespace plat::gdi {

namespace {

// Expands a masked channel to 8 bits (5 bits 0x1F -> 0xFF exactly).
uint32_t Channel(uint32_t raw, uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  uint32_t v = (raw & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  // Replicate the high bits into the low ones.
  uint32_t out = v << (8 - bits);
  // For 5 bits, 0x10 first becomes 0x80, then 0x80 | 0x04 = 0x84; narrower channels take more
  // passes until 8 bits are filled.
  for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
  return out & 0xFF;
}

uint32_t Pack(uint32_t c8, uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t v = bits >= 8 ? (c8 << (bits - 8)) : (c8 >> (8 - bits));
  return (v << shift) & mask;
}

}  // namespace

int NearestColorIndex(const RGBQUAD* colors, int count, uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  int best = 0;
  int bestDist = 0x7FFFFFFF;
  for (int i = 0; i < count; ++i) {
    const int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    const int d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index when two entries are equally near; an empty
    // table yields 0.
    if (d < bestDist) {
      bestDist = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

uint32_t PixelView::ToRgb(uint32_t raw) const {
  switch (bpp) {
    case 32:
      if (Is32Rgb()) return raw & 0xFFFFFF;
      [[fallthrough]];
    case 16: return (Channel(raw, masks[0]) << 16) | (Channel(raw, masks[1]) << 8) | Channel(raw, masks[2]);
    case 24: return raw & 0xFFFFFF;
    default: {
      if (mono && !colors) return raw ? 0xFFFFFF : 0;
      // An index past the end of the table reads as black.
      if (!colors || int(raw) >= colorCount) return 0;
      const RGBQUAD& q = colors[raw];
      return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    }
  }
}

uint32_t PixelView::FromRgb(uint32_t rgb) const {
  switch (bpp) {
    case 32:
      if (Is32Rgb()) return rgb & 0xFFFFFF;
      [[fallthrough]];
    case 16:
      return Pack((rgb >> 16) & 0xFF, masks[0]) | Pack((rgb >> 8) & 0xFF, masks[1]) | Pack(rgb & 0xFF, masks[2]);
    case 24: return rgb & 0xFFFFFF;
    default: {
      if (mono && !colors) {
        const int sum = int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
        // Grey 128 sums to exactly 384 and becomes 1; grey 127 sums to 381 and becomes 0.
        return sum >= 384 ? 1u : 0u;
      }
      if (!colors || colorCount <= 0) return 0;
      return uint32_t(NearestColorIndex(colors, colorCount, rgb));
    }
  }
}

}  // namespace plat::gdi
