// Bitmaps: device bitmaps (32-bit colour and monochrome), DIB sections of
// every format with their colour tables, and the DIB transfer functions.
#include "platform/gdi/bitmap_internal.h"

#include <cstring>
#include "platform/core/never_destroyed.h"

namespace plat::gdi {

namespace {

constexpr uint64_t kMaxBitmapBytes = uint64_t(1) << 29;

const RGBQUAD kMonoColors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

}  // namespace

int DibStride(int width, int bpp) { return int(((int64_t(width) * bpp + 31) / 32) * 4); }

bool BitmapObject::Allocate(int w, int h, int bits) {
  if (w <= 0 || h <= 0) return false;
  const int64_t s = (int64_t(w) * bits + 31) / 32 * 4;
  if (uint64_t(s) * uint64_t(h) > kMaxBitmapBytes) return false;
  width = w;
  height = h;
  bpp = bits;
  stride = int(s);
  // A new buffer every time: it comes zeroed (see PixelStorage).
  storage = PixelStorage();
  storage.resize(size_t(s) * size_t(h));
  return true;
}

PixelView BitmapObject::View() {
  PixelView v;
  v.width = width;
  v.height = height;
  v.bpp = bpp;
  v.mono = mono;
  if (!storage.empty()) {
    if (bottomUp) {
      v.bits = storage.data() + size_t(height - 1) * size_t(stride);
      v.pitch = -ptrdiff_t(stride);
    } else {
      v.bits = storage.data();
      v.pitch = stride;
    }
  }
  if (mono) {
    v.colors = kMonoColors;
    v.colorCount = 2;
  } else if (bpp <= 8) {
    v.colors = colors.data();
    v.colorCount = int(colors.size());
  }
  std::memcpy(v.masks, masks, sizeof(masks));
  return v;
}

std::shared_ptr<BitmapObject> NewColorBitmap(int width, int height) {
  auto b = std::make_shared<BitmapObject>();
  if (!b->Allocate(width, height, 32)) return nullptr;
  return b;
}

std::shared_ptr<BitmapObject> NewMonoBitmap(int width, int height) {
  auto b = std::make_shared<BitmapObject>();
  if (!b->Allocate(width, height, 1)) return nullptr;
  b->mono = true;
  return b;
}

namespace {

struct DefaultBitmapHolder {
  std::shared_ptr<BitmapObject> bitmap;
  HGDIOBJ handle;
  DefaultBitmapHolder() {
    bitmap = NewMonoBitmap(1, 1);
    bitmap->stock = true;
    handle = AddObject(bitmap);
  }
};

DefaultBitmapHolder& Default() {
  static NeverDestroyed<DefaultBitmapHolder> holder;
  return holder.get();
}

}  // namespace

std::shared_ptr<BitmapObject> DefaultBitmap() { return Default().bitmap; }
HGDIOBJ DefaultBitmapHandle() { return Default().handle; }

bool DescribeDib(const BITMAPINFO* info, UINT usage, const void* bits, const DeviceContext* dc, DibDescription& out) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return false;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const int64_t stride = (int64_t(h.biWidth) * bpp + 31) / 32 * 4;
  if (uint64_t(stride) * uint64_t(height) > kMaxBitmapBytes) return false;
  out = DibDescription();
  out.width = h.biWidth;
  out.height = height;
  out.bpp = bpp;
  out.stride = int(stride);
  out.bottomUp = h.biHeight > 0;
  const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  if (bpp <= 8) {
    const int max = 1 << bpp;
    int n = h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, DWORD(max))) : max;
    out.colors.resize(size_t(n));
    if ((usage & 0xFFFF) == DIB_PAL_COLORS) {
      const WORD* idx = reinterpret_cast<const WORD*>(table);
      for (int i = 0; i < n; ++i) {
        const uint32_t rgb = dc ? ResolveColor(*dc, PALETTEINDEX(idx[i])) : 0;
        out.colors[size_t(i)] = RGBQUAD{BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0};
      }
    } else {
      std::memcpy(out.colors.data(), table, size_t(n) * sizeof(RGBQUAD));
    }
  } else if (h.biCompression == BI_BITFIELDS) {
    const uint8_t* m = h.biSize >= 52 ? reinterpret_cast<const uint8_t*>(info) + 40 : table;
    std::memcpy(out.masks, m, sizeof(out.masks));
    if (!out.masks[0] && !out.masks[1] && !out.masks[2]) return false;
  } else if (bpp == 16) {
    out.masks[0] = 0x7C00;
    out.masks[1] = 0x03E0;
    out.masks[2] = 0x001F;
  }
  out.bits = static_cast<const uint8_t*>(bits);
  return true;
}

