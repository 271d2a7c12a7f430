#include <gtest/gtest.h>

#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// The window scroll bar's screen rectangle of a child with WS_VSCROLL at the right.
RECT VerticalBar(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  return RECT{o.x + client.right, o.y, o.x + client.right + GetSystemMetrics(SM_CXVSCROLL), o.y + client.bottom};
}

std::vector<int> ScrollCodes(const Parent& p, UINT msg) {
  std::vector<int> out;
  for (const Notice& n : p.notices)
    if (n.msg == msg) out.push_back(n.code);
  return out;
}

TEST(ScrollBar, InfoIsClampedToTheRangeAndPage) {
  Parent p;
  MakeParent(&p);
  HWND w = wintest::Make(Recorder(&p), WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 200, 200}, p.hwnd);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 90);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -5, TRUE), 90);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  si = SCROLLINFO{sizeof si, SIF_PAGE, 0, 0, 500, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &si));
  EXPECT_EQ(si.nPage, 100u);  // never more than the range
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 10, 20, FALSE));
  int lo = 0, hi = 0;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 20);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 10);
}

TEST(ScrollBar, ArrowsAndPagesOfAWindowBarSendScrollCodes) {
  Parent p;
  MakeParent(&p);
  HWND w = wintest::Make(Recorder(&p), WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 200, 210}, p.hwnd);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  plat::testing::PumpMessages();
  const RECT bar = VerticalBar(w);
  plat::testing::RunClock(1000);
  plat::testing::Click(bar.left + 8, bar.bottom - 4);
  plat::testing::PumpMessages();
  EXPECT_EQ(ScrollCodes(p, WM_VSCROLL), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
  p.notices.clear();
  plat::testing::RunClock(1000);
  plat::testing::Click(bar.left + 8, bar.bottom - 40);
  plat::testing::PumpMessages();
  EXPECT_EQ(ScrollCodes(p, WM_VSCROLL), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));
}

TEST(ScrollBar, DraggingTheThumbTracksThenSetsThePosition) {
  Parent p;
  MakeParent(&p);
  HWND w = wintest::Make(Recorder(&p), WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 200, 216}, p.hwnd);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  plat::testing::PumpMessages();
  const RECT bar = VerticalBar(w);
  const int x = bar.left + 8, y = bar.top + 16 + 5;  // on the thumb just below the up arrow
  auto drag = [&](int toY) {
    p.notices.clear();
    plat::testing::RunClock(1000);
    plat::testing::MouseDown(x, y);
    plat::testing::MouseMove(x, toY);
    plat::testing::MouseUp(x, toY);
    plat::testing::PumpMessages();
    std::vector<int> tracks;
    int finalPos = -1;
    for (const Notice& n : p.notices) {
      if (n.msg != WM_VSCROLL) continue;
      if (n.code == SB_THUMBTRACK) tracks.push_back(n.pos);
      if (n.code == SB_THUMBPOSITION) finalPos = n.pos;
    }
    EXPECT_EQ(tracks.size(), 1u);
    if (tracks.empty()) return -1;
    EXPECT_EQ(finalPos, tracks[0]);
    return finalPos;
  };
  const int mid = drag(y + 40);
  EXPECT_GT(mid, 10);
  EXPECT_LT(mid, 40);
  EXPECT_EQ(drag(bar.bottom + 100), 90);  // far past the end: the last position
  EXPECT_EQ(ScrollCodes(p, WM_VSCROLL).back(), SB_ENDSCROLL);
  // The bar does not move by itself: the owner sets the position.
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
}

TEST(ScrollBar, ControlNotifiesItsParentWithItsHandle) {
  Parent p;
  MakeParent(&p);
  HWND sb = Control("ScrollBar", "", SBS_HORZ, RECT{10, 10, 210, 27}, p.hwnd, 12);
  SetScrollRange(sb, SB_CTL, 0, 10, TRUE);
  EXPECT_EQ(SendMessageA(sb, SBM_GETPOS, 0, 0), 0);
  SetScrollPos(sb, SB_CTL, 4, TRUE);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 4);
  plat::testing::PumpMessages();
  ClickAt(sb, 196, 8);
  ASSERT_FALSE(p.notices.empty());
  EXPECT_EQ(p.notices[0].msg, UINT(WM_HSCROLL));
  EXPECT_EQ(p.notices[0].from, sb);
  EXPECT_EQ(p.notices[0].code, SB_LINERIGHT);
  p.notices.clear();
  EnableScrollBar(sb, SB_CTL, ESB_DISABLE_RIGHT);
  ClickAt(sb, 196, 8);
  EXPECT_TRUE(p.notices.empty());
}

TEST(ScrollBar, ARangeThatFitsThePageGreysTheBar) {
  Parent p;
  MakeParent(&p);
  HWND w = wintest::Make(Recorder(&p), WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 200, 200}, p.hwnd);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 20, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  plat::testing::PumpMessages();
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  const RECT bar = VerticalBar(w);
  plat::testing::RunClock(1000);
  plat::testing::Click(bar.left + 8, bar.bottom - 4);
  plat::testing::PumpMessages();
  EXPECT_TRUE(ScrollCodes(p, WM_VSCROLL).empty());
  // The arrows are drawn in the disabled colours: no black glyph pixels inside the button's frame.
  const plat::Surface s = plat::testing::DesktopPixels();
  int black = 0;
  for (int y = bar.top + 3; y < bar.top + 13; ++y)
    for (int x = bar.left + 3; x < bar.right - 3; ++x)
      if (s.Row(y)[x] == wintest::SysPixel(COLOR_BTNTEXT)) ++black;
  EXPECT_EQ(black, 0);
  ShowScrollBar(w, SB_VERT, FALSE);
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 190);
}

