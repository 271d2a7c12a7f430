// Block transfers: BitBlt, StretchBlt, TransparentBlt, PatBlt, pixels and
// DIBs drawn onto a DC. Every format converts to the destination's raw
// pixels first, then the raster operation works bit by bit on raw values, as
// the platform does (so SRCINVERT on an 8-bit section works on indexes).
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "platform/gdi/bitmap_internal.h"
#include "platform/gdi/brush_sampler.h"

namespace plat::gdi {

namespace {

// A ternary raster code is an eight-entry truth table whose bit number is pattern*4 + source*2 +
// destination. This compares the entries with source 1 against those with source 0; equal halves
// mean the source has no effect. For 0xCC that is 0x33 against 0x00, so it is used; for 0xF0 it is
// 0x30 against 0x30, so it is not.
bool UsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// The same test on the pattern bit, high nibble against low: 0xF0 gives 0x0F against 0x00 and
// needs the brush, 0xCC gives 0x0C twice and does not.
bool UsesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// Source raw value -> destination raw value.
class Converter {
 public:
  // Picks the cheapest conversion once, so the per-pixel call is only a switch. The mono cases
  // must come first: they take colours from the DCs, which the general table and RGB routes would
  // ignore.
  Converter(const DrawTarget& dst, const BlitSource& src) : dst_(dst.view()), src_(src.view) {
    const DeviceContext& ddc = dst.dc();
    if (src_.mono && !dst_.mono) {
      // The colours come from the destination DC, not the source: bit 0 becomes its text colour
      // and bit 1 its background colour.
      mode_ = kMonoToColor;
      fg_ = dst.Raw(ddc.state.textColor);
      bg_ = dst.Raw(ddc.state.bkColor);
    } else if (!src_.mono && dst_.mono) {
      mode_ = kColorToMono;
      if (src.dc) {
        // The source DC's background is turned into the source's raw form, so each pixel needs
        // just one integer compare: a match gives 1, all else 0. Without a source DC the pixel
        // goes through RGB instead.
        srcBk_ = src_.FromRgb(ResolveColor(*src.dc, src.dc->state.bkColor));
        byBk_ = true;
      }
    } else if ((src_.Is32Rgb() && dst_.Is32Rgb()) || (src_.mono && dst_.mono) ||
               (src_.bpp == dst_.bpp && src_.bpp >= 16 && std::memcmp(src_.masks, dst_.masks, sizeof(src_.masks)) == 0) ||
               (src_.bpp == dst_.bpp && src_.bpp <= 8 && src_.colorCount == dst_.colorCount &&
                std::memcmp(src_.colors, dst_.colors, size_t(src_.colorCount) * sizeof(RGBQUAD)) == 0)) {
      // Raw values mean the same on both sides here. For indexed formats that needs equal colour
      // tables, since equal indexes could otherwise name different colours; two mono views pass
      // their bits through without comparing tables.
      mode_ = kSame;
    } else if (src_.bpp <= 8) {
      mode_ = kTable;
      const int n = 1 << src_.bpp;
      // Every possible index is converted up front, at most 256 at 8 bpp, which is the size of
      // table_.
      for (int i = 0; i < n; ++i) table_[i] = dst_.FromRgb(src_.ToRgb(uint32_t(i)));
    } else if (src_.Is32Rgb() && (dst_.bpp == 16 || dst_.bpp == 32)) {
      // Packing into channel masks, worked out once for the blit.
      mode_ = kRgbToMasks;
      for (int c = 0; c < 3; ++c) {
        const uint32_t mask = dst_.masks[c];
        masks_[c] = mask;
        // The zero test matters because countr_zero(0) is 32, and shifting a 32-bit value that far
        // is undefined. A mask of 0xF800 gives shift 11 and 5 bits.
        shifts_[c] = mask ? std::countr_zero(mask) : 0;
        bits_[c] = std::popcount(mask);
      }
    } else {
      mode_ = kRgb;
    }
  }
  uint32_t operator()(uint32_t raw) const {
    switch (mode_) {
      case kSame: return raw;
      case kMonoToColor: return raw ? bg_ : fg_;
      case kColorToMono:
        if (byBk_) return raw == srcBk_ ? 1u : 0u;
        return dst_.FromRgb(src_.ToRgb(raw));
      case kTable: return table_[raw & 0xFF];
      case kRgbToMasks: {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          const uint32_t c8 = (raw >> (16 - 8 * c)) & 0xFF;
          // Scales an 8-bit channel to the mask's width by dropping low bits. With mask 0xF800,
          // red 0x80 becomes 0x80 >> 3 = 0x10, then 0x10 << 11 = 0x8000. Masks wider than 8 bits
          // shift left instead.
          const uint32_t v = bits_[c] >= 8 ? (c8 << (bits_[c] - 8)) : (c8 >> (8 - bits_[c]));
          out |= (v << shifts_[c]) & masks_[c];
        }
        return out;
      }
      default: return dst_.FromRgb(src_.ToRgb(raw));
    }
  }
  bool same() const { return mode_ == kSame; }

