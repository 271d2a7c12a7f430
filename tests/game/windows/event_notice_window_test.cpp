/*
 * Checks the texts, timing, paging and placement of the small notices shown during play. The
 * notice runs modally on the phase thread while the test thread waits for its popup, moves the
 * virtual clock and clicks. done_ tells whether the phase thread's call has returned, so a test
 * reads it to prove that a notice is still open, and Finished() to see that it closed. Clock steps
 * must be followed by settling, or the other thread may not have handled its timers yet.
 */
#include "game/windows/event_notice_window.h"

#include <cstring>

#include "play_window_fixture.h"

namespace {

class EventNoticeTest : public PlayWindowTest {
 protected:
  void ShowOnPhaseThread(int code, int v1, int v2) {
    OnPhaseThread([this, code, v1, v2] { NRXCEventNoticeWindow::Show(host_, *game_, code, v1, v2); });
    notice_ = WaitForPopup();
    ASSERT_NE(notice_, nullptr);
  }
  void ShowListOnPhaseThread() {
    OnPhaseThread([this] { NRXCEventNoticeWindow::ShowReinforcements(host_, *game_, list_); });
    notice_ = WaitForPopup();
    ASSERT_NE(notice_, nullptr);
  }
  // Moves the virtual clock and lets both threads handle what it fired.
  void Elapse(uint64_t ms) {
    plat::testing::RunClock(ms);
    Settle();
  }
  std::string Name(int table, int index) {
    const NRXCTroop* t = game_->Troops().GetTroop(table, index);
    // strnlen bounds the copy because a name may fill its field without a NUL.
    return std::string(t->name, strnlen(t->name, sizeof t->name));
  }

  std::vector<NRXCEventNoticeTroop> list_;
  HWND notice_ = nullptr;
};

TEST_F(EventNoticeTest, TheLinesOfEachCode) {
  Open();
  const std::string tank = Name(0, 0);
  struct Case {
    int code, v1, v2;
    std::string first, second;
  };
  const std::string blue(game_->GetSide(0)->name), red(game_->GetSide(1)->name);
  // For codes 13 and 14, v1 is the acting side and v2 the side whose territory is hit: 14 with 1,
  // 0 is red's missile landing on blue. Code 17 yields two empty lines, and code 5 with index 9999
  // keeps its first line but has no troop name.
  for (const Case& c : {Case{0, 0, 0, "燃料切れで墜落しました。", tank}, Case{7, 0, 0, "敵部隊の迎撃に遇いました。", tank},
                        Case{16, 0, 0, "機雷原に進入しました。", tank},
                        Case{13, 0, 1, blue + "陣営が", red + "陣営領に進入しました。"},
                        Case{14, 1, 0, red + "陣営のミサイルが", blue + "陣営領に着弾しました。"},
                        Case{17, 0, 0, "", ""}, Case{5, 0, 9999, "誤射が発生しました。", ""}}) {
    std::string first, second;
    NRXCEventNoticeWindow::PageLines(*game_, c.code, c.v1, c.v2, &first, &second);
    EXPECT_EQ(first, c.first) << c.code;
    EXPECT_EQ(second, c.second) << c.code;
  }
}

TEST_F(EventNoticeTest, ANoticeFromThePhaseThreadClosesByItselfAfterThreeSeconds) {
  Open();
  plat::testing::RunClock(0);
  ShowOnPhaseThread(7, 0, 0);
  RECT r{};
  GetWindowRect(notice_, &r);
  EXPECT_EQ(r.right - r.left, 284);
  EXPECT_EQ(r.bottom - r.top, 56);
  RECT host{};
  GetWindowRect(host_->handle, &host);
  // Centred on the 800 by 600 owner: 258 from its left edge and 272 from its top.
  EXPECT_EQ(r.left, host.left + (800 - 284) / 2);
  EXPECT_EQ(r.top, host.top + (600 - 56) / 2);
  plat::testing::SaveDesktopPng(PngPath("wargame_event_notice.png"));
  // 2900 and then 200 more put the check at 3100, so the three second limit is bracketed by 100 ms
  // on either side.
  Elapse(2900);
  EXPECT_FALSE(done_.load());
  Elapse(200);
  EXPECT_TRUE(Finished());
}

TEST_F(EventNoticeTest, TheReinforcementNoticePagesEveryThreeSecondsAndClicksSkip) {
  Open();
  plat::testing::RunClock(0);
  // The pages turn on the phase thread: the clock goes on only once the page
  // expected is up, so that a busy machine cannot shift the timers.
  auto waitPage = [&](uint32_t page) {
    auto* window = static_cast<NRXCEventNoticeWindow*>(ktCWindow::FromHandle(notice_));
    // The window lookup gives null once the notice has closed; that counts as a page not reached.
    const bool reached = window && PumpUntil([&] { return window->Page() == page; });
    if (window && !reached) std::printf("page %u, expected %u\n", window->Page(), page);
    return reached;
  };
  list_ = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}};
  ShowListOnPhaseThread();
  plat::testing::SaveDesktopPng(PngPath("wargame_event_notice_reinforcement.png"));
  Elapse(3000);
  ASSERT_TRUE(waitPage(1));
  EXPECT_FALSE(done_.load());
  ClickAt(notice_, 100, 20);  // to the third page
  ASSERT_TRUE(waitPage(2));
  EXPECT_FALSE(done_.load());
  // The click started a fresh three seconds for the last page. Had the old timer gone on, the
  // notice would close before these 2900 ms are over.
  Elapse(2900);
  EXPECT_FALSE(done_.load());
  Elapse(200);
  EXPECT_TRUE(Finished());

  // Three pages by the clock alone: nine seconds.
  list_ = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}};
  ShowListOnPhaseThread();
  Elapse(3000);
  ASSERT_TRUE(waitPage(1));
  Elapse(3000);
  ASSERT_TRUE(waitPage(2));
  EXPECT_FALSE(done_.load());
  Elapse(2900);
  EXPECT_FALSE(done_.load());
  Elapse(200);
  EXPECT_TRUE(Finished());
}

TEST_F(EventNoticeTest, AClickOnTheLastPageClosesAndTheNoticeStaysInTheWorkArea) {
  Open();
  plat::testing::RunClock(0);
  // The owner with its centre near the screen's right and bottom edges.
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  // The owner starts 100 left of the right edge, so a centred notice 284 wide would begin 158
  // beyond it (258 - 100). Only moving it back into the work area satisfies the checks below.
  SetWindowPos(host_->handle, nullptr, area.right - 100, area.bottom - 20, 800, 600, SWP_NOZORDER);
  ShowOnPhaseThread(13, 0, 1);
  RECT r{};
  GetWindowRect(notice_, &r);
  EXPECT_LE(r.right, area.right);
  EXPECT_LE(r.bottom, area.bottom);
  // A single notice has one page, which is also its last, so one click is enough; the final 1
  // selects the right button.
  ClickAt(notice_, 10, 10, 1);
  EXPECT_TRUE(Finished());
}

}  // namespace
