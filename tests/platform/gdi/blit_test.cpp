#include <gtest/gtest.h>

#include "gdi_fixture.h"

using gdi_test::MemDC;

TEST(BitBlt, RasterOperationsOnColourPixels) {
  const COLORREF src = RGB(0xF0, 0x0F, 0x33), dst = RGB(0x3C, 0xAA, 0x55), pat = RGB(0x12, 0x34, 0x56);
  struct {
    DWORD rop;
    COLORREF want;
  } table[] = {
      {SRCCOPY, src},
      {SRCAND, src & dst},
      {SRCPAINT, src | dst},
      {SRCINVERT, src ^ dst},
      {SRCERASE, src & ~dst & 0xFFFFFF},
      {NOTSRCCOPY, ~src & 0xFFFFFF},
      {DSTINVERT, ~dst & 0xFFFFFF},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
      {PATCOPY, pat},
      {PATINVERT, pat ^ dst},
      {MERGECOPY, pat & src},
  };
  for (const auto& row : table) {
    MemDC s = MemDC::Color(2, 2, src);
    MemDC d = MemDC::Color(2, 2, dst);
    HBRUSH brush = CreateSolidBrush(pat);
    HGDIOBJ oldBrush = SelectObject(d.dc, brush);
    EXPECT_TRUE(BitBlt(d.dc, 0, 0, 1, 2, s.dc, 0, 0, row.rop));
    EXPECT_EQ(d.At(0, 1), row.want) << std::hex << row.rop;
    EXPECT_EQ(d.At(1, 1), dst) << "outside the blit";
    SelectObject(d.dc, oldBrush);
    DeleteObject(brush);
  }
}