 private:
  enum Mode { kSame, kMonoToColor, kColorToMono, kTable, kRgbToMasks, kRgb };
  PixelView dst_;
  PixelView src_;
  Mode mode_ = kRgb;
  // fg_ and bg_ are in the destination's raw form, srcBk_ in the source's; they must not be
  // compared with each other.
  uint32_t fg_ = 0, bg_ = 0, srcBk_ = 0;
  bool byBk_ = false;
  uint32_t table_[256] = {};
  uint32_t masks_[3] = {};
  int shifts_[3] = {}, bits_[3] = {};
};

// Nearest source index for each destination index (centre sampling).
inline int MapIndex(int d, int dn, int sn) {
  if (dn == sn) return d;
  // Maps the centre of destination pixel d, at d + 1/2, into the source and rounds down. Doubling
  // 2 pixels to 4 gives 0, 0, 1, 1; halving 4 to 2 picks 1 and 3. For d in 0..dn-1 the result
  // stays in 0..sn-1; dn must not be 0.
  return int((int64_t(2 * d + 1) * sn) / (int64_t(2) * dn));
}

// One row of source pixels at the mapped columns, converted to the
// destination's raw form; `take` is 0 where the column falls outside the
// source or holds the key colour.
void ReadSourceRow(const PixelView& sv, int srow, const int* xmap, int cols, bool keyed, uint32_t key,
                   const Converter& convert, uint32_t* values, uint8_t* take) {
  const auto finish = [&](int i, uint32_t raw) {
    // The key is compared before conversion, so two source colours that become the same
    // destination value are still told apart. A skipped column leaves values[i] stale, so callers
    // have to look at take first.
    if (keyed && raw == key) {
      take[i] = 0;
      return;
    }
    take[i] = 1;
    values[i] = convert.same() ? raw : convert(raw);
  };
  // srow must already lie inside the source; only columns are range-checked below.
  const uint8_t* row = sv.Row(srow);
  switch (sv.bpp) {
    case 32: {
      const uint32_t* in = reinterpret_cast<const uint32_t*>(row);
      for (int i = 0; i < cols; ++i) {
        const int s = xmap[i];
        if (s < 0 || s >= sv.width) {
          take[i] = 0;
          continue;
        }
        finish(i, in[s]);
      }
      break;
    }
    case 1:
      for (int i = 0; i < cols; ++i) {
        const int s = xmap[i];
        if (s < 0 || s >= sv.width) {
          take[i] = 0;
          continue;
        }
        // Bit 7 of a byte is its leftmost pixel: column 10 is in byte 1, shifted right by 5.
        finish(i, (row[s >> 3] >> (7 - (s & 7))) & 1u);
      }
      break;
    default:
      for (int i = 0; i < cols; ++i) {
        const int s = xmap[i];
        if (s < 0 || s >= sv.width) {
          take[i] = 0;
          continue;
        }
        finish(i, sv.GetRaw(s, srow));
      }
  }
}

}  // namespace

