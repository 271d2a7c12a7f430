// Classes, position-change messages, foreground, thread timers with their
// procedures and the cursor position.
#include <gtest/gtest.h>

#include "tests/platform/user/window_fixture.h"

using namespace wintest;

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

TEST(WindowClasses, RegisteredOnceAndFoundAgain) {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW;
  wc.lpfnWndProc = PlainProc;
  wc.cbWndExtra = 16;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "ProbeClass";
  const ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  // A name already known is never registered again, whatever its case.
  wc.lpszClassName = "probeclass";
  EXPECT_EQ(RegisterClassA(&wc), 0);
  WNDCLASSA back{};
  ASSERT_TRUE(GetClassInfoA(nullptr, "PROBECLASS", &back));
  EXPECT_EQ(back.lpfnWndProc, &PlainProc);
  EXPECT_EQ(back.style, UINT(CS_DBLCLKS | CS_HREDRAW));
  EXPECT_EQ(back.cbWndExtra, 16);
  EXPECT_EQ(back.hbrBackground, wc.hbrBackground);
  EXPECT_FALSE(GetClassInfoA(nullptr, "NoSuchClass", &back));

  HWND w = CreateWindowExA(0, "ProbeClass", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  char name[64] = {};
  EXPECT_EQ(GetClassNameA(w, name, sizeof name), 10);
  EXPECT_STREQ(name, "ProbeClass");
  // The extra bytes start zeroed and keep what is stored.
  EXPECT_EQ(GetWindowLongPtrA(w, 8), 0);
  SetWindowLongPtrA(w, 8, 1234);
  EXPECT_EQ(GetWindowLongPtrA(w, 8), 1234);
  DestroyWindow(w);
  EXPECT_FALSE(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

// The pointer-sized window slots: subclassing through SetWindowLongPtrA and
// the GWLP_ names works; the 32-bit calls refuse what cannot fit, and the
// 32-bit names of those slots do not exist, so code relying on them fails to
// compile rather than silently doing nothing.
#if defined(GWL_WNDPROC) || defined(GWL_HINSTANCE) || defined(GWL_HWNDPARENT) || defined(GWL_USERDATA) || \
    defined(DWL_MSGRESULT) || defined(GCL_WNDPROC) || defined(GCL_HBRBACKGROUND) || defined(GCL_MENUNAME)
constexpr bool kThirtyTwoBitPointerSlotNames = true;
#else
constexpr bool kThirtyTwoBitPointerSlotNames = false;
#endif

WNDPROC g_original = nullptr;
int g_subclassed = 0;
LRESULT CALLBACK Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP) ++g_subclassed;
  return CallWindowProcA(g_original, h, m, w, l);
}

TEST(WindowLongs, PointerSlotsWorkThroughTheirPointerNamesOnly) {
  EXPECT_FALSE(kThirtyTwoBitPointerSlotNames);
  RegisterClasses();
  HWND w = CreateWindowExA(0, "TestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  ASSERT_NE(g_original, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Subclass));
  SendMessageA(w, WM_APP, 0, 0);
  EXPECT_EQ(g_subclassed, 1);
  // The 32-bit calls on a pointer slot: refused, and the slot is unchanged.
  for (const int index : {GWLP_WNDPROC, GWLP_HINSTANCE, GWLP_HWNDPARENT}) {
    SetLastError(0);
    EXPECT_EQ(SetWindowLongA(w, index, 1234), 0) << index;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX)) << index;
  }
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Subclass));
  const LONG_PTR data = LONG_PTR(0x123456789A);
  SetWindowLongPtrA(w, GWLP_USERDATA, data);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), data);
  DestroyWindow(w);
}

TEST(WindowPos, ChangingMayAdjustAndChangedReportsTheResult) {
  std::vector<WINDOWPOS> changed;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (msg == WM_WINDOWPOSCHANGING && !(pos->flags & SWP_NOMOVE)) pos->x = std::max(pos->x, 50);
        if (msg == WM_WINDOWPOSCHANGED) changed.push_back(*pos);
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  changed.clear();
  SetWindowPos(w, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 50);  // the procedure kept the window right of 50
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 100);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].x, 50);
  EXPECT_EQ(changed[0].y, 20);
  EXPECT_EQ(changed[0].cx, 100);
  // The active window sent to the bottom stays there and stays active.
  HWND other = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{400, 400, 450, 450});
  SetActiveWindow(w);
  SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetTopWindow(nullptr), other);
  // Nothing to change: SWP_NOMOVE | SWP_NOSIZE moves nothing.
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.bottom, 120);
}