TEST(ScrollBar, LeftScrollBarStyleMovesTheBarAndItsHitArea) {
  Parent p;
  MakeParent(&p);
  HWND w = wintest::Make(Recorder(&p), WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 200, 200}, p.hwnd, "",
                         WS_EX_LEFTSCROLLBAR);
  RECT c;
  GetClientRect(w, &c);
  POINT o{0, 0};
  ClientToScreen(w, &o);
  RECT wr;
  GetWindowRect(w, &wr);
  EXPECT_EQ(o.x - wr.left, 16);
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 5, wr.top + 50)), HTVSCROLL);
}

// A window's own bar hides when the page covers the range, unless the caller
// asks for it to stay (then it is shown disabled), and comes back when the
// range needs it again; a position alone changes nothing.
TEST(ScrollBar, AWindowBarHidesWhenThePageCoversTheRange) {
  Parent p;
  MakeParent(&p);
  HWND w = wintest::Make(Recorder(&p), WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, RECT{10, 10, 200, 200}, p.hwnd);
  const int vbar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
  auto shown = [&](int bar) {
    return bool(GetWindowLongA(w, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL));
  };
  auto clientSize = [&] {
    RECT c;
    GetClientRect(w, &c);
    return SIZE{c.right, c.bottom};
  };
  struct Step {
    const char* what;
    int bar;
    UINT mask;
    int min, max;
    UINT page;
    bool shownAfter;
  } steps[] = {
      {"page covers the range", SB_VERT, SIF_RANGE | SIF_PAGE, 0, 9, 20, false},
      {"position alone", SB_VERT, SIF_POS, 0, 0, 0, false},
      {"range needs the bar", SB_VERT, SIF_RANGE | SIF_PAGE, 0, 99, 10, true},
      {"kept disabled", SB_VERT, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 20, true},
      {"page exactly the range", SB_HORZ, SIF_RANGE | SIF_PAGE, 0, 49, 50, false},
      {"page one short", SB_HORZ, SIF_PAGE, 0, 0, 49, true},
  };
  for (const Step& step : steps) {
    SCROLLINFO si{sizeof si, step.mask, step.min, step.max, step.page, 0, 0};
    SetScrollInfo(w, step.bar, &si, TRUE);
    EXPECT_EQ(shown(step.bar), step.shownAfter) << step.what;
  }
  // With both bars back the client is smaller by both.
  EXPECT_EQ(clientSize().cx, 190 - vbar);
  EXPECT_EQ(clientSize().cy, 190 - hbar);

  // An empty range given to SetScrollRange hides the bar; a real one shows it.
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 5, 5, TRUE));
  EXPECT_FALSE(shown(SB_VERT));
  EXPECT_EQ(clientSize().cx, 190);
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 40, TRUE));
  EXPECT_TRUE(shown(SB_VERT));
  EXPECT_EQ(clientSize().cx, 190 - vbar);
  plat::testing::PumpMessages();
  plat::testing::SaveWindowPng(p.hwnd, ::testing::TempDir() + "scroll_bars_back.png");
}

// A scroll-bar control asks its parent for the brush behind its thumb, and
// its arrows and thumb keep the system's sizes however thick the bar is.
TEST(ScrollBar, AControlTakesItsParentsColourAndTheSystemsArrowAndThumbSizes) {
  Parent p;
  MakeParent(&p);
  static HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  std::vector<HWND> asked;
  p.extra = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg != WM_CTLCOLORSCROLLBAR) return std::nullopt;
    asked.push_back(reinterpret_cast<HWND>(lp));
    return reinterpret_cast<LRESULT>(red);
  };
  // 40 pixels thick, 200 long: arrows of 16 and a thumb of 16 at position 50 of 0-100.
  HWND sb = Control("ScrollBar", "", SBS_VERT, RECT{10, 10, 50, 210}, p.hwnd, 21);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 100, 0, 50, 0};
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  plat::testing::PumpMessages();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), sb);
  const int arrow = GetSystemMetrics(SM_CYVSCROLL), thumb = GetSystemMetrics(SM_CYVTHUMB);
  const int thumbTop = arrow + (200 - 2 * arrow - thumb) * 50 / 100;
  const plat::Surface pixels = plat::testing::WindowPixels(sb);
  EXPECT_EQ(pixels.Row(arrow + 2)[20], 0xFF0000u) << "just below the up arrow: the parent's brush";
  EXPECT_EQ(pixels.Row(thumbTop - 2)[20], 0xFF0000u);
  EXPECT_NE(pixels.Row(thumbTop + thumb / 2)[20], 0xFF0000u) << "the thumb";
  EXPECT_EQ(pixels.Row(thumbTop + thumb + 2)[20], 0xFF0000u);
  plat::testing::SaveWindowPng(p.hwnd, ::testing::TempDir() + "scroll_control_colours.png");

  // Clicks land by the same sizes: past the arrow is the page above the thumb,
  // past the thumb the page below it.
  struct Click {
    int y;
    int code;
  } clicks[] = {{arrow / 2, SB_LINEUP}, {arrow + 4, SB_PAGEUP}, {thumbTop + thumb + 4, SB_PAGEDOWN},
                {200 - arrow / 2, SB_LINEDOWN}};
  for (const Click& c : clicks) {
    p.notices.clear();
    plat::testing::RunClock(1000);
    ClickAt(sb, 20, c.y);
    ASSERT_FALSE(p.notices.empty()) << c.y;
    EXPECT_EQ(p.notices[0].code, c.code) << c.y;
  }
}

}  // namespace
