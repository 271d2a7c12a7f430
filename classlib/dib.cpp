/*
 * Works out the sizes and offsets inside a packed DIB from its header, and tints its colour table
 * in place. The colour count is the base: the table's byte size follows from it, and the pixel
 * offset from that.
 */
#include "classlib/dib.h"

int DibColorCount(const BITMAPINFOHEADER* header) {
  if (!header) return 0;
  int bits;
  // The 12-byte core header has no biClrUsed and other field positions, so biSize is checked
  // before anything else is read.
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    bits = reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
  } else {
    if (header->biClrUsed != 0) return int(header->biClrUsed);
    bits = header->biBitCount;
  }
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

int DibColorTableBytes(const BITMAPINFOHEADER* header) {
  if (!header) return 0;
  return DibColorCount(header) * (header->biSize == sizeof(BITMAPCOREHEADER) ? 3 : 4);
}

int DibPixelOffset(const BITMAPINFOHEADER* header) {
  int offset = int(sizeof(BITMAPINFOHEADER)) + DibColorTableBytes(header);
  // The three masks take 12 bytes: a 16-bit bit-field DIB without a colour table has its pixels at
  // 40 + 12 = 52.
  if (header->biCompression == BI_BITFIELDS) offset += 3 * int(sizeof(DWORD));
  return offset;
}

// Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes.
int DibStride(int width, int bitCount) { return int(((int64_t(bitCount) * width + 31) / 32) * 4); }

DWORD DibImageSize(const BITMAPINFOHEADER* header) {
  // Widened before negation, since the lowest 32-bit value has no positive counterpart.
  const int64_t height = header->biHeight < 0 ? -int64_t(header->biHeight) : int64_t(header->biHeight);
  return DWORD(int64_t(DibStride(header->biWidth, header->biBitCount)) * height);
}

void TintDibPalette(BITMAPINFO* dib, COLORREF tint, COLORREF key) {
  if (!dib) return;
  const BITMAPINFOHEADER* header = &dib->bmiHeader;
  const int n = DibColorCount(header);
  const bool core = header->biSize == sizeof(BITMAPCOREHEADER);
  BYTE* entry = reinterpret_cast<BYTE*>(dib) + header->biSize;
  const int step = core ? 3 : 4;
  for (int i = 0; i < n; ++i, entry += step) {
    BYTE& blue = entry[0];
    BYTE& green = entry[1];
    BYTE& red = entry[2];
    if (red == GetRValue(key) && green == GetGValue(key) && blue == GetBValue(key)) continue;
    // With channel 200 and tint 128 the result is 25600 / 255 = 100.
    red = BYTE(red * GetRValue(tint) / 255);
    green = BYTE(green * GetGValue(tint) / 255);
    blue = BYTE(blue * GetBValue(tint) / 255);
  }
}
