#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_fixture.h"

using gdi_test::MemDC;

namespace {

struct Info {
  BITMAPINFOHEADER h;
  RGBQUAD colors[256];
};

// A 4 x 2 section of the format whose pixels are set from raw values.
HBITMAP Section(int bpp, DWORD compression, const uint32_t* masks, int colors, void** bits, bool topDown = true) {
  Info info{};
  info.h = {sizeof(BITMAPINFOHEADER), 4, topDown ? -2 : 2, 1, WORD(bpp), compression, 0, 0, 0, DWORD(colors), 0};
  if (masks) std::memcpy(info.colors, masks, 12);
  for (int i = 0; i < colors; ++i) info.colors[i] = RGBQUAD{BYTE(i * 3), BYTE(i * 2), BYTE(i), 0};
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

TEST(DibSection, EveryFormatReadsItsColours) {
  const uint32_t m565[3] = {0xF800, 0x07E0, 0x001F};
  struct {
    int bpp;
    DWORD compression;
    const uint32_t* masks;
    int colors;
    std::vector<uint8_t> row;  // first row's bytes
    COLORREF first, second;
  } table[] = {
      {1, BI_RGB, nullptr, 2, {0x40}, RGB(0, 0, 0), RGB(1, 2, 3)},
      {4, BI_RGB, nullptr, 16, {0x5A}, RGB(5, 10, 15), RGB(10, 20, 30)},
      {8, BI_RGB, nullptr, 256, {200, 7}, RGB(200, 400 % 256, 600 % 256), RGB(7, 14, 21)},
      {16, BI_RGB, nullptr, 0, {0x1F, 0x7C, 0xE0, 0x03}, RGB(255, 0, 255), RGB(0, 255, 0)},
      {16, BI_BITFIELDS, m565, 0, {0x1F, 0xF8, 0xE0, 0x07}, RGB(255, 0, 255), RGB(0, 255, 0)},
      {24, BI_RGB, nullptr, 0, {1, 2, 3, 4, 5, 6}, RGB(3, 2, 1), RGB(6, 5, 4)},
      {32, BI_RGB, nullptr, 0, {1, 2, 3, 0, 4, 5, 6, 0}, RGB(3, 2, 1), RGB(6, 5, 4)},
  };
  for (const auto& row : table) {
    void* bits = nullptr;
    HBITMAP section = Section(row.bpp, row.compression, row.masks, row.colors, &bits);
    ASSERT_NE(section, nullptr) << row.bpp;
    ASSERT_NE(bits, nullptr);
    std::memcpy(bits, row.row.data(), row.row.size());
    MemDC s(section);
    EXPECT_EQ(s.At(0, 0), row.first) << row.bpp;
    EXPECT_EQ(s.At(1, 0), row.second) << row.bpp;
    // Into a colour bitmap and back through GetDIBits at 32 bits.
    MemDC d = MemDC::Color(4, 2);
    BitBlt(d.dc, 0, 0, 4, 2, s.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(d.At(1, 0), row.second) << row.bpp;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t out[8] = {};
    EXPECT_EQ(GetDIBits(d.dc, d.bitmap, 0, 2, out, &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[1], uint32_t((GetRValue(row.second) << 16) | (GetGValue(row.second) << 8) | GetBValue(row.second)));
  }
}

TEST(DibSection, DrawingIntoASectionWritesItsRawFormat) {
  void* bits = nullptr;
  MemDC s(Section(16, BI_RGB, nullptr, 0, &bits));
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  RECT r{0, 0, 2, 1};
  FillRect(s.dc, &r, magenta);
  const uint16_t* px = static_cast<const uint16_t*>(bits);
  EXPECT_EQ(px[0], 0x7C1F);
  EXPECT_EQ(px[1], 0x7C1F);
  EXPECT_EQ(px[2], 0);
  DeleteObject(magenta);

  // Bottom-up memory: the first row in memory is the bottom row.
  void* up = nullptr;
  MemDC b(Section(32, BI_RGB, nullptr, 0, &up, false));
  SetPixel(b.dc, 0, 1, RGB(1, 2, 3));
  EXPECT_EQ(static_cast<uint32_t*>(up)[0], 0x010203u);

  DIBSECTION ds{};
  EXPECT_EQ(GetObjectA(s.bitmap, sizeof(ds), &ds), int(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
  EXPECT_EQ(ds.dsBmih.biHeight, -2);
}

TEST(DibSection, ColourTableRecolouringChangesWhatIsDrawn) {
  void* bits = nullptr;
  MemDC s(Section(8, BI_RGB, nullptr, 256, &bits));
  static_cast<uint8_t*>(bits)[0] = 5;
  RGBQUAD red{0, 0, 255, 0};
  EXPECT_EQ(SetDIBColorTable(s.dc, 5, 1, &red), 1u);
  RGBQUAD back{};
  EXPECT_EQ(GetDIBColorTable(s.dc, 5, 1, &back), 1u);
  EXPECT_EQ(back.rgbRed, 255);
  MemDC d = MemDC::Color(1, 1);
  BitBlt(d.dc, 0, 0, 1, 1, s.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(d.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(SetDIBColorTable(s.dc, 300, 1, &red), 0u);
  // A colour drawn into an 8-bit section takes the nearest entry.
  SetPixel(s.dc, 1, 0, RGB(250, 5, 0));
  EXPECT_EQ(static_cast<uint8_t*>(bits)[1], 5);
}

TEST(DibSection, RefusesWhatCannotBeDrawn) {
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(Section(8, BI_RLE8, nullptr, 256, &bits), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(Section(7, BI_RGB, nullptr, 0, &bits), nullptr);
  Info info{};
  info.h = {sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
            nullptr);
}

TEST(Palette, PaletteRelativeAndIndexedColours) {
  MemDC m = MemDC::Color(3, 1);
  SetPixel(m.dc, 0, 0, 0x2a0a0a0);
  EXPECT_EQ(m.At(0, 0), RGB(0xa0, 0xa0, 0xa0));
  SetPixel(m.dc, 1, 0, PALETTERGB(1, 2, 3));
  EXPECT_EQ(m.At(1, 0), RGB(1, 2, 3));
  struct {
    WORD version, count;
    PALETTEENTRY e[2];
  } lp{0x300, 2, {{10, 20, 30, 0}, {40, 50, 60, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  HPALETTE old = SelectPalette(m.dc, pal, FALSE);
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(RealizePalette(m.dc), 2u);
  SetPixel(m.dc, 2, 0, PALETTEINDEX(1));
  EXPECT_EQ(m.At(2, 0), RGB(40, 50, 60));
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(12, 20, 30)), 0u);
  SelectPalette(m.dc, old, FALSE);
  DeleteObject(pal);
}

TEST(Bitmaps, CompatibleBitmapsFollowTheSelectedBitmap) {
  HDC mem = CreateCompatibleDC(nullptr);
  // The initial 1 x 1 bitmap is monochrome, and so is what is made from it.
  HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);
  BITMAP bm{};
  GetObjectA(mono, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP colour = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, colour);
  HBITMAP colour2 = CreateCompatibleBitmap(mem, 8, 8);
  GetObjectA(colour2, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidthBytes, 32);
  // A selected bitmap is neither deleted nor selected elsewhere.
  EXPECT_FALSE(DeleteObject(colour));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, colour), nullptr);
  EXPECT_EQ(SelectObject(mem, old), colour);
  EXPECT_NE(SelectObject(other, colour), nullptr);
  DeleteDC(other);
  EXPECT_TRUE(DeleteObject(colour));
  DeleteObject(colour2);
  DeleteObject(mono);
  DeleteDC(mem);
}

TEST(Bitmaps, SaveAndRestoreDCState) {
  MemDC m = MemDC::Color(2, 2);
  SetTextColor(m.dc, RGB(1, 2, 3));
  const int level = SaveDC(m.dc);
  EXPECT_EQ(level, 1);
  SetTextColor(m.dc, RGB(9, 9, 9));
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ stock = SelectObject(m.dc, pen);
  IntersectClipRect(m.dc, 0, 0, 1, 1);
  EXPECT_EQ(SetPixel(m.dc, 1, 1, 0), CLR_INVALID);
  EXPECT_TRUE(RestoreDC(m.dc, -1));
  EXPECT_EQ(GetTextColor(m.dc), RGB(1, 2, 3));
  EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), stock);
  EXPECT_NE(SetPixel(m.dc, 1, 1, 0), CLR_INVALID);
  EXPECT_FALSE(RestoreDC(m.dc, 1));
  DeleteObject(pen);
}

TEST(Bitmaps, StretchDIBitsAndSetDIBitsToDeviceReadBottomUpRows) {
  // A 2 x 2 bottom-up 24-bit DIB: memory rows are bottom (blue, green) then top (red, white).
  struct {
    BITMAPINFOHEADER h;
  } info{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  const uint8_t bits[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
  MemDC d = MemDC::Color(4, 4);
  EXPECT_EQ(StretchDIBits(d.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                          SRCCOPY),
            2);
  EXPECT_EQ(d.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(d.At(3, 1), RGB(255, 255, 255));
  EXPECT_EQ(d.At(0, 3), RGB(0, 0, 255));
  EXPECT_EQ(d.At(3, 3), RGB(0, 255, 0));
  MemDC e = MemDC::Color(2, 2);
  EXPECT_EQ(SetDIBitsToDevice(e.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                              DIB_RGB_COLORS),
            2);
  EXPECT_EQ(e.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(e.At(1, 1), RGB(0, 255, 0));
  HBITMAP ddb = CreateDIBitmap(nullptr, &info.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  auto px = plat::testing::BitmapPixels(ddb);
  EXPECT_EQ(px.Row(0)[1], 0xFFFFFFu);
  EXPECT_EQ(px.Row(1)[0], 0x0000FFu);
  DeleteObject(ddb);
}

// A picture drawn band by band, as programs that read a file a few rows at a
// time do: the scan lines are counted from the picture's bottom whichever
// way the rows are stored, so both orders give the same picture.
TEST(Bitmaps, SetDIBitsToDeviceBandsCountScansFromTheBottom) {
  constexpr int kW = 2, kH = 6;
  // Picture row r (from the top) is grey 40 * r; 32-bit pixels, no padding.
  auto pixel = [](int row) { return uint32_t(40 * row) * 0x010101u; };
  for (const bool topDown : {false, true}) {
    for (const int bandLines : {1, 2, 4}) {
      BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), kW, topDown ? -kH : kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      MemDC d = MemDC::Color(kW, kH);
      for (int scan = 0; scan < kH; scan += bandLines) {
        const int lines = std::min(bandLines, kH - scan);
        // The band's rows in the order the DIB stores them.
        std::vector<uint32_t> band;
        for (int i = 0; i < lines; ++i) {
          const int fromBottom = topDown ? scan + lines - 1 - i : scan + i;
          band.insert(band.end(), kW, pixel(kH - 1 - fromBottom));
        }
        EXPECT_EQ(SetDIBitsToDevice(d.dc, 0, 0, kW, kH, 0, 0, UINT(scan), UINT(lines), band.data(),
                                    reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS),
                  lines);
      }
      for (int row = 0; row < kH; ++row)
        EXPECT_EQ(d.At(1, row), RGB(40 * row, 40 * row, 40 * row))
            << (topDown ? "top-down" : "bottom-up") << ", bands of " << bandLines << ", row " << row;
    }
  }
}

// The battle film's buffers: 16-bit RGB555 bottom-up sections with a font,
// white transparent text, copied to 32-bit targets whole and stretched.
TEST(DibSection, TextAndCopiesOfA555BackBuffer) {
  Info info{};
  info.h = {sizeof(BITMAPINFOHEADER), 64, 16, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
  void* pixels = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
  ASSERT_TRUE(section && pixels);
  MemDC back(section);
  HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH, "ＭＳ ゴシック");
  HGDIOBJ oldFont = SelectObject(back.dc, font);
  SetBkMode(back.dc, TRANSPARENT);
  SetTextColor(back.dc, RGB(255, 255, 255));
  ASSERT_TRUE(TextOutA(back.dc, 2, 2, "戦車", 4));
  // Rows are bottom-up in memory; every pixel is 0 or white 0x7FFF.
  const auto* raw = static_cast<const uint16_t*>(pixels);
  int white = 0;
  for (int i = 0; i < 64 * 16; ++i) {
    ASSERT_TRUE(raw[i] == 0 || raw[i] == 0x7FFF) << i << " " << raw[i];
    white += raw[i] == 0x7FFF;
  }
  EXPECT_GT(white, 20);
  EXPECT_EQ(raw[0], 0) << "the bottom row holds no ink";
  // Whole and doubled copies to a 32-bit target keep the ink where it was.
  MemDC out = MemDC::Color(128, 32, RGB(9, 9, 9));
  BitBlt(out.dc, 0, 0, 64, 16, back.dc, 0, 0, SRCCOPY);
  SetStretchBltMode(out.dc, COLORONCOLOR);
  StretchBlt(out.dc, 0, 16, 128, 16, back.dc, 0, 0, 64, 8, SRCCOPY);
  int copied = 0, stretched = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool ink = back.At(x, y) == RGB(255, 255, 255);
      copied += ink && out.At(x, y) == RGB(255, 255, 255);
      if (y < 8) stretched += ink && out.At(2 * x, 16 + 2 * y) == RGB(255, 255, 255) &&
                              out.At(2 * x + 1, 17 + 2 * y) == RGB(255, 255, 255);
    }
  EXPECT_EQ(copied, white);
  EXPECT_GT(stretched, 0);
  SelectObject(back.dc, oldFont);
  DeleteObject(font);
}

// A picture made from a packed DIB holds, pixel for pixel, the colour its
// format and colour table give: odd widths (partial bytes and padded rows),
// both row orders, and indexes past the end of a short colour table.
TEST(Bitmaps, PicturesOfEveryFormatConvertToTheirColours) {
  constexpr int W = 7, H = 3;
  struct Case {
    int bpp;
    int colors;  // entries in the table; indexes beyond read as black
    bool topDown;
  } cases[] = {{1, 2, false}, {4, 16, true}, {4, 5, false}, {8, 256, false}, {8, 20, true}, {24, 0, false},
               {24, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bits, " << c.colors << " colours" << (c.topDown ? ", top-down" : ""));
    Info info{};
    info.h = {sizeof(BITMAPINFOHEADER), W, c.topDown ? -H : H, 1, WORD(c.bpp), BI_RGB, 0, 0, 0, DWORD(c.colors), 0};
    for (int i = 0; i < c.colors; ++i) info.colors[i] = RGBQUAD{BYTE(10 + i), BYTE(200 - i), BYTE(3 * i), 0};
    const int stride = ((W * c.bpp + 31) / 32) * 4;
    std::vector<uint8_t> bits(size_t(stride) * H);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 37 + 11);
    // The colour of pixel (x, y) counted from the top, read from the bytes.
    auto expected = [&](int x, int y) -> COLORREF {
      const uint8_t* row = bits.data() + size_t(c.topDown ? y : H - 1 - y) * size_t(stride);
      if (c.bpp == 24) return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      int index = c.bpp == 8 ? row[x] : c.bpp == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF : (row[x / 8] >> (7 - x % 8)) & 1;
      if (index >= c.colors) return RGB(0, 0, 0);
      return RGB(info.colors[index].rgbRed, info.colors[index].rgbGreen, info.colors[index].rgbBlue);
    };
    MemDC screen = MemDC::Color(1, 1);
    HBITMAP picture = CreateDIBitmap(screen.dc, &info.h, CBM_INIT, bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                                     DIB_RGB_COLORS);
    ASSERT_NE(picture, nullptr);
    MemDC p(picture);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ASSERT_EQ(p.At(x, y), expected(x, y)) << x << "," << y;
  }
}

// A 32-bit picture copied into 16-bit sections keeps the top bits of each
// channel in the section's own layout (555, 565, and an unusual one).
TEST(BitBlt, ColourPicturesPackIntoSixteenBitSections) {
  constexpr int W = 16, H = 4;
  MemDC source = MemDC::Color(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) SetPixel(source.dc, x, y, RGB(x * 17, 255 - y * 60, (x * 31 + y * 7) & 0xFF));
  struct Case {
    DWORD compression;
    uint32_t masks[3];
  } cases[] = {{BI_RGB, {0x7C00, 0x03E0, 0x001F}},
               {BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
               {BI_BITFIELDS, {0x000F, 0x0FF0, 0xF000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.masks[0] << " " << c.masks[1] << " " << c.masks[2]);
    Info info{};
    info.h = {sizeof(BITMAPINFOHEADER), W, -H, 1, 16, c.compression, 0, 0, 0, 0, 0};
    if (c.compression == BI_BITFIELDS) std::memcpy(info.colors, c.masks, 12);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(section && bits);
    MemDC s(section);
    ASSERT_TRUE(BitBlt(s.dc, 0, 0, W, H, source.dc, 0, 0, SRCCOPY));
    const auto* raw = static_cast<const uint16_t*>(bits);
    auto pack = [](int value, uint32_t mask) {
      int shift = 0, width = 0;
      while (!((mask >> shift) & 1)) ++shift;
      while ((mask >> (shift + width)) & 1) ++width;
      return uint32_t(value >> (8 - width)) << shift;
    };
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const COLORREF colour = source.At(x, y);
        const uint32_t want =
            pack(GetRValue(colour), c.masks[0]) | pack(GetGValue(colour), c.masks[1]) | pack(GetBValue(colour), c.masks[2]);
        ASSERT_EQ(raw[y * W + x], want) << x << "," << y;
      }
  }
}
