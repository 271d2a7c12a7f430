#include <gtest/gtest.h>

#include <algorithm>

#include "platform/server/window_server.h"
#include "tests/platform/user/window_fixture.h"

using namespace wintest;

namespace {

std::vector<UINT> Only(const std::vector<UINT>& all, std::initializer_list<UINT> keep) {
  std::vector<UINT> out;
  for (UINT m : all)
    if (std::find(keep.begin(), keep.end(), m) != keep.end()) out.push_back(m);
  return out;
}

TEST(Window, CreationSendsTheUsualMessagesInOrder) {
  std::vector<UINT> log;
  HWND w = Make(Recording(&log), WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 20, 310, 220}, nullptr, "title");
  ASSERT_TRUE(w);
  EXPECT_EQ(Only(log, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                               WM_SHOWWINDOW}));
  char text[32];
  EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 5);
  EXPECT_STREQ(text, "title");
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 310);
  GetClientRect(w, &r);
  RECT expect{0, 0, 300, 200};
  AdjustWindowRectEx(&expect, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(r.right, 300 - (expect.right - expect.left - 300));
  EXPECT_EQ(r.bottom, 200 - (expect.bottom - expect.top - 200));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetForegroundWindow(), w);
}

TEST(Window, CreateFailsCleanlyWhenTheProcedureRefuses) {
  std::vector<UINT> log;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        log.push_back(msg);
        if (msg == WM_CREATE) return -1;
        return std::nullopt;
      },
      WS_POPUP, RECT{0, 0, 10, 10});
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(log.back(), UINT(WM_NCDESTROY));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST(Window, DestroyTakesOwnedWindowsFirstThenDestroyAndNcDestroyDownTheTree) {
  std::vector<std::pair<char, UINT>> log;
  auto rec = [&](char who) {
    return [&log, who](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg == WM_DESTROY || msg == WM_NCDESTROY) log.emplace_back(who, msg);
      return std::nullopt;
    };
  };
  HWND parent = Make(rec('P'), WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 300});
  HWND child = Make(rec('C'), WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, parent);
  HWND grandchild = Make(rec('G'), WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, child);
  HWND owned = Make(rec('O'), WS_POPUP | WS_CAPTION, RECT{0, 0, 100, 100}, parent);
  ASSERT_TRUE(parent && child && grandchild && owned);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_TRUE(IsChild(parent, grandchild));
  EXPECT_TRUE(DestroyWindow(parent));
  const std::vector<std::pair<char, UINT>> expect{{'O', WM_DESTROY},  {'O', WM_NCDESTROY}, {'P', WM_DESTROY},
                                                  {'C', WM_DESTROY},  {'G', WM_DESTROY},   {'G', WM_NCDESTROY},
                                                  {'C', WM_NCDESTROY}, {'P', WM_NCDESTROY}};
  EXPECT_EQ(log, expect);
  for (HWND h : {parent, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST(Window, DestroyFromAnotherThreadIsRefused) {
  HWND w = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10});
  BOOL result = TRUE;
  std::thread([&] { result = DestroyWindow(w); }).join();
  EXPECT_FALSE(result);
  EXPECT_TRUE(IsWindow(w));
}

TEST(Window, ZOrderFollowsSetWindowPosAndKeepsOwnedWindowsAboveOwners) {
  HWND a = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND b = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND c = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  auto order = [] {
    std::vector<HWND> v;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    return v;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
  SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{b, c, a}));
  // Topmost stays above everything else.
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // An owned pop-up rises with its owner and never goes below it.
  HWND owned = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, c);
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  auto o = order();
  EXPECT_EQ(o[0], owned);
  EXPECT_EQ(o[1], c);
  SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  o = order();
  EXPECT_LT(std::find(o.begin(), o.end(), owned) - o.begin(), std::find(o.begin(), o.end(), c) - o.begin());
}

