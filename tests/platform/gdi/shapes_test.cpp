/*
 * Draws lines, rectangles, polygons, ellipses, edges, frame controls and icons into small memory
 * bitmaps and checks the pixels that result. Picture turns a bitmap into rows of letters, so an
 * expected shape can be written down as text and compared whole. Tools holds the pen and brush of
 * a test and gives the DC its former ones back. Most shapes use one colour for the pen and another
 * for the brush, which shows whether a pixel came from the outline or the fill.
 */
#include <gtest/gtest.h>

#include "gdi_fixture.h"
#include "platform/gdi/gdi_internal.h"

using gdi_test::MemDC;

namespace {

const COLORREF kBg = RGB(255, 255, 255);
const COLORREF kPen = RGB(255, 0, 0);
const COLORREF kBrush = RGB(0, 0, 255);

// A colour outside the legend comes out as '?', so a stray blend or wrong colour fails the
// comparison instead of passing as background.
std::vector<std::string> Picture(const MemDC& m, int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) rows.push_back(m.Row(y, w, {{kBg, '.'}, {kPen, 'p'}, {kBrush, 'b'}}));
  return rows;
}

// Takes over the pen and brush it is given and deletes them at the end of the scope. Declare it
// after the MemDC it draws on: locals die in reverse order, so the DC is still alive when the old
// tools are selected back.
struct Tools {
  HPEN pen;
  HBRUSH brush;
  HGDIOBJ oldPen, oldBrush;
  HDC dc;
  Tools(HDC d, HPEN p, HBRUSH b) : pen(p), brush(b), dc(d) {
    oldPen = SelectObject(dc, pen);
    oldBrush = SelectObject(dc, brush);
  }
  ~Tools() {
    // The old tools go back first, because GDI objects should not be deleted while a DC still has
    // them selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
};

}  // namespace

