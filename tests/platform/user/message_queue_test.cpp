#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "tests/platform/user/window_fixture.h"

using namespace wintest;

namespace {

constexpr UINT kSent = WM_USER + 1;
constexpr UINT kPosted = WM_USER + 2;

TEST(MessageQueue, RetrievalOrderIsSentPostedInputPaintTimer) {
  plat::testing::RunClock(0);
  std::vector<UINT> handled;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == kSent || msg == kPosted || msg == WM_KEYDOWN || msg == WM_PAINT || msg == WM_TIMER)
          handled.push_back(msg);
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 110});
  ASSERT_TRUE(w);
  plat::testing::PumpMessages();
  handled.clear();

  // Everything arrives in the reverse of the order it must come out in.
  SetTimer(w, 7, 10, nullptr);
  plat::testing::RunClock(20);
  InvalidateRect(w, nullptr, TRUE);
  plat::testing::KeyPress('Q');
  PostMessageA(w, kPosted, 0, 0);
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    SendMessageA(w, kSent, 0, 0);
    sent = true;
  });
  while (GetQueueStatus(QS_SENDMESSAGE) == 0) std::this_thread::yield();

  std::vector<UINT> retrieved;
  MSG m;
  for (int i = 0; i < 5 && GetMessageA(&m, nullptr, 0, 0); ++i) {
    retrieved.push_back(m.message);
    DispatchMessageA(&m);
  }
  sender.join();
  EXPECT_TRUE(sent);
  EXPECT_EQ(retrieved, (std::vector<UINT>{kPosted, WM_KEYDOWN, WM_KEYUP, WM_PAINT, WM_TIMER}));
  // The sent message was handled inside the first GetMessageA, before any posted one.
  ASSERT_GE(handled.size(), 2u);
  EXPECT_EQ(handled[0], kSent);
  EXPECT_EQ(handled[1], kPosted);
  DestroyWindow(w);
}

TEST(MessageQueue, CrossThreadSendIsHandledInGetMessageOnTheOwnerThread) {
  std::thread::id handlerThread;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == kSent) {
          handlerThread = std::this_thread::get_id();
          return LRESULT(wp * 2);
        }
        return std::nullopt;
      },
      WS_POPUP, RECT{0, 0, 10, 10});
  LRESULT answer = 0;
  std::thread worker([&] {
    answer = SendMessageA(w, kSent, 21, 0);
    PostMessageA(w, kPosted, 0, 0);
  });
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) && m.message != kPosted) DispatchMessageA(&m);
  worker.join();
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

// A thread that only peeks (PM_NOREMOVE, or a range that matches nothing)
// still answers sends: they never wait for a matching posted message.
TEST(MessageQueue, CrossThreadSendIsHandledInPeekMessageWhateverTheFilter) {
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == kSent) return LRESULT(wp + 1);
        return std::nullopt;
      },
      WS_POPUP, RECT{0, 0, 10, 10});
  struct {
    UINT min, max, flags;
  } table[] = {{0, 0, PM_NOREMOVE}, {0, 0, PM_REMOVE}, {WM_TIMER, WM_TIMER, PM_REMOVE}};
  for (const auto& row : table) {
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] { answer = SendMessageA(w, kSent, 9, 0); });
    MSG m;
    while (answer == 0) {
      PeekMessageA(&m, nullptr, row.min, row.max, row.flags);
      std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(answer.load(), 10) << row.min << " " << row.flags;
  }
}

TEST(MessageQueue, CrossThreadSendIsHandledInsideANestedModalLoop) {
  std::atomic<bool> inModal{false};
  bool handledInModal = false, done = false;
  HWND w = Make(
      [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == kPosted) {
          // A modal loop of its own, as a dialog box runs.
          inModal = true;
          MSG m;
          while (!done && GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
          inModal = false;
          PostMessageA(hwnd, WM_USER + 9, 0, 0);
          return 0;
        }
        if (msg == kSent) {
          handledInModal = inModal;
          done = true;
          PostMessageA(hwnd, WM_NULL, 0, 0);  // a sent message alone does not end GetMessageA
          return 5;
        }
        return std::nullopt;
      },
      WS_POPUP, RECT{0, 0, 10, 10});
  PostMessageA(w, kPosted, 0, 0);
  LRESULT answer = 0;
  std::thread worker([&] {
    // Sent messages come before posted ones: sending earlier would be
    // answered by the outer loop, before the modal loop starts.
    while (!inModal) std::this_thread::yield();
    answer = SendMessageA(w, kSent, 0, 0);
  });
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) && m.message != WM_USER + 9) DispatchMessageA(&m);
  worker.join();
  EXPECT_TRUE(handledInModal);
  EXPECT_EQ(answer, 5);
}

