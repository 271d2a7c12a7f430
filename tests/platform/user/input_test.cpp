/*
 * Feeds made-up mouse and keyboard input to the window system and checks which window gets which
 * message, with what parameters. Tests create windows through Make with a handler that records
 * messages or answers them; std::nullopt means it has no answer of its own. Input calls only queue
 * their work for the most part, so a test injects, calls PumpMessages to have it delivered, and
 * then looks at its records. Screen positions are chosen to fall inside or outside the rectangles
 * given to Make.
 */
#include <gtest/gtest.h>

#include "platform/server/window_server.h"
#include "tests/platform/user/window_fixture.h"

using namespace wintest;

namespace {

// The position is as the message carries it: client coordinates for ordinary mouse messages,
// screen coordinates for the non-client ones and the wheel. wp holds the button flags or, for
// non-client messages, the hit-test code.
struct MouseEvent {
  UINT msg;
  int x, y;
  WPARAM wp;
};

// The handler keeps the pointer, so the vector must live as long as the window can still receive
// messages. Returning std::nullopt records a message without answering it.
Handler MouseRecorder(std::vector<MouseEvent>* out) {
  return [out](HWND, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK))
      out->push_back(MouseEvent{msg, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), wp});
    return std::nullopt;
  };
}

TEST(Input, MouseGoesToTheWindowUnderItInClientCoordinates) {
  std::vector<MouseEvent> top, child;
  HWND t = Make(MouseRecorder(&top), WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
  HWND c = Make(MouseRecorder(&child), WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, t);
  plat::testing::PumpMessages();
  POINT origin{0, 0};
  // Asking for the child's origin on screen keeps the test free of the parent's frame and caption
  // sizes.
  ClientToScreen(c, &origin);
  plat::testing::Click(origin.x + 5, origin.y + 6);
  plat::testing::Click(150, 105);  // the caption
  plat::testing::PumpMessages();
  ASSERT_EQ(child.size(), 3u);
  EXPECT_EQ(child[1].msg, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(child[1].x, 5);
  EXPECT_EQ(child[1].y, 6);
  EXPECT_EQ(child[1].wp, WPARAM(MK_LBUTTON));
  EXPECT_EQ(child[2].msg, UINT(WM_LBUTTONUP));
  bool sawCaption = false;
  for (auto& e : top)
    if (e.msg == WM_NCLBUTTONDOWN && e.wp == HTCAPTION && e.x == 150 && e.y == 105) sawCaption = true;
  EXPECT_TRUE(sawCaption);
}

TEST(Input, DoubleClicksOnlyForClassesThatAskForThem) {
  std::vector<MouseEvent> plain, dbl;
  Make(MouseRecorder(&plain), WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  Make(MouseRecorder(&dbl), WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100}, nullptr, "", 0, "TestDblClk");
  plat::testing::RunClock(0);
  for (int x : {50, 250}) {
    plat::testing::Click(x, 50);
    // The second click comes 100 ms after the first, within the double-click time; the 1000 ms
    // after the pair keep the next window's first click from joining it.
    plat::testing::RunClock(100);
    plat::testing::Click(x, 50);
    plat::testing::RunClock(1000);
  }
  plat::testing::PumpMessages();
  auto count = [](const std::vector<MouseEvent>& v, UINT m) {
    return std::count_if(v.begin(), v.end(), [&](const MouseEvent& e) { return e.msg == m; });
  };
  EXPECT_EQ(count(plain, WM_LBUTTONDOWN), 2);
  EXPECT_EQ(count(plain, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(count(dbl, WM_LBUTTONDOWN), 1);
  // The double-click message replaces the second press, so this window sees one of each where the
  // plain one sees two presses.
  EXPECT_EQ(count(dbl, WM_LBUTTONDBLCLK), 1);
}

TEST(Input, CaptionDragMovesTheWindowClampedByWmMoving) {
  int movingCalls = 0;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        // The pop-up has no caption of its own; this answer makes any point of it act as one.
        if (msg == WM_NCHITTEST) return HTCAPTION;  // dragged by any point
        if (msg == WM_MOVING) {
          ++movingCalls;
          // lp points at the proposed screen rectangle, and changing it in place changes where the
          // window goes. OffsetRect moves both sides, so the width stays 100.
          auto* r = reinterpret_cast<RECT*>(lp);
          if (r->left < 100) OffsetRect(r, 100 - r->left, 0);
          return TRUE;
        }
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{200, 200, 300, 280});
  plat::testing::PumpMessages();
  plat::testing::MouseMove(250, 240);
  // The grab point is 50 right of and 40 below the window's corner, and this offset holds through
  // the drag. At (50, 300) the corner would be (0, 260), and the handler moves it to (100, 260).
  // The whole drag is queued before pumping, so a move loop run inside the pump finds its moves
  // and the release waiting.
  plat::testing::MouseDown(250, 240);
  plat::testing::MouseMove(230, 250);
  plat::testing::MouseMove(50, 300);
  plat::testing::MouseUp(50, 300);
  plat::testing::PumpMessages();
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);  // would have been 0 without the clamp
  EXPECT_EQ(r.top, 260);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_GE(movingCalls, 1);
  // The drag must have let go of the mouse when the button came up.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Input, SizingFromTheFrameSendsWmSizingWithTheEdge) {
  std::vector<WPARAM> edges;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        if (msg == WM_SIZING) {
          edges.push_back(wp);
          auto* r = reinterpret_cast<RECT*>(lp);
          // Overrides the height the mouse asks for: the bottom would go to 302 but stays at 250.
          r->bottom = r->top + 150;  // the window keeps its height
          return TRUE;
        }
        return std::nullopt;
      },
      WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 250});
  plat::testing::PumpMessages();
  // Two pixels inside the right and bottom edges. The pointer then moves 52 to the right, so the
  // right edge goes from 400 to 452.
  plat::testing::MouseDown(398, 248);  // bottom-right corner of the frame
  plat::testing::MouseMove(450, 300);
  plat::testing::MouseUp(450, 300);
  plat::testing::PumpMessages();
  ASSERT_FALSE(edges.empty());
  EXPECT_EQ(edges.back(), WPARAM(WMSZ_BOTTOMRIGHT));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right, 452);
  EXPECT_EQ(r.bottom - r.top, 150);
}

