/*
 * Turns DIBs from files and memory images into device bitmaps. ReadDib checks a stream and returns
 * one block holding header, colour table and pixels; CreateFromDib applies tint, hooks, mirroring,
 * flipping and scaling to such a block and has GDI make the bitmap. CreateFromDib may change the
 * block it is given, so the loaders pass a block of their own, a cut-out piece or a copy. While a
 * PartFiles object lives, the blocks read by LoadFilePart are kept per thread, so several parts of
 * one picture need one read. Bad input and failed allocations end in Refuse, which throws a
 * pointer.
 */
#include "classlib/bitmap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "classlib/bitmap_error.h"
#include "classlib/dc.h"
#include "classlib/dib.h"
#include "classlib/file.h"
#include "classlib/gdi_object.h"

namespace {

// Pictures larger than this are taken for damaged headers.
constexpr int kMaxSide = 32768;
// 256 MiB. The side limit alone would admit 32768 × 32768 at 32 bits, which is 4 GiB and no longer
// fits the DWORD biSizeImage.
constexpr uint64_t kMaxImageBytes = uint64_t(256) << 20;

[[noreturn]] void Refuse() { throw new ktCBitmapError(ktCBitmapError::kCreate); }

// Blocks come from malloc and calloc, so they must go back through free, not delete.
struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<BITMAPINFO, FreeBlock>;

// Put together byte by byte, so the data needs no alignment: 28 00 hex reads as 40.
uint16_t Le16(const BYTE* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const BYTE* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// The screen's context for making device bitmaps, with the palette of
// palette mode selected while it is held.
class ScreenDC {
 public:
  // The constructor just fetches the context; CreateFromDib selects the palette into it and, once
  // the bitmap is made, the old one back.
  ScreenDC() : dc_(GetDC(nullptr)) {}
  ~ScreenDC() { ReleaseDC(nullptr, dc_); }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Pixel access within one DIB row of any bit count.
uint32_t GetPixelBits(const BYTE* row, int x, int bits) {
  switch (bits) {
    // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // Even pixels sit in the high half of the byte: x = 3 is the low half of byte 1.
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    default: {
      const int bytes = bits / 8;
      uint32_t v = 0;
      // The lowest byte comes first, so a 24-bit pixel stored blue, green, red reads as 0xRRGGBB.
      for (int i = 0; i < bytes; ++i) v |= uint32_t(row[x * bytes + i]) << (8 * i);
      return v;
    }
  }
}

void SetPixelBits(BYTE* row, int x, int bits, uint32_t v) {
  switch (bits) {
    case 1: {
      const int shift = 7 - (x & 7);
      // The pixel's bit is cleared before the new one goes in, so the seven neighbours in the byte
      // keep their values.
      row[x >> 3] = BYTE((row[x >> 3] & ~(1 << shift)) | ((v & 1) << shift));
      break;
    }
    case 4: {
      const int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = BYTE((row[x >> 1] & ~(0xF << shift)) | ((v & 0xF) << shift));
      break;
    }
    default: {
      const int bytes = bits / 8;
      for (int i = 0; i < bytes; ++i) row[x * bytes + i] = BYTE(v >> (8 * i));
    }
  }
}

// The rectangle (inside the picture) of a DIB as a DIB of its own, of the
// same format and colour table.
Block CutDib(const BITMAPINFO* dib, const RECT& r) {
  const BITMAPINFOHEADER& whole = dib->bmiHeader;
  const int bits = whole.biBitCount;
  const int H = whole.biHeight < 0 ? -whole.biHeight : whole.biHeight;
  const bool bottomUp = whole.biHeight > 0;
  const int w = r.right - r.left, hgt = r.bottom - r.top;
  BITMAPINFOHEADER h = whole;
  h.biWidth = w;
  // The sign of the height carries the row order, so the piece is stored the same way up as the
  // whole.
  h.biHeight = bottomUp ? hgt : -hgt;
  h.biSizeImage = DibImageSize(&h);
  const size_t offset = size_t(DibPixelOffset(&whole));
  // Zeroed, so the padding at the row ends is defined. The pixel offset of the whole serves the
  // piece too, as both have the same colour table.
  Block block(static_cast<BITMAPINFO*>(std::calloc(1, offset + h.biSizeImage)));
  if (!block) Refuse();
  std::memcpy(&block->bmiHeader, &h, sizeof(h));
  std::memcpy(reinterpret_cast<BYTE*>(block.get()) + sizeof(BITMAPINFOHEADER),
              reinterpret_cast<const BYTE*>(dib) + sizeof(BITMAPINFOHEADER), offset - sizeof(BITMAPINFOHEADER));
  const BYTE* pixels = reinterpret_cast<const BYTE*>(dib) + offset;
  BYTE* out = reinterpret_cast<BYTE*>(block.get()) + offset;
  const size_t R = size_t(DibStride(whole.biWidth, bits)), R2 = size_t(DibStride(w, bits));
  for (int j = 0; j < hgt; ++j) {
    const int y = r.top + j;
    // Rows of a bottom-up DIB are counted from the last one. With H = 100, r.top = 10 and hgt =
    // 20, the piece's top row (j = 0) is read from stored row 89 and written to stored row 19.
    const BYTE* src = pixels + size_t(bottomUp ? H - 1 - y : y) * R;
    BYTE* dst = out + size_t(bottomUp ? hgt - 1 - j : j) * R2;
    if (bits >= 8) {
      const size_t B = size_t(bits / 8);
      std::memcpy(dst, src + size_t(r.left) * B, size_t(w) * B);
    } else {
      // Below 8 bits the left edge may fall inside a byte, so the pixels are moved one by one.
      for (int x = 0; x < w; ++x) SetPixelBits(dst, x, bits, GetPixelBits(src, r.left + x, bits));
    }
  }
  return block;
}

// The files kept by the thread's outermost ktCBitmap::PartFiles, by path.
using KeptFiles = std::map<std::string, std::shared_ptr<BITMAPINFO>>;
// Null while no PartFiles object lives on this thread; LoadFilePart then reads the file on each
// call.
thread_local KeptFiles* t_keptFiles = nullptr;

// Pixels are stored blue first, while a COLORREF has red in its lowest byte, hence the crossed
// indices. The top byte of the key plays no part.
bool IsKey(const BYTE* px, COLORREF key) {
  return px[2] == GetRValue(key) && px[1] == GetGValue(key) && px[0] == GetBValue(key);
}

// Scales the pixel rows by s into a new buffer (header updated).
std::vector<BYTE> Scale(BITMAPINFOHEADER& h, const std::vector<BYTE>& src, double s, bool filter, COLORREF key) {
  const int bits = h.biBitCount;
  const int W = h.biWidth;
  const int H = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const int R = DibStride(W, bits);
  // Truncated, not rounded: 5 pixels at 0.5 give 2. A scale small enough to give 0 is refused
  // below.
  const int W2 = int(s * W);
  const int H2 = int(s * H);
  if (W2 <= 0 || H2 <= 0 || W2 > kMaxSide || H2 > kMaxSide) Refuse();
  const int R2 = DibStride(W2, bits);
  std::vector<BYTE> out(size_t(R2) * size_t(H2));
  const int B = bits / 8;
  for (int y = 0; y < H2; ++y) {
    BYTE* drow = out.data() + size_t(y) * size_t(R2);
    for (int x = 0; x < W2; ++x) {
      int sx, sy;
      if (!filter) {
        // Nearest pixel, clamped because the rounding can step past the end: W = 4 and s = 2 give
        // x = 7 the source column (7 + 1) / 2 = 4, which becomes 3.
        sx = std::min(W - 1, int((x + s / 2) / s));
        sy = std::min(H - 1, int((y + s / 2) / s));
        SetPixelBits(drow, x, bits, GetPixelBits(src.data() + size_t(sy) * size_t(R), sx, bits));
        continue;
      }
      sy = int(y / s);
      sx = int(x / s);
      // The fractions are the blend weights: at s = 2, x = 3 falls on 1.5, so sx = 1 and fx = 0.5.
      const double fy = y / s - sy, fx = x / s - sx;
      sx = std::min(sx, W - 1);
      sy = std::min(sy, H - 1);
      const BYTE* a = src.data() + size_t(sy) * size_t(R);
      // Other bit counts hold palette indices or packed channels, which cannot be averaged byte by
      // byte, so they take the pixel at (sx, sy) unblended.
      if ((fx == 0 && fy == 0) || (bits != 24 && bits != 32)) {
        SetPixelBits(drow, x, bits, GetPixelBits(a, sx, bits));
        continue;
      }
      // Bilinear between (sx, sy), (sx, sy+1), (sx+1, sy), (sx+1, sy+1),
      // unless one lies outside or has the key colour.
      if (sx + 1 >= W || sy + 1 >= H) {
        std::memcpy(drow + x * B, a + sx * B, size_t(B));
        continue;
      }
      const BYTE* pa = a + sx * B;
      const BYTE* pb = src.data() + size_t(sy + 1) * size_t(R) + sx * B;
      const BYTE* pc = pa + B;
      const BYTE* pd = pb + B;
      // A blend with the key colour would give a new colour that no longer equals the key, so the
      // upper left pixel is taken as it is.
      if (IsKey(pa, key) || IsKey(pb, key) || IsKey(pc, key) || IsKey(pd, key)) {
        std::memcpy(drow + x * B, pa, size_t(B));
        continue;
      }
      BYTE px[4] = {};
      for (int c = 0; c < 4; ++c) {
        const double va = c < B ? pa[c] : 0, vb = c < B ? pb[c] : 0, vc = c < B ? pc[c] : 0, vd = c < B ? pd[c] : 0;
        // Weighted across by fx, then down by fy, with 0.5 added to round: 10 and 21 at fx = 0.5,
        // fy = 0 give 15.5 and are stored as 16. At 24 bits the fourth channel stays 0 and is not
        // copied out.
        px[c] = BYTE(int(((1 - fx) * va + fx * vc) * (1 - fy) + ((1 - fx) * vb + fx * vd) * fy + 0.5));
      }
      std::memcpy(drow + x * B, px, size_t(B));
    }
  }
  // The header belongs to the caller. From here on it describes the returned buffer and no longer
  // the rows in src; the sign of the height is kept.
  h.biWidth = W2;
  h.biHeight = h.biHeight < 0 ? -H2 : H2;
  h.biSizeImage = DWORD(out.size());
  return out;
}

}  // namespace

ktCBitmap::ktCBitmap(const ktCDC& dc, int width, int height) { handle_ = CreateCompatibleBitmap(dc.Handle(), width, height); }

// Both hooks do nothing here. CreateFromDib calls FilterDib and then AdjustDib, after the tint and
// before the rows are mirrored, flipped or scaled.
void ktCBitmap::FilterDib(BITMAPINFO*) {}
void ktCBitmap::AdjustDib(BITMAPINFO*) {}

void ktCBitmap::CreateCompatible(HDC dc, int width, int height) {
  Delete();
  handle_ = CreateCompatibleBitmap(dc, width, height);
}

// The structure starts zeroed, so a handle GDI does not know gives 0 × 0. The result is the
// caller's own array.
int* ktCBitmap::GetSize(int out[2]) const {
  BITMAP bm{};
  GetObjectA(handle_, sizeof(bm), &bm);
  out[0] = bm.bmWidth;
  out[1] = bm.bmHeight;
  return out;
}

void ktCBitmap::Delete() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

void ktCBitmapDelete::operator()(ktCBitmap* bitmap) const {
  if (!bitmap) return;
  bitmap->Delete();
  delete bitmap;
}

// Reads a DIB from the stream's current position, with or without the 14-byte file header in
// front. The caller owns the block and must release it with free. A header size other than the two
// known ones returns null; other bad data throws.
BITMAPINFO* ktCBitmap::ReadDib(ktCFile& stream) {
  // A seek by 0 tells the position. The pixel offset in the file header counts from here, not from
  // the start of the stream.
  const DWORD start = stream.Seek(0, FILE_CURRENT);
  const DWORD end = stream.Seek(0, FILE_END);
  stream.Seek(LONG(start), FILE_BEGIN);
  if (end < start) Refuse();
  auto readExact = [&](void* buffer, DWORD count) {
    if (stream.Read(buffer, count) != count) Refuse();
  };

  BYTE fileHeader[14];
  readExact(fileHeader, 14);
  // Stays 0 when there is no file header; the pixels are then expected right after the colour
  // table.
  DWORD pixelOffset = 0;
  if (fileHeader[0] == 'B' && fileHeader[1] == 'M') {
    pixelOffset = Le32(fileHeader + 10);
  } else {
    stream.Seek(LONG(start), FILE_BEGIN);
  }

  BYTE sizeBytes[4];
  readExact(sizeBytes, 4);
  const DWORD headerSize = Le32(sizeBytes);
  BITMAPINFOHEADER h{};
  // The block gets the 40-byte header whichever kind was read, so later code deals with one
  // layout.
  h.biSize = sizeof(BITMAPINFOHEADER);
  bool core = false;
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    BYTE rest[8];
    readExact(rest, 8);
    // These sizes are unsigned 16-bit numbers, so such a picture cannot have a negative height and
    // counts as bottom-up.
    h.biWidth = Le16(rest);
    h.biHeight = Le16(rest + 2);
    h.biPlanes = Le16(rest + 4);
    h.biBitCount = Le16(rest + 6);
    h.biCompression = BI_RGB;
    // The core header has no colour count, so DibColorCount is asked through a throwaway header
    // with the same bit count.
    BITMAPCOREHEADER ch{12, 0, 0, 1, h.biBitCount};
    h.biClrUsed = h.biClrImportant = DWORD(DibColorCount(reinterpret_cast<BITMAPINFOHEADER*>(&ch)));
    core = true;
  } else if (headerSize == sizeof(BITMAPINFOHEADER)) {
    BYTE rest[36];
    readExact(rest, 36);
    h.biWidth = LONG(Le32(rest));
    h.biHeight = LONG(Le32(rest + 4));
    h.biPlanes = Le16(rest + 8);
    h.biBitCount = Le16(rest + 10);
    h.biCompression = Le32(rest + 12);
    // The image size stored at rest + 16 is passed over; it is worked out below from the checked
    // width and height.
    h.biXPelsPerMeter = LONG(Le32(rest + 20));
    h.biYPelsPerMeter = LONG(Le32(rest + 24));
    h.biClrUsed = Le32(rest + 28);
    h.biClrImportant = Le32(rest + 32);
  } else {
    return nullptr;
  }

  // Every number that sizes the block is checked before it is used.
  const int bits = h.biBitCount;
  const bool validBits = core ? (bits == 1 || bits == 4 || bits == 8 || bits == 24)
                              : (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!validBits) Refuse();
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32))) Refuse();
  // Widened before negating, as the lowest 32-bit value has no positive counterpart.
  const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || height == 0 || height > kMaxSide) Refuse();
  // A table may not have more entries than the pixels can address, 16 at 4 bits. Testing bits <= 8
  // first keeps the shift in range.
  if (h.biClrUsed > 256 || (bits <= 8 && h.biClrUsed > (1u << bits))) Refuse();
  const uint64_t imageSize = uint64_t(DibStride(h.biWidth, bits)) * uint64_t(height);
  if (imageSize > kMaxImageBytes) Refuse();
  h.biSizeImage = DWORD(imageSize);
  const int n = DibColorCount(&h);
  // The count is written out, so later readers of the block find the table size in the header.
  if (h.biClrUsed == 0) h.biClrUsed = DWORD(n);
  const size_t masksBytes = h.biCompression == BI_BITFIELDS ? 12 : 0;
  const size_t tableBytes = size_t(n) * 4 + masksBytes;

  Block block(static_cast<BITMAPINFO*>(std::malloc(sizeof(BITMAPINFOHEADER) + tableBytes + imageSize)));
  if (!block) Refuse();
  std::memcpy(&block->bmiHeader, &h, sizeof(h));
  BYTE* table = reinterpret_cast<BYTE*>(block.get()) + sizeof(BITMAPINFOHEADER);
  if (core) {
    readExact(table, DWORD(n) * 3);
    // The 3-byte entries are widened to 4 bytes in place, from the last one down. Going up, entry
    // 0 would write bytes 0 to 3 and destroy byte 3, where entry 1 begins.
    for (int i = n - 1; i >= 0; --i) {
      const BYTE b = table[i * 3], g = table[i * 3 + 1], r = table[i * 3 + 2];
      table[i * 4] = b;
      table[i * 4 + 1] = g;
      table[i * 4 + 2] = r;
      table[i * 4 + 3] = 0;
    }
  } else {
    readExact(table, DWORD(n) * 4);
    if (masksBytes) readExact(table + size_t(n) * 4, DWORD(masksBytes));
  }
  // A plain 24-bit file without a table has read 14 + 40 = 54 bytes here, so a pixel offset of 54
  // is the smallest accepted. The sums below are 64-bit and cannot wrap.
  const DWORD tableEnd = stream.Seek(0, FILE_CURRENT);
  if (pixelOffset != 0) {
    // The pixels may not start inside the headers nor end past the file.
    if (uint64_t(start) + pixelOffset < tableEnd || uint64_t(start) + pixelOffset + imageSize > end) Refuse();
    stream.Seek(LONG(start + pixelOffset), FILE_BEGIN);
  } else if (uint64_t(tableEnd) + imageSize > end) {
    Refuse();
  }
  // The pixels go directly behind the table, even if the file leaves a gap there, because
  // CreateFromDib finds them through DibPixelOffset.
  readExact(table + tableBytes, DWORD(imageSize));
  return block.release();
}

