/*
 * Drives ktCMCI through the sequencer device with a one-second song on a virtual clock, so that
 * playing time passes only when a test advances it. Completion notices are recorded by the sound
 * test support and taken by the tests, which also look at the device's mode and position. Opening
 * errors, repeated closing and destruction while playing are covered too.
 */
#include "classlib/mci.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/clock.h"
#include "platform/sound/sound_fixtures.h"
#include "testing.h"
#include "tests/support/expect_error.h"

namespace {
using namespace sound_fixtures;
namespace st = plat::sound::testing;

HWND const kWindow = reinterpret_cast<HWND>(0x7777);

struct MciClassTest : ::testing::Test {
  void SetUp() override {
    // The clock must be virtual before a song is played, or the notices would depend on real time.
    plat::clock::SetVirtual(true, 0);
    st::RecordMciNotices(true);
    plat::testing::ClearMessageBoxCalls();
    dir = TempDir();
    song = WriteFile(dir, "music.mid", OneSecondSong());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    plat::clock::SetVirtual(false);
  }
  // MCI_WAIT makes the query complete before Send returns, so dwReturn is filled in by then.
  static DWORD_PTR Status(ktCMCI& m, DWORD item) {
    MCI_STATUS_PARMS s = {};
    s.dwItem = item;
    EXPECT_EQ(m.Send(MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &s), 0u);
    return s.dwReturn;
  }
  std::string dir, song;
};

TEST_F(MciClassTest, PlayNotifiesTheWindowAfterTheSong) {
  ktCMCI music("sequencer", song.c_str());
  ASSERT_NE(music.DeviceId(), 0u);
  ASSERT_EQ(music.SetTimeFormat(MCI_FORMAT_MILLISECONDS, nullptr), 0u);
  ASSERT_EQ(music.Play(kWindow), 0u);
  // At 995 ms the song still runs; ten more pass its end at 1000.
  plat::clock::Advance(995);
  EXPECT_TRUE(st::TakeMciNotices().empty());
  plat::clock::Advance(10);
  const auto notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, kWindow);
  EXPECT_EQ(notices[0].outcome, unsigned(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(notices[0].device, music.DeviceId());
  music.Close();
}

TEST_F(MciClassTest, PlayNotifiesARealWindowThroughItsQueue) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "MusicOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "MusicOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ktCMCI music("sequencer", song.c_str());
  music.SetTimeFormat(MCI_FORMAT_MILLISECONDS, nullptr);
  music.Play(owner);
  plat::clock::Advance(1010);
  // The notice reaches a real window as a posted message, so the test lets the sound side settle
  // before it looks in the queue.
  st::Settle();
  MSG msg = {};
  ASSERT_TRUE(PeekMessageA(&msg, owner, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(msg.lParam, LPARAM(music.DeviceId()));
  music.Close();
  DestroyWindow(owner);
}

TEST_F(MciClassTest, PlayingTwiceWithoutSeekContinuesWhereTheFirstStopped) {
  ktCMCI music("sequencer", song.c_str());
  music.SetTimeFormat(MCI_FORMAT_MILLISECONDS, nullptr);
  music.Play(kWindow);
  plat::clock::Advance(600);
  ASSERT_EQ(music.Command(MCI_STOP, nullptr), 0u);  // returns once stopped
  EXPECT_EQ(Status(music, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_STOP));
  EXPECT_EQ(Status(music, MCI_STATUS_POSITION), 600u);
  // Drops whatever the first play left, so that the next count covers the second play alone.
  st::TakeMciNotices();
  music.Play(kWindow);
  // Playback resumes at 600 ms, and 410 more pass the end at 1000. Had it started again from the
  // beginning, no notice would be due yet.
  plat::clock::Advance(410);
  ASSERT_EQ(st::TakeMciNotices().size(), 1u);  // the remaining 400 ms
  // At the end there is nothing left to play.
  music.Play(kWindow);
  EXPECT_EQ(Status(music, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_STOP));
  // Playing at the end stops at once but still reports to the window, so a caller waiting for the
  // notice isn't left hanging.
  EXPECT_EQ(st::TakeMciNotices().size(), 1u);
  ASSERT_EQ(music.Command(MCI_SEEK, nullptr), 0u);
  EXPECT_EQ(Status(music, MCI_STATUS_POSITION), 0u);
  music.Close();
}

TEST_F(MciClassTest, OpeningAMissingFileThrowsWithItsNameAsCaption) {
  const std::string missing = dir + "/nothere.mid";
  {
    const ktCErrorPtr e = wgtest::CatchError([&] { ktCMCI music("sequencer", missing.c_str()); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Code(), ktCMCIError::kOpen);
    EXPECT_STREQ(e->Caption(), missing.c_str());
    e->Show(kWindow, "ignored");
  }
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "マルチメディアデバイスをオープンできませんでした");
  EXPECT_EQ(boxes[0].caption, missing);
  ktCMCIError other(3, "x.mid");
  other.Show(kWindow, nullptr);
  // Index 1 because the box shown for the failed open is still recorded. A code other than kOpen
  // gets the general text.
  EXPECT_EQ(plat::testing::MessageBoxCalls()[1].text, "マルチメディアデバイスにエラーが発生しました");
}

TEST_F(MciClassTest, DestructorClosesTheDeviceAndCloseIsNotRepeated) {
  MCIDEVICEID id;
  {
    auto music = std::make_unique<ktCMCI>("sequencer", song.c_str());
    id = music->DeviceId();
    music->Play(kWindow);
  }
  MCI_GENERIC_PARMS p = {};
  // The id is kept from the destroyed object, and the refusal proves that the destructor closed
  // the device.
  EXPECT_EQ(mciSendCommandA(id, MCI_STOP, MCI_WAIT, DWORD_PTR(&p)), DWORD(MCIERR_INVALID_DEVICE_ID));
  const auto notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  // Closing in the middle of the song ends the pending play as aborted, not as successful.
  EXPECT_EQ(notices[0].outcome, unsigned(MCI_NOTIFY_ABORTED));
  ktCMCI music("sequencer", song.c_str());
  EXPECT_EQ(music.Close(), 0u);
  // A second Close has no device left and still returns 0.
  EXPECT_EQ(music.Close(), 0u);
  EXPECT_EQ(music.DeviceId(), 0u);
}

TEST_F(MciClassTest, NotifyCommandsReturnAtOnceAndReportCompletion) {
  ktCMCI music("sequencer", song.c_str());
  EXPECT_EQ(music.SetTimeFormat(MCI_FORMAT_MILLISECONDS, kWindow), 0u);
  EXPECT_EQ(music.Command(MCI_PAUSE, kWindow), 0u);
  EXPECT_EQ(music.Command(MCI_RESUME, kWindow), 0u);
  // The clock hasn't moved, so the three commands reported without any playing time.
  EXPECT_EQ(st::TakeMciNotices().size(), 3u);
  EXPECT_EQ(music.SetTimeFormat(MCI_FORMAT_SMPTE_30, nullptr), DWORD(MCIERR_BAD_TIME_FORMAT));
}

}  // namespace
