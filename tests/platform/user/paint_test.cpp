#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/user/window_fixture.h"

using namespace wintest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr uint32_t kRedPixel = 0xFF0000;

// Paints the whole client area in one colour.
Handler Filler(COLORREF color, int* paints = nullptr, RECT* lastPaint = nullptr) {
  return [=](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    if (paints) ++*paints;
    if (lastPaint) *lastPaint = ps.rcPaint;
    return 0;
  };
}

TEST(Paint, UpdateRegionsAccumulateAndBeginPaintValidates) {
  int paints = 0;
  RECT last{};
  HWND w = Make(Filler(kRed, &paints, &last), WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  plat::testing::PumpMessages();
  EXPECT_EQ(paints, 1);
  RECT a{10, 10, 20, 20}, b{50, 60, 70, 80};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  RECT box;
  EXPECT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 80);
  ValidateRect(w, &a);
  GetUpdateRect(w, &box, FALSE);
  EXPECT_EQ(box.left, 50);
  plat::testing::PumpMessages();
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(last.left, 50);
  EXPECT_EQ(last.top, 60);
  EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
  // UpdateWindow paints at once, outside the queue.
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(paints, 3);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST(Paint, EraseUsesTheClassBrushAndPaintDrawsIntoTheDesktop) {
  HWND w = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  plat::testing::PumpMessages();
  plat::Surface desk = plat::testing::DesktopPixels();
  EXPECT_EQ(Pixel(desk, 150, 150), SysPixel(COLOR_WINDOW));
  EXPECT_EQ(Pixel(desk, 50, 50), SysPixel(COLOR_BACKGROUND));
  HDC dc = GetDC(w);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{0, 0, 10, 10};
  FillRect(dc, &r, red);
  DeleteObject(red);
  ReleaseDC(w, dc);
  desk = plat::testing::DesktopPixels();
  EXPECT_EQ(Pixel(desk, 105, 105), kRedPixel);
  EXPECT_EQ(Pixel(desk, 115, 115), SysPixel(COLOR_WINDOW));
}

TEST(Paint, ClipChildrenAndClipSiblings) {
  HWND parent = Make(Filler(RGB(0, 0, 255)), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 200, 200});
  HWND under = Make(Filler(RGB(0, 255, 0)), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{10, 10, 110, 110}, parent);
  HWND over = Make(Filler(kRed), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{60, 60, 160, 160}, parent);
  // The later child is lower in z-order; bring `over` on top.
  SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  plat::testing::PumpMessages();
  // Repaint the lower one alone: it must not draw over its sibling or the parent over either.
  InvalidateRect(under, nullptr, TRUE);
  InvalidateRect(parent, nullptr, TRUE);
  plat::testing::PumpMessages();
  plat::Surface s = plat::testing::DesktopPixels();
  EXPECT_EQ(Pixel(s, 5, 5), 0x0000FFu);
  EXPECT_EQ(Pixel(s, 30, 30), 0x00FF00u);
  EXPECT_EQ(Pixel(s, 80, 80), kRedPixel);
  EXPECT_EQ(Pixel(s, 150, 150), kRedPixel);
  EXPECT_EQ(Pixel(s, 180, 180), 0x0000FFu);
}

