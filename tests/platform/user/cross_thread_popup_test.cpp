// A pop-up made and run modally on a worker thread (as the game's phase
// thread opens some) while its owner lives on the user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "tests/platform/user/window_fixture.h"

using namespace wintest;

namespace {

constexpr UINT kEndModal = WM_APP + 40;

TEST(CrossThreadPopup, ModalPopupOnAWorkerKeepsItsOwnerDisabledAndBelow) {
  std::atomic<int> ownerEnables{0}, ownerDisables{0};
  HWND owner = Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_ENABLE) (wp ? ownerEnables : ownerDisables)++;
        return std::nullopt;
      },
      WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500}, nullptr, "main");
  ASSERT_TRUE(owner);
  plat::testing::PumpMessages();

  std::atomic<HWND> popup{nullptr};
  std::atomic<int> popupClicks{0};
  auto worker = std::async(std::launch::async, [&] {
    HWND p = Make(
        [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
          if (msg == WM_LBUTTONDOWN) ++popupClicks;
          if (msg == kEndModal) {
            EnableWindow(GetWindow(hwnd, GW_OWNER), TRUE);
            DestroyWindow(hwnd);
            return 0;
          }
          return std::nullopt;
        },
        WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{200, 200, 400, 350}, owner, "popup");
    // As a modal loop does: disable the owner, pump until the pop-up goes.
    EnableWindow(owner, FALSE);
    popup = p;
    MSG m;
    while (IsWindow(p) && GetMessageA(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return IsWindow(p);
  });
  // The owner thread keeps pumping, as the main loop would.
  while (!popup) plat::testing::PumpMessages(), std::this_thread::yield();
  for (int i = 0; i < 50 && ownerDisables == 0; ++i) {
    plat::testing::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ownerDisables.load(), 1);
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);

  // The pop-up stays above its owner even when the owner is raised.
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const plat::Surface s = plat::testing::DesktopPixels();
  EXPECT_EQ(Pixel(s, 300, 300), SysPixel(COLOR_WINDOW));
  EXPECT_EQ(Pixel(s, 203, 210), Pixel(s, 203, 212)) << "caption of the pop-up on top";
  EXPECT_EQ(WindowFromPoint(POINT{300, 300}), popup.load());

  // A click on the disabled owner does not reach it; a click on the pop-up
  // goes to the worker's queue.
  plat::testing::Click(150, 450);
  plat::testing::Click(300, 300);
  for (int i = 0; i < 100 && popupClicks == 0; ++i) {
    plat::testing::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(popupClicks.load(), 1);

  PostMessageA(popup, kEndModal, 0, 0);
  for (int i = 0; i < 500 && worker.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i)
    plat::testing::PumpMessages();
  ASSERT_EQ(worker.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_FALSE(worker.get());
  plat::testing::PumpMessages();
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(ownerEnables.load(), 1);
}

}  // namespace
