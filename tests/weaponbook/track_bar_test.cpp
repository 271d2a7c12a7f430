// The viewer's zoom trackbar on a window of its own: thumb places, clamped
// notifications, dragging and repeat stepping on the layer's clock, and what
// it paints.
#include "weaponbook/track_bar.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/weaponbook/viewer_fixture.h"
#include "weaponbook/track_bar_thumb.h"
#include "weaponbook/viewer_constants.h"

namespace {

using namespace nrxwb;

class Host : public ktCWindow {
 public:
  Host() : ktCWindow("WB_TRACK_HOST", nullptr, 0) {
    x = 100;
    y = 100;
    width = 200;
    height = 100;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
  ~Host() override {
    if (handle) DestroyWindow(handle);
  }
  int OnMessage(ktCMessage* m) override {
    if (m->message == kMsgScrolled) notices.emplace_back(static_cast<int>(m->wParam), static_cast<int>(m->lParam));
    return 0;
  }
  std::vector<int> Positions() const {
    std::vector<int> out;
    for (const auto& n : notices) out.push_back(n.second);
    return out;
  }
  std::vector<std::pair<int, int>> notices;
};

class TrackBarTest : public ViewerFolderTest {
 protected:
  void SetUp() override {
    ViewerFolderTest::SetUp();
    std::string path;
    NRXWBCBookData::MakePath(path, "info_weapon.bmp", kPathBitmap);
    page_.LoadFile(path.c_str(), 0);
    host_.emplace();
    // The book window's trackbar, at (20, 30) of the host.
    bar_ = new NRXWBCTrackBar(&*host_, kTrackBar, 20, 30, 60, 24, &page_);
    bar_->SetThumbArea(0, 0, 60, 24);
    ShowWindow(bar_->GetHandle(), SW_SHOW);
    bar_->SetRange(0, 10);
    bar_->SetPos(0, false);
    SystemParametersInfoA(SPI_SETKEYBOARDDELAY, 1, nullptr, 0);   // 500 ms
    SystemParametersInfoA(SPI_SETKEYBOARDSPEED, 31, nullptr, 0);  // about 30 a second
    plat::testing::RunClock(1000);
    plat::testing::PumpMessages();
  }
  void TearDown() override {
    host_.reset();
    plat::testing::PumpMessages();
    page_.Delete();
    ViewerFolderTest::TearDown();
  }
  POINT Screen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(bar_->GetHandle(), &p);
    return p;
  }
  void Pump() { plat::testing::PumpMessages(); }

