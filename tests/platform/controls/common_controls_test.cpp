/*
 * Tests track bars, tab controls and tooltips from the common controls library against a parent
 * that records what they send. Small makers set up a track bar or tab control in a known state,
 * and the tests then act on it by mouse, keys or messages. Positions to click are asked from the
 * control itself, so the tests do not depend on its exact layout. Tooltips appear by elapsed time,
 * so those tests advance the test clock in steps and pump messages after each one to let due
 * timers run.
 */
#include <gtest/gtest.h>

#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// Picks the scroll messages out of the parent's record in order of arrival, leaving out commands
// and notifications.
std::vector<Notice> Scrolls(const Parent& p) {
  std::vector<Notice> out;
  for (const Notice& n : p.notices)
    if (n.msg == WM_HSCROLL || n.msg == WM_VSCROLL) out.push_back(n);
  return out;
}

// Makes a track bar with id 30, a range of 0 to 10, a page of 3 and the position at 0.
// InitCommonControls comes first because the window class has to be registered before a control of
// it can be created.
HWND MakeTrackBar(Parent* p, DWORD style) {
  InitCommonControls();
  HWND tb = Control(TRACKBAR_CLASSA, "", style, RECT{10, 10, 230, 50}, p->hwnd, 30);
  SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
  SendMessageA(tb, TBM_SETPAGESIZE, 0, 3);
  plat::testing::PumpMessages();
  return tb;
}

TEST(TrackBar, DraggingTheThumbTracksAndEnds) {
  Parent p;
  MakeParent(&p);
  HWND tb = MakeTrackBar(&p, TBS_AUTOTICKS);
  RECT thumb{};
  SendMessageA(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  RECT channel{};
  SendMessageA(tb, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  const int cy = (thumb.top + thumb.bottom) / 2;
  const POINT from = At(tb, (thumb.left + thumb.right) / 2, cy);
  // The middle of the channel stands for the middle of the range, so dragging the thumb there
  // gives position 5.
  const POINT to = At(tb, (channel.left + channel.right) / 2, cy);
  plat::testing::RunClock(1000);
  plat::testing::MouseDown(from.x, from.y);
  plat::testing::PumpMessages();
  plat::testing::MouseMove(to.x, to.y);
  plat::testing::PumpMessages();
  plat::testing::MouseUp(to.x, to.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 5);
  const std::vector<Notice> s = Scrolls(p);
  // One move gives one TB_THUMBTRACK, and the release adds the final position and the end of
  // tracking. More moves in the drag could add more tracking messages.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].msg, UINT(WM_HSCROLL));
  EXPECT_EQ(s[0].from, tb);
  EXPECT_EQ(s[0].code, TB_THUMBTRACK);
  EXPECT_EQ(s[0].pos, 5);
  EXPECT_EQ(s[1].code, TB_THUMBPOSITION);
  EXPECT_EQ(s[2].code, TB_ENDTRACK);
  EXPECT_EQ(GetFocus(), tb);
}

TEST(TrackBar, KeysStepByLineAndPageWithinTheRange) {
  Parent p;
  MakeParent(&p);
  HWND tb = MakeTrackBar(&p, 0);
  SetFocus(tb);
  Key(VK_RIGHT);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 1);
  // A page is 3, so the position goes from 1 to 4.
  Key(VK_NEXT);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 4);
  Key(VK_END);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 10);
  // The position is already 10 and cannot grow, but the key still sends its pair of codes. That is
  // why five keys give ten codes below.
  Key(VK_RIGHT);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 10);
  Key(VK_HOME);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 0);
  std::vector<int> codes;
  for (const Notice& n : Scrolls(p)) codes.push_back(n.code);
  EXPECT_EQ(codes, (std::vector<int>{TB_LINEDOWN, TB_ENDTRACK, TB_PAGEDOWN, TB_ENDTRACK, TB_BOTTOM, TB_ENDTRACK,
                                     TB_LINEDOWN, TB_ENDTRACK, TB_TOP, TB_ENDTRACK}));
}