TEST(BitBlt, ColourToMonochromeUsesSourceBackground) {
  // Colour -> mono: pixels equal to the source DC's background colour become 1 (white).
  MemDC s = MemDC::Color(3, 1, RGB(255, 0, 255));
  SetPixel(s.dc, 1, 0, RGB(0, 0, 0));
  SetPixel(s.dc, 2, 0, RGB(255, 0, 254));
  MemDC mask = MemDC::Mono(3, 1);
  SetBkColor(s.dc, 0x2FF00FF);  // palette-relative magenta
  BitBlt(mask.dc, 0, 0, 3, 1, s.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(mask.At(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(mask.At(2, 0), RGB(0, 0, 0)) << "a near colour is not the key";
}

TEST(BitBlt, MonochromeToColourUsesDestinationTextAndBackground) {
  MemDC mask = MemDC::Mono(2, 1);
  SetPixel(mask.dc, 1, 0, RGB(255, 255, 255));
  MemDC d = MemDC::Color(2, 1, RGB(1, 2, 3));
  SetTextColor(d.dc, RGB(10, 20, 30));
  SetBkColor(d.dc, RGB(200, 100, 50));
  BitBlt(d.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(d.At(0, 0), RGB(10, 20, 30)) << "0 bits take the text colour";
  EXPECT_EQ(d.At(1, 0), RGB(200, 100, 50)) << "1 bits take the background colour";
}

TEST(BitBlt, MaskedCopyWithInvertAndThroughBlack) {
  // The two mask recipes keyed copies are built from, on a row of
  // destination | key | black | colour source pixels.
  const COLORREF key = RGB(255, 0, 255), bg = RGB(10, 200, 30), c = RGB(90, 80, 70);
  struct {
    COLORREF key;
    bool invert;  // SRCINVERT / SRCAND / SRCINVERT; else SRCAND mask then SRCPAINT
    COLORREF want[3];
  } table[] = {
      {key, true, {bg, RGB(0, 0, 0), c}},
      {RGB(255, 0, 0), true, {key, RGB(0, 0, 0), c}},
      {RGB(0, 0, 0), false, {key, bg, c}},
  };
  for (const auto& row : table) {
    MemDC s = MemDC::Color(3, 1);
    SetPixel(s.dc, 0, 0, key);
    SetPixel(s.dc, 1, 0, RGB(0, 0, 0));
    SetPixel(s.dc, 2, 0, c);
    MemDC mask = MemDC::Mono(3, 1);
    SetBkColor(s.dc, row.key);
    BitBlt(mask.dc, 0, 0, 3, 1, s.dc, 0, 0, SRCCOPY);
    MemDC d = MemDC::Color(3, 1, bg);
    SetTextColor(d.dc, 0);
    if (row.invert) {
      BitBlt(d.dc, 0, 0, 3, 1, s.dc, 0, 0, SRCINVERT);
      BitBlt(d.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);
      BitBlt(d.dc, 0, 0, 3, 1, s.dc, 0, 0, SRCINVERT);
    } else {
      BitBlt(d.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);
      BitBlt(d.dc, 0, 0, 3, 1, s.dc, 0, 0, SRCPAINT);
    }
    for (int x = 0; x < 3; ++x) EXPECT_EQ(d.At(x, 0), row.want[x]) << "key " << std::hex << row.key << " x " << x;
  }
}

TEST(StretchBlt, NearestNeighbourTable) {
  // Source row: A B C D.
  const COLORREF A = RGB(255, 0, 0), B = RGB(0, 255, 0), C = RGB(0, 0, 255), D = RGB(255, 255, 0);
  struct {
    int dw, sw;
    int sx;
    const char* want;
  } table[] = {
      {8, 4, 0, "AABBCCDD"}, {2, 4, 0, "BD"},   {4, 4, 0, "ABCD"}, {-4, 4, 3, "DCBA"},  // mirrored
      {6, 2, 1, "BBBCCC"},   {3, 4, 0, "ACD"},  // centre sampling
  };
  for (const auto& row : table) {
    MemDC s = MemDC::Color(4, 1);
    SetPixel(s.dc, 0, 0, A);
    SetPixel(s.dc, 1, 0, B);
    SetPixel(s.dc, 2, 0, C);
    SetPixel(s.dc, 3, 0, D);
    MemDC d = MemDC::Color(8, 2, 0);
    SetStretchBltMode(d.dc, COLORONCOLOR);
    const int x = row.dw < 0 ? -row.dw - 1 : 0;
    EXPECT_TRUE(StretchBlt(d.dc, x, 0, row.dw, 2, s.dc, row.sx < 3 ? row.sx : 0, 0, row.sw < 4 ? row.sw : 4, 1, SRCCOPY));
    const int n = row.dw < 0 ? -row.dw : row.dw;
    std::string got = d.Row(1, n, {{A, 'A'}, {B, 'B'}, {C, 'C'}, {D, 'D'}});
    EXPECT_EQ(got, row.want) << row.dw << " from " << row.sw;
  }
}

TEST(TransparentBlt, SkipsKeyInEveryFormat) {
  // A 16-bit 555 source: magenta is 0x7C1F.
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -1, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  uint16_t* px = static_cast<uint16_t*>(bits);
  px[0] = 0x7C1F;
  px[1] = 0x001F;  // blue
  px[2] = 0x7C1F;
  MemDC s(section);
  MemDC d = MemDC::Color(6, 1, RGB(1, 1, 1));
  EXPECT_TRUE(TransparentBlt(d.dc, 0, 0, 6, 1, s.dc, 0, 0, 3, 1, RGB(255, 0, 255)));
  EXPECT_EQ(d.Row(0, 6, {{RGB(1, 1, 1), '.'}, {RGB(0, 0, 255), 'b'}}), "..bb..");
}

TEST(BitBlt, OverlappingCopyInsideOneBitmap) {
  MemDC d = MemDC::Color(5, 1);
  for (int x = 0; x < 5; ++x) SetPixel(d.dc, x, 0, RGB(x, 0, 0));
  BitBlt(d.dc, 1, 0, 4, 1, d.dc, 0, 0, SRCCOPY);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(d.At(x, 0), RGB(x - 1, 0, 0));
}

TEST(BitBlt, SourceOutsideItsBitmapLeavesDestination) {
  MemDC s = MemDC::Color(2, 2, RGB(9, 9, 9));
  MemDC d = MemDC::Color(4, 1, RGB(1, 1, 1));
  BitBlt(d.dc, 0, 0, 4, 1, s.dc, -1, 0, SRCCOPY);
  EXPECT_EQ(d.Row(0, 4, {{RGB(9, 9, 9), 's'}, {RGB(1, 1, 1), '.'}}), ".ss.");
}

// Plain copies between bitmaps of one format move whole rows; the columns and
// rows the source lacks leave the destination alone in every format.
TEST(BitBlt, SameFormatCopiesKeepOnlyWhatTheSourceHas) {
  for (int bpp : {8, 16, 24, 32}) {
    struct Info {
      BITMAPINFOHEADER h;
      RGBQUAD colors[256];
    } info{};
    info.h = {sizeof(BITMAPINFOHEADER), 3, -2, 1, WORD(bpp), BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    void* sb = nullptr;
    void* db = nullptr;
    MemDC s(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &sb, nullptr, 0));
    info.h.biWidth = 6;
    info.h.biHeight = -3;
    MemDC d(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &db, nullptr, 0));
    ASSERT_TRUE(sb && db) << bpp;
    d.Fill(RGB(8, 8, 8));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) SetPixel(s.dc, x, y, RGB(40 * (x + 1) + y * 8, 40 * (x + 1) + y * 8, 40 * (x + 1) + y * 8));
    // The source rectangle starts one column left of and one row above the bitmap.
    ASSERT_TRUE(BitBlt(d.dc, 1, 0, 5, 3, s.dc, -1, -1, SRCCOPY));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) {
        const int sx = x - 2, sy = y - 1;
        const COLORREF want = (sx >= 0 && sx < 3 && sy >= 0 && sy < 2) ? s.At(sx, sy) : RGB(8, 8, 8);
        EXPECT_EQ(d.At(x, y), want) << bpp << " bits at " << x << "," << y;
      }
  }
}