TEST(MessageQueue, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  HWND mine = Make(
      [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == kSent) return 100;
        return std::nullopt;
      },
      WS_POPUP, RECT{0, 0, 10, 10});
  std::promise<HWND> theirs;
  std::atomic<bool> quit{false};
  LRESULT inner = 0;
  std::thread other([&] {
    HWND h = Make(
        [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
          // While the first thread waits for this answer, ask it something back.
          if (msg == kSent) return SendMessageA(mine, kSent, 0, 0) + 1;
          return std::nullopt;
        },
        WS_POPUP, RECT{0, 0, 10, 10});
    theirs.set_value(h);
    MSG m;
    while (!quit && GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    DestroyWindow(h);
  });
  HWND h = theirs.get_future().get();
  inner = SendMessageA(h, kSent, 0, 0);
  quit = true;
  PostMessageA(h, WM_NULL, 0, 0);
  other.join();
  EXPECT_EQ(inner, 101);
}

TEST(MessageQueue, AWindowOnASecondThreadRunsWhileTheFirstIsBlocked) {
  std::promise<void> release;
  auto blocker = release.get_future();
  auto result = std::async(std::launch::async, [] {
    int paints = 0, timers = 0, sends = 0;
    HWND h = Make(
        [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
          if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            ++paints;
            return 0;
          }
          if (msg == WM_TIMER) {
            ++timers;
            KillTimer(hwnd, 1);
            SendMessageA(hwnd, kSent, 0, 0);
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
          }
          if (msg == kSent) return ++sends;
          if (msg == WM_DESTROY) PostQuitMessage(4);
          return std::nullopt;
        },
        WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 300, 200}, nullptr, "second thread");
    SetTimer(h, 1, 10, nullptr);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return std::tuple<int, int, int, WPARAM, BOOL>{paints, timers, sends, m.wParam, IsWindow(h)};
  });
  // The first thread does nothing with its own queue meanwhile.
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  auto [paints, timers, sends, code, alive] = result.get();
  EXPECT_GE(paints, 1);
  EXPECT_EQ(timers, 1);
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(code, 4u);
  EXPECT_FALSE(alive);
  (void)blocker;
}

TEST(MessageQueue, PeekMessageRangesAndNoRemove) {
  HWND a = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10});
  HWND b = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10});
  PostMessageA(a, WM_USER + 1, 1, 0);
  PostMessageA(b, WM_USER + 5, 2, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 3, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 4, WM_USER + 6, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 5));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 4, WM_USER + 6, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER + 4, WM_USER + 6, PM_REMOVE));
  // -1 asks for thread messages only.
  ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 3));
  EXPECT_EQ(m.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND a = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10});
  PostQuitMessage(3);
  PostMessageA(a, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER));
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST(MessageQueue, TimersRunOnTheVirtualClock) {
  plat::testing::RunClock(0);
  HWND w = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10});
  // Id 0 is a valid window timer.
  EXPECT_NE(SetTimer(w, 0, 100, nullptr), 0u);
  static int procCalls;
  procCalls = 0;
  const UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
  EXPECT_NE(threadTimer, 0u);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  plat::testing::RunClock(99);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  plat::testing::RunClock(1);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.wParam, 0u);
  // One message however long the wait: timers do not pile up.
  plat::testing::RunClock(1000);
  int windowTimers = 0;
  while (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    if (m.hwnd == w) ++windowTimers;
    DispatchMessageA(&m);
  }
  EXPECT_EQ(windowTimers, 1);
  EXPECT_EQ(procCalls, 1);
  EXPECT_TRUE(KillTimer(w, 0));
  EXPECT_FALSE(KillTimer(w, 0));
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  plat::testing::RunClock(1000);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST(MessageQueue, GetMessageWakesForATimerOnTheVirtualClock) {
  plat::testing::RunClock(0);
  HWND w = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10});
  SetTimer(w, 5, 500, nullptr);
  std::thread ticker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    plat::testing::RunClock(500);
  });
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  ticker.join();
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  EXPECT_EQ(m.wParam, 5u);
}

TEST(MessageQueue, RegisteredMessagesAreSharedByName) {
  const UINT a = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("mswheel_rollmsg"), a);
  EXPECT_NE(RegisterWindowMessageA("OTHER"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST(MessageQueue, MessageTimeAndPositionComeFromTheRetrievedMessage) {
  plat::testing::RunClock(0);
  HWND w = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  plat::testing::PumpMessages();
  plat::testing::RunClock(1234);
  plat::testing::MouseMove(40, 30);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(DWORD(GetMessageTime()), m.time);
  const DWORD pos = GetMessagePos();
  EXPECT_EQ(GET_X_LPARAM(pos), 40);
  EXPECT_EQ(GET_Y_LPARAM(pos), 30);
}

TEST(MessageQueue, SendToADestroyedWindowOrADeadThreadReturns) {
  std::promise<HWND> made;
  std::thread t([&] { made.set_value(Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10})); });
  HWND h = made.get_future().get();
  t.join();
  // The thread ended: its window went with it and nobody waits forever.
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessageA(h, kSent, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(h, kSent, 0, 0));
}

}  // namespace