TEST(Input, TranslateMessageMakesCharactersAndDoubleByteTextComesAsTwoChars) {
  std::vector<WPARAM> chars;
  HWND w = Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CHAR) chars.push_back(wp);
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  // Keys go to the window with the focus, which the new visible pop-up must have taken.
  ASSERT_EQ(GetFocus(), w);
  plat::testing::KeyPress('A');
  plat::testing::KeyDown(VK_SHIFT);
  plat::testing::KeyPress('B');
  plat::testing::KeyUp(VK_SHIFT);
  plat::testing::KeyPress(VK_RETURN);
  plat::testing::TypeText("漢");
  plat::testing::PumpMessages();
  const std::string kanji = "漢";
  // Holds only if the literal was compiled in a double-byte code page; in UTF-8 the character
  // would take three bytes.
  ASSERT_EQ(kanji.size(), 2u);
  // Without shift the 'A' key gives 'a', and Return gives '\r'. The casts keep bytes above 0x7F
  // from being sign-extended when they become WPARAM.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 'B', '\r', static_cast<unsigned char>(kanji[0]),
                                        static_cast<unsigned char>(kanji[1])}));
}

TEST(Input, KeyStateFollowsRetrievalAndAsyncStateRemembersPresses) {
  HWND w = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  (void)w;
  // Clears any earlier press, since the call resets the pressed-since-last-call bit.
  GetAsyncKeyState(VK_SPACE);
  plat::testing::KeyDown(VK_SPACE);
  // 0x8000 is the key-is-down bit. The asynchronous state has it at once, before any message is
  // taken.
  EXPECT_TRUE(GetAsyncKeyState(VK_SPACE) & 0x8000);
  // The synchronous state changes only when the thread takes the message.
  EXPECT_FALSE(GetKeyState(VK_SPACE) & 0x8000);
  plat::testing::PumpMessages();
  EXPECT_TRUE(GetKeyState(VK_SPACE) & 0x8000);
  plat::testing::KeyUp(VK_SPACE);
  plat::testing::PumpMessages();
  EXPECT_FALSE(GetKeyState(VK_SPACE) & 0x8000);
  // Pressed and released since the last call: the low bit says so once.
  GetAsyncKeyState('Z');
  plat::testing::KeyPress('Z');
  // Exactly 1: the key is up again, so the high bit is clear. Asking uses the low bit up, so the
  // next call gives 0.
  EXPECT_EQ(GetAsyncKeyState('Z'), 1);
  EXPECT_EQ(GetAsyncKeyState('Z'), 0);
}