// Each row draws a to b on a fresh bitmap. From (5, 2) to (0, 2) the pixels are x 5 down to 1, so
// the missing end is on the left, and a line of no length draws nothing.
TEST(Shapes, LinesLeaveOutTheirEndPoint) {
  struct {
    POINT a, b;
    std::vector<std::string> want;
  } table[] = {
      {{0, 0}, {5, 0}, {"ppppp.", "......", "......"}},
      {{5, 2}, {0, 2}, {"......", "......", ".ppppp"}},
      {{0, 0}, {0, 3}, {"p.....", "p.....", "p....."}},
      {{0, 0}, {3, 3}, {"p.....", ".p....", "..p..."}},
      {{2, 1}, {2, 1}, {"......", "......", "......"}},
  };
  for (const auto& row : table) {
    MemDC m = MemDC::Color(6, 3, kBg);
    Tools t(m.dc, CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
    MoveToEx(m.dc, row.a.x, row.a.y, nullptr);
    LineTo(m.dc, row.b.x, row.b.y);
    EXPECT_EQ(Picture(m, 6, 3), row.want) << row.a.x << "," << row.a.y << " -> " << row.b.x << "," << row.b.y;
    POINT cur;
    GetCurrentPositionEx(m.dc, &cur);
    // The position moves to the end point even though that pixel was not drawn, which lets the
    // next LineTo start there without a gap.
    EXPECT_EQ(cur.x, row.b.x);
  }
}

TEST(Shapes, PolylineJoinsItsPointsAndLeavesOutOnlyTheLast) {
  MemDC m = MemDC::Color(6, 4, kBg);
  Tools t(m.dc, CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
  // The corners (4, 0) and (4, 3) are each drawn as the start of the following segment. Only (1,
  // 3) starts nothing, so the bottom row holds x 2..4.
  const POINT pts[] = {{0, 0}, {4, 0}, {4, 3}, {1, 3}};
  ASSERT_TRUE(Polyline(m.dc, pts, 4));
  EXPECT_EQ(Picture(m, 6, 4), (std::vector<std::string>{"ppppp.", "....p.", "....p.", "..ppp."}));
  // The current position is neither used nor moved.
  POINT cur{-1, -1};
  GetCurrentPositionEx(m.dc, &cur);
  EXPECT_EQ(cur.x, 0);
  EXPECT_EQ(cur.y, 0);
  // One point makes no segment, so the call must report failure.
  EXPECT_FALSE(Polyline(m.dc, pts, 1));
}

TEST(Shapes, RectangleFillRectFrameRectPixelTable) {
  MemDC m = MemDC::Color(7, 5, kBg);
  {
    Tools t(m.dc, CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
    // Right and bottom are exclusive: the outline runs along x 0 and 4 and along y 0 and 3.
    Rectangle(m.dc, 0, 0, 5, 4);
  }
  EXPECT_EQ(Picture(m, 7, 5), (std::vector<std::string>{"ppppp..", "pbbbp..", "pbbbp..", "ppppp..", "......."}));

  m.Fill(kBg);
  {
    // A null pen leaves the filled area one pixel smaller.
    Tools t(m.dc, CreatePen(PS_NULL, 1, kPen), CreateSolidBrush(kBrush));
    // Without the outline the fill covers x 1..3 and y 1..2, not x 1..4 and y 1..3.
    Rectangle(m.dc, 1, 1, 5, 4);
  }
  EXPECT_EQ(Picture(m, 7, 5), (std::vector<std::string>{".......", ".bbb...", ".bbb...", ".......", "......."}));

  m.Fill(kBg);
  // FrameRect paints its one-pixel border with a brush, so the pen colour is needed as a brush
  // here. The border takes x 1..5, y 0..3, and the fill below fits exactly inside it.
  HBRUSH pen = CreateSolidBrush(kPen);
  RECT frame{1, 0, 6, 4};
  FrameRect(m.dc, &frame, pen);
  RECT fill{2, 1, 5, 3};
  HBRUSH brush = CreateSolidBrush(kBrush);
  FillRect(m.dc, &fill, brush);
  EXPECT_EQ(Picture(m, 7, 5), (std::vector<std::string>{".ppppp.", ".pbbbp.", ".pbbbp.", ".ppppp.", "......."}));
  DeleteObject(pen);
  DeleteObject(brush);

  // InvertRect flips every bit inside its right-exclusive rectangle: white
  // becomes black, red cyan; twice gives the picture back.
  RECT inv{0, 1, 3, 3};
  InvertRect(m.dc, &inv);
  EXPECT_EQ(m.At(0, 1), RGB(0, 0, 0));
  EXPECT_EQ(m.At(1, 1), RGB(0, 255, 255));
  EXPECT_EQ(m.At(2, 2), RGB(255, 255, 0));
  // x 3 is the exclusive right edge and y 3 the exclusive bottom edge, so these two pixels must
  // keep their colours.
  EXPECT_EQ(m.At(3, 1), kBrush);
  EXPECT_EQ(m.At(0, 3), kBg);
  InvertRect(m.dc, &inv);
  EXPECT_EQ(Picture(m, 7, 5), (std::vector<std::string>{".ppppp.", ".pbbbp.", ".pbbbp.", ".ppppp.", "......."}));

  // The system-colour brushes paint their colour and survive DeleteObject.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  ASSERT_NE(face, nullptr);
  DeleteObject(face);
  RECT all{0, 0, 7, 5};
  FillRect(m.dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(m.At(6, 4), GetSysColor(COLOR_BTNFACE));
  // An index that names no system colour gives no brush.
  EXPECT_EQ(GetSysColorBrush(-1), nullptr);
}

TEST(Shapes, NullBrushAndHollowRectangle) {
  MemDC m = MemDC::Color(4, 4, kBg);
  HPEN pen = CreatePen(PS_SOLID, 1, kPen);
  HGDIOBJ oldPen = SelectObject(m.dc, pen);
  HGDIOBJ oldBrush = SelectObject(m.dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(m.dc, 0, 0, 4, 4);
  EXPECT_EQ(Picture(m, 4, 4), (std::vector<std::string>{"pppp", "p..p", "p..p", "pppp"}));
  // The stock brush is only deselected, never deleted; the pen belongs to this test and must leave
  // the DC before it is freed.
  SelectObject(m.dc, oldPen);
  SelectObject(m.dc, oldBrush);
  DeleteObject(pen);
}

TEST(Shapes, PolygonFillsInsideAndOutlinesAllEdges) {
  MemDC m = MemDC::Color(6, 6, kBg);
  // With no outline the square from 1 to 5 fills only x and y 1..4, so the right and bottom edges
  // are exclusive for the fill too.
  Tools t(m.dc, CreatePen(PS_NULL, 1, kPen), CreateSolidBrush(kBrush));
  const POINT square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  Polygon(m.dc, square, 4);
  EXPECT_EQ(Picture(m, 6, 6),
            (std::vector<std::string>{"......", ".bbbb.", ".bbbb.", ".bbbb.", ".bbbb.", "......"}));
  // This replaces the null pen in the DC only. Tools still remembers the pen it owns and frees it,
  // and its brush stays selected for the triangle.
  SelectObject(m.dc, GetStockObject(BLACK_PEN));
  const POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
  m.Fill(kBg);
  Polygon(m.dc, tri, 3);
  // Black outline through all three corners.
  EXPECT_EQ(m.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(m.At(4, 0), RGB(0, 0, 0));
  EXPECT_EQ(m.At(0, 4), RGB(0, 0, 0));
  // The long side runs along x + y = 4, so (1, 1) is inside and (4, 4) well outside.
  EXPECT_EQ(m.At(1, 1), kBrush);
  EXPECT_EQ(m.At(4, 4), kBg);
}

TEST(Shapes, EllipseIsSymmetricInsideItsBox) {
  MemDC m = MemDC::Color(12, 10, kBg);
  Tools t(m.dc, CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
  Ellipse(m.dc, 1, 1, 11, 9);
  auto pic = Picture(m, 12, 10);
  EXPECT_EQ(pic[0], "............");
  EXPECT_EQ(pic[9], "............");
  // The box covers x 1..10 and y 1..8. Reversing a 12-character row maps x to 11 - x, so 1 meets
  // 10, and row y is paired with 9 - y, so 1 meets 8.
  for (int y = 1; y < 9; ++y) {
    std::string mirrored(pic[size_t(y)].rbegin(), pic[size_t(y)].rend());
    EXPECT_EQ(pic[size_t(y)], mirrored) << y;
    EXPECT_EQ(pic[size_t(y)], pic[size_t(9 - y)]) << y;
  }
  EXPECT_EQ(pic[4][1], 'p');
  EXPECT_EQ(pic[4][5], 'b');
  EXPECT_EQ(pic[1][1], '.');
}

TEST(Shapes, XorPenDrawnTwiceRestores) {
  MemDC m = MemDC::Color(5, 1, RGB(10, 20, 30));
  Tools t(m.dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)), CreateSolidBrush(kBrush));
  SetROP2(m.dc, R2_XORPEN);
  MoveToEx(m.dc, 0, 0, nullptr);
  LineTo(m.dc, 5, 0);
  // XOR with white flips each channel: 10 becomes 245, 20 becomes 235 and 30 becomes 225.
  EXPECT_EQ(m.At(2, 0), RGB(245, 235, 225));
  // LineTo left the position at (5, 0), so it has to be moved back for the same pixels to be hit
  // again.
  MoveToEx(m.dc, 0, 0, nullptr);
  LineTo(m.dc, 5, 0);
  EXPECT_EQ(m.At(2, 0), RGB(10, 20, 30));
  RECT r{0, 0, 5, 1};
  DrawFocusRect(m.dc, &r);
  EXPECT_NE(m.At(0, 0), RGB(10, 20, 30));
  DrawFocusRect(m.dc, &r);
  EXPECT_EQ(m.At(0, 0), RGB(10, 20, 30));
}

TEST(Shapes, EdgesUseTheClassicColours) {
  MemDC m = MemDC::Color(6, 6, kBg);
  RECT r{0, 0, 6, 6};
  DrawEdge(m.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  // BF_ADJUST shrinks the rectangle by the two one-pixel rings of the edge, from 0..6 to 2..4.
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(m.At(0, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(m.At(5, 5), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(m.At(0, 5), GetSysColor(COLOR_3DDKSHADOW));  // bottom line runs the whole width
  EXPECT_EQ(m.At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(m.At(4, 4), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(m.At(2, 2), GetSysColor(COLOR_BTNFACE));
  // A new rectangle is needed because the first call changed r. Sunken swaps the lit and shaded
  // sides.
  RECT s{0, 0, 6, 6};
  DrawEdge(m.dc, &s, EDGE_SUNKEN, BF_RECT);
  EXPECT_EQ(m.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(m.At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(m.At(5, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
  // (HBRUSH)(COLOR_x + 1) fills with the system colour.
  RECT all{0, 0, 6, 6};
  FillRect(m.dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  EXPECT_EQ(m.At(3, 3), RGB(255, 255, 255));
}

TEST(Shapes, FrameControlsLookRight) {
  MemDC m = MemDC::Color(120, 24, RGB(0, 128, 128));
  const struct {
    UINT type, state;
  } controls[] = {
      {DFC_BUTTON, DFCS_BUTTONPUSH},  {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED}, {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
      {DFC_CAPTION, DFCS_CAPTIONCLOSE}, {DFC_CAPTION, DFCS_CAPTIONMIN},
      {DFC_CAPTION, DFCS_CAPTIONMAX},   {DFC_SCROLL, DFCS_SCROLLUP},
      {DFC_SCROLL, DFCS_SCROLLRIGHT},   {DFC_MENU, DFCS_MENUCHECK},
  };
  int x = 0;
  for (const auto& c : controls) {
    // Each of the ten controls gets an 11 x 11 square in a 12-pixel column, which uses up the
    // width of 120. The first starts at x 1 and the pushed one at x 13.
    RECT r{x + 1, 4, x + 12, 15};
    EXPECT_TRUE(DrawFrameControl(m.dc, &r, c.type, c.state));
    x += 12;
  }
  EXPECT_TRUE(plat::testing::SaveDCPng(m.dc, gdi_test::PngPath("frame_controls")));
  // The pushed button's corner is the sunken shadow; the plain one's the light.
  EXPECT_EQ(m.At(1, 4), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(m.At(13, 4), GetSysColor(COLOR_BTNSHADOW));
}

TEST(Icons, MaskKeepsTheBackgroundAndColourShows) {
  // 2 x 1 icon: left pixel transparent (mask 1, colour black), right red (mask 0).
  MemDC mask = MemDC::Mono(2, 1);
  SetPixel(mask.dc, 0, 0, RGB(255, 255, 255));
  MemDC color = MemDC::Color(2, 1, 0);
  SetPixel(color.dc, 1, 0, kPen);
  // The bitmaps are taken out of their DCs while the icon is made from them, since a bitmap
  // selected elsewhere may not be usable. They are selected again afterwards so that MemDC can
  // clean up as usual.
  SelectObject(mask.dc, mask.old);
  SelectObject(color.dc, color.old);
  ICONINFO info{TRUE, 0, 0, mask.bitmap, color.bitmap};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  mask.old = SelectObject(mask.dc, mask.bitmap);
  color.old = SelectObject(color.dc, color.bitmap);

  MemDC d = MemDC::Color(4, 2, kBrush);
  EXPECT_TRUE(DrawIconEx(d.dc, 1, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  // The icon covers x 1 and 2: its transparent left pixel lets the blue through and its right one
  // shows red.
  EXPECT_EQ(Picture(d, 4, 1)[0], "bbpb");
  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(icon, &back));
  // Bitmap pixels are 0xRRGGBB, whereas a COLORREF has red in its lowest byte, so kPen reads as
  // 0xFF0000 here.
  EXPECT_EQ(plat::testing::BitmapPixels(back.hbmColor).Row(0)[1], 0xFF0000u);
  // GetIconInfo hands out new bitmaps that the caller has to delete.
  DeleteObject(back.hbmColor);
  DeleteObject(back.hbmMask);
  EXPECT_TRUE(plat::gdi::DestroyIconObject(icon));
  EXPECT_FALSE(DrawIcon(d.dc, 0, 0, icon));
}