PixelView DibDescription::View() const {
  PixelView v;
  v.width = width;
  v.height = height;
  v.bpp = bpp;
  if (bits) {
    if (bottomUp) {
      v.bits = const_cast<uint8_t*>(bits) + size_t(height - 1) * size_t(stride);
      v.pitch = -ptrdiff_t(stride);
    } else {
      v.bits = const_cast<uint8_t*>(bits);
      v.pitch = stride;
    }
  }
  v.colors = colors.data();
  v.colorCount = int(colors.size());
  std::memcpy(v.masks, masks, sizeof(masks));
  return v;
}

// Copies every pixel of `from` into `to` (same size), converting colours.
void ConvertPixels(const PixelView& from, const PixelView& to) {
  const int w = std::min(from.width, to.width), h = std::min(from.height, to.height);
  if (from.Is32Rgb() && to.Is32Rgb()) {
    for (int y = 0; y < h; ++y) std::memcpy(to.Row(y), from.Row(y), size_t(w) * 4);
    return;
  }
  if (from.bpp == to.bpp && from.bpp >= 16 && std::memcmp(from.masks, to.masks, sizeof(from.masks)) == 0) {
    for (int y = 0; y < h; ++y) std::memcpy(to.Row(y), from.Row(y), size_t(w) * size_t(from.bpp / 8));
    return;
  }
  if (from.bpp <= 8) {
    // Map each colour-table entry once.
    uint32_t map[256];
    const int n = 1 << from.bpp;
    for (int i = 0; i < n; ++i) map[i] = to.FromRgb(from.ToRgb(uint32_t(i)));
    if (to.bpp == 32) {
      // Pictures are loaded this way: a row at a time, without the per-pixel switch.
      for (int y = 0; y < h; ++y) {
        const uint8_t* in = from.Row(y);
        uint32_t* out = reinterpret_cast<uint32_t*>(to.Row(y));
        switch (from.bpp) {
          case 8: for (int x = 0; x < w; ++x) out[x] = map[in[x]]; break;
          case 4: for (int x = 0; x < w; ++x) out[x] = map[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
          default: for (int x = 0; x < w; ++x) out[x] = map[(in[x >> 3] >> (7 - (x & 7))) & 1];
        }
      }
      return;
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) to.SetRaw(x, y, map[from.GetRaw(x, y) & (n - 1)]);
    return;
  }
  if (from.bpp == 24 && to.Is32Rgb()) {
    for (int y = 0; y < h; ++y) {
      const uint8_t* in = from.Row(y);
      uint32_t* out = reinterpret_cast<uint32_t*>(to.Row(y));
      for (int x = 0; x < w; ++x)
        out[x] = uint32_t(in[3 * x]) | (uint32_t(in[3 * x + 1]) << 8) | (uint32_t(in[3 * x + 2]) << 16);
    }
    return;
  }
  if (to.Is32Rgb()) {
    for (int y = 0; y < h; ++y) {
      uint32_t* out = reinterpret_cast<uint32_t*>(to.Row(y));
      for (int x = 0; x < w; ++x) out[x] = from.ToRgb(from.GetRaw(x, y));
    }
    return;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) to.SetRaw(x, y, to.FromRgb(from.ToRgb(from.GetRaw(x, y))));
}

std::shared_ptr<BitmapObject> FindBitmap(HGDIOBJ handle) { return FindObjectAs<BitmapObject>(handle, OBJ_BITMAP); }

}  // namespace plat::gdi