bool StretchOnto(DrawTarget& dst, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh,
                 DWORD rop, bool keyed, uint32_t key) {
  // Nothing to draw counts as success, and is decided before a missing source can turn into
  // failure.
  if (!dst.valid() || w == 0 || h == 0) return true;
  const uint8_t code = uint8_t(rop >> 16);
  // A keyed blit reads the source even if the raster code ignores it, because the key decides
  // which pixels are touched.
  const bool needSource = UsesSource(code) || keyed;
  if (needSource && (!src || !src->view.bits || sw == 0 || sh == 0)) return false;
  // Signs are compared before they are normalised away below. Two negative widths cancel out; only
  // one negative width mirrors.
  const bool mirrorX = needSource ? ((w < 0) != (sw < 0)) : false;
  const bool mirrorY = needSource ? ((h < 0) != (sh < 0)) : false;
  // Normalise both rectangles to positive sizes; x + w excluded.
  if (w < 0) x += w + 1, w = -w;
  // With y = 10 and h = -4 this gives y = 7 and h = 4, so the starting row 10 stays inside as the
  // last one.
  if (h < 0) y += h + 1, h = -h;
  if (needSource) {
    if (sw < 0) sx += sw + 1, sw = -sw;
    if (sh < 0) sy += sh + 1, sh = -sh;
  }
  const int tx = dst.X(x), ty = dst.Y(y);
  const RECT area{tx, ty, tx + w, ty + h};
  const PixelView& dv = dst.view();
  const uint32_t rawMask = dv.RawMask();

  BrushSampler pattern(dst, UsesPattern(code));
  // Drawing with a null brush succeeds without changing a pixel.
  if (pattern.active() && pattern.null()) return true;

  // A source that shares memory with the destination is read from a copy.
  PixelView sv;
  std::vector<uint8_t> copy;
  if (needSource) {
    sv = src->view;
    // Without the copy, an overlapping scroll would read rows it had already overwritten. Sharing
    // is recognised by equal bits pointers.
    if (sv.bits == dv.bits) {
      const size_t rows = size_t(sv.height);
      const size_t rowBytes = size_t(sv.pitch < 0 ? -sv.pitch : sv.pitch);
      copy.resize(rows * rowBytes);
      // Row(r) walks the rows in view order, so a negative pitch is flattened into a positive one.
      // The bits and pitch of sv must therefore change together, and `copy` has to outlive every
      // use of sv.
      for (int r = 0; r < sv.height; ++r) std::memcpy(copy.data() + size_t(r) * rowBytes, sv.Row(r), rowBytes);
      sv.bits = copy.data();
      sv.pitch = ptrdiff_t(rowBytes);
    }
  }
  std::optional<Converter> convert;
  // Built only after sv has its final bits, since the converter keeps its own copy of the view.
  if (needSource) convert.emplace(dst, BlitSource{sv, src->dc});

  // An unscaled, unmirrored copy between pixels of one format moves bytes.
  const bool byteCopy = needSource && code == 0xCC && !keyed && convert->same() && w == sw && h == sh && !mirrorX &&
                        !mirrorY && sv.bpp == dv.bpp && dv.bpp >= 8;
  // These buffers live outside the callback so that their storage is reused from one visible
  // rectangle to the next.
  std::vector<int> xmap;
  std::vector<uint32_t> values;  // the row's source values, converted to the destination's raw form
  std::vector<uint8_t> take;     // 0 where the source has no pixel or the key colour
  dst.ForEachVisible(area, [&](const RECT& r) {
    const int cols = r.right - r.left;
    if (needSource) {
      xmap.resize(size_t(cols));
      for (int i = 0; i < cols; ++i) {
        // The offset is taken from the whole target rectangle, not the visible piece, so a partly
        // covered blit samples the same source pixels as an uncovered one. Mirroring comes before
        // scaling: with w = 4, column 0 reads as column 3.
        int dx = r.left + i - tx;
        if (mirrorX) dx = w - 1 - dx;
        xmap[size_t(i)] = sx + MapIndex(dx, w, sw);
      }
      values.resize(size_t(cols));
      take.resize(size_t(cols));
    }
    for (int row = r.top; row < r.bottom; ++row) {
      int srow = 0;
      if (needSource) {
        int dy = row - ty;
        if (mirrorY) dy = h - 1 - dy;
        srow = sy + MapIndex(dy, h, sh);
        // Target rows that map outside the source keep their old contents.
        if (srow < 0 || srow >= sv.height) continue;
      }
      if (byteCopy) {
        // Only the columns the source really has.
        const int first = std::max(0, -xmap[0]);
        // Columns are consecutive here because nothing is scaled. With xmap[0] = -3, a source
        // width of 10 and 20 columns, first is 3 and last is 13, so source columns 0 to 9 are
        // copied and the rest is left alone.
        const int last = std::min(cols, sv.width - xmap[0]);
        if (last > first) {
          const size_t bytes = size_t(dv.bpp / 8);
          std::memmove(dv.Row(row) + size_t(r.left + first) * bytes, sv.Row(srow) + size_t(xmap[0] + first) * bytes,
                       size_t(last - first) * bytes);
        }
        continue;
      }
      if (needSource) ReadSourceRow(sv, srow, xmap.data(), cols, keyed, key, *convert, values.data(), take.data());
      if (dv.bpp == 32) {
        uint32_t* out = reinterpret_cast<uint32_t*>(dv.Row(row)) + r.left;
        if (!pattern.active()) {
          const uint32_t* v = values.data();
          const uint8_t* t = take.data();
          // The common source operations get tight loops of their own: copy, and, or, xor. All
          // four read the source, so values and take are filled whenever they run.
          switch (code) {
            case 0xCC: for (int i = 0; i < cols; ++i) if (t[i]) out[i] = v[i]; break;
            case 0x88: for (int i = 0; i < cols; ++i) if (t[i]) out[i] &= v[i]; break;
            case 0xEE: for (int i = 0; i < cols; ++i) if (t[i]) out[i] |= v[i]; break;
            case 0x66: for (int i = 0; i < cols; ++i) if (t[i]) out[i] ^= v[i]; break;
            default:
              // Operations on the destination alone, such as 0x55 for inversion, never filled
              // values and take, so neither array may be read here.
              if (!needSource) {
                for (int i = 0; i < cols; ++i) out[i] = ApplyRop3(code, 0, 0, out[i]);
              } else {
                for (int i = 0; i < cols; ++i)
                  if (t[i]) out[i] = ApplyRop3(code, 0, v[i], out[i]);
              }
          }
          continue;
        }
        // A solid pattern copy is one value for the whole span and needs no sampling.
        if (pattern.solid() && code == 0xF0) {
          std::fill(out, out + cols, pattern.solidRaw());
          continue;
        }
        for (int i = 0; i < cols; ++i) {
          if (needSource && !take[size_t(i)]) continue;
          const uint32_t sval = needSource ? values[size_t(i)] : 0;
          // The brush is sampled at the target pixel, not the offset within the blit, which keeps
          // neighbouring fills and clipped pieces aligned.
          out[i] = ApplyRop3(code, pattern.Sample(r.left + i, row), sval, out[i]);
        }
        continue;
      }
      for (int i = 0; i < cols; ++i) {
        const int px = r.left + i;
        if (needSource && !take[size_t(i)]) continue;
        const uint32_t sval = needSource ? values[size_t(i)] : 0;
        const uint32_t p = pattern.active() ? pattern.Sample(px, row) : 0;
        uint32_t result;
        if (code == 0xCC) {
          result = sval;
        } else if (code == 0xF0) {
          result = p;
        } else {
          result = ApplyRop3(code, p, sval, dv.GetRaw(px, row));
        }
        // Inverting operations can set bits above a narrow pixel's width; the mask drops them
        // before the value is stored.
        dv.SetRaw(px, row, result & rawMask);
      }
    }
  });
  return true;
}

