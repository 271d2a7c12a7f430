// The manager's screen on a real window: presenting lands in the window's
// client area, from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "classlib/direct_draw.h"
#include "classlib/window.h"
#include "testing.h"

namespace {

namespace dt = plat::ddraw::testing;
using plat::ddraw::FaultOp;

// The offset from the screen's corner makes client and screen coordinates differ, and the even
// width splits into two halves of 32 pixels.
constexpr int kX = 100, kY = 80, kW = 64, kH = 48;

// The parameter chooses the path under test: with true the primary surface can't be created, and
// ktCDirectDraw has to work without DirectDraw.
class DirectDrawWindowTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DDTestWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "DDTestWindow", "", WS_POPUP | WS_VISIBLE, kX, kY, kW, kH, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(hwnd_, nullptr);
    plat::testing::PumpMessages();
    window_ = new ktCAttachedWindow(hwnd_);
    // Armed here because the test bodies construct their ktCDirectDraw only after SetUp, and the
    // failure must be waiting by then.
    if (GetParam()) dt::InjectResult(FaultOp::CreateSurface, DDERR_OUTOFVIDEOMEMORY, 1, DDSCAPS_PRIMARYSURFACE);
  }
  void TearDown() override {
    delete window_;
    DestroyWindow(hwnd_);
    dt::ClearInjections();
  }
  // A failed ASSERT leaves only this helper, so the calling test runs on. The colour is a COLORREF
  // with red in the low byte, whereas ClientPixel gives red in the high one: RGB(255, 0, 0) reads
  // back as 0xFF0000.
  static void FillBack(ktCDirectDraw& dd, COLORREF colour, const RECT& r) {
    HDC dc = dd.GetScreenDC(0);
    ASSERT_NE(dc, nullptr);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    dd.ReleaseScreenDC(0, dc);
  }
  // The window's client pixel as 0x00RRGGBB.
  uint32_t ClientPixel(int x, int y) {
    plat::Surface pixels = plat::testing::WindowPixels(hwnd_);
    return pixels.Row(y)[x] & 0xFFFFFF;
  }

  HWND hwnd_ = nullptr;
  ktCWindow* window_ = nullptr;
};

TEST_P(DirectDrawWindowTest, PresentLandsInTheClientArea) {
  ktCDirectDraw dd(window_, false, false);
  dd.AddScreen(window_, 0, kW, kH, -1, -1);
  ASSERT_EQ(dd.UsesDirectDraw(), !GetParam());
  FillBack(dd, RGB(255, 0, 0), {0, 0, kW, kH});
  // FillRect leaves out the right and bottom edges, so this turns columns 32 to 63 blue and keeps
  // 0 to 31 red.
  FillBack(dd, RGB(0, 0, 255), {kW / 2, 0, kW, kH});
  dd.Present(0);
  EXPECT_EQ(ClientPixel(3, 3), 0xFF0000u);
  EXPECT_EQ(ClientPixel(kW - 2, kH - 2), 0x0000FFu);
  // Showing only the left half stretches it over the whole window.
  RECT left = {0, 0, kW / 2, kH};
  // Pixel (62, 46) was blue after the full present. Stretched from 32 to 64 columns, it now comes
  // from about source column 31, which is red.
  dd.PresentRect(0, &left);
  EXPECT_EQ(ClientPixel(kW - 2, kH - 2), 0xFF0000u);
}

TEST_P(DirectDrawWindowTest, PresentFromASecondThreadWhileTheFirstHoldsTheMapLock) {
  ktCDirectDraw dd(window_, false, false);
  dd.AddScreen(window_, 0, kW, kH, -1, -1);
  FillBack(dd, RGB(0, 255, 0), {0, 0, kW, kH});
  // The user-interface thread (this one, the window's owner) holds the map
  // lock and pumps no messages until the phase thread has presented.
  std::recursive_mutex mapLock;
  std::atomic<bool> presented{false};
  std::unique_lock<std::recursive_mutex> held(mapLock);
  std::thread phase([&] {
    dd.Present(0);
    presented = true;
    // The phase thread can't end before the lock is released, so the unlock below has to come
    // before the join.
    std::lock_guard<std::recursive_mutex> next(mapLock);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!presented && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Read while the lock is still held; a present that finished only after the unlock would
  // otherwise count as a success.
  const bool done = presented;
  held.unlock();
  phase.join();
  ASSERT_TRUE(done) << "the present waited for the thread holding the lock";
  EXPECT_EQ(ClientPixel(kW / 2, kH / 2), 0x00FF00u);
}

TEST_P(DirectDrawWindowTest, MovedScreensPresentWhereTheWindowIsNow) {
  ktCDirectDraw dd(window_, false, false);
  dd.AddScreen(window_, 0, kW, kH, -1, -1);
  FillBack(dd, RGB(255, 255, 0), {0, 0, kW, kH});
  SetWindowPos(hwnd_, nullptr, kX + 50, kY + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  POINT origin = {0, 0};
  ClientToScreen(hwnd_, &origin);
  // The DirectDraw path is told the new client origin in screen coordinates; the other path has to
  // find the moved window without that call.
  if (dd.UsesDirectDraw()) dd.MoveScreen(origin.x, origin.y);
  dd.Present(0);
  EXPECT_EQ(ClientPixel(0, 0), 0xFFFF00u);
  EXPECT_EQ(ClientPixel(kW - 1, kH - 1), 0xFFFF00u);
}

INSTANTIATE_TEST_SUITE_P(Paths, DirectDrawWindowTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("GdiFallBack") : std::string("DirectDraw");
                         });

}  // namespace