// Makes the device bitmap, which the caller then owns. A null block gives null; a failure throws.
// The block may come back changed: tint and hooks work on it directly, and scaling rewrites its
// header.
HBITMAP ktCBitmap::CreateFromDib(BITMAPINFO* dib, UINT usage, int flags, COLORREF key, COLORREF tint, double scale) {
  if (!dib) return nullptr;
  BITMAPINFOHEADER& h = dib->bmiHeader;
  if (h.biSizeImage == 0) h.biSizeImage = DibImageSize(&h);
  usage &= 0xFFFF;
  ScreenDC screen;
  HPALETTE oldPalette = nullptr;
  ktCGdiObject* palette = ktCDC::Palette();
  // In palette mode GDI matches the picture's colours against the palette selected in the context,
  // so it must be in place before CreateDIBitmap.
  if (ktCDC::PaletteMode() == 1 && palette && palette->Handle()) {
    oldPalette = SelectPalette(screen.get(), static_cast<HPALETTE>(palette->Handle()), FALSE);
    RealizePalette(screen.get());
  }
  // Equal colours mean no tint; the loaders without one pass kNoColor for both.
  if (key != tint) TintDibPalette(dib, tint, key);
  FilterDib(dib);
  AdjustDib(dib);

  // Taken after the hooks, which may have changed the header the offset depends on.
  const BYTE* pixels = reinterpret_cast<const BYTE*>(dib) + DibPixelOffset(&h);
  const int low = flags & 0xFFFF;
  HBITMAP result;
  // A scale of 0 or less counts as 1, here and further down.
  if (low == 0 && (scale == 1.0 || scale <= 0)) {
    result = CreateDIBitmap(screen.get(), &h, CBM_INIT, pixels, dib, usage);
  } else {
    const int bits = h.biBitCount;
    const int W = h.biWidth;
    const int H = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int R = DibStride(W, bits);
    std::vector<BYTE> buffer(size_t(R) * size_t(H));
    for (int r = 0; r < H; ++r) {
      const BYTE* src = pixels + size_t(r) * size_t(R);
      // Reversing the stored rows flips the picture whether it is kept bottom-up or top-down.
      const int target = (low & kFlip) ? H - 1 - r : r;
      BYTE* dst = buffer.data() + size_t(target) * size_t(R);
      if (!(low & kMirror)) {
        std::memcpy(dst, src, size_t(R));
      } else if (bits >= 8) {
        const int B = bits / 8;
        for (int x = 0; x < W; ++x) std::memcpy(dst + size_t(W - 1 - x) * B, src + size_t(x) * B, size_t(B));
      } else {
        // Reversing whole bytes would leave the pixels inside each byte in their old order, so
        // small formats go pixel by pixel.
        for (int x = 0; x < W; ++x) SetPixelBits(dst, W - 1 - x, bits, GetPixelBits(src, x, bits));
      }
    }
    // Scaling comes last and updates h inside the block, so the header passed to GDI next fits the
    // new buffer.
    if (scale != 1.0 && scale > 0) buffer = Scale(h, buffer, scale, (low & kFilter) != 0, key);
    result = CreateDIBitmap(screen.get(), &h, CBM_INIT, buffer.data(), dib, usage);
  }
  if (oldPalette) SelectPalette(screen.get(), oldPalette, FALSE);
  if (!result) Refuse();
  return result;
}