TEST(Input, KeyboardHookSeesKeysAndMayEatThem) {
  // The hook procedure is a plain function pointer, so its lambda can capture nothing and has to
  // reach its data through statics.
  static std::vector<WPARAM> hooked;
  std::vector<WPARAM> keys;
  Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_KEYDOWN) keys.push_back(wp);
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  static HHOOK hook;
  hook = SetWindowsHookExA(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        // Bit 31 of lp is set when a key is released, so only presses are recorded.
        if (!(lp & (LPARAM(1) << 31))) hooked.push_back(wp);
        // A nonzero result drops the key before the window sees it. It is recorded above first,
        // which is why VK_LEFT shows in the hook's list but not in the window's.
        if (wp == VK_LEFT) return 1;
        return CallNextHookEx(hook, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  plat::testing::KeyPress(VK_LEFT);
  plat::testing::KeyPress('X');
  plat::testing::PumpMessages();
  EXPECT_EQ(hooked, (std::vector<WPARAM>{VK_LEFT, 'X'}));
  EXPECT_EQ(keys, std::vector<WPARAM>{'X'});
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  // With the hook gone the same key gets through.
  plat::testing::KeyPress(VK_LEFT);
  plat::testing::PumpMessages();
  EXPECT_EQ(keys, (std::vector<WPARAM>{'X', VK_LEFT}));
}

TEST(Input, MouseHookAndWheel) {
  static int mouseHookCalls;
  // A static outlives the test, so the count starts afresh on each run.
  mouseHookCalls = 0;
  std::vector<MouseEvent> events;
  Make(MouseRecorder(&events), WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HHOOK hook = SetWindowsHookExA(
      WH_MOUSE, [](int, WPARAM, LPARAM) -> LRESULT { return ++mouseHookCalls, 0; }, nullptr, GetCurrentThreadId());
  plat::testing::Click(10, 10);
  plat::testing::MouseWheel(10, 10, -WHEEL_DELTA);
  plat::testing::PumpMessages();
  UnhookWindowsHookEx(hook);
  EXPECT_GE(mouseHookCalls, 2);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().msg, UINT(WM_MOUSEWHEEL));
  // The wheel movement is the signed high word of wp; negative means towards the user.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(events.back().wp), -WHEEL_DELTA);
}

TEST(Input, ParentNotifyForButtonPressesOnChildren) {
  std::vector<std::pair<WPARAM, LPARAM>> notes;
  HWND parent = Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        if (msg == WM_PARENTNOTIFY) notes.emplace_back(wp, lp);
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  // Making a child already notifies its parent, with WM_CREATE in the low word and the child's
  // handle in lp.
  HWND child = Make(nullptr, WS_CHILD | WS_VISIBLE, RECT{50, 50, 100, 100}, parent, "", 0, "TestWindow", 7);
  ASSERT_FALSE(notes.empty());  // creation
  EXPECT_EQ(LOWORD(notes[0].first), WM_CREATE);
  EXPECT_EQ(notes[0].second, reinterpret_cast<LPARAM>(child));
  // Drops the creation notice so the count below covers the mouse alone.
  notes.clear();
  plat::testing::MouseDown(60, 70, 1);
  plat::testing::MouseUp(60, 70, 1);
  plat::testing::PumpMessages();
  // Only the press is reported to the parent, not the release.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(LOWORD(notes[0].first), WM_RBUTTONDOWN);
  // The position is in the parent's client coordinates. The parent sits at the screen's origin
  // without a frame, so they equal the screen's; relative to the child they would be 10 and 20.
  EXPECT_EQ(GET_X_LPARAM(notes[0].second), 60);
  EXPECT_EQ(GET_Y_LPARAM(notes[0].second), 70);
}

TEST(Input, CaptureTakesTheMouseAndClicksOnADisabledOwnerGoToItsPopup) {
  std::vector<MouseEvent> a, b;
  HWND owner = Make(MouseRecorder(&a), WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
  HWND other = Make(MouseRecorder(&b), WS_POPUP | WS_VISIBLE, RECT{400, 0, 500, 100});
  SetCapture(owner);
  // This point lies over the other window, but capture sends the move to the owner, whose client x
  // of 450 is outside its own 300 pixels.
  plat::testing::MouseMove(450, 50);
  plat::testing::PumpMessages();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.back().msg, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(a.back().x, 450);
  EXPECT_TRUE(b.empty());
  ReleaseCapture();

  // A modal pop-up: its owner is disabled and a click on the owner activates the pop-up.
  HWND popup = Make(nullptr, WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 150}, owner);
  EnableWindow(owner, FALSE);
  // Makes another window active first, so that the pop-up being active at the end can only come
  // from the click.
  SetActiveWindow(other);
  a.clear();
  // Inside the disabled owner but outside its pop-up, which ends at 150.
  plat::testing::Click(250, 250);
  plat::testing::PumpMessages();
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(GetActiveWindow(), popup);
}

TEST(Input, ClickActivatesAndMouseActivateCanRefuse) {
  HWND a = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND b = Make(
      [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Refuses activation only; the click itself is not thrown away by this answer.
        if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{300, 0, 400, 100});
  HWND c = Make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{500, 0, 700, 200});
  // The window made last is the active one, so both clicks below start from a known state.
  EXPECT_EQ(GetActiveWindow(), c);
  plat::testing::Click(100, 100);
  plat::testing::PumpMessages();
  EXPECT_EQ(GetActiveWindow(), a);
  plat::testing::Click(350, 50);
  plat::testing::PumpMessages();
  // The click on the refusing window leaves the earlier one active.
  EXPECT_EQ(GetActiveWindow(), a);
  (void)b;
}

}  // namespace