TEST(TrackBar, TicksFollowTheStyleAndFrequency) {
  Parent p;
  MakeParent(&p);
  // All three bars have the same id and place, which does not matter because they are only
  // addressed by handle.
  HWND autoTicks = MakeTrackBar(&p, TBS_AUTOTICKS);
  HWND none = MakeTrackBar(&p, TBS_NOTICKS);
  HWND ends = MakeTrackBar(&p, 0);
  // One tick for each position from 0 to 10, both ends included, makes 11.
  EXPECT_EQ(SendMessageA(autoTicks, TBM_GETNUMTICS, 0, 0), 11);
  SendMessageA(autoTicks, TBM_SETTICFREQ, 5, 0);
  // With a step of 5 the ticks are at 0, 5 and 10.
  EXPECT_EQ(SendMessageA(autoTicks, TBM_GETNUMTICS, 0, 0), 3);
  // TBM_GETTIC does not count the tick at the start of the range, so index 0 is the one at 5.
  EXPECT_EQ(SendMessageA(autoTicks, TBM_GETTIC, 0, 0), 5);
  EXPECT_EQ(SendMessageA(none, TBM_GETNUMTICS, 0, 0), 0);
  EXPECT_EQ(SendMessageA(ends, TBM_GETNUMTICS, 0, 0), 2);
  SendMessageA(ends, TBM_SETTIC, 0, 7);
  // The two end ticks are there without any style, and the one set at 7 makes three.
  EXPECT_EQ(SendMessageA(ends, TBM_GETNUMTICS, 0, 0), 3);
  // A position beyond the range is brought back to its maximum, 10.
  SendMessageA(ends, TBM_SETPOS, TRUE, 99);
  EXPECT_EQ(SendMessageA(ends, TBM_GETPOS, 0, 0), 10);
}

// Makes a tab control with id 40 and three tabs that carry 0, 10 and 20 as their data. No tab is
// selected explicitly, and the first one becomes current by being inserted into an empty control.
HWND MakeTabs(Parent* p, DWORD style) {
  InitCommonControls();
  HWND tc = Control(WC_TABCONTROLA, "", style, RECT{10, 10, 310, 160}, p->hwnd, 40);
  const char* names[] = {"一般", "兵器", "設定"};
  for (int i = 0; i < 3; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPSTR>(names[i]);
    item.lParam = 10 * i;
    SendMessageA(tc, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
  }
  plat::testing::PumpMessages();
  return tc;
}

// Asks the control for the tab's rectangle, so the clicks do not depend on the font or the width
// of the labels.
POINT TabCentre(HWND tc, int index) {
  RECT r{};
  SendMessageA(tc, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(TabControl, ClickingATabAsksThenChangesAndTheParentMayRefuse) {
  Parent p;
  bool refuse = false;
  p.extra = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == TCN_SELCHANGING && refuse) {
      // An answer given here stops the recorder from seeing the message, so the refusal is noted
      // by hand. TRUE forbids the change, and when refusing is off the message goes on to the
      // recorder as usual.
      p.notices.push_back(Notice{WM_NOTIFY, 40, int(TCN_SELCHANGING), 0, nullptr});
      return TRUE;
    }
    return std::nullopt;
  };
  MakeParent(&p);
  HWND tc = MakeTabs(&p, 0);
  EXPECT_EQ(SendMessageA(tc, TCM_GETCURSEL, 0, 0), 0);
  POINT c = TabCentre(tc, 1);
  ClickAt(tc, c.x, c.y);
  EXPECT_EQ(SendMessageA(tc, TCM_GETCURSEL, 0, 0), 1);
  std::vector<int> codes = p.Codes(40);
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], int(TCN_SELCHANGING));
  // The question comes before the change, so the parent can still veto it. TCN_SELCHANGE follows
  // only when the tab has really changed.
  EXPECT_EQ(codes[1], int(TCN_SELCHANGE));
  EXPECT_EQ(GetFocus(), tc);
  refuse = true;
  p.notices.clear();
  c = TabCentre(tc, 2);
  ClickAt(tc, c.x, c.y);
  EXPECT_EQ(SendMessageA(tc, TCM_GETCURSEL, 0, 0), 1);
  codes = p.Codes(40);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), int(TCN_SELCHANGE)), 0);
  // Clicked again straight away, once the parent allows it: the second press
  // of the double click picks the tab.
  refuse = false;
  p.notices.clear();
  {
    // ClickAt would first let a second pass and make this a new single click. Clicking directly
    // keeps it close to the refused click, so the two form a double click.
    const POINT at = At(tc, c.x, c.y);
    plat::testing::Click(at.x, at.y);
    plat::testing::PumpMessages();
  }
  EXPECT_EQ(SendMessageA(tc, TCM_GETCURSEL, 0, 0), 2);
  codes = p.Codes(40);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), int(TCN_SELCHANGE)), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), int(NM_DBLCLK)), 1);
  // Moves away from tab 2 so that the next call makes a real change, whose return value is the
  // previous index, 1.
  SendMessageA(tc, TCM_SETCURSEL, 1, 0);
  // TCM_SETCURSEL changes silently.
  refuse = false;
  p.notices.clear();
  EXPECT_EQ(SendMessageA(tc, TCM_SETCURSEL, 2, 0), 1);
  EXPECT_TRUE(p.Codes(40).empty());
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  SendMessageA(tc, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.lParam, 20);
}