TEST(Paint, ARegionOfAThousandPixelsClipsPaintingAndHitTesting) {
  HWND below = Make(Filler(RGB(0, 255, 0)), WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 400});
  HWND w = Make(Filler(kRed), WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  // A chequer of single pixels: (2i, 2j) for 1000 of them.
  std::vector<RECT> rects;
  for (int i = 0; i < 1000; ++i) {
    const int x = (i % 40) * 2, y = (i / 40) * 2;
    rects.push_back(RECT{x, y, x + 1, y + 1});
  }
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN one = CreateRectRgnIndirect(&r);
    CombineRgn(rgn, rgn, one, RGN_OR);
    DeleteObject(one);
  }
  ASSERT_TRUE(SetWindowRgn(w, rgn, TRUE));
  plat::testing::PumpMessages();
  plat::Surface s = plat::testing::DesktopPixels();
  EXPECT_EQ(Pixel(s, 100, 100), kRedPixel);
  EXPECT_EQ(Pixel(s, 102, 148), kRedPixel);
  EXPECT_EQ(Pixel(s, 101, 100), 0x00FF00u);
  EXPECT_EQ(Pixel(s, 100, 101), 0x00FF00u);
  EXPECT_EQ(Pixel(s, 190, 190), 0x00FF00u);
  EXPECT_EQ(WindowFromPoint(POINT{100, 100}), w);
  EXPECT_EQ(WindowFromPoint(POINT{178, 148}), w);
  EXPECT_EQ(WindowFromPoint(POINT{101, 100}), below);
  EXPECT_EQ(WindowFromPoint(POINT{180, 100}), below);
  // Painting itself is clipped: the backing store outside the region is never drawn on.
  HDC dc = GetDC(w);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, blue);
  DeleteObject(blue);
  ReleaseDC(w, dc);
  plat::Surface own = plat::testing::WindowPixels(w);
  EXPECT_EQ(Pixel(own, 0, 0), 0x0000FFu);
  EXPECT_NE(Pixel(own, 1, 0), 0x0000FFu);
  EXPECT_NE(Pixel(own, 50, 50), 0x0000FFu);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(w, copy), COMPLEXREGION);
  DeleteObject(copy);
}

