/*
 * Checks the drawing context classes by painting small pictures and reading the pixels back.
 * Canvas pairs a memory context with a 32-bit bitmap selected into it. A bitmap can be selected
 * into one context at a time, so tests that draw from a canvas's bitmap take it out first and
 * select it again before the canvas is destroyed. The remaining tests cover state that must be
 * restored, the shared palette mode, and the release of memory, window and paint contexts.
 */
#include "classlib/dc.h"

#include <gtest/gtest.h>

#include "classlib/bitmap.h"
#include "classlib/gdi_object.h"
#include "classlib/memory_dc.h"
#include "classlib/paint_dc.h"
#include "classlib/window_dc.h"
#include "testing.h"

namespace {

// A memory DC with a colour bitmap of w x h filled with `fill`.
struct Canvas {
  // Declared first and so destroyed last: the destructor body can still deselect the bitmap, which
  // GDI requires before deleting it.
  ktCMemoryDC dc{CreateCompatibleDC(nullptr)};
  HBITMAP bitmap;
  HGDIOBJ old;
  Canvas(int w, int h, COLORREF fill) : bitmap(CreateBitmap(w, h, 1, 32, nullptr)) {
    old = SelectObject(dc, bitmap);
    // FillRect includes its far corner, so the last column and row are w - 1 and h - 1.
    dc.FillRect(0, 0, w - 1, h - 1, fill);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  int Count(int w, int h, COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == c;
    return n;
  }
};

const COLORREF kMagenta = RGB(255, 0, 255), kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);
const COLORREF kOther = RGB(20, 140, 60), kBack = RGB(90, 90, 200);

}  // namespace

TEST(DeviceContext, InclusiveFramesFillsAndLines) {
  Canvas c(16, 16, RGB(255, 255, 255));
  // Equal corners still cover one pixel, because both ends are included.
  c.dc.FrameRect(10, 10, 10, 10, kRed);
  EXPECT_EQ(c.Count(16, 16, kRed), 1);
  EXPECT_EQ(c.At(10, 10), kRed);
  // 0 to 9 inclusive is 10 pixels each way, so 100 in all, and the red pixel at (10, 10) is
  // untouched.
  c.dc.FillRect(0, 0, 9, 9, kBlack);
  EXPECT_EQ(c.Count(16, 16, kBlack), 100);
  EXPECT_EQ(c.At(9, 9), kBlack);
  // The top byte 2 marks a palette-relative colour, which must still come out as plain magenta.
  // GDI's own LineTo leaves out the end point; here x = 0 to 5 gives 6 pixels.
  c.dc.DrawLine(0, 12, 5, 12, 0x2ff00ff, nullptr);
  EXPECT_EQ(c.Count(16, 16, kMagenta), 6);
  EXPECT_EQ(c.At(5, 12), kMagenta);
  EXPECT_EQ(c.At(6, 12), RGB(255, 255, 255));
  // With a given pen the end point takes the colour argument.
  HPEN pen = CreatePen(PS_SOLID, 1, kOther);
  c.dc.DrawLine(0, 14, 0, 15, kOther, pen);
  EXPECT_EQ(c.At(0, 14), kOther);
  EXPECT_EQ(c.At(0, 15), kOther);
  DeleteObject(pen);
  c.dc.FrameRect(11, 0, 14, 3, kOther);
  EXPECT_EQ(c.Count(16, 16, kOther), 2 + 12);  // a 4 x 4 frame is 12 pixels
}

