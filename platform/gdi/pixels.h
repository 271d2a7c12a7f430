// Views on pixel memory of every format GDI draws into or reads from, and the
// conversions between raw pixel values and 0x00RRGGBB colours.
#pragma once
#include <cstddef>
#include <cstdint>

#include "windows.h"

namespace plat::gdi {

struct PixelView {
  uint8_t* bits = nullptr;  // row 0 (the top row)
  ptrdiff_t pitch = 0;      // bytes from one row to the next one down; negative for bottom-up memory
  int width = 0;
  int height = 0;
  int bpp = 32;           // 1, 4, 8, 16, 24 or 32
  bool mono = false;      // a monochrome device bitmap: colour conversions use the DC colours
  const RGBQUAD* colors = nullptr;  // colour table of 1, 4 and 8 bits
  int colorCount = 0;
  uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};  // red, green, blue of 16 and 32 bits

  uint8_t* Row(int y) const { return bits + ptrdiff_t(y) * pitch; }
  bool Is32Rgb() const { return bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF; }
  // The bits a raw value of this format has.
  uint32_t RawMask() const { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }

  uint32_t GetRaw(int x, int y) const {
    const uint8_t* row = Row(y);
    switch (bpp) {
      case 32: return reinterpret_cast<const uint32_t*>(row)[x];
      case 24: return row[x * 3] | (row[x * 3 + 1] << 8) | (uint32_t(row[x * 3 + 2]) << 16);
      case 16: return reinterpret_cast<const uint16_t*>(row)[x];
      case 8: return row[x];
      case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
      default: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
  }
  void SetRaw(int x, int y, uint32_t v) const {
    uint8_t* row = Row(y);
    switch (bpp) {
      case 32: reinterpret_cast<uint32_t*>(row)[x] = v; break;
      case 24:
        row[x * 3] = uint8_t(v);
        row[x * 3 + 1] = uint8_t(v >> 8);
        row[x * 3 + 2] = uint8_t(v >> 16);
        break;
      case 16: reinterpret_cast<uint16_t*>(row)[x] = uint16_t(v); break;
      case 8: row[x] = uint8_t(v); break;
      case 4: {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = uint8_t((row[x >> 1] & ~(0xF << shift)) | ((v & 0xF) << shift));
        break;
      }
      default: {
        const int shift = 7 - (x & 7);
        row[x >> 3] = uint8_t((row[x >> 3] & ~(1 << shift)) | ((v & 1) << shift));
      }
    }
  }

  // Raw value -> 0x00RRGGBB.
  uint32_t ToRgb(uint32_t raw) const;
  // 0x00RRGGBB -> raw value: exact or nearest colour-table entry, nearest of
  // black and white for monochrome.
  uint32_t FromRgb(uint32_t rgb) const;
};

// COLORREF (0x00bbggrr) <-> 0x00RRGGBB.
inline uint32_t RgbOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ColorRefOf(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// Index of the table entry nearest to the colour (exact matches first).
int NearestColorIndex(const RGBQUAD* colors, int count, uint32_t rgb);

// A raster operation of three operands (pattern, source, destination) by its
// index byte, applied to raw values bit by bit.
inline uint32_t ApplyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x44: return s & ~d;
    case 0x5A: return p ^ d;
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0x11: return ~(s | d);
    case 0xB8: return (p & ~s) | (d & s);  // pattern where the source is 0
    case 0xE2: return (p & s) | (d & ~s);
    default: break;
  }
  uint32_t r = 0;
  for (int k = 0; k < 8; ++k)
    if ((code >> k) & 1) r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  return r;
}

// A raster operation of pen and destination (R2_*).
inline uint32_t ApplyRop2(int mode, uint32_t p, uint32_t d) {
  if (mode == R2_COPYPEN) return p;
  const int t = (mode - 1) & 15;
  uint32_t r = 0;
  for (int k = 0; k < 4; ++k)
    if ((t >> k) & 1) r |= ((k & 2) ? p : ~p) & ((k & 1) ? d : ~d);
  return r;
}

}  // namespace plat::gdi