HBITMAP ktCBitmap::CreateSizedFromDib(BITMAPINFO* dib, const RECT* size, UINT usage, int flags) {
  if (!dib || !size) return nullptr;
  // A block of the new size with blank pixels: the picture's own rows would
  // not match the new size, and callers draw into the bitmap anyway.
  BITMAPINFOHEADER h = dib->bmiHeader;
  h.biWidth = size->right - size->left;
  // The source's row order is kept: top 10 and bottom 30 give 20, or -20 for a top-down picture.
  // The rectangle's position does not matter, just its size.
  h.biHeight = dib->bmiHeader.biHeight < 0 ? size->top - size->bottom : size->bottom - size->top;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kMaxSide || std::abs(h.biHeight) > kMaxSide) Refuse();
  h.biSizeImage = DibImageSize(&h);
  const size_t tableBytes = size_t(DibPixelOffset(&dib->bmiHeader)) - sizeof(BITMAPINFOHEADER);
  Block block(static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + tableBytes + h.biSizeImage)));
  if (!block) Refuse();
  std::memcpy(&block->bmiHeader, &h, sizeof(h));
  std::memcpy(reinterpret_cast<BYTE*>(block.get()) + sizeof(BITMAPINFOHEADER),
              reinterpret_cast<const BYTE*>(dib) + sizeof(BITMAPINFOHEADER), tableBytes);
  // The hooks run on this temporary block, so the caller's block stays as it was.
  return CreateFromDib(block.get(), usage, flags, kNoColor, kNoColor, 1.0);
}