TEST(DeviceContext, KeyedCopiesPixelTable) {
  // Source row: magenta, red, black, other. Destination: kBack everywhere.
  struct {
    COLORREF key;
    // Expected result for each source column; kBack stands where the key should let the
    // destination show through.
    COLORREF want[4];
  } table[] = {
      {0x2ff00ff, {kBack, kRed, kBlack, kOther}},  // magenta key (palette-relative)
      {kMagenta, {kBack, kRed, kBlack, kOther}},
      {0x20000ff, {kMagenta, kBack, kBlack, kOther}},  // red key
      {kBlack, {kMagenta, kRed, kBack, kOther}},       // black as a plain colour key
      {ktCBitmap::kNoColor, {kMagenta, kRed, kBack, kOther}},  // no key: black is transparent
  };
  for (const auto& row : table) {
    // The canvas is two rows high and the test pixels sit in row 1, so a copy that ignored the top
    // of `part` would pick up the black row 0.
    Canvas src(4, 2, kBlack);
    src.dc.SetPixel(0, 1, kMagenta);
    src.dc.SetPixel(1, 1, kRed);
    src.dc.SetPixel(2, 1, kBlack);
    src.dc.SetPixel(3, 1, kOther);
    SelectObject(src.dc, src.old);  // the bitmap is drawn from, not selected elsewhere
    Canvas dst(6, 1, kBack);
    const RECT part{0, 1, 4, 2};
    // Drawing starts at x = 1 and is 4 wide, which leaves columns 0 and 5 as guards against
    // writing too far.
    dst.dc.DrawBitmapKeyed(1, 0, src.bitmap, &part, row.key);
    EXPECT_EQ(dst.At(0, 0), kBack);
    EXPECT_EQ(dst.At(5, 0), kBack);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x + 1, 0), row.want[x]) << std::hex << row.key << " x " << x;
    // The destination's text colour is put back.
    EXPECT_EQ(GetTextColor(dst.dc), 0u);
    // Canvas's destructor expects its bitmap to be selected and `old` to hold the one to restore.
    src.old = SelectObject(src.dc, src.bitmap);
  }
}

TEST(DeviceContext, CopiesThroughTheBitmapClass) {
  Canvas src(4, 4, kRed);
  src.dc.SetPixel(1, 1, kMagenta);
  // Compatible with a DC holding a colour bitmap: a colour bitmap.
  ktCBitmap target;
  // Must run while src.bitmap is selected: a fresh memory context holds a monochrome bitmap, and a
  // compatible one would be monochrome too.
  target.CreateCompatible(src.dc, 4, 4);
  ktCBitmap blue(src.dc, 4, 4);
  SelectObject(src.dc, src.old);
  int size[2];
  // GetSize fills the caller's array and returns that same pointer.
  EXPECT_EQ(target.GetSize(size), size);
  EXPECT_EQ(size[0], 4);
  const RECT all{0, 0, 4, 4};
  EXPECT_TRUE(target.CopyFrom(0, 0, src.bitmap, &all));
  plat::Surface s = plat::testing::BitmapPixels(target.Handle());
  // Surface pixels are 0xRRGGBB while a COLORREF keeps red in the low byte, so kRed reads back as
  // 0xFF0000.
  EXPECT_EQ(s.Row(1)[1], 0xFF00FFu);
  EXPECT_EQ(s.Row(0)[0], 0xFF0000u);
  // A keyed copy over a blue picture keeps blue under magenta.
  Canvas fill(4, 4, RGB(0, 0, 255));
  SelectObject(fill.dc, fill.old);
  // Paints the whole target blue first; the keyed copy then leaves blue at (1, 1), where the
  // source is magenta, and writes red elsewhere.
  blue.CopyFrom(0, 0, fill.bitmap, &all);
  EXPECT_TRUE(blue.CopyFromKeyed(0, 0, src.bitmap, &all, 0x2ff00ff));
  s = plat::testing::BitmapPixels(blue.Handle());
  EXPECT_EQ(s.Row(1)[1], 0x0000FFu);
  EXPECT_EQ(s.Row(2)[2], 0xFF0000u);
  fill.old = SelectObject(fill.dc, fill.bitmap);
  src.old = SelectObject(src.dc, src.bitmap);
  target.Delete();
  blue.Delete();
}

TEST(DeviceContext, StretchBitmapDoublesPixels) {
  Canvas src(2, 1, kRed);
  src.dc.SetPixel(1, 0, kOther);
  SelectObject(src.dc, src.old);
  Canvas dst(4, 2, kBack);
  const RECT to{0, 0, 4, 2}, from{0, 0, 2, 1};
  // Each source pixel grows to 2 x 2: column 0 covers 0 and 1, column 1 covers 2 and 3.
  dst.dc.StretchBitmap(&to, src.bitmap, &from);
  EXPECT_EQ(dst.At(1, 1), kRed);
  EXPECT_EQ(dst.At(2, 0), kOther);
  src.old = SelectObject(src.dc, src.bitmap);
}