TEST(Window, ChildrenKeepCreationOrderAndEnumerateDepthFirst) {
  HWND p = Make(nullptr, WS_POPUP, RECT{0, 0, 100, 100});
  HWND c1 = Make(nullptr, WS_CHILD, RECT{0, 0, 10, 10}, p, "", 0, "TestWindow", 1);
  HWND c1a = Make(nullptr, WS_CHILD, RECT{0, 0, 5, 5}, c1, "", 0, "TestWindow", 3);
  HWND c2 = Make(nullptr, WS_CHILD, RECT{0, 0, 10, 10}, p, "", 0, "TestWindow", 2);
  std::vector<HWND> seen;
  EnumChildWindows(
      p,
      [](HWND h, LPARAM lp) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{c1, c1a, c2}));
  EXPECT_EQ(GetDlgItem(p, 2), c2);
  EXPECT_EQ(GetDlgCtrlID(c1), 1);
  EXPECT_EQ(GetDlgItem(p, 3), nullptr);
  char name[64];
  EXPECT_EQ(GetClassNameA(c2, name, sizeof name), 10);
  EXPECT_STREQ(name, "TestWindow");
}

TEST(Window, FindWindowByClassAndTitle) {
  HWND a = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10}, nullptr, "alpha");
  HWND b = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10}, nullptr, "beta", 0, "TestDblClk");
  EXPECT_EQ(FindWindowA("testdblclk", nullptr), b);
  EXPECT_EQ(FindWindowA(nullptr, "alpha"), a);
  EXPECT_EQ(FindWindowA("TestWindow", "beta"), nullptr);
  EXPECT_EQ(plat::testing::FindWindowByTitle("beta"), b);
}

TEST(Window, LongsPropertiesAndSubclassing) {
  static std::vector<UINT> seen;
  HWND w = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10});
  SetWindowLongPtrA(w, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 1234);
  SetWindowLongPtrA(w, GWLP_ID, 77);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_ID), 77);
  EXPECT_EQ(DWORD(GetWindowLongA(w, GWL_STYLE)) & WS_POPUP, DWORD(WS_POPUP));
  static WNDPROC previous;
  previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC));
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                      seen.push_back(m);
                      if (m == WM_USER) return 9;
                      return CallWindowProcA(previous, h, m, wp, lp);
                    }));
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 9);
  EXPECT_EQ(seen, std::vector<UINT>{WM_USER});
  int marker;
  EXPECT_TRUE(SetPropA(w, "w+", &marker));
  EXPECT_EQ(GetPropA(w, "W+"), &marker);
  EXPECT_EQ(RemovePropA(w, "w+"), &marker);
  EXPECT_EQ(GetPropA(w, "w+"), nullptr);
}

TEST(Window, ShowStatesAndPlacement) {
  std::vector<std::pair<UINT, WPARAM>> sizes;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_SIZE) sizes.emplace_back(msg, wp);
        return std::nullopt;
      },
      WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
  sizes.clear();
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN) + 4);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left, 100);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);
  // Restoring a window minimised from maximised gives it back maximised.
  EXPECT_TRUE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 300);
  ASSERT_GE(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].second, WPARAM(SIZE_MAXIMIZED));
  EXPECT_EQ(sizes[1].second, WPARAM(SIZE_MINIMIZED));

  wp.showCmd = SW_HIDE;
  wp.rcNormalPosition = RECT{20, 30, 220, 230};
  ShowWindow(w, SW_HIDE);
  SetWindowPlacement(w, &wp);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.bottom, 230);
  EXPECT_FALSE(IsWindowVisible(w));
}

TEST(Window, SysCommandsMinimiseMaximiseAndClose) {
  bool closed = false;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_DESTROY) closed = true;
        return std::nullopt;
      },
      WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 200});
  SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(w));
  SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(w));
  SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(w));
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(IsWindow(w));
}

TEST(Window, MinMaxInfoLimitsTheSize) {
  HWND w = Make(
      [](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (msg == WM_GETMINMAXINFO) {
          auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
          mmi->ptMinTrackSize = POINT{150, 120};
          mmi->ptMaxTrackSize = POINT{400, 300};
          return 0;
        }
        return std::nullopt;
      },
      WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 150);
  MoveWindow(w, 0, 0, 1000, 1000, TRUE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
}

TEST(Window, AdjustWindowRectExMatchesTheFrames) {
  struct Case {
    DWORD style, ex;
    BOOL menu;
    RECT expect;
  } cases[] = {
      {WS_POPUP, 0, FALSE, RECT{0, 0, 100, 100}},
      {WS_POPUP | WS_BORDER, 0, FALSE, RECT{-1, -1, 101, 101}},
      {WS_OVERLAPPEDWINDOW, 0, FALSE, RECT{-4, -23, 104, 104}},
      {WS_OVERLAPPEDWINDOW, 0, TRUE, RECT{-4, -42, 104, 104}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, FALSE, RECT{-3, -18, 103, 103}},
      {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, RECT{-2, -2, 102, 102}},
  };
  for (const Case& c : cases) {
    RECT r{0, 0, 100, 100};
    AdjustWindowRectEx(&r, c.style, c.menu, c.ex);
    EXPECT_TRUE(EqualRect(&r, &c.expect)) << c.style << " " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(Window, CoordinateMapping) {
  HWND top = Make(nullptr, WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{100, 50, 400, 350});
  HWND child = Make(nullptr, WS_CHILD | WS_VISIBLE, RECT{10, 20, 60, 70}, top);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 71);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  POINT q{5, 5};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 15);
  EXPECT_EQ(q.y, 25);
  EXPECT_EQ(WindowFromPoint(POINT{120, 80}), child);
  EXPECT_EQ(WindowFromPoint(POINT{105, 60}), top);
  EnableWindow(child, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{120, 80}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{20, 30}), child);
}