void ktCBitmap::LoadFile(const char* path, int flags) {
  ktCFile file(path, ktCFile::kRead);
  Block block(ReadDib(file));
  file.Close();
  // If ReadDib returned null, handle_ becomes null too and nothing is thrown.
  handle_ = CreateFromDib(block.get(), DIB_RGB_COLORS, flags, kNoColor, kNoColor, 1.0);
}

// These objects may be nested: the outermost one makes the map and deletes it, the inner ones
// share it.
ktCBitmap::PartFiles::PartFiles() : outermost_(t_keptFiles == nullptr) {
  if (outermost_) t_keptFiles = new KeptFiles;
}

ktCBitmap::PartFiles::~PartFiles() {
  if (!outermost_) return;
  delete t_keptFiles;
  t_keptFiles = nullptr;
}

// Loads one rectangle of a picture, given in the coordinates of the picture before mirroring or
// flipping. The flags turn the part in place.
void ktCBitmap::LoadFilePart(const char* path, RECT part, int flags) {
  std::shared_ptr<BITMAPINFO> kept;
  if (t_keptFiles && path) {
    auto at = t_keptFiles->find(path);
    if (at != t_keptFiles->end()) kept = at->second;
  }
  if (!kept) {
    ktCFile file(path, ktCFile::kRead);
    Block read(ReadDib(file));
    file.Close();
    // An unknown header kind leaves handle_ untouched and is not remembered.
    if (!read) return;
    kept = std::shared_ptr<BITMAPINFO>(read.release(), FreeBlock{});
    // The path text is the key as given, so two spellings of one file are read and kept
    // separately.
    if (t_keptFiles && path) (*t_keptFiles)[path] = kept;
  }
  const int bw = kept->bmiHeader.biWidth;
  const int bh = std::abs(kept->bmiHeader.biHeight);
  // A plain picture converts only the part: the same pixels as the part of
  // the whole converted picture, mirrored and flipped as the part alone.
  const bool inside = part.left >= 0 && part.top >= 0 && part.right <= bw && part.bottom <= bh &&
                      part.right > part.left && part.bottom > part.top;
  // The exact class is asked for, as a derived one may have hooks that need the whole picture. A
  // part reaching past the picture's edge also takes the longer way below.
  if (inside && typeid(*this) == typeid(ktCBitmap)) {
    Block piece = CutDib(kept.get(), part);
    handle_ = CreateFromDib(piece.get(), DIB_RGB_COLORS, flags, kNoColor, kNoColor, 1.0);
    return;
  }
  // The hooks see (and may change) the whole block: they get a copy.
  const size_t bytes = size_t(DibPixelOffset(&kept->bmiHeader)) + DibImageSize(&kept->bmiHeader);
  Block block(static_cast<BITMAPINFO*>(std::malloc(bytes)));
  if (!block) Refuse();
  std::memcpy(block.get(), kept.get(), bytes);
  // The hooks run here on the whole picture and again on the blank block made below, which starts
  // from the header and colour table this first run left.
  HBITMAP whole = CreateFromDib(block.get(), DIB_RGB_COLORS, flags, kNoColor, kNoColor, 1.0);
  try {
    handle_ = CreateSizedFromDib(block.get(), &part, DIB_RGB_COLORS, 0);
  } catch (...) {
    // A raw handle has no owner to release it, so it must be deleted before the error travels on.
    DeleteObject(whole);
    throw;
  }
  RECT source = part;
  if (flags & kFlip) {
    // The whole bitmap is already flipped, so the part has moved: with bh = 100, rows 10 to 30 are
    // now found at 70 to 90.
    source.top = bh - part.bottom;
    source.bottom = bh - part.top;
  }
  if (flags & kMirror) {
    source.left = bw - part.right;
    source.right = bw - part.left;
  }
  CopyFrom(0, 0, whole, &source);
  DeleteObject(whole);
}

