/*
 * Translates DirectDraw format descriptions to and from PixelFormat, and single pixels to and from
 * 0x00RRGGBB. FromDD turns down descriptions it cannot represent, so the codecs can rely on three
 * non-empty, separate colour masks. PixelCodec builds one ChannelCodec per mask and combines their
 * results; palettized formats bypass them and use the table. The codec keeps only the pointer to
 * that table, which must outlive it.
 */
#include "ddraw/pixel_format.h"

namespace plat::ddraw {

bool PixelFormat::FromDD(const DDPIXELFORMAT& dd, PixelFormat* out) {
  if (dd.dwFlags & DDPF_PALETTEINDEXED8) {
    *out = Indexed8();
    return true;
  }
  if (!(dd.dwFlags & DDPF_RGB)) return false;
  if (dd.dwRGBBitCount != 16 && dd.dwRGBBitCount != 24 && dd.dwRGBBitCount != 32) return false;
  PixelFormat f;
  f.bits = int(dd.dwRGBBitCount);
  f.rMask = dd.dwRBitMask;
  f.gMask = dd.dwGBitMask;
  f.bMask = dd.dwBBitMask;
  f.aMask = (dd.dwFlags & DDPF_ALPHAPIXELS) ? dd.dwRGBAlphaBitMask : 0;
  // 32 bits is handled apart because shifting a 32-bit value by 32 is undefined; 16 bits gives
  // 0xFFFF.
  uint32_t limit = f.bits == 32 ? 0xFFFFFFFFu : (1u << f.bits) - 1;
  if (!f.rMask || !f.gMask || !f.bMask) return false;
  if ((f.rMask | f.gMask | f.bMask | f.aMask) & ~limit) return false;
  if ((f.rMask & f.gMask) || (f.rMask & f.bMask) || (f.gMask & f.bMask)) return false;
  *out = f;
  return true;
}

PixelFormat PixelFormat::ForDisplay(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return Indexed8();
    case 15: return Rgb555();
    case 16: return Rgb565();
    case 24: return Rgb24();
    default: return Rgb32();
  }
}

void PixelFormat::ToDD(DDPIXELFORMAT* dd) const {
  std::memset(dd, 0, sizeof *dd);
  dd->dwSize = sizeof *dd;
  if (Palettized()) {
    dd->dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    dd->dwRGBBitCount = 8;
    return;
  }
  dd->dwFlags = DDPF_RGB | (aMask ? DDPF_ALPHAPIXELS : 0);
  dd->dwRGBBitCount = DWORD(bits);
  dd->dwRBitMask = rMask;
  dd->dwGBitMask = gMask;
  dd->dwBBitMask = bMask;
  dd->dwRGBAlphaBitMask = aMask;
}

ChannelCodec::ChannelCodec(uint32_t m) : mask(m) {
  // An empty mask keeps width 0, which To8 and From8 answer with 0; the search for the lowest set
  // bit would never find one. Mask 0x07E0 gives shift 5 and width 6.
  if (!m) return;
  while (!((m >> shift) & 1)) ++shift;
  while (shift + width < 32 && ((m >> (shift + width)) & 1)) ++width;
}

PixelCodec::PixelCodec(const PixelFormat& format, const uint32_t* palette)
    : format_(format), r_(format.rMask), g_(format.gMask), b_(format.bMask), palette_(palette) {}

uint32_t PixelCodec::ToRgb(uint32_t pixel) const {
  // Without a palette the index itself is the grey level: 0x80 becomes 0x808080.
  if (format_.Palettized()) return palette_ ? palette_[pixel & 0xFF] & 0xFFFFFF : (pixel & 0xFF) * 0x010101u;
  return r_.To8(pixel) << 16 | g_.To8(pixel) << 8 | b_.To8(pixel);
}

uint32_t PixelCodec::FromRgb(uint32_t rgb) const {
  uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  if (format_.Palettized()) {
    // The weights add up to 100, so a grey gives back its own level and white stays 255.
    if (!palette_) return (r * 30 + g * 59 + b * 11) / 100;
    uint32_t best = 0, bestDistance = ~0u;
    for (uint32_t i = 0; i < 256; ++i) {
      int dr = int((palette_[i] >> 16) & 0xFF) - int(r);
      int dg = int((palette_[i] >> 8) & 0xFF) - int(g);
      int db = int(palette_[i] & 0xFF) - int(b);
      uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
      // The strict comparison keeps the lowest index when several entries are equally near; an
      // exact match ends the search.
      if (d < bestDistance) best = i, bestDistance = d;
      if (!d) break;
    }
    return best;
  }
  return r_.From8(r) | g_.From8(g) | b_.From8(b);
}

}  // namespace plat::ddraw