TEST(Paint, InvalidationFromAnotherThreadReachesTheOwnerAndDcsWorkWhileTheOwnerIsBlocked) {
  int paints = 0;
  HWND w = Make(Filler(kRed, &paints), WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  plat::testing::PumpMessages();
  paints = 0;
  std::thread([&] { InvalidateRect(w, nullptr, FALSE); }).join();
  EXPECT_TRUE(GetQueueStatus(QS_PAINT) & QS_PAINT);
  plat::testing::PumpMessages();
  EXPECT_EQ(paints, 1);
  // The owner thread sits blocked (not pumping) while another thread draws.
  auto drawn = std::async(std::launch::async, [w] {
    HDC dc = GetDC(w);
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
    RECT r{0, 0, 50, 50};
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(w, dc);
    return true;
  });
  ASSERT_EQ(drawn.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(Pixel(plat::testing::DesktopPixels(), 10, 10), 0x0000FFu);
}

TEST(Paint, HidingAChildRepaintsWhatWasUnderIt) {
  int parentPaints = 0;
  HWND parent = Make(Filler(RGB(0, 0, 255), &parentPaints), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                     RECT{0, 0, 200, 200});
  HWND child = Make(Filler(kRed), WS_CHILD | WS_VISIBLE, RECT{20, 20, 80, 80}, parent);
  plat::testing::PumpMessages();
  EXPECT_EQ(Pixel(plat::testing::DesktopPixels(), 50, 50), kRedPixel);
  ShowWindow(child, SW_HIDE);
  plat::testing::PumpMessages();
  EXPECT_EQ(Pixel(plat::testing::DesktopPixels(), 50, 50), 0x0000FFu);
  MoveWindow(child, 100, 100, 60, 60, TRUE);
  ShowWindow(child, SW_SHOW);
  plat::testing::PumpMessages();
  plat::Surface s = plat::testing::DesktopPixels();
  EXPECT_EQ(Pixel(s, 50, 50), 0x0000FFu);
  EXPECT_EQ(Pixel(s, 120, 120), kRedPixel);
}

}  // namespace

namespace {

// InvalidateRgn marks only the region; WM_ERASEBKGND comes first with the
// paint DC when erasing was asked, and a handled erase stops the class brush.
TEST(Paint, InvalidateRgnAndEraseBackground) {
  int erases = 0;
  RECT painted{};
  HWND w = Make(
      [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_ERASEBKGND) {
          ++erases;
          HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
          RECT r;
          GetClientRect(hwnd, &r);
          FillRect(reinterpret_cast<HDC>(wp), &r, b);
          DeleteObject(b);
          return 1;
        }
        if (msg == WM_PAINT) {
          PAINTSTRUCT ps;
          BeginPaint(hwnd, &ps);
          painted = ps.rcPaint;
          EndPaint(hwnd, &ps);
          return 0;
        }
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  plat::testing::PumpMessages();
  erases = 0;
  HRGN rgn = CreateRectRgn(10, 10, 20, 20);
  HRGN second = CreateRectRgn(60, 70, 80, 90);
  CombineRgn(rgn, rgn, second, RGN_OR);
  InvalidateRgn(w, rgn, FALSE);
  plat::testing::PumpMessages();
  EXPECT_EQ(erases, 0);
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.bottom, 90);
  const plat::Surface before = plat::testing::DesktopPixels();
  InvalidateRgn(w, second, TRUE);
  plat::testing::PumpMessages();
  EXPECT_EQ(erases, 1);
  const plat::Surface after = plat::testing::DesktopPixels();
  // The erase drew only inside the update region.
  EXPECT_EQ(Pixel(after, 70, 80), 0x0000FFu);
  EXPECT_EQ(Pixel(after, 15, 15), Pixel(before, 15, 15));
  EXPECT_EQ(Pixel(after, 50, 50), Pixel(before, 50, 50));
  DeleteObject(rgn);
  DeleteObject(second);
}

// Showing a window erases it and the children shown with it at once, so a
// parent that draws into a child through GetDC in its own WM_PAINT keeps
// what it drew: the child's BeginPaint has nothing left to erase. A window
// that leaves the erase undone hears of it through fErase.
TEST(Paint, ShowingAWindowErasesItBeforeAnyPaint) {
  std::vector<std::string> order;
  HWND child = nullptr;
  BOOL childErase = TRUE;
  HWND parent = Make(
      [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_ERASEBKGND) order.push_back("parent erase");
        if (msg != WM_PAINT) return std::nullopt;
        order.push_back("parent paint");
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        HDC dc = GetDC(child);
        RECT r{0, 0, 60, 60};
        HBRUSH b = CreateSolidBrush(kRed);
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(child, dc);
        return 0;
      },
      WS_POPUP, RECT{0, 0, 200, 200});
  child = Make(
      [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_ERASEBKGND) order.push_back("child erase");
        if (msg != WM_PAINT) return std::nullopt;
        order.push_back("child paint");
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        childErase = ps.fErase;
        EndPaint(hwnd, &ps);
        return 0;
      },
      WS_CHILD | WS_VISIBLE, RECT{20, 20, 80, 80}, parent);
  ShowWindow(parent, SW_SHOW);
  // The erase came with the showing, before any paint.
  EXPECT_EQ(order, (std::vector<std::string>{"parent erase", "child erase"}));
  UpdateWindow(parent);
  plat::testing::PumpMessages();
  EXPECT_EQ(order, (std::vector<std::string>{"parent erase", "child erase", "parent paint", "child paint"}));
  EXPECT_FALSE(childErase);
  EXPECT_EQ(Pixel(plat::testing::DesktopPixels(), 50, 50), kRedPixel) << "the child's paint erased the parent's drawing";
  DestroyWindow(parent);

  // A class without a brush erases nothing: BeginPaint says so.
  static bool s_registered = false;
  if (!s_registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WgNoBrush";
    RegisterClassA(&wc);
    s_registered = true;
  }
  HWND bare = CreateWindowExA(0, "WgNoBrush", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(bare, SW_SHOW);
  PAINTSTRUCT ps;
  BeginPaint(bare, &ps);
  EXPECT_TRUE(ps.fErase);
  EndPaint(bare, &ps);
  DestroyWindow(bare);
}

// GetWindowDC draws at window coordinates, over the frame.
TEST(Paint, WindowDcReachesTheFrame) {
  HWND w = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 300, 250}, nullptr, "frame");
  plat::testing::PumpMessages();
  HDC dc = GetWindowDC(w);
  ASSERT_TRUE(dc);
  SetPixel(dc, 0, 0, RGB(0, 255, 0));
  SetPixel(dc, 5, 10, RGB(0, 255, 0));
  ReleaseDC(w, dc);
  HDC client = GetDC(w);
  SetPixel(client, 0, 0, RGB(255, 0, 255));
  ReleaseDC(w, client);
  const plat::Surface s = plat::testing::DesktopPixels();
  EXPECT_EQ(Pixel(s, 100, 100), 0x00FF00u);
  EXPECT_EQ(Pixel(s, 105, 110), 0x00FF00u);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_GT(origin.y, 110);
  EXPECT_EQ(Pixel(s, origin.x, origin.y), 0xFF00FFu);
}

}  // namespace