TEST(Foreground, SetForegroundAndBringToTop) {
  HWND a = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND b = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 150, 150});
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetTopWindow(nullptr), a);
  EXPECT_EQ(WindowFromPoint(POINT{75, 75}), a);
  EXPECT_TRUE(BringWindowToTop(b));
  EXPECT_EQ(GetTopWindow(nullptr), b);
  EXPECT_EQ(WindowFromPoint(POINT{75, 75}), b);
}

TEST(Timers, ThreadTimersAndTimerProcedures) {
  static std::vector<std::pair<HWND, UINT_PTR>> calls;
  calls.clear();
  plat::testing::RunClock(0);
  HWND w = Make(nullptr, WS_POPUP, RECT{0, 0, 10, 10});
  const TIMERPROC proc = [](HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
    if (msg == WM_TIMER) calls.emplace_back(hwnd, id);
  };
  ASSERT_EQ(SetTimer(w, 5, 100, proc), UINT_PTR(5));
  // A thread timer gets an id of its own, and its message has no window.
  const UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, nullptr);
  ASSERT_NE(threadTimer, 0u);
  plat::testing::RunClock(100);
  plat::testing::PumpMessages();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(w, UINT_PTR(5)));
  plat::testing::RunClock(150);
  MSG m;
  bool threadTick = false;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_TIMER && m.hwnd == nullptr && m.wParam == threadTimer) threadTick = true;
    DispatchMessageA(&m);
  }
  EXPECT_TRUE(threadTick);
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  calls.clear();
  plat::testing::RunClock(1000);
  plat::testing::PumpMessages();
  EXPECT_TRUE(calls.empty());
}

TEST(Cursor, PositionFollowsTheMouse) {
  Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
  plat::testing::MouseMove(123, 45);
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 123);
  EXPECT_EQ(p.y, 45);
  SetCursorPos(200, 210);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 210);
}

}  // namespace

namespace {

// What RestorePlacement and SavePlacement of the window class rely on: the
// normal rectangle survives minimising and maximising both ways.
TEST(Placement, NormalRectangleThroughMinimisedAndMaximisedStates) {
  HWND w = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 50, 340, 250});
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.showCmd = SW_SHOWMINIMIZED;
  wp.rcNormalPosition = RECT{60, 70, 460, 370};
  ASSERT_TRUE(SetWindowPlacement(w, &wp));
  EXPECT_TRUE(IsIconic(w));
  WINDOWPLACEMENT back{};
  back.length = sizeof back;
  ASSERT_TRUE(GetWindowPlacement(w, &back));
  EXPECT_EQ(back.showCmd, UINT(SW_SHOWMINIMIZED));
  EXPECT_EQ(back.rcNormalPosition.left, 60);
  EXPECT_EQ(back.rcNormalPosition.bottom, 370);
  ShowWindow(w, SW_RESTORE);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(r.right, 460);
  EXPECT_EQ(r.bottom, 370);

  wp.showCmd = SW_SHOWMAXIMIZED;
  ASSERT_TRUE(SetWindowPlacement(w, &wp));
  EXPECT_TRUE(IsZoomed(w));
  GetWindowPlacement(w, &back);
  EXPECT_EQ(back.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(back.rcNormalPosition.right, 460);
  ShowWindow(w, SW_SHOWNORMAL);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.bottom, 370);
}

}  // namespace

namespace {

// The cursor follows WM_SETCURSOR: the class cursor inside, the sizing arrows
// on a thick frame, the arrow again over the bare desktop.
TEST(Cursor, FollowsTheWindowPartUnderTheMouse) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
  wc.lpszClassName = "CrossCursor";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND w = CreateWindowExA(0, "CrossCursor", "c", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  RECT client;
  GetClientRect(w, &client);
  POINT inside{client.right / 2, client.bottom / 2};
  ClientToScreen(w, &inside);
  struct {
    POINT at;
    LPCSTR want;
  } table[] = {
      {inside, IDC_CROSS},
      {POINT{101, 170}, IDC_SIZEWE},   // left edge of the frame
      {POINT{298, 249}, IDC_SIZENWSE},  // bottom-right corner
      {POINT{600, 600}, IDC_ARROW},    // no window there
  };
  for (const auto& row : table) {
    plat::testing::MouseMove(row.at.x, row.at.y);
    plat::testing::PumpMessages();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, row.want)) << row.at.x << "," << row.at.y;
  }
}

}  // namespace