  ktCBitmap page_;
  std::optional<Host> host_;
  NRXWBCTrackBar* bar_ = nullptr;
};

TEST_F(TrackBarTest, ThumbPlacesOnASixtyPixelArea) {
  ASSERT_NE(bar_->Thumb(), nullptr);
  EXPECT_TRUE(bar_->Thumb()->HasPicture());
  const struct {
    int position, left;
  } cases[] = {{0, 0}, {1, 5}, {5, 27}, {9, 49}, {10, 51}};
  for (const auto& c : cases) {
    bar_->SetPos(c.position, false);
    EXPECT_EQ(bar_->Position(), c.position);
    EXPECT_EQ(bar_->ThumbLeft(), c.left) << c.position;
  }
  // A new range places the thumb again for the same position.
  bar_->SetPos(5, false);
  bar_->SetRange(0, 20);
  EXPECT_EQ(bar_->Position(), 5);
  EXPECT_EQ(bar_->ThumbLeft(), 5 * 61 / 21);
  bar_->SetRange(0, 4);
  EXPECT_EQ(bar_->Position(), 4);
  EXPECT_EQ(bar_->ThumbLeft(), 51);
  Pump();
  EXPECT_TRUE(host_->notices.empty());
}

TEST_F(TrackBarTest, SetPosClampsAndPostsOnlyAChange) {
  const struct {
    int from, asked, now;
    bool posted;
  } cases[] = {{3, 14, 10, true}, {10, 14, 10, false}, {4, -2, 0, true}, {0, 0, 0, false}, {2, 7, 7, true}};
  for (const auto& c : cases) {
    bar_->SetPos(c.from, false);
    Pump();
    host_->notices.clear();
    bar_->SetPos(c.asked, true);
    Pump();
    EXPECT_EQ(bar_->Position(), c.now) << c.from << " " << c.asked;
    if (c.posted) {
      ASSERT_EQ(host_->notices.size(), 1u) << c.from << " " << c.asked;
      EXPECT_EQ(host_->notices[0], (std::pair<int, int>{kTrackBar, c.now}));
    } else {
      EXPECT_TRUE(host_->notices.empty()) << c.from << " " << c.asked;
    }
  }
  host_->notices.clear();
  bar_->SetPos(8, false);
  Pump();
  EXPECT_TRUE(host_->notices.empty());
}

TEST_F(TrackBarTest, DraggingReachesTheEndsAndSnapsOnRelease) {
  const POINT grab = Screen(5, 12);
  plat::testing::MouseDown(grab.x, grab.y);
  Pump();
  // Far right: the maximum at once, the thumb one pixel beyond the area.
  plat::testing::MouseMove(grab.x + 300, grab.y);
  Pump();
  EXPECT_EQ(bar_->Position(), 10);
  EXPECT_EQ(bar_->ThumbLeft(), 51);
  // Over the middle the thumb follows the pointer; the position is its slot.
  const POINT middle = Screen(30, 12);
  plat::testing::MouseMove(middle.x, middle.y);
  Pump();
  EXPECT_EQ(bar_->ThumbLeft(), 30);
  EXPECT_EQ(bar_->Position(), 11 * 30 / 61);
  plat::testing::MouseMove(grab.x - 300, grab.y);
  Pump();
  EXPECT_EQ(bar_->Position(), 0);
  EXPECT_EQ(bar_->ThumbLeft(), 0);
  plat::testing::MouseMove(middle.x, middle.y);
  Pump();
  plat::testing::MouseUp(middle.x, middle.y);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(bar_->Position(), 5);
  EXPECT_EQ(bar_->ThumbLeft(), 27);  // snapped to the place of 5
  EXPECT_EQ(host_->Positions(), (std::vector<int>{10, 5, 0, 5}));
}

// A press steps at once, again after the keyboard delay, then at the repeat
// rate, past the pointer, to the end of the range and no further.
TEST_F(TrackBarTest, HoldingTheTrackStepsOnTheLayersClock) {
  const POINT right = Screen(20, 12);
  plat::testing::MouseDown(right.x, right.y);
  Pump();
  EXPECT_EQ(bar_->Position(), 1);
  EXPECT_EQ(bar_->RunningTimer(), NRXWBCTrackBar::kTrackForward);
  plat::testing::RunClock(450);
  Pump();
  EXPECT_EQ(bar_->Position(), 1);
  plat::testing::RunClock(60);
  Pump();
  EXPECT_EQ(bar_->Position(), 2);
  for (int i = 0; i < 20; ++i) {
    plat::testing::RunClock(34);
    Pump();
  }
  EXPECT_EQ(bar_->Position(), 10);  // the thumb passed the pointer long ago
  plat::testing::MouseUp(right.x, right.y);
  Pump();
  EXPECT_EQ(bar_->RunningTimer(), 0);
  plat::testing::RunClock(1000);
  Pump();
  EXPECT_EQ(host_->Positions(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // Left of the thumb steps down, and the release stops it.
  host_->notices.clear();
  const POINT left = Screen(40, 12);
  plat::testing::MouseDown(left.x, left.y);
  Pump();
  EXPECT_EQ(bar_->RunningTimer(), NRXWBCTrackBar::kTrackBack);
  plat::testing::RunClock(510);
  Pump();
  plat::testing::MouseUp(left.x, left.y);
  Pump();
  plat::testing::RunClock(1000);
  Pump();
  EXPECT_EQ(host_->Positions(), (std::vector<int>{9, 8}));
}

// Presses outside a narrower thumb area step by the outer timers.
TEST_F(TrackBarTest, PressesOutsideTheAreaUseTheirOwnTimers) {
  bar_->SetThumbArea(10, 0, 50, 24);
  bar_->SetPos(3, false);
  bar_->SetRange(0, 9);
  const struct {
    int x, timer, position;
  } cases[] = {{4, NRXWBCTrackBar::kStepBack, 2}, {56, NRXWBCTrackBar::kStepForward, 3}};
  for (const auto& c : cases) {
    const POINT p = Screen(c.x, 12);
    plat::testing::MouseDown(p.x, p.y);
    Pump();
    EXPECT_EQ(bar_->RunningTimer(), c.timer) << c.x;
    EXPECT_EQ(bar_->Position(), c.position) << c.x;
    plat::testing::MouseUp(p.x, p.y);
    Pump();
    plat::testing::RunClock(1000);
  }
}

// The track shows the part of the owner's picture that lies behind it (at
// its own place in the owner), the thumb its cell of "info_btn.bmp".
TEST_F(TrackBarTest, PaintsThePictureBehindItAndTheThumb) {
  bar_->SetPos(5, false);
  InvalidateRect(bar_->GetHandle(), nullptr, TRUE);
  UpdateWindow(bar_->GetHandle());
  Pump();
  const plat::Surface shown = plat::testing::WindowPixels(host_->GetHandle());
  const plat::Surface page = plat::testing::BitmapPixels(page_.Handle());
  ktCBitmap thumb;
  std::string path;
  NRXWBCBookData::MakePath(path, "info_btn.bmp", kPathBitmap);
  thumb.LoadFilePart(path.c_str(), kThumbPicture, 0);
  const plat::Surface knob = plat::testing::BitmapPixels(thumb.Handle());
  thumb.Delete();
  auto at = [](const plat::Surface& s, int x, int y) { return s.Row(y)[x] & 0xFFFFFFu; };
  int differing = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool onThumb = x >= 27 && x < 37;
      const uint32_t want = onThumb ? at(knob, x - 27, y) : at(page, 20 + x, 30 + y);
      differing += at(shown, 20 + x, 30 + y) != want ? 1 : 0;
    }
  EXPECT_EQ(differing, 0);
  if (const char* keep = std::getenv("WG_BOOK_PICTURES_OUT"))
    plat::testing::SaveWindowPng(host_->GetHandle(), std::string(keep) + "/trackbar.png");
}

}  // namespace