using namespace plat::gdi;

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1 || width <= 0 || height <= 0) return nullptr;
  std::shared_ptr<BitmapObject> b = bitCount == 1 ? NewMonoBitmap(width, height) : NewColorBitmap(width, height);
  if (!b) return nullptr;
  if (bits) {
    // Device bitmap rows are word aligned.
    const int bpp = bitCount == 1 ? 1 : int(bitCount);
    const size_t srcStride = size_t((width * bpp + 15) / 16 * 2);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    PixelView v = b->View();
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = src + srcStride * size_t(y);
      if (bitCount == 1) {
        std::memcpy(v.Row(y), row, size_t((width + 7) / 8));
      } else if (bitCount == 32) {
        std::memcpy(v.Row(y), row, size_t(width) * 4);
        for (int x = 0; x < width; ++x) reinterpret_cast<uint32_t*>(v.Row(y))[x] &= 0xFFFFFF;
      } else if (bitCount == 24) {
        for (int x = 0; x < width; ++x)
          v.SetRaw(x, y, row[x * 3] | (row[x * 3 + 1] << 8) | (uint32_t(row[x * 3 + 2]) << 16));
      } else if (bitCount == 16) {
        PixelView s;
        s.bpp = 16;
        s.masks[0] = 0x7C00, s.masks[1] = 0x3E0, s.masks[2] = 0x1F;
        for (int x = 0; x < width; ++x)
          v.SetRaw(x, y, s.ToRgb(reinterpret_cast<const uint16_t*>(row)[x]));
      }
    }
  }
  return static_cast<HBITMAP>(AddObject(b));
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  auto d = dc ? FindDC(dc) : nullptr;
  if (dc && !d) return nullptr;
  if (width <= 0 || height <= 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  // A memory DC makes bitmaps like the one selected into it: monochrome for
  // its initial bitmap, a DIB section of the same format for a section.
  if (d && d->memory() && d->state.bitmap) {
    const BitmapObject& cur = *d->state.bitmap;
    if (cur.mono) return CreateBitmap(width, height, 1, 1, nullptr);
    if (cur.dib) {
      auto b = std::make_shared<BitmapObject>();
      if (!b->Allocate(width, height, cur.bpp)) return nullptr;
      b->dib = true;
      b->bottomUp = cur.bottomUp;
      b->colors = cur.colors;
      std::memcpy(b->masks, cur.masks, sizeof(b->masks));
      b->header = cur.header;
      b->header.biWidth = width;
      b->header.biHeight = cur.bottomUp ? height : -height;
      b->header.biSizeImage = DWORD(b->storage.size());
      return static_cast<HBITMAP>(AddObject(b));
    }
  }
  auto b = NewColorBitmap(width, height);
  return b ? static_cast<HBITMAP>(AddObject(b)) : nullptr;
}

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset) {
  (void)section;
  (void)offset;
  if (bits) *bits = nullptr;
  auto d = dc ? FindDC(dc) : nullptr;
  DibDescription desc;
  if (!DescribeDib(info, usage, nullptr, d.get(), desc)) return nullptr;
  auto b = std::make_shared<BitmapObject>();
  if (!b->Allocate(desc.width, desc.height, desc.bpp)) return nullptr;
  b->dib = true;
  b->bottomUp = desc.bottomUp;
  b->colors = desc.colors;
  if (desc.bpp <= 8) b->colors.resize(size_t(1) << desc.bpp, RGBQUAD{0, 0, 0, 0});
  std::memcpy(b->masks, desc.masks, sizeof(b->masks));
  b->header = info->bmiHeader;
  b->header.biSize = sizeof(BITMAPINFOHEADER);
  b->header.biSizeImage = DWORD(b->storage.size());
  if (bits) *bits = b->storage.data();
  return static_cast<HBITMAP>(AddObject(b));
}

HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
  if (!header) return nullptr;
  const int width = header->biWidth;
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP result = CreateCompatibleBitmap(dc, width, height);
  // A DC whose bitmap is monochrome still yields colour here: pictures come in colour.
  auto b = FindBitmap(result);
  if (!b) return nullptr;
  if (b->mono || b->dib) {
    DeleteObject(result);
    b = NewColorBitmap(width, height);
    if (!b) return nullptr;
    result = static_cast<HBITMAP>(AddObject(b));
  }
  if ((init & CBM_INIT) && bits && info) {
    auto d = dc ? FindDC(dc) : nullptr;
    DibDescription desc;
    if (!DescribeDib(info, usage, bits, d.get(), desc)) {
      DeleteObject(result);
      return nullptr;
    }
    ConvertPixels(desc.View(), b->View());
  }
  return result;
}