TEST(DeviceContext, TextOutPutsTheContextBack) {
  Canvas c(60, 20, RGB(255, 255, 255));
  HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0, 0,
                           FF_MODERN | FIXED_PITCH, "ＭＳ ゴシック");
  // An unusual text colour and opaque mode are set beforehand, so falling back to fixed values
  // instead of restoring would show.
  SetTextColor(c.dc, RGB(1, 2, 3));
  SetBkMode(c.dc, OPAQUE);
  HGDIOBJ before = GetCurrentObject(c.dc, OBJ_FONT);
  EXPECT_EQ(c.dc.TextOut(2, 2, "戦車", 0x20000ff, font), before);
  EXPECT_EQ(GetTextColor(c.dc), RGB(1, 2, 3));
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), before);
  // Transparent: the background stays white around red glyphs.
  EXPECT_GT(c.Count(60, 20, kRed), 20);
  // Red and white together make up all 1200 pixels, so glyph edges are not blended into other
  // shades.
  EXPECT_EQ(c.Count(60, 20, kRed) + c.Count(60, 20, RGB(255, 255, 255)), 60 * 20);
  // With no font given there is no previous one to return, hence null.
  EXPECT_EQ(c.dc.TextOut(2, 2, "A", kRed, nullptr), nullptr);
  DeleteObject(font);
}

TEST(DeviceContext, EdgesAndPaletteMode) {
  Canvas c(8, 8, RGB(255, 255, 255));
  const RECT r{0, 0, 8, 8};
  c.dc.DrawRaisedEdge(&r);
  EXPECT_EQ(c.At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  // Painted over the raised edge on the same canvas, so the raised pixel had to be read before
  // this call.
  c.dc.DrawSunkenEdge(&r);
  EXPECT_EQ(c.At(0, 0), GetSysColor(COLOR_BTNSHADOW));

  // Lays out a LOGPALETTE with room for its single entry, which allows the cast below.
  struct {
    WORD version, count;
    PALETTEENTRY e[1];
  } lp{0x300, 1, {{1, 2, 3, 0}}};
  ktCGdiObject palette(CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp)));
  // The mode is static and affects contexts built afterwards, so it is set before `dc` exists and
  // switched off again below; otherwise later contexts would go on using this palette.
  ktCDC::SetPaletteMode(1, &palette);
  HDC mem = CreateCompatibleDC(nullptr);
  {
    // Takes over `mem`: leaving the scope deletes it, after which GetObjectType returns 0 for the
    // handle.
    ktCMemoryDC dc(mem);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), palette.Handle());
  }
  EXPECT_EQ(GetObjectType(mem), 0u) << "the memory DC was deleted";
  ktCDC::SetPaletteMode(0, nullptr);
  ktCDC plain(c.dc.Handle());
  EXPECT_NE(GetCurrentObject(plain, OBJ_PAL), palette.Handle());
}

TEST(DeviceContext, WindowAndPaintContextsGiveTheirContextBack) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "GdiDcTest";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "GdiDcTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  ShowWindow(w, SW_SHOW);
  {
    // Takes the window as well as the context, since ReleaseDC needs both.
    ktCWindowDC dc(GetDC(w), w);
    dc.FillRect(0, 0, 9, 9, kRed);
    EXPECT_EQ(GetPixel(dc, 9, 9), kRed);
  }
  // Marks the client area as needing paint, so that rcPaint is not empty.
  InvalidateRect(w, nullptr, FALSE);
  {
    ktCPaintDC paint(w);
    EXPECT_NE(paint.Handle(), nullptr);
    EXPECT_GT(paint.Paint().rcPaint.right, 0);
  }
  // EndPaint validated the window: nothing is left to paint.
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  // Pictures are made on the screen's context.
  struct {
    // The pixel follows the header directly: a 32-bit picture with BI_RGB needs no colour table,
    // and one pixel fills a 4-byte row without padding.
    BITMAPINFOHEADER h;
    uint32_t px;
  } dib{{sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, 0x123456};
  ktCBitmap b;
  HBITMAP h = b.CreateFromDib(reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, 0, ktCBitmap::kNoColor,
                              ktCBitmap::kNoColor, 1.0);
  EXPECT_EQ(plat::testing::BitmapPixels(h).Row(0)[0], 0x123456u);
  // The test deletes the returned handle itself.
  DeleteObject(h);
  DestroyWindow(w);
}