// Makes the bitmap from a complete bitmap file held in memory, with a 40-byte info header. The
// size to copy comes from that header, so the data must really hold that much, and the pixels must
// follow the colour table directly.
void ktCBitmap::CreateFromImage(const void* fileImage, COLORREF key, COLORREF tint) {
  if (!fileImage) return;
  // The hooks and the tint change the block: they get a copy, so the image
  // in the caller's data stays as it is for the next use.
  // The image sits 14 bytes in, so its header is not aligned: copy it out.
  const BYTE* image = static_cast<const BYTE*>(fileImage) + 14;
  BITMAPINFOHEADER h;
  std::memcpy(&h, image, sizeof(h));
  // An uncompressed picture may carry an image size of 0, in which case it is computed.
  const size_t bytes = size_t(DibPixelOffset(&h)) + (h.biSizeImage ? h.biSizeImage : DibImageSize(&h));
  Block block(static_cast<BITMAPINFO*>(std::malloc(bytes)));
  if (!block) Refuse();
  std::memcpy(block.get(), image, bytes);
  handle_ = CreateFromDib(block.get(), DIB_RGB_COLORS, 0, key, tint, 1.0);
}

bool ktCBitmap::CopyFrom(int x, int y, HBITMAP source, const RECT* sourceRect) {
  ktCDC target(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(target.Handle(), handle_);
  target.DrawBitmap(x, y, source, sourceRect);
  // The old bitmap goes back in before the context is deleted, as a bitmap still selected in a
  // context cannot be deleted. The result tells whether the context was deleted, not whether the
  // drawing worked.
  SelectObject(target.Handle(), old);
  return DeleteDC(target.Handle()) != FALSE;
}

bool ktCBitmap::CopyFromKeyed(int x, int y, HBITMAP source, const RECT* sourceRect, COLORREF key) {
  ktCDC target(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(target.Handle(), handle_);
  // The same steps as in CopyFrom, apart from the key handed to the drawing call.
  target.DrawBitmapKeyed(x, y, source, sourceRect, key);
  SelectObject(target.Handle(), old);
  return DeleteDC(target.Handle()) != FALSE;
}
