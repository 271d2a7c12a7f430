// Pixel copies between surfaces: straight rows when nothing converts,
// nearest-neighbour stretching, colour keys and format conversion otherwise.
#include <algorithm>
#include <cstring>

#include "core/wide_vectors.h"
#include "ddraw/ddraw_objects.h"

namespace plat::ddraw {

namespace {

// Both ends of the range are inclusive and are masked like the pixel, so bits outside the format's
// colour mask cannot decide a match. A key whose low and high values are equal matches a single
// colour.
bool InKey(uint32_t pixel, uint32_t mask, const DDCOLORKEY& key) {
  uint32_t v = pixel & mask;
  return v >= (key.dwColorSpaceLowValue & mask) && v <= (key.dwColorSpaceHighValue & mask);
}

// Maps destination coordinate d (from the full destination's origin) to the
// source coordinate; exact for unstretched copies.
inline int MapCoord(int d, int destSize, int srcStart, int srcSize) {
  // The product is widened to 64 bits so that large coordinates cannot overflow before the
  // division, which rounds down. With srcStart 10, srcSize 4 and destSize 8, d = 5 gives 10 + 20 /
  // 8 = 12. destSize must not be zero.
  return srcStart + int((int64_t(d) * srcSize) / destSize);
}

// Tells whether raw pixel values mean the same colours on both surfaces. Equal formats settle it
// unless pixels are palette indices: index 5 can be red in one palette and blue in another, so the
// colours are compared too.
bool SamePixels(const Surface& a, const Surface& b) {
  if (!(a.Format() == b.Format())) return false;
  if (!a.Format().Palettized()) return true;
  const uint32_t* pa = a.PaletteColours();
  const uint32_t* pb = b.PaletteColours();
  return pa == pb || (pa && pb && std::memcmp(pa, pb, 256 * sizeof(uint32_t)) == 0);
}

// Skipped pixels leave the destination as it was. The mask serves the comparison only: the value
// written is the whole source pixel, including any bits outside the mask.
template <typename T>
void KeyedRow(T* out, const T* in, int count, uint32_t mask, const DDCOLORKEY& key) {
  const uint32_t lo = key.dwColorSpaceLowValue & mask, hi = key.dwColorSpaceHighValue & mask;
  for (int i = 0; i < count; ++i) {
    uint32_t v = uint32_t(in[i]) & mask;
    if (v < lo || v > hi) out[i] = in[i];
  }
}

// Pixels of a 32-bit surface without the top byte: the frame's hot loop,
// built for the wider vectors too where the processor has them.
WG_WIDE_VECTORS void CopyRgb32(uint32_t* __restrict out,
                                                                  const uint32_t* __restrict in, int count) {
  for (int i = 0; i < count; ++i) out[i] = in[i] & 0xFFFFFFu;
}

}  // namespace

void CopyPixels(Surface& dest, const RECT& destFull, const RECT& destClip, Surface& source, const RECT& src,
                const BlitKeys& keys) {
  const int dw = destFull.right - destFull.left, dh = destFull.bottom - destFull.top;
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  // The mapping below divides by dw and dh, and row sizes are cast to size_t, so empty or inverted
  // rectangles must leave here.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || destClip.left >= destClip.right || destClip.top >= destClip.bottom)
    return;

  // A copy within one surface reads from a snapshot of the source rows.
  PixelMemory snapshot;
  const PixelMemory* from = &source.Memory();
  RECT s = src;
  // Without the snapshot, overlapping rectangles would read rows that this copy had already
  // overwritten, and memcpy does not allow overlap. The snapshot holds only the source rectangle,
  // hence the rebasing of s to the origin.
  if (&dest == &source) {
    const int bpp = source.Format().BytesPerPixel();
    snapshot.width = sw, snapshot.height = sh, snapshot.pitch = sw * bpp;
    snapshot.own.resize(size_t(snapshot.pitch) * size_t(sh));
    snapshot.base = snapshot.own.data();
    for (int y = 0; y < sh; ++y)
      std::memcpy(snapshot.Row(y), source.Memory().Row(src.top + y) + size_t(src.left) * bpp, size_t(snapshot.pitch));
    from = &snapshot;
    s = {0, 0, sw, sh};
  }

  const int dBytes = dest.Format().BytesPerPixel(), sBytes = source.Format().BytesPerPixel();
  const bool stretch = dw != sw || dh != sh;
  const bool same = SamePixels(dest, source);
  const uint32_t sMask = source.Format().ColourMask(), dMask = dest.Format().ColourMask();
  PixelMemory& to = dest.Memory();

  // A destination key has to look at each existing pixel, so it takes the slower path even when
  // the formats agree.
  if (same && !stretch && !keys.useDest) {
    const int x0 = destClip.left, width = destClip.right - destClip.left;
    for (int y = destClip.top; y < destClip.bottom; ++y) {
      // Offsets are measured from destFull, not from the clip. With destFull.left 100,
      // destClip.left 110 and s.left 5, the first pixel read is column 15.
      const uint8_t* in = from->Row(s.top + (y - destFull.top)) + size_t(s.left + (x0 - destFull.left)) * sBytes;
      uint8_t* out = to.Row(y) + size_t(x0) * dBytes;
      if (!keys.useSource) {
        std::memcpy(out, in, size_t(width) * dBytes);
      } else if (dBytes == 4) {
        KeyedRow(reinterpret_cast<uint32_t*>(out), reinterpret_cast<const uint32_t*>(in), width, sMask, keys.source);
      } else if (dBytes == 2) {
        KeyedRow(reinterpret_cast<uint16_t*>(out), reinterpret_cast<const uint16_t*>(in), width, sMask, keys.source);
      } else {
        for (int i = 0; i < width; ++i) {
          uint32_t v = ReadPixel(in + size_t(i) * sBytes, sBytes);
          if (!InKey(v, sMask, keys.source)) WritePixel(out + size_t(i) * dBytes, dBytes, v);
        }
      }
    }
    return;
  }

  PixelCodec sCodec(source.Format(), source.PaletteColours());
  PixelCodec dCodec(dest.Format(), dest.PaletteColours());
  for (int y = destClip.top; y < destClip.bottom; ++y) {
    // Mapping from the unclipped rectangle keeps the picture in place when part of it is clipped:
    // for 4 source rows stretched to 8, a clip that starts at row 4 begins with source row 2.
    const int sy = MapCoord(y - destFull.top, dh, s.top, sh);
    const uint8_t* inRow = from->Row(sy);
    uint8_t* outRow = to.Row(y);
    for (int x = destClip.left; x < destClip.right; ++x) {
      const int sx = MapCoord(x - destFull.left, dw, s.left, sw);
      uint32_t v = ReadPixel(inRow + size_t(sx) * sBytes, sBytes);
      // Keys are ranges of raw pixels, so both tests come before any conversion.
      if (keys.useSource && InKey(v, sMask, keys.source)) continue;
      uint8_t* out = outRow + size_t(x) * dBytes;
      // The destination key works the other way round from the source key: a pixel is written only
      // where the existing one lies inside the range.
      if (keys.useDest && !InKey(ReadPixel(out, dBytes), dMask, keys.dest)) continue;
      WritePixel(out, dBytes, same ? v : dCodec.FromRgb(sCodec.ToRgb(v)));
    }
  }
}

// Nothing is clipped here: the rectangle must lie inside the surface with its edges in order. The
// value is a raw pixel in the surface's own format and is not converted.
void FillPixels(Surface& dest, const RECT& rect, uint32_t value) {
  const int bytes = dest.Format().BytesPerPixel();
  PixelMemory& m = dest.Memory();
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* out = m.Row(y) + size_t(rect.left) * bytes;
    if (bytes == 4) {
      uint32_t* p = reinterpret_cast<uint32_t*>(out);
      std::fill(p, p + (rect.right - rect.left), value);
    } else if (bytes == 1) {
      std::memset(out, int(value & 0xFF), size_t(rect.right - rect.left));
    } else {
      for (int x = rect.left; x < rect.right; ++x, out += bytes) WritePixel(out, bytes, value);
    }
  }
}

// x and y count from the corner of the stretched picture, not of the surface, and destW and destH
// must not be zero.
void ToRgbRow(Surface& source, const RECT& src, int destW, int destH, int x, int y, int count, uint32_t* out) {
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  const int bytes = source.Format().BytesPerPixel();
  const uint8_t* row = source.Memory().Row(MapCoord(y, destH, src.top, sh));
  // Only the widths need to agree: a vertical stretch merely selects which source row is read, and
  // that is already settled above.
  if (sw == destW && source.Format() == PixelFormat::Rgb32()) {
    // The unused top byte may hold anything a caller wrote through a lock.
    CopyRgb32(out, reinterpret_cast<const uint32_t*>(row) + src.left + x, count);
    return;
  }
  PixelCodec codec(source.Format(), source.PaletteColours());
  for (int i = 0; i < count; ++i) {
    const int sx = MapCoord(x + i, destW, src.left, sw);
    out[i] = codec.ToRgb(ReadPixel(row + size_t(sx) * bytes, bytes));
  }
}

}  // namespace plat::ddraw
