#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/platform/user/window_fixture.h"

using namespace wintest;

namespace {

TEST(Screenshot, TwoOverlappingCaptionedWindowsOneOwnedByTheOther) {
  HWND owner = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr, "所有者ウィンドウ");
  HWND owned = Make(
      [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH b = CreateSolidBrush(RGB(255, 255, 0));
        RECT r{20, 20, 120, 60};
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
      },
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{350, 250, 650, 450}, owner, "Owned tool",
      WS_EX_TOOLWINDOW);
  ASSERT_TRUE(owner && owned);
  plat::testing::PumpMessages();
  // Clicking the owner activates it, yet the owned window stays above it.
  plat::testing::Click(200, 300);
  plat::testing::PumpMessages();
  EXPECT_EQ(GetActiveWindow(), owner);

  const auto dir = std::filesystem::path(WG_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(plat::testing::SaveDesktopPng((dir / "two_windows.png").string()));
  ASSERT_TRUE(plat::testing::SaveWindowPng(owned, (dir / "owned_window.png").string()));
  const plat::Surface s = plat::testing::DesktopPixels();

  EXPECT_EQ(Pixel(s, 50, 50), SysPixel(COLOR_BACKGROUND));
  // The owner is active: its caption starts in the active caption colour.
  EXPECT_EQ(Pixel(s, 104 + 1, 104 + 10), SysPixel(COLOR_ACTIVECAPTION));
  // The owned tool window is inactive but on top where they overlap.
  EXPECT_EQ(Pixel(s, 353 + 1, 253 + 7), SysPixel(COLOR_INACTIVECAPTION));
  EXPECT_EQ(Pixel(s, 450, 350), SysPixel(COLOR_WINDOW));
  EXPECT_EQ(Pixel(s, 353 + 40, 253 + 15 + 30), 0xFFFF00u);
  EXPECT_EQ(Pixel(s, 200, 300), SysPixel(COLOR_WINDOW));
  // Frames: the outer light line of the owner's frame.
  EXPECT_EQ(Pixel(s, 100, 200), SysPixel(COLOR_3DLIGHT));
  EXPECT_EQ(Pixel(s, 499, 200), SysPixel(COLOR_3DDKSHADOW));
  // The caption shows its title in the caption text colour somewhere.
  int textPixels = 0;
  for (int x = 108; x < 300; ++x)
    for (int y = 106; y < 120; ++y)
      if (Pixel(s, x, y) == SysPixel(COLOR_CAPTIONTEXT)) ++textPixels;
  EXPECT_GT(textPixels, 20);
}

// A program run headless with WG_DESKTOP_PNG writes what its desktop shows.
TEST(Screenshot, HeadlessBackendWritesTheDesktopWhereAsked) {
  const auto path = std::filesystem::path(WG_BINARY_DIR) / "screenshots" / "headless_desktop.png";
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::remove(path);
  // Read when the backend starts, which the first window does.
  setenv("WG_DESKTOP_PNG", path.c_str(), 1);
  HWND w = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 300, 200}, nullptr, "headless");
  ASSERT_TRUE(w);
  plat::testing::PumpMessages();
  // The file comes from the backend's own thread; allow it a generous while.
  for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

}  // namespace
