/*
 * Checks DCs that draw into a shared surface, often reading the surface memory directly to see
 * what arrived. Logical coordinates are shifted by the DC's origin and limited by two clips, the
 * base clip given by the window system and the one selected by the program. Further tests draw
 * from several threads at once and copy between a surface and a memory DC.
 */
#include <gtest/gtest.h>

#include <thread>

#include "gdi_fixture.h"
#include "platform/gdi/gdi_internal.h"

using plat::gdi::Region;

namespace {

std::string Rows(const plat::SharedSurfacePtr& s, int y) {
  std::string out;
  for (int x = 0; x < s->surface.width; ++x) out += s->surface.Row(y)[x] == 0xFF0000 ? '#' : '.';
  return out;
}

}  // namespace

TEST(SurfaceDC, OriginClipAndSelectedClipCombine) {
  auto surface = std::make_shared<plat::SharedSurface>();
  surface->surface.Resize(12, 3);
  // Client area at x 2..9 of the surface, shaped with a hole at surface x 5.
  Region clip = Region(2, 0, 10, 3).Subtract(Region(5, 0, 6, 3));
  HDC dc = plat::gdi::CreateSurfaceDC(surface, POINT{2, 0}, &clip, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{-5, 0, 50, 1};
  FillRect(dc, &all, red);
  // The fill reaches surface x -3..51, but the base clip leaves only 2..9 without 5.
  EXPECT_EQ(Rows(surface, 0), "..###.####..");

  // The DC's own clip (logical = client coordinates) narrows further.
  HRGN own = CreateRectRgn(0, 0, 5, 3);
  EXPECT_EQ(SelectClipRgn(dc, own), SIMPLEREGION);
  RECT second{-5, 1, 50, 2};
  FillRect(dc, &second, red);
  // Logical x 0..4 is surface 2..6, and the hole at 5 still applies.
  EXPECT_EQ(Rows(surface, 1), "..###.#.....");
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 5);

  // A new base clip from the window system.
  Region whole(0, 0, 12, 3);
  plat::gdi::SetSurfaceDCClip(dc, &whole);
  // Dropping the DC's own clip leaves the new base clip alone in force, so logical -2 reaches
  // surface x 0.
  SelectClipRgn(dc, nullptr);
  RECT third{-2, 2, 50, 3};
  FillRect(dc, &third, red);
  EXPECT_EQ(Rows(surface, 2), "############");

  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(plat::gdi::WindowOfDC(dc), nullptr);
  DeleteObject(own);
  DeleteObject(red);
  plat::gdi::DeleteSurfaceDC(dc);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
}

TEST(SurfaceDC, DrawingFromSeveralThreadsKeepsEveryPixel) {
  auto surface = std::make_shared<plat::SharedSurface>();
  surface->surface.Resize(64, 64);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([surface, t] {
      // Each thread has its own DC whose origin gives it 16 rows, so no two threads write the same
      // pixel.
      HDC dc = plat::gdi::CreateSurfaceDC(surface, POINT{0, 16 * t}, nullptr, nullptr);
      HBRUSH b = CreateSolidBrush(RGB(t + 1, 0, 0));
      for (int i = 0; i < 200; ++i) {
        RECT r{0, 0, 64, 16};
        FillRect(dc, &r, b);
        SetPixel(dc, i % 64, i % 16, RGB(t + 1, 0, 0));
      }
      DeleteObject(b);
      plat::gdi::DeleteSurfaceDC(dc);
    });
  for (auto& th : threads) th.join();
  // Row 20 belongs to the second thread: 20 / 16 + 1 = 2, which is stored as 0x020000.
  for (int y = 0; y < 64; ++y) EXPECT_EQ(surface->surface.Row(y)[7], uint32_t((y / 16 + 1) << 16)) << y;
}

TEST(SurfaceDC, BlitBetweenSurfaceAndMemoryDC) {
  auto surface = std::make_shared<plat::SharedSurface>();
  surface->surface.Resize(8, 8, 0x123456);
  HDC dc = plat::gdi::CreateSurfaceDC(surface, POINT{4, 4}, nullptr, nullptr);
  gdi_test::MemDC m = gdi_test::MemDC::Color(2, 2, RGB(0, 0, 255));
  BitBlt(dc, 1, 1, 2, 2, m.dc, 0, 0, SRCCOPY);
  // Logical (1, 1) plus the origin (4, 4) is surface (5, 5).
  EXPECT_EQ(surface->surface.Row(5)[5], 0x0000FFu);
  EXPECT_EQ(surface->surface.Row(7)[7], 0x123456u);  // clipped away: (7, 7) is outside the 2 x 2 copy
  // Scrolling inside one surface.
  BitBlt(dc, -4, -4, 8, 8, dc, -3, -3, SRCCOPY);
  // The copy reads one pixel further right and down than it writes, so the blue square moves from
  // (5, 5) to (4, 4), with source and destination overlapping.
  EXPECT_EQ(surface->surface.Row(4)[4], 0x0000FFu);
  // And back into memory.
  BitBlt(m.dc, 0, 0, 2, 2, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(m.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(m.At(1, 1), RGB(0, 0, 255));
  plat::gdi::DeleteSurfaceDC(dc);
}