TEST(TabControl, FocusNeverKeepsTheFocusWhereItWas) {
  Parent p;
  MakeParent(&p);
  HWND tc = MakeTabs(&p, TCS_FOCUSNEVER);
  HWND other = Control("Button", "x", BS_PUSHBUTTON, RECT{10, 200, 60, 220}, p.hwnd, 1);
  SetFocus(other);
  const POINT c = TabCentre(tc, 2);
  // The click changes the tab although the focus stays on the button.
  ClickAt(tc, c.x, c.y);
  EXPECT_EQ(SendMessageA(tc, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), other);
  // Arrow keys move the selection when the control has the focus.
  SetFocus(tc);
  // The click left tab 2 selected, so one step to the left gives 1.
  Key(VK_LEFT);
  EXPECT_EQ(SendMessageA(tc, TCM_GETCURSEL, 0, 0), 1);
  RECT page{0, 0, 300, 150};
  // FALSE turns the control's whole rectangle into the area left for a page. Its top must end up
  // below the middle of the tab row.
  SendMessageA(tc, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  EXPECT_GT(page.top, TabCentre(tc, 0).y);
}

TEST(ToolTip, SubclassedToolShowsItsTextAfterTheDelay) {
  Parent p;
  MakeParent(&p);
  InitCommonControls();
  HWND button = Control("Button", "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 34}, p.hwnd, 1);
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, p.hwnd, nullptr, nullptr, nullptr);
  ASSERT_TRUE(tip);
  // WS_POPUP was not passed at creation; the tooltip class adds it itself.
  EXPECT_TRUE(GetWindowLongA(tip, GWL_STYLE) & WS_POPUP);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  // TTF_IDISHWND makes uId a window handle, so the whole button is the tool. TTF_SUBCLASS lets the
  // tooltip watch the button's mouse messages itself, so the test does not have to relay them.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = p.hwnd;
  info.uId = reinterpret_cast<UINT_PTR>(button);
  info.lpszText = const_cast<LPSTR>("決定します");
  ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(300, 0));
  EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 300);
  plat::testing::PumpMessages();
  const POINT over = At(button, 20, 10);
  // The clock moves on before the pointer does, so this second does not count towards the delay.
  plat::testing::RunClock(1000);
  plat::testing::MouseMove(over.x, over.y);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindowVisible(tip));
  // Only 200 of the 300 ms have passed, so the tip must stay hidden. The 150 added next make 350,
  // which is past the delay.
  plat::testing::RunClock(200);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindowVisible(tip));
  plat::testing::RunClock(150);
  plat::testing::PumpMessages();
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(Text(tip), "決定します");
  RECT r;
  GetWindowRect(tip, &r);
  // The tip opens below the pointer and does not cover the spot being pointed at.
  EXPECT_GT(r.top, over.y);
  // A press hides it; so does leaving the tool.
  plat::testing::MouseDown(over.x, over.y);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindowVisible(tip));
  plat::testing::MouseUp(over.x, over.y);
  plat::testing::PumpMessages();
  // Hiding the tip does not remove its tool.
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST(ToolTip, RelayedEventsFindToolsByRectangle) {
  Parent p;
  MakeParent(&p);
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, p.hwnd, nullptr, nullptr, nullptr);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = p.hwnd;
  // Without TTF_IDISHWND the 5 is just an id, and the rectangle in the parent's client area
  // decides where the tool is.
  info.uId = 5;
  info.rect = RECT{100, 100, 150, 150};
  info.lpszText = const_cast<LPSTR>("区域");
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  // This tool does not use TTF_SUBCLASS, so the tooltip learns of mouse moves only through
  // messages handed to it like this.
  auto relay = [&](int x, int y) {
    MSG m{p.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {}};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  };
  relay(10, 10);
  // The point is outside the rectangle, so even a full second brings up no tip.
  plat::testing::RunClock(1000);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindowVisible(tip));
  relay(120, 120);
  // No delay was set on this tooltip, so its default applies, and 600 ms is enough for that.
  plat::testing::RunClock(600);
  plat::testing::PumpMessages();
  EXPECT_TRUE(IsWindowVisible(tip));
  // The relayed message is sent and not posted, so the tip is already hidden when the call
  // returns, without pumping.
  relay(10, 10);
  EXPECT_FALSE(IsWindowVisible(tip));
  // The tool to delete is found by its window and id, so the structure used to add it serves
  // again.
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

}  // namespace