namespace {

std::shared_ptr<BitmapObject> SectionOf(HDC dc) {
  auto d = FindDC(dc);
  if (!d || !d->memory() || !d->state.bitmap || !d->state.bitmap->dib || d->state.bitmap->bpp > 8) return nullptr;
  return d->state.bitmap;
}

}  // namespace

UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  auto b = SectionOf(dc);
  if (!b || !colors || start >= b->colors.size()) return 0;
  const UINT n = std::min<UINT>(count, UINT(b->colors.size()) - start);
  std::memcpy(&b->colors[start], colors, n * sizeof(RGBQUAD));
  return n;
}

UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  auto b = SectionOf(dc);
  if (!b || !colors || start >= b->colors.size()) return 0;
  const UINT n = std::min<UINT>(count, UINT(b->colors.size()) - start);
  std::memcpy(colors, &b->colors[start], n * sizeof(RGBQUAD));
  return n;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out) {
  auto o = FindObject(object);
  if (!o) return 0;
  switch (o->type) {
    case OBJ_BITMAP: {
      auto& b = static_cast<BitmapObject&>(*o);
      BITMAP bm{};
      bm.bmType = 0;
      bm.bmWidth = b.width;
      bm.bmHeight = b.height;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(b.bpp);
      bm.bmWidthBytes = b.dib ? b.stride : (b.width * b.bpp + 15) / 16 * 2;
      bm.bmBits = b.dib ? b.storage.data() : nullptr;
      if (!out) return b.dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
      if (b.dib && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = b.header;
        std::memcpy(ds.dsBitfields, b.masks, sizeof(ds.dsBitfields));
        std::memcpy(out, &ds, sizeof(ds));
        return int(sizeof(DIBSECTION));
      }
      if (size < int(sizeof(BITMAP))) return 0;
      std::memcpy(out, &bm, sizeof(bm));
      return int(sizeof(BITMAP));
    }
    case OBJ_PEN: {
      auto& p = static_cast<PenObject&>(*o);
      if (!out) return int(sizeof(LOGPEN));
      if (size < int(sizeof(LOGPEN))) return 0;
      LOGPEN lp{p.style, POINT{p.width, 0}, p.color};
      std::memcpy(out, &lp, sizeof(lp));
      return int(sizeof(LOGPEN));
    }
    case OBJ_BRUSH: {
      auto& br = static_cast<BrushObject&>(*o);
      if (!out) return int(sizeof(LOGBRUSH));
      if (size < int(sizeof(LOGBRUSH))) return 0;
      LOGBRUSH lb{br.style, br.sysColor >= 0 ? GetSysColor(br.sysColor) : br.color, ULONG_PTR(br.hatch)};
      std::memcpy(out, &lb, sizeof(lb));
      return int(sizeof(LOGBRUSH));
    }
    case OBJ_FONT: {
      auto& f = static_cast<FontObject&>(*o);
      if (!out) return int(sizeof(LOGFONTA));
      const int n = std::min(size, int(sizeof(LOGFONTA)));
      if (n <= 0) return 0;
      std::memcpy(out, &f.logfont, size_t(n));
      return n;
    }
    case OBJ_PAL: {
      auto& p = static_cast<PaletteObject&>(*o);
      if (!out || size < int(sizeof(WORD))) return int(sizeof(WORD));
      const WORD n = WORD(p.entries.size());
      std::memcpy(out, &n, sizeof(n));
      return int(sizeof(WORD));
    }
    default: return 0;
  }
}

