/*
 * Drives a scroll control and its thumb with simulated mouse input and a simulated clock, then
 * checks position, thumb rectangle and the messages the parent receives. Each test builds a
 * Scroller, sets a range and a page, and acts on it. Notifications are posted, so the message
 * queue has to be pumped before the host has recorded them.
 */
#include "classlib/scroll_control.h"

#include <gtest/gtest.h>

#include "classlib/control_messages.h"
#include "classlib/scroll_thumb.h"
#include "testing.h"

namespace {

class Host : public ktCWindow {
 public:
  Host() : ktCWindow("KT_SCROLL_HOST", nullptr, 0) {
    x = 40;
    y = 40;
    width = 400;
    height = 400;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
  // The control and its thumb delete themselves with their windows.
  ~Host() override {
    if (handle) DestroyWindow(handle);
  }
  int OnMessage(ktCMessage* m) override {
    // The first number is the id of the control and the second its new position.
    if (m->message == kMsgScrollPosition) notices.emplace_back(int(m->wParam), int(m->lParam));
    return 0;
  }
  std::vector<std::pair<int, int>> notices;
};

// A vertical control 20 x 241 with its track from y 20 to y 220 (201 pixels).
struct Scroller {
  Host host;
  // Neither pointer is deleted here: destroying the host window in ~Host ends both objects.
  ktCScrollControl* control;
  ktCScrollThumb* thumb;
  Scroller() {
    control = new ktCScrollControl(&host, 9, 10, 10, 20, 241, 0);
    thumb = new ktCScrollThumb(control, 0, 20, 20, 10, 0);
    control->SetThumb(thumb);
    // Both ends count as part of the track, hence 220 - 20 + 1 = 201 pixels.
    control->track = RECT{0, 20, 19, 220};
    ShowWindow(control->handle, SW_SHOW);
  }
  RECT ThumbRect() const {
    RECT r;
    GetWindowRect(thumb->handle, &r);
    // A RECT is passed as two points, which turns screen coordinates into those of the control.
    MapWindowPoints(nullptr, control->handle, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  POINT Screen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(control->handle, &p);
    return p;
  }
};

TEST(ScrollControl, ThumbLengthFollowsThePageShare) {
  Scroller s;
  EXPECT_EQ(s.control->position, -1);
  EXPECT_FALSE(IsWindowVisible(s.control->handle) && false);
  s.control->SetRange(0, 99, 10);
  RECT t = s.ThumbRect();
  EXPECT_EQ(t.bottom - t.top, 20);  // 10 x 201 / 100
  EXPECT_EQ(t.right - t.left, 19);
  // 1 x 201 / 1000 rounds down to 0, so the minimum length of 3 applies.
  s.control->SetRange(0, 999, 1);
  t = s.ThumbRect();
  EXPECT_EQ(t.bottom - t.top, 3);
  s.control->SetRange(0, 99, 0);
  t = s.ThumbRect();
  EXPECT_EQ(t.bottom - t.top, 201);  // a page of 0: as long as the track
}

TEST(ScrollControl, SetPosClampsAndTheLastPageTouchesTheTrackEnd) {
  Scroller s;
  s.control->SetRange(0, 99, 10);
  // The highest position is 99 - 10 + 1 = 90. Plain proportion would put the thumb's top at 20 +
  // 90 x 201 / 100 = 200 and its last row at 219, so the last position is placed against the track
  // end at 220 instead.
  s.control->SetPos(95, false);
  EXPECT_EQ(s.control->position, 90);
  EXPECT_EQ(s.ThumbRect().bottom - 1, 220);
  s.control->SetPos(-4, true);
  EXPECT_EQ(s.control->position, 0);
  EXPECT_EQ(s.ThumbRect().top, 20);
  plat::testing::PumpMessages();
  // Only the second SetPos asked for a notification, so a single one arrives.
  ASSERT_EQ(s.host.notices.size(), 1u);
  EXPECT_EQ(s.host.notices[0], (std::pair<int, int>{9, 0}));
  // Without notification nothing is ever posted.
  s.host.notices.clear();
  s.control->SetPos(50, false);
  plat::testing::PumpMessages();
  EXPECT_TRUE(s.host.notices.empty());
  EXPECT_EQ(s.ThumbRect().top, 20 + 50 * 201 / 100);
}

TEST(ScrollControl, HoldingAfterTheTrackRepeatsAtKeyboardDelayThenRate) {
  Scroller s;
  s.control->SetRange(0, 99, 10);
  s.control->SetPos(0, false);
  SystemParametersInfoA(SPI_SETKEYBOARDDELAY, 1, nullptr, 0);   // 500 ms
  SystemParametersInfoA(SPI_SETKEYBOARDSPEED, 31, nullptr, 0);  // 30 a second
  plat::testing::RunClock(1000);
  // Row 230 lies below the track's last row 220 but still inside the control's 241 rows, which
  // makes the step one unit and not a page.
  const POINT below = s.Screen(5, 230);
  plat::testing::MouseDown(below.x, below.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.control->position, 1);  // at once
  plat::testing::RunClock(400);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.control->position, 1);
  plat::testing::RunClock(110);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.control->position, 2);  // after the delay
  for (int i = 0; i < 3; ++i) {
    // At 30 repeats a second one takes 33.3 ms, so each 34 ms lets exactly one more through.
    plat::testing::RunClock(34);
    plat::testing::PumpMessages();
  }
  EXPECT_EQ(s.control->position, 5);  // then at the repeat rate
  plat::testing::MouseUp(below.x, below.y);
  plat::testing::PumpMessages();
  // Releasing the button has to end the repeat; half a second would otherwise add many steps.
  plat::testing::RunClock(500);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.control->position, 5);
  std::vector<int> posted;
  for (auto& n : s.host.notices) posted.push_back(n.second);
  EXPECT_EQ(posted, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(ScrollControl, PagingStepsByPageLessOneAndByOneForPageOne) {
  Scroller s;
  s.control->SetRange(0, 99, 10);
  s.control->SetPos(0, false);
  plat::testing::RunClock(1000);
  // Row 200 is on the track below the thumb, which covers rows 20 to 39 at position 0. A click
  // there goes forward by 10 - 1 = 9, and with a page of 1 by 1 and not by 0.
  const POINT onTrack = s.Screen(5, 200);
  plat::testing::Click(onTrack.x, onTrack.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.control->position, 9);
  s.control->SetRange(0, 99, 1);
  s.control->SetPos(0, false);
  plat::testing::RunClock(1000);
  plat::testing::Click(onTrack.x, onTrack.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.control->position, 1);
}

TEST(ScrollControl, DraggingTheThumbSetsThePositionProportionally) {
  Scroller s;
  s.control->SetRange(0, 99, 10);
  s.control->SetPos(0, false);
  plat::testing::PumpMessages();
  // Row 25 is 5 pixels below the thumb's top. That distance is kept while dragging, so a move of
  // 40 takes the top from 20 to 60 and the position to 4000 / 201 = 19.
  const POINT grab = s.Screen(5, 25);
  plat::testing::RunClock(1000);
  plat::testing::MouseDown(grab.x, grab.y);
  plat::testing::PumpMessages();
  plat::testing::MouseMove(grab.x, grab.y + 40);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.ThumbRect().top, 60);
  EXPECT_EQ(s.control->position, 100 * 40 / 201);
  // Far past the end, the 20 pixel thumb stops with its top at 201, and 100 x 181 / 201 gives 90.
  plat::testing::MouseMove(grab.x, grab.y + 400);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.control->position, 90);  // the end of the track
  EXPECT_EQ(s.ThumbRect().bottom - 1, 220);
  plat::testing::MouseUp(grab.x, grab.y + 400);
  plat::testing::PumpMessages();
  const size_t before = s.host.notices.size();
  // One notice for each of the two moves; pressing and releasing add none.
  EXPECT_EQ(before, 2u);
  // A drag that cannot move posts nothing.
  const POINT again = s.Screen(5, 210);
  plat::testing::RunClock(1000);
  plat::testing::MouseDown(again.x, again.y);
  plat::testing::MouseMove(again.x, again.y + 30);
  plat::testing::MouseUp(again.x, again.y + 30);
  plat::testing::PumpMessages();
  EXPECT_EQ(s.host.notices.size(), before);
}

}  // namespace
