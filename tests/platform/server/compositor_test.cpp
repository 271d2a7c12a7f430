// The desktop put together from stacked windows, some shaped: each pixel
// shows the topmost window whose shape holds it, or the desktop.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/user/window_fixture.h"

using namespace wintest;

namespace {

Handler Filled(uint32_t rgb) {
  return [rgb](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH b = CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return 0;
  };
}

TEST(Compositor, EachPixelShowsTheTopmostWindowThatHoldsIt) {
  constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
  HWND bottom = Make(Filled(kRed), WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
  // A diamond-ish shape: two rectangles crossing, the corners left open.
  HWND middle = Make(Filled(kGreen), WS_POPUP | WS_VISIBLE, RECT{300, 200, 500, 400});
  HWND top = Make(Filled(kBlue), WS_POPUP | WS_VISIBLE, RECT{450, 150, 650, 250});
  ASSERT_TRUE(bottom && middle && top);
  HRGN cross = CreateRectRgn(50, 0, 150, 200);
  HRGN bar = CreateRectRgn(0, 50, 200, 150);
  CombineRgn(cross, cross, bar, RGN_OR);
  DeleteObject(bar);
  ASSERT_TRUE(SetWindowRgn(middle, cross, TRUE));
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  plat::testing::PumpMessages();
  const auto dir = std::filesystem::path(WG_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(plat::testing::SaveDesktopPng((dir / "stacked_windows.png").string()));
  const plat::Surface s = plat::testing::DesktopPixels();

  struct Case {
    int x, y;
    uint32_t expected;
  } cases[] = {
      {50, 50, SysPixel(COLOR_BACKGROUND)},   // no window
      {120, 120, kRed},                       // the bottom window alone
      {310, 210, kRed},                       // an open corner of the shaped window
      {400, 300, kGreen},                     // the shaped window's middle
      {310, 300, kGreen},                     // its bar over the bottom window
      {480, 210, kBlue},                      // the top window over the bottom one
      {470, 240, kBlue},                      // ... and over the shaped one's open corner
      {460, 260, kGreen},                     // the shaped one beside the top window
      {600, 200, kBlue},                      // the top window over the desktop
      {600, 300, SysPixel(COLOR_BACKGROUND)}, // beside everything
      {499, 399, kRed},                       // the shape's open bottom-right corner
  };
  for (const Case& c : cases) EXPECT_EQ(Pixel(s, c.x, c.y), c.expected) << c.x << "," << c.y;

  // Hiding the top window shows again what it covered.
  ShowWindow(top, SW_HIDE);
  plat::testing::PumpMessages();
  const plat::Surface after = plat::testing::DesktopPixels();
  EXPECT_EQ(Pixel(after, 480, 210), kRed);
  EXPECT_EQ(Pixel(after, 600, 200), SysPixel(COLOR_BACKGROUND));
  DestroyWindow(top);
  DestroyWindow(middle);
  DestroyWindow(bottom);
}

}  // namespace