TEST(Window, EnableWindowSendsEnableAndDropsFocus) {
  std::vector<UINT> log;
  HWND top = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND child = Make(Recording(&log), WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, top);
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_EQ(Only(log, {WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE}),
            (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE, WM_ENABLE}));
}

TEST(Window, ActivationAndFocusMessages) {
  std::vector<std::pair<char, UINT>> log;
  auto rec = [&](char who) {
    return [&log, who](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (msg == WM_ACTIVATE) log.emplace_back(who, LOWORD(wp) == WA_INACTIVE ? 0 : 1);
      if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) log.emplace_back(who, msg);
      return std::nullopt;
    };
  };
  HWND a = Make(rec('a'), WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND b = Make(rec('b'), WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 100, 100});
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  log.clear();
  SetActiveWindow(a);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(GetTopWindow(nullptr), a);
  const std::vector<std::pair<char, UINT>> expect{{'b', 0}, {'a', 1}, {'b', WM_KILLFOCUS}, {'a', WM_SETFOCUS}};
  EXPECT_EQ(log, expect);
  // Destroying the active window activates another.
  DestroyWindow(a);
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST(Window, AttachThreadInputSharesFocusAndActivation) {
  HWND mine = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 100, 100});
  const DWORD ui = GetCurrentThreadId();
  HWND seenActive = nullptr, seenFocus = nullptr;
  BOOL attached = FALSE, detached = FALSE;
  std::thread([&] {
    PeekMessageA(nullptr, nullptr, 0, 0, PM_NOREMOVE);  // makes this thread's queue
    attached = AttachThreadInput(ui, GetCurrentThreadId(), TRUE);
    seenActive = GetActiveWindow();
    seenFocus = GetFocus();
    detached = AttachThreadInput(ui, GetCurrentThreadId(), FALSE);
  }).join();
  EXPECT_TRUE(attached);
  EXPECT_TRUE(detached);
  EXPECT_EQ(seenActive, mine);
  EXPECT_EQ(seenFocus, mine);
  EXPECT_EQ(GetActiveWindow(), mine);
}

TEST(Window, SystemParameters) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(work.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  BOOL active = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_TRUE(active);
  EXPECT_TRUE(plat::server::ScreenSaverEnabled());
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE);
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_FALSE(active);
  // The flag is the backend's screen-saver inhibit.
  EXPECT_FALSE(plat::server::ScreenSaverEnabled());
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE);
  EXPECT_TRUE(plat::server::ScreenSaverEnabled());
  // A program that ends with the screen saver off gets it back at exit.
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE);
  plat::server::RestoreScreenSaver();
  EXPECT_TRUE(plat::server::ScreenSaverEnabled());
  int delay = -1;
  DWORD speed = 99;
  SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
  EXPECT_GE(delay, 0);
  EXPECT_LE(speed, 31u);
}

TEST(Rect, Helpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_EQ(out.left, 5);
  EXPECT_EQ(out.right, 10);
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_EQ(out.right, 20);
  RECT c{20, 20, 30, 30};
  EXPECT_FALSE(IntersectRect(&out, &a, &c));
  EXPECT_TRUE(IsRectEmpty(&out));
  RECT cut{0, 0, 10, 4};
  EXPECT_TRUE(SubtractRect(&out, &a, &cut));
  EXPECT_EQ(out.top, 4);
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 0}));
}

}  // namespace
