// Packed DIB blocks: a BITMAPINFOHEADER, its colour table (or the three
// masks of a bit-field DIB) and the pixel rows, without gaps.
#pragma once
#include "windows.h"

// Colour-table entries of a header: for a 12-byte core header from its bit
// count; for an info header biClrUsed when non-zero, else from biBitCount
// (1 -> 2, 4 -> 16, 8 -> 256, anything else 0).
int DibColorCount(const BITMAPINFOHEADER* header);
// Bytes of that colour table: 4 an entry, 3 for a core header.
int DibColorTableBytes(const BITMAPINFOHEADER* header);
// Where the pixel rows start in a block with a 40-byte info header.
int DibPixelOffset(const BITMAPINFOHEADER* header);
// Bytes of one pixel row: 4-byte aligned.
int DibStride(int width, int bitCount);
// Bytes of all rows (top-down DIBs count their height as positive).
DWORD DibImageSize(const BITMAPINFOHEADER* header);

// Scales every colour-table entry that differs from `key` by the tint, per
// channel (channel * tint / 255, truncated); key-coloured entries stay.
void TintDibPalette(BITMAPINFO* dib, COLORREF tint, COLORREF key);