int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto b = FindBitmap(bitmap);
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Describe the bitmap only.
    h.biWidth = b->width;
    h.biHeight = b->bottomUp || !b->dib ? b->height : -b->height;
    h.biPlanes = 1;
    h.biBitCount = WORD(b->bpp);
    h.biCompression = (b->dib && b->bpp >= 16 && !(b->masks[0] == 0x7C00 || (b->bpp == 32 && b->masks[0] == 0xFF0000)))
                          ? BI_BITFIELDS
                          : BI_RGB;
    h.biSizeImage = DWORD(DibStride(b->width, b->bpp)) * DWORD(b->height);
    h.biClrUsed = 0;
    return b->height;
  }
  if (h.biWidth != b->width) h.biWidth = b->width;
  const bool topDown = h.biHeight < 0;
  h.biHeight = topDown ? -b->height : b->height;
  h.biPlanes = 1;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return 0;
  h.biSizeImage = DWORD(DibStride(b->width, bpp)) * DWORD(b->height);
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(info) + h.biSize);
  if (bpp <= 8) {
    const int n = 1 << bpp;
    // The bitmap's own table when it has one of this size; else a grey ramp
    // for monochrome and a uniform cube otherwise.
    if (int(b->colors.size()) == n) {
      std::memcpy(table, b->colors.data(), size_t(n) * sizeof(RGBQUAD));
    } else if (bpp == 1) {
      table[0] = RGBQUAD{0, 0, 0, 0};
      table[1] = RGBQUAD{255, 255, 255, 0};
    } else {
      for (int i = 0; i < n; ++i) {
        if (bpp == 4) {
          static const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                           0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                           0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
          const uint32_t c = vga[i];
          table[i] = RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
        } else {
          table[i] = RGBQUAD{BYTE((i & 3) * 85), BYTE(((i >> 2) & 7) * 255 / 7), BYTE(((i >> 5) & 7) * 255 / 7), 0};
        }
      }
    }
    h.biClrUsed = 0;
  }
  if (!bits) return int(b->height);
  BITMAPINFO* described = info;
  DibDescription desc;
  if (!DescribeDib(described, usage == DIB_PAL_COLORS ? DIB_RGB_COLORS : usage, bits, nullptr, desc)) return 0;
  PixelView out = desc.View();
  PixelView in = b->View();
  if (start >= UINT(b->height)) return 0;
  const int count = int(std::min<UINT>(lines, UINT(b->height) - start));
  // Scan lines count from the bottom of the picture.
  for (int i = 0; i < count; ++i) {
    const int scan = int(start) + i;
    const int y = b->height - 1 - scan;
    PixelView rowIn = in, rowOut = out;
    rowIn.bits = in.Row(y);
    rowIn.height = 1;
    rowOut.bits = out.Row(y);
    rowOut.height = 1;
    ConvertPixels(rowIn, rowOut);
  }
  (void)dc;
  return count;
}

int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage) {
  auto b = FindBitmap(bitmap);
  auto d = dc ? FindDC(dc) : nullptr;
  DibDescription desc;
  if (!b || !bits || !DescribeDib(info, usage, bits, d.get(), desc)) return 0;
  PixelView in = desc.View();
  PixelView out = b->View();
  const int count = int(std::min<UINT>(lines, UINT(std::min(desc.height, b->height))));
  if (start >= UINT(b->height)) return 0;
  int done = 0;
  for (int i = 0; i < count; ++i) {
    const int scan = int(start) + i;
    if (scan >= b->height) break;
    // A bottom-up `bits` holds scan lines `start`.. from the bottom; a top-down one whole rows from the top.
    const int srcRow = i;
    const int dstRow = desc.bottomUp ? b->height - 1 - scan : i;
    PixelView rowIn = in, rowOut = out;
    rowIn.bits = const_cast<uint8_t*>(desc.bits) + size_t(srcRow) * size_t(desc.stride);
    rowIn.height = 1;
    rowOut.bits = out.Row(dstRow);
    rowOut.height = 1;
    ConvertPixels(rowIn, rowOut);
    ++done;
  }
  return done;
}

LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits) {
  auto b = FindBitmap(bitmap);
  if (!b || count <= 0 || !bits) return 0;
  const size_t rowBytes = size_t((b->width * b->bpp + 15) / 16 * 2);
  PixelView v = b->View();
  uint8_t* out = static_cast<uint8_t*>(bits);
  LONG copied = 0;
  for (int y = 0; y < b->height && copied + LONG(rowBytes) <= count; ++y) {
    std::memcpy(out + copied, v.Row(y), rowBytes);
    copied += LONG(rowBytes);
  }
  return copied;
}

LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
  auto b = FindBitmap(bitmap);
  if (!b || !bits) return 0;
  const size_t rowBytes = size_t((b->width * b->bpp + 15) / 16 * 2);
  PixelView v = b->View();
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  LONG copied = 0;
  for (int y = 0; y < b->height && size_t(copied) + rowBytes <= count; ++y) {
    std::memcpy(v.Row(y), in + copied, rowBytes);
    copied += LONG(rowBytes);
  }
  return copied;
}

BOOL WINAPI GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
  if (!FindBitmap(bitmap) || !size) return FALSE;
  *size = SIZE{0, 0};
  return TRUE;
}