namespace {

// The keys of the enhanced keyboard's extra blocks, the right-hand Ctrl and
// Alt and the keypad's Enter and divide set bit 24; their twins on the main
// block and the keypad's digits do not. Side-specific keys come as the plain
// key with their own scan code.
TEST(Input, ExtendedKeysSetBit24OfTheKeyMessages) {
  struct Seen {
    UINT msg;
    WPARAM vk;
    LPARAM lp;
  };
  std::vector<Seen> seen;
  Make(
      [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        // Alt arrives as a system key message, so both kinds have to be recorded.
        if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP)
          seen.push_back(Seen{msg, wp, lp});
        return std::nullopt;
      },
      WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  struct Case {
    UINT vk;
    // Tells the keypad's Enter from the main one, since both have the code VK_RETURN.
    bool keypad;
    // The code expected in wp: VK_RCONTROL goes in and VK_CONTROL comes out, with only bit 24
    // telling it from the left key.
    WPARAM delivered;
    bool extended;
    // VK_RSHIFT is the odd one out: it has its own scan code, 0x36, but not the extended bit.
    UINT scan;
  } cases[] = {
      {VK_UP, false, VK_UP, true, 0x48},         {VK_DOWN, false, VK_DOWN, true, 0x50},
      {VK_LEFT, false, VK_LEFT, true, 0x4B},     {VK_RIGHT, false, VK_RIGHT, true, 0x4D},
      {VK_INSERT, false, VK_INSERT, true, 0x52}, {VK_DELETE, false, VK_DELETE, true, 0x53},
      {VK_HOME, false, VK_HOME, true, 0x47},     {VK_END, false, VK_END, true, 0x4F},
      {VK_PRIOR, false, VK_PRIOR, true, 0x49},   {VK_NEXT, false, VK_NEXT, true, 0x51},
      {VK_RCONTROL, false, VK_CONTROL, true, 0x1D}, {VK_LCONTROL, false, VK_CONTROL, false, 0x1D},
      {VK_CONTROL, false, VK_CONTROL, false, 0x1D}, {VK_RMENU, false, VK_MENU, true, 0x38},
      {VK_MENU, false, VK_MENU, false, 0x38},    {VK_RETURN, true, VK_RETURN, true, 0x1C},
      {VK_RETURN, false, VK_RETURN, false, 0x1C}, {VK_DIVIDE, false, VK_DIVIDE, true, 0x35},
      {VK_NUMPAD8, false, VK_NUMPAD8, false, 0x48}, {'A', false, 'A', false, 0x1E},
      {VK_RSHIFT, false, VK_SHIFT, false, 0x36},
  };
  for (const Case& c : cases) {
    seen.clear();
    plat::server::Key(c.vk, true, false, c.keypad);
    // Each key is released within its case, so a Ctrl, Alt or Shift does not stay down and change
    // the messages of the next.
    plat::server::Key(c.vk, false, false, c.keypad);
    plat::testing::PumpMessages();
    ASSERT_EQ(seen.size(), 2u) << c.vk;
    for (const Seen& s : seen) {
      EXPECT_EQ(s.vk, c.delivered) << c.vk;
      EXPECT_EQ(bool(s.lp & (LPARAM(1) << 24)), c.extended) << c.vk << " message " << s.msg;
      // Bits 16 to 23 hold the scan code; the mask leaves out the extended bit just above them.
      EXPECT_EQ(UINT((s.lp >> 16) & 0xFF), c.scan) << c.vk;
    }
  }
}

}  // namespace