namespace {

// Colours of a caption button's glyph, counted over its rectangle.
struct GlyphInk {
  int text = 0;
  int grey = 0;
};

GlyphInk InkOfButton(HWND w, int hit) {
  RECT wr;
  GetWindowRect(w, &wr);
  const plat::Surface pixels = plat::testing::WindowPixels(w);
  auto rgb = [](COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); };
  const uint32_t text = rgb(GetSysColor(COLOR_BTNTEXT)), grey = rgb(GetSysColor(COLOR_GRAYTEXT));
  RECT button{pixels.width, pixels.height, 0, 0};
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      if (SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y)) == hit) {
        button.left = std::min<LONG>(button.left, x);
        button.top = std::min<LONG>(button.top, y);
        button.right = std::max<LONG>(button.right, x + 1);
        button.bottom = std::max<LONG>(button.bottom, y + 1);
      }
  // Inside the button's raised edge, only the glyph has ink.
  InflateRect(&button, -2, -2);
  GlyphInk ink;
  for (int y = button.top; y < button.bottom; ++y)
    for (int x = button.left; x < button.right; ++x) {
      ink.text += pixels.Row(y)[x] == text;
      ink.grey += pixels.Row(y)[x] == grey;
    }
  return ink;
}

// The centre of a caption button on the screen.
POINT ButtonCentre(HWND w, int hit) {
  RECT wr;
  GetWindowRect(w, &wr);
  long sx = 0, sy = 0, n = 0;
  for (int y = wr.top; y < wr.top + 40; ++y)
    for (int x = wr.left; x < wr.right; ++x)
      if (SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
        sx += x;
        sy += y;
        ++n;
      }
  return n ? POINT{int(sx / n), int(sy / n)} : POINT{-1, -1};
}

// Minimize and maximize come as a pair: the box the style lacks is drawn
// disabled and a click on it does nothing.
TEST(CaptionButtons, TheMaximizeButtonWithoutItsStyleIsDisabledAndDoesNothing) {
  struct Case {
    DWORD boxes;
    bool maxEnabled, minEnabled;
  } cases[] = {
      {WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, true},
      {WS_MINIMIZEBOX, false, true},
      {WS_MAXIMIZEBOX, true, false},
  };
  for (const Case& c : cases) {
    HWND w = Make(nullptr, WS_CAPTION | WS_SYSMENU | WS_VISIBLE | c.boxes, RECT{50, 50, 350, 250});
    plat::testing::PumpMessages();
    for (auto [hit, enabled] : {std::pair{HTMAXBUTTON, c.maxEnabled}, std::pair{HTMINBUTTON, c.minEnabled}}) {
      const GlyphInk ink = InkOfButton(w, hit);
      EXPECT_EQ(ink.text > 0, enabled) << c.boxes << " button " << hit;
      EXPECT_EQ(ink.grey > 0, !enabled) << c.boxes << " button " << hit;
    }
    const POINT max = ButtonCentre(w, HTMAXBUTTON);
    ASSERT_GE(max.x, 0);
    plat::testing::SaveWindowPng(w, ::testing::TempDir() + "caption_" + std::to_string(c.boxes) + ".png");
    plat::testing::Click(max.x, max.y);
    plat::testing::PumpMessages();
    EXPECT_EQ(bool(IsZoomed(w)), c.maxEnabled) << c.boxes;
    if (IsZoomed(w)) ShowWindow(w, SW_RESTORE);
    const POINT min = ButtonCentre(w, HTMINBUTTON);
    plat::testing::Click(min.x, min.y);
    plat::testing::PumpMessages();
    EXPECT_EQ(bool(IsIconic(w)), c.minEnabled) << c.boxes;
    DestroyWindow(w);
  }
}

}  // namespace
