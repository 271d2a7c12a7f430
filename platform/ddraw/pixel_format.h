// Pixel formats of DirectDraw surfaces and the conversions between a
// surface's pixel values and 0x00RRGGBB.
#pragma once
#include <cstdint>
#include <cstring>

#include "win/ddraw.h"

namespace plat::ddraw {

struct PixelFormat {
  int bits = 32;  // 8 (palette indices), 16, 24 or 32
  uint32_t rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF, aMask = 0;

  int BytesPerPixel() const { return bits / 8; }
  bool Palettized() const { return bits == 8; }
  uint32_t ColourMask() const { return Palettized() ? 0xFFu : (rMask | gMask | bMask); }
  bool operator==(const PixelFormat& o) const {
    return bits == o.bits && rMask == o.rMask && gMask == o.gMask && bMask == o.bMask;
  }

  static PixelFormat Rgb32() { return {}; }
  static PixelFormat Rgb24() { return {24, 0xFF0000, 0xFF00, 0xFF, 0}; }
  static PixelFormat Rgb565() { return {16, 0xF800, 0x07E0, 0x001F, 0}; }
  static PixelFormat Rgb555() { return {16, 0x7C00, 0x03E0, 0x001F, 0}; }
  static PixelFormat Indexed8() { return {8, 0, 0, 0, 0}; }
  // From a caller's description; false for formats we do not keep.
  static bool FromDD(const DDPIXELFORMAT& dd, PixelFormat* out);
  // The format for a display of `bitsPerPixel` (15 means 16-bit 5-5-5).
  static PixelFormat ForDisplay(int bitsPerPixel);
  void ToDD(DDPIXELFORMAT* dd) const;
};

// Channel extraction with the mask's shift and width, widened to 8 bits.
struct ChannelCodec {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  explicit ChannelCodec(uint32_t m = 0);
  uint32_t To8(uint32_t pixel) const {
    if (!width) return 0;
    uint32_t v = (pixel & mask) >> shift;
    if (width >= 8) return v >> (width - 8);
    // Replicate the high bits so that full intensity stays 255.
    uint32_t out = v << (8 - width);
    for (int filled = width; filled < 8; filled += width) out |= out >> width;
    return out & 0xFF;
  }
  uint32_t From8(uint32_t v8) const {
    if (!width) return 0;
    uint32_t v = width >= 8 ? v8 << (width - 8) : v8 >> (8 - width);
    return (v << shift) & mask;
  }
};

// Converts between pixel values of one format and 0x00RRGGBB; palettized
// formats go through a 256-entry table of 0x00RRGGBB colours.
class PixelCodec {
 public:
  PixelCodec(const PixelFormat& format, const uint32_t* palette);
  uint32_t ToRgb(uint32_t pixel) const;
  uint32_t FromRgb(uint32_t rgb) const;

 private:
  PixelFormat format_;
  ChannelCodec r_, g_, b_;
  const uint32_t* palette_;
};

inline uint32_t ReadPixel(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

inline void WritePixel(uint8_t* p, int bytes, uint32_t v) {
  switch (bytes) {
    case 1: p[0] = uint8_t(v); break;
    case 2: p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); break;
    case 3: p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16); break;
    default: std::memcpy(p, &v, 4); break;
  }
}

}  // namespace plat::ddraw