// Carrying the DC along is what lets a colour to mono blit match against the source's background
// colour.
BlitSource SourceOf(DrawTarget& t) { return BlitSource{t.view(), &t.dc()}; }

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// The common route of the DC to DC calls. The source handle is looked up only if the operation
// needs it, so a pattern fill through BitBlt works with a null source DC.
BOOL Transfer(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, DWORD rop, bool keyed,
              UINT transparent) {
  auto d = FindDC(dest);
  if (!d) return FALSE;
  const uint8_t code = uint8_t(rop >> 16);
  if (!UsesSource(code) && !keyed) {
    DrawTarget t(*d);
    return StretchOnto(t, x, y, w, h, nullptr, 0, 0, 0, 0, rop) ? TRUE : FALSE;
  }
  auto s = FindDC(source);
  if (!s) return FALSE;
  DrawTargetPair pair(*d, *s);
  BlitSource src = SourceOf(*pair.src);
  uint32_t key = 0;
  // The key is put into the source's raw format because that is what the row reader compares it
  // with.
  if (keyed) key = src.view.FromRgb(ResolveColor(*s, transparent));
  // Source coordinates are the source DC's logical ones.
  const int ssx = pair.src->X(sx), ssy = pair.src->Y(sy);
  return StretchOnto(*pair.dst, x, y, w, h, &src, ssx, ssy, sw, sh, rop, keyed, key) ? TRUE : FALSE;
}

}  // namespace

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  // Passing one size for both sides means no scaling, and a negative size cancels out instead of
  // mirroring.
  return Transfer(dest, x, y, width, height, src, srcX, srcY, width, height, rop & 0x00FFFFFF, false, 0);
}

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                       int srcHeight, DWORD rop) {
  return Transfer(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop & 0x00FFFFFF, false, 0);
}

BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                           int srcHeight, UINT transparent) {
  // Negative sizes are refused here, so a keyed copy from this call never mirrors.
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  return Transfer(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCCOPY, true, transparent);
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  const uint8_t code = uint8_t(rop >> 16);
  // There is no source DC to read, so a code such as 0xCC fails, while 0xF0 (brush) and 0x55
  // (invert) go through.
  if (UsesSource(code)) return FALSE;
  return Transfer(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, false, 0);
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto d = FindDC(dc);
  if (!d) return CLR_INVALID;
  DrawTarget t(*d);
  const int px = t.X(x), py = t.Y(y);
  if (!t.valid() || !t.Visible(px, py)) return CLR_INVALID;
  const uint32_t raw = t.Raw(color);
  t.view().SetRaw(px, py, raw);
  // Reports the colour actually stored, which can differ from the one asked for when the format
  // has fewer bits or a colour table.
  const uint32_t rgb = t.view().mono ? (raw ? 0xFFFFFF : 0) : t.view().ToRgb(raw);
  return ColorRefOf(rgb);
}

BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  auto d = FindDC(dc);
  if (!d) return CLR_INVALID;
  DrawTarget t(*d);
  const int px = t.X(x), py = t.Y(y);
  if (!t.valid() || !t.Visible(px, py)) return CLR_INVALID;
  return ColorRefOf(t.view().ToRgb(t.view().GetRaw(px, py)));
}

int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                         const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto d = FindDC(dc);
  DibDescription desc;
  if (!d || !bits || !DescribeDib(info, usage, bits, d.get(), desc)) return 0;
  DrawTarget t(*d);
  BlitSource src{desc.View(), nullptr};
  // DIB source coordinates count from the bottom-left corner for bottom-up DIBs.
  int sy = srcY;
  // The view's rows run from the top, so the start is flipped: in a DIB 100 rows high, srcY = 0
  // with srcHeight = 20 starts at row 80.
  if (desc.bottomUp) sy = desc.height - srcY - srcHeight;
  if (!StretchOnto(t, x, y, width, height, &src, srcX, sy, srcWidth, srcHeight, rop & 0x00FFFFFF)) return 0;
  return srcHeight < 0 ? -srcHeight : srcHeight;
}

int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                             UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto d = FindDC(dc);
  DibDescription desc;
  if (!d || !bits || !DescribeDib(info, usage, bits, d.get(), desc)) return 0;
  if (startScan >= UINT(desc.height)) return 0;
  // `bits` holds scan lines startScan .. startScan + lines - 1 of the DIB.
  lines = std::min<UINT>(lines, UINT(desc.height) - startScan);
  DibDescription band = desc;
  // The band's view covers just the supplied lines, while desc.height keeps the full height for
  // the arithmetic below.
  band.height = int(lines);
  DrawTarget t(*d);
  BlitSource src{band.View(), nullptr};
  // Scan lines are counted from the picture's bottom whichever way its rows
  // are stored, so the band's top picture row is the same for both; a
  // top-down band holds its rows top first.
  const int bandTop = desc.height - int(startScan) - int(lines);
  int sy = desc.bottomUp ? desc.height - srcY - int(height) : srcY;
  sy -= bandTop;
  StretchOnto(t, x, y, int(width), int(height), &src, srcX, sy, int(width), int(height), SRCCOPY);
  return int(lines);
}
