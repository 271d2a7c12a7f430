/*
 * Checks fonts, text measuring and text drawing with CP932 strings. Most expected numbers follow
 * from one rule: in the fixed-pitch font a single-byte character is half as wide as the font is
 * high, and a double-byte character is twice that. Sizes are asked for through the metric and
 * DT_CALCRECT calls, while drawn text is judged by where ink lies in a memory bitmap. The last
 * test goes furthest and rebuilds the expected ink from the glyph bitmaps, pixel by pixel, for
 * several bitmap depths and clips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_fixture.h"
#include "platform/font/font_library.h"
#include "platform/kernel/codepage.h"

using gdi_test::MemDC;

namespace {

// The caller owns the font and must take it out of the DC before deleting it. A positive and a
// negative height are both accepted.
HFONT Gothic(int height, int weight = FW_NORMAL, const char* face = "ＭＳ ゴシック") {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0, 0, FF_MODERN | FIXED_PITCH,
                     face);
}

// The ink's bounding box in a picture drawn black on white.
RECT InkBox(const MemDC& m, int w, int h) {
  // The box starts inside out so that the first ink pixel sets all four sides. Right and bottom
  // are exclusive, and a blank picture returns left = w and right = -1.
  RECT r{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m.At(x, y) != RGB(255, 255, 255)) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

// Counts non-white pixels in columns x0 up to but not including x1, over rows 0 to h - 1. The
// callers pass one character cell at a time.
int InkCount(const MemDC& m, int x0, int x1, int h) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = x0; x < x1; ++x) n += m.At(x, y) != RGB(255, 255, 255);
  return n;
}

}  // namespace

TEST(Text, FixedPitchGothicLaysOutByBytes) {
  struct {
    int height, weight;
    int half;
  } table[] = {{12, FW_NORMAL, 6}, {-12, FW_NORMAL, 6}, {18, FW_BOLD, 9}, {16, FW_NORMAL, 8}};
  const char* text = "攻撃ｷｬﾝｾﾙABC";
  // Lengths passed to the A functions are bytes, so the later 12 depends on the string literals
  // being compiled as CP932.
  ASSERT_EQ(std::strlen(text), 12u);  // CP932: 2 double-byte, 8 single-byte characters
  for (const auto& row : table) {
    MemDC m = MemDC::Color(8, 8);
    HFONT font = Gothic(row.height, row.weight);
    HGDIOBJ old = SelectObject(m.dc, font);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(m.dc, text, 12, &size));
    // At height 12 this is 2 * 12 + 8 * 6 = 72 pixels, the same as 12 bytes of 6 pixels each.
    EXPECT_EQ(size.cx, 2 * 2 * row.half + 8 * row.half) << row.height;
    EXPECT_EQ(size.cy, 2 * row.half);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 2 * row.half);
    EXPECT_EQ(tm.tmAveCharWidth, row.half);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    // The flag reads backwards: a set bit would mean variable pitch.
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "clear bit means fixed pitch";
    SelectObject(m.dc, old);
    DeleteObject(font);
  }
}

TEST(Text, FacesMapToTheIpaFonts) {
  // A known face decides by its name. With an empty or unknown face the pitch decides between the
  // two families.
  struct {
    const char* face;
    BYTE pitch;
    const char* family;
  } table[] = {
      {"ＭＳ ゴシック", FIXED_PITCH, "IPAGothic"},  {"ＭＳ Ｐゴシック", VARIABLE_PITCH, "IPAPGothic"},
      {"", FIXED_PITCH | FF_MODERN, "IPAGothic"}, {"", VARIABLE_PITCH | FF_SWISS, "IPAPGothic"},
      {"Unknown Face", FIXED_PITCH, "IPAGothic"},
  };
  for (const auto& row : table) {
    LOGFONTA lf{};
    lf.lfHeight = 12;
    lf.lfPitchAndFamily = row.pitch;
    // The structure was zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays
    // terminated.
    std::strncpy(lf.lfFaceName, row.face, LF_FACESIZE - 1);
    EXPECT_EQ(plat::font::FamilyFor(lf), row.family) << row.face;
    EXPECT_EQ(plat::font::Realize(lf)->family, row.family) << "the font file itself is installed";
  }
}

TEST(Text, GlyphsAreDrawnAndSavedForALook) {
  MemDC m = MemDC::Color(160, 40, RGB(255, 255, 255));
  HFONT font = Gothic(12);
  HFONT bold = Gothic(18, FW_BOLD);
  HFONT prop = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, VARIABLE_PITCH, "ＭＳ Ｐゴシック");
  HGDIOBJ old = SelectObject(m.dc, font);
  SetBkMode(m.dc, TRANSPARENT);
  const char* text = "攻撃ｷｬﾝｾﾙABC";
  ASSERT_TRUE(TextOutA(m.dc, 2, 2, text, 12));
  SelectObject(m.dc, bold);
  // The length is 8 bytes: two double-byte characters and four letters.
  TextOutA(m.dc, 2, 16, "戦車Tank", 8);
  SelectObject(m.dc, prop);
  TextOutA(m.dc, 90, 2, "Width", 5);
  // Every character cell of the first line holds ink, and none spills above the line.
  const int cells[][2] = {{2, 14}, {14, 26}, {26, 32}, {32, 38}, {38, 44}, {44, 50}, {50, 56}, {56, 62}, {62, 68}, {68, 74}};
  // The first two cells are 12 pixels wide and the other eight are 6, starting at x 2. More than
  // three ink pixels per cell shows that a glyph was really drawn; rows 0..13 stop short of the
  // bold line at y 16.
  for (const auto& c : cells) EXPECT_GT(InkCount(m, c[0], c[1], 14), 3) << c[0];
  for (int x = 0; x < 160; ++x) EXPECT_EQ(m.At(x, 0), RGB(255, 255, 255));
  EXPECT_TRUE(plat::testing::SaveDCPng(m.dc, gdi_test::PngPath("text_gothic")));
  SelectObject(m.dc, old);
  DeleteObject(font);
  DeleteObject(bold);
  DeleteObject(prop);
}

TEST(Text, TextOutAlignmentBackgroundAndCurrentPosition) {
  MemDC m = MemDC::Color(100, 20, RGB(255, 255, 255));
  HFONT font = Gothic(12);
  HGDIOBJ old = SelectObject(m.dc, font);
  SetBkColor(m.dc, RGB(0, 0, 255));
  SetBkMode(m.dc, OPAQUE);
  SetTextAlign(m.dc, TA_RIGHT | TA_TOP);
  // With TA_RIGHT the x given is the right edge: two characters of 6 pixels end at 60 and so begin
  // at 48.
  TextOutA(m.dc, 60, 2, "AB", 2);
  // The opaque cell is exactly 12 x 12 to the left of x 60.
  EXPECT_EQ(m.At(48, 2), RGB(0, 0, 255));
  EXPECT_EQ(m.At(47, 2), RGB(255, 255, 255));
  EXPECT_EQ(m.At(60, 2), RGB(255, 255, 255));
  EXPECT_EQ(m.At(48, 14), RGB(255, 255, 255));

  SetTextAlign(m.dc, TA_LEFT | TA_UPDATECP);
  MoveToEx(m.dc, 5, 5, nullptr);
  // TA_UPDATECP ignores the coordinates passed and starts at the current position, then moves it
  // by the width: 5 + 2 * 6 = 17. The y stays as it was.
  TextOutA(m.dc, 0, 0, "ｱｲ", 2);
  POINT p;
  GetCurrentPositionEx(m.dc, &p);
  EXPECT_EQ(p.x, 17);
  EXPECT_EQ(p.y, 5);
  SelectObject(m.dc, old);
  DeleteObject(font);
}

TEST(DrawText, AlignmentCalcRectAndWordBreak) {
  MemDC m = MemDC::Color(120, 60, RGB(255, 255, 255));
  HFONT font = Gothic(12);
  HGDIOBJ old = SelectObject(m.dc, font);
  SetBkMode(m.dc, TRANSPARENT);

  RECT calc{10, 10, 10, 10};
  // The return value is the text height, while the rectangle grows from its own corner: 10 + 4 * 6
  // = 34 across and 10 + 12 = 22 down.
  EXPECT_EQ(DrawTextA(m.dc, "ABCD", -1, &calc, DT_CALCRECT | DT_SINGLELINE), 12);
  EXPECT_EQ(calc.right, 34);
  EXPECT_EQ(calc.bottom, 22);

  // Word breaks: "AAAA BBBB CCCC" in 60 pixels (10 characters) gives two lines.
  RECT wrap{0, 0, 60, 0};
  EXPECT_EQ(DrawTextA(m.dc, "AAAA BBBB CCCC", -1, &wrap, DT_CALCRECT | DT_WORDBREAK), 24);
  EXPECT_EQ(wrap.right, 54);  // "AAAA BBBB" is 9 characters
  // Japanese text breaks between any two double-byte characters.
  RECT jp{0, 0, 48, 0};
  // Four characters of 12 pixels fill the 48, so the remaining two go to a second line.
  EXPECT_EQ(DrawTextA(m.dc, "攻撃攻撃攻撃", -1, &jp, DT_CALCRECT | DT_WORDBREAK), 24);
  // Line feeds break lines unless single-line.
  RECT lines{0, 0, 100, 0};
  // A carriage return with a line feed counts as one break, so there are three lines of 12.
  EXPECT_EQ(DrawTextA(m.dc, "A\r\nB\nC", -1, &lines, DT_CALCRECT), 36);

  // "II" is 12 pixels wide in a 108-pixel rectangle, so centring starts it at (108 - 12) / 2 = 48
  // and right alignment at 96. The ink is narrower than its cells, hence the bounds instead of
  // exact values.
  struct {
    UINT format;
    LONG inkLeft, inkRight;  // ink box of "II" within the cells
  } table[] = {{DT_LEFT, 0, 12}, {DT_CENTER, 48, 60}, {DT_RIGHT, 96, 108}};
  for (const auto& row : table) {
    m.Fill(RGB(255, 255, 255));
    RECT r{0, 0, 108, 60};
    DrawTextA(m.dc, "II", 2, &r, row.format | DT_SINGLELINE | DT_VCENTER);
    RECT ink = InkBox(m, 120, 60);
    EXPECT_GE(ink.left, row.inkLeft) << row.format;
    EXPECT_LE(ink.right, row.inkRight) << row.format;
    // One 12-pixel line in a height of 60 sits at (60 - 12) / 2 = 24 and ends at 36.
    EXPECT_GE(ink.top, 24) << "vertically centred";
    EXPECT_LE(ink.bottom, 36);
  }
  SelectObject(m.dc, old);
  DeleteObject(font);
}

TEST(DrawText, PrefixEllipsisAndClip) {
  MemDC m = MemDC::Color(120, 40, RGB(255, 255, 255));
  HFONT font = Gothic(12);
  HGDIOBJ old = SelectObject(m.dc, font);
  SetBkMode(m.dc, TRANSPARENT);

  // "&File" is four characters wide; "&&" one.
  RECT calc{0, 0, 0, 0};
  DrawTextA(m.dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, 24);
  DrawTextA(m.dc, "A&&B", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, 18);
  DrawTextA(m.dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // With DT_NOPREFIX the ampersand is an ordinary character, so five of them take 30 pixels.
  EXPECT_EQ(calc.right, 30);
  // The prefixed character is underlined below the baseline.
  RECT r{0, 0, 60, 14};
  DrawTextA(m.dc, "&F", -1, &r, DT_SINGLELINE);
  TEXTMETRICA tm;
  GetTextMetricsA(m.dc, &tm);
  int under = 0;
  // The underline is looked for one row below the ascent and must span the whole 6-pixel cell.
  for (int x = 0; x < 6; ++x) under += m.At(x, tm.tmAscent + 1) != RGB(255, 255, 255);
  EXPECT_EQ(under, 6);

  // End ellipsis fits the rectangle; path ellipsis keeps the file name.
  char path[64] = "C:\\games\\scenario\\longname\\map01.dat";
  RECT narrow{0, 0, 90, 14};
  // DT_MODIFYSTRING writes the shortened text back, so path must be a writable array. DT_CALCRECT
  // means that nothing is drawn.
  DrawTextA(m.dc, path, -1, &narrow, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
  EXPECT_LE(narrow.right, 90);
  EXPECT_NE(std::strstr(path, "...\\map01.dat"), nullptr) << path;
  RECT end{0, 0, 40, 14};
  DrawTextA(m.dc, "ABCDEFGHIJ", -1, &end, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(end.right, 36);  // "ABC..." = 6 characters

  // Drawing is clipped to the rectangle unless DT_NOCLIP.
  m.Fill(RGB(255, 255, 255));
  RECT small{0, 0, 8, 14};
  DrawTextA(m.dc, "WWWW", -1, &small, DT_SINGLELINE);
  EXPECT_EQ(InkBox(m, 120, 40).right <= 8, true);
  // This draws over the clipped text without clearing, which is enough because only ink beyond x 8
  // is being looked for.
  DrawTextA(m.dc, "WWWW", -1, &small, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(m, 120, 40).right, 8);
  SelectObject(m.dc, old);
  DeleteObject(font);
}

TEST(Text, StockFontsForCaptionsAndDialogs) {
  MemDC m = MemDC::Color(8, 8);
  // Stock fonts belong to the system, so this test does not delete them.
  SelectObject(m.dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(m.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 12);
  // Here the bit must be set: the dialog font is proportional.
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
  GetTextMetricsA(m.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 16);
  SIZE s;
  GetTextExtentPoint32A(m.dc, "ab", 2, &s);
  // Two characters of 8 pixels each, half of the height of 16.
  EXPECT_EQ(s.cx, 16);
  char face[LF_FACESIZE];
  EXPECT_GT(GetTextFaceA(m.dc, LF_FACESIZE, face), 0);
  EXPECT_STREQ(face, "System");
}

TEST(Text, ExtTextOutOpaqueRectangleClippingAndSpacing) {
  MemDC m = MemDC::Color(100, 30, RGB(255, 255, 255));
  LOGFONTA lf{};
  lf.lfHeight = 12;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
  HFONT font = CreateFontIndirectA(&lf);
  ASSERT_TRUE(font);
  LOGFONTA back{};
  // GetObjectA returns the number of bytes it stored, so a full LOGFONTA must come back.
  ASSERT_EQ(GetObjectA(font, sizeof back, &back), int(sizeof back));
  EXPECT_EQ(back.lfHeight, 12);
  EXPECT_STREQ(back.lfFaceName, lf.lfFaceName);
  HGDIOBJ old = SelectObject(m.dc, font);
  SetBkMode(m.dc, TRANSPARENT);
  SetBkColor(m.dc, RGB(0, 255, 0));

  // ETO_OPAQUE fills the rectangle in the background colour even in
  // transparent mode; ETO_CLIPPED keeps the ink inside it.
  RECT box{10, 5, 30, 20};
  // Six characters of 6 pixels starting at x 12 would reach x 48, well past the box's right edge
  // at 30, so the clip is really put to the test.
  ASSERT_TRUE(ExtTextOutA(m.dc, 12, 6, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWWWW", 6, nullptr));
  EXPECT_EQ(m.At(10, 5), RGB(0, 255, 0));
  EXPECT_EQ(m.At(29, 19), RGB(0, 255, 0));
  EXPECT_EQ(m.At(9, 5), RGB(255, 255, 255));
  EXPECT_EQ(m.At(30, 10), RGB(255, 255, 255));
  for (int y = 0; y < 30; ++y)
    for (int x = 30; x < 100; ++x) ASSERT_EQ(m.At(x, y), RGB(255, 255, 255)) << x << "," << y;

  // Spacing by byte: a double-byte character steps by the sum of its two entries.
  m.Fill(RGB(255, 255, 255));
  const INT dx[] = {10, 10, 20, 0};
  ExtTextOutA(m.dc, 0, 0, 0, nullptr, "II戦", 4, dx);
  RECT ink = InkBox(m, 100, 30);
  EXPECT_LT(ink.left, 6);
  EXPECT_GT(InkCount(m, 10, 16, 14), 3) << "the second I at x 10";
  EXPECT_LE(ink.right, 20 + 12);
  EXPECT_GT(InkCount(m, 20, 32, 14), 10) << "the kanji starts at x 20";
  EXPECT_EQ(InkCount(m, 6, 10, 14), 0) << "gap after the first I";
  SelectObject(m.dc, old);
  DeleteObject(font);
}

// What TextOutA inks is exactly its glyphs' pixels that fall inside the clip,
// on every kind of target: the run-wise writer must neither drop the ends of
// a run nor spill past a clip edge that cuts a glyph.
TEST(Text, InkIsExactlyTheGlyphPixelsInsideTheClip) {
  constexpr int W = 90, H = 20, X = 3, Y = 2;
  const char* text = "攻撃ｷｬﾝｾﾙAg戦車";
  HFONT font = Gothic(12);
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));
  auto realized = plat::font::Realize(lf);
  // This family name marks a font that was not found; without glyphs the comparison below would
  // mean nothing.
  ASSERT_NE(realized->family, "(none)");
  // The glyph pixels where a plain loop would put them.
  std::vector<bool> glyphInk(size_t(W) * H, false);
  int pen = X;
  for (const char* p = text; *p;) {
    // Lead bytes are 0x81..0x9F and 0xE0 upwards. The half-width katakana lie between these ranges
    // and so take one byte.
    const int bytes = (static_cast<unsigned char>(*p) >= 0x81 && static_cast<unsigned char>(*p) <= 0x9F) ||
                              static_cast<unsigned char>(*p) >= 0xE0
                          ? 2
                          : 1;
    const char* at = p;
    const char32_t c = plat::DecodeCp932(at, p + bytes);
    const plat::font::Glyph& g = realized->GlyphFor(c, bytes);
    for (int yy = 0; yy < g.height; ++yy)
      for (int xx = 0; xx < g.width; ++xx) {
        // The pen is the left end of the cell and Y + ascent the baseline. A glyph's top is
        // measured upwards from the baseline, so it is subtracted.
        const int px = pen + g.left + xx, py = Y + realized->ascent - g.top + yy;
        if (g.pixels[size_t(yy) * size_t(g.width) + size_t(xx)] && px >= 0 && px < W && py >= 0 && py < H)
          glyphInk[size_t(py) * W + size_t(px)] = true;
      }
    pen += g.advance;
    p += bytes;
  }
  // Guards against an empty expectation, which a renderer that draws nothing would satisfy.
  ASSERT_GT(std::count(glyphInk.begin(), glyphInk.end(), true), 100);

  enum Clip { kNone, kRegion, kBox };
  const RECT box{20, 4, 51, 11};  // cuts glyphs across rows and columns
  // Repeats in plain arithmetic the clips set up further down. The numbers must stay equal to
  // those of the two CreateRectRgn calls and of box, or correct drawing will be reported as wrong.
  auto inside = [&](Clip clip, int x, int y) {
    if (clip == kRegion) return (x < 30 && y < 40) || (x >= 41 && x < 70 && y >= 3 && y < 9);
    if (clip == kBox) return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
    return true;
  };
  struct Case {
    const char* name;
    int bpp;
    Clip clip;
  } cases[] = {{"32-bit", 32, kNone},          {"32-bit, region of two boxes", 32, kRegion},
               {"32-bit, clipped box", 32, kBox}, {"8-bit DIB", 8, kNone},
               {"8-bit DIB, region", 8, kRegion}, {"monochrome, clipped box", 1, kBox}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP b = nullptr;
    if (c.bpp == 8) {
      struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
      } info{};
      info.h.biSize = sizeof info.h;
      info.h.biWidth = W;
      info.h.biHeight = H;
      info.h.biPlanes = 1;
      info.h.biBitCount = 8;
      // The palette is a grey ramp, so index 0 is exact black and 255 exact white, and the colours
      // read back can be compared without rounding.
      for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
      void* bits = nullptr;
      b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    } else {
      b = CreateBitmap(W, H, 1, UINT(c.bpp), nullptr);
    }
    ASSERT_TRUE(b);
    // MemDC owns the bitmap from here on and frees it at the end of each round.
    MemDC m(b);
    // The background is painted before a clip is selected, as otherwise the pixels outside it
    // would not become white.
    m.Fill(RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(m.dc, font);
    SetBkMode(m.dc, TRANSPARENT);
    SetTextColor(m.dc, RGB(0, 0, 0));
    if (c.clip == kRegion) {
      HRGN region = CreateRectRgn(0, 0, 30, 40);
      HRGN second = CreateRectRgn(41, 3, 70, 9);
      CombineRgn(region, region, second, RGN_OR);
      // The DC keeps its own copy of the region, so both handles can be deleted at once.
      SelectClipRgn(m.dc, region);
      DeleteObject(second);
      DeleteObject(region);
    }
    if (c.clip == kBox)
      ASSERT_TRUE(ExtTextOutA(m.dc, X, Y, ETO_CLIPPED, &box, text, UINT(std::strlen(text)), nullptr));
    else
      ASSERT_TRUE(TextOutA(m.dc, X, Y, text, int(std::strlen(text))));
    SelectClipRgn(m.dc, nullptr);  // GetPixel reads only inside the clip
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // A pixel must be black if it is glyph ink inside the clip and white otherwise, so lost
        // ink and spilled ink both count as wrong.
        const bool expected = glyphInk[size_t(y) * W + size_t(x)] && inside(c.clip, x, y);
        const COLORREF want = expected ? RGB(0, 0, 0) : RGB(255, 255, 255);
        // Each wrong pixel is counted, but only the first five are listed, to keep a failure
        // readable.
        if (m.At(x, y) != want && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
    // The font is shared by all cases, so it leaves this DC now and is deleted only after the
    // loop.
    SelectObject(m.dc, old);
  }
  DeleteObject(font);
}
