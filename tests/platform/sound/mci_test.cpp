/*
 * Drives MCI through mciSendCommandA as a caller would and checks lengths, positions, modes,
 * notices and error codes of the sequencer and wave devices. The fixture works on a virtual clock
 * and has notices recorded instead of delivered, so a test plays, advances the time and then
 * collects what was sent. Open yields the device ID that the other helpers take. SetMs normally
 * follows it for a sequencer, whose positions otherwise count in song pointer units. Collecting
 * the notices also empties the record, so each count covers what came since the last collection.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/clock.h"
#include "platform/sound/sound_fixtures.h"
#include "testing.h"
#include "windows.h"

namespace {
using namespace sound_fixtures;
namespace st = plat::sound::testing;

// Not a real window: the value is only compared with the one found in recorded notices.
HWND const kWindow = reinterpret_cast<HWND>(0x4321);

struct MciTest : ::testing::Test {
  void SetUp() override {
    plat::clock::SetVirtual(true, 0);
    st::RecordMciNotices(true);
    dir = TempDir();
    song = WriteFile(dir, "song.mid", OneSecondSong());
  }
  void TearDown() override {
    // Closes whatever the test left open, so tests need not close their devices; it comes before
    // the directory with their files is removed.
    mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0);
    std::filesystem::remove_all(dir);
    plat::clock::SetVirtual(false);
  }
  // Returns 0 when the open fails, with the reason in *error if the caller asked for it.
  MCIDEVICEID Open(const char* type, const std::string& file, MCIERROR* error = nullptr) {
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = type;
    open.lpstrElementName = file.c_str();
    const MCIERROR e = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, DWORD_PTR(&open));
    if (error) *error = e;
    return e ? 0 : open.wDeviceID;
  }
  MCIERROR SetMs(MCIDEVICEID id) {
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    return mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, DWORD_PTR(&set));
  }
  DWORD_PTR Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS s{};
    s.dwItem = item;
    EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, DWORD_PTR(&s)), 0u);
    return s.dwReturn;
  }
  // With a window the call returns at once and a notice follows. With null it blocks until the
  // play ends, so on the virtual clock another thread has to advance the time.
  MCIERROR Play(MCIDEVICEID id, HWND notify) {
    MCI_PLAY_PARMS p{};
    p.dwCallback = DWORD_PTR(notify);
    return mciSendCommandA(id, MCI_PLAY, notify ? MCI_NOTIFY : MCI_WAIT, DWORD_PTR(&p));
  }
  // For commands that need no parameters of their own. The callback window is filled in but
  // matters only when the flags include MCI_NOTIFY.
  MCIERROR Simple(MCIDEVICEID id, UINT message, DWORD flags = MCI_WAIT) {
    MCI_GENERIC_PARMS g{};
    g.dwCallback = DWORD_PTR(kWindow);
    return mciSendCommandA(id, message, flags, DWORD_PTR(&g));
  }
  std::string dir, song;
};

TEST_F(MciTest, SequencerReportsLengthAndModeInMilliseconds) {
  const MCIDEVICEID id = Open("sequencer", song);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_TIME_FORMAT), DWORD_PTR(MCI_SEQ_FORMAT_SONGPTR));
  // The same length in two units: a sixteenth is 125 ms here, so 8 of them make the 1000 ms read
  // after SetMs.
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 8u);  // two beats: eight sixteenths
  ASSERT_EQ(SetMs(id), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 1000u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_STOP));
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 0u);
}

TEST_F(MciTest, SmpteSongCountsInMillisecondsAndHasNoSongPointer) {
  // A negative top byte selects SMPTE time: 25 frames a second with 40 ticks each make 1000 ticks
  // a second. One tick is 1 ms, and the 750-tick note gives a length of 750 ms.
  const auto smpte = MidiFile(0, (uint8_t(-25) << 8) | 40,
                              {MidiTrack({{0, {0x90, 60, 100}}, {750, {0x80, 60, 0}}, {0, {0xFF, 0x2F, 0}}})});
  const MCIDEVICEID id = Open("sequencer", WriteFile(dir, "smpte.mid", smpte));
  EXPECT_EQ(Status(id, MCI_STATUS_TIME_FORMAT), DWORD_PTR(MCI_FORMAT_MILLISECONDS));
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 750u);
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_SEQ_FORMAT_SONGPTR;
  // A song pointer counts beats, which a file timed in frames does not have.
  EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT, DWORD_PTR(&set)), DWORD(MCIERR_BAD_TIME_FORMAT));
}

TEST_F(MciTest, PlayWithNotifyPostsAfterTheFilesLength) {
  const MCIDEVICEID id = Open("sequencer", song);
  SetMs(id);
  ASSERT_EQ(Play(id, kWindow), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_PLAY));
  plat::clock::Advance(990);
  EXPECT_TRUE(st::TakeMciNotices().empty());
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 990u);
  plat::clock::Advance(20);
  const auto notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, kWindow);
  EXPECT_EQ(notices[0].outcome, unsigned(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(notices[0].device, id);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_STOP));
  // After a natural end the position stays at the end of the song; it does not rewind.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 1000u);
}

TEST_F(MciTest, PlayingAgainWithoutSeekHasNothingLeftToPlay) {
  const MCIDEVICEID id = Open("sequencer", song);
  SetMs(id);
  Play(id, kWindow);
  plat::clock::Advance(1100);
  ASSERT_EQ(st::TakeMciNotices().size(), 1u);
  ASSERT_EQ(Play(id, kWindow), 0u);
  // The position is still at the end, so this play finishes without any Advance and reports
  // success at once.
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_STOP));
  auto notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].outcome, unsigned(MCI_NOTIFY_SUCCESSFUL));
  // After a seek to the start it plays the whole song again.
  ASSERT_EQ(Simple(id, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT), 0u);
  Play(id, kWindow);
  plat::clock::Advance(500);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_PLAY));
  EXPECT_TRUE(st::TakeMciNotices().empty());
}

TEST_F(MciTest, StopAbortsTheNoticeAndPlayContinuesFromThere) {
  const MCIDEVICEID id = Open("sequencer", song);
  SetMs(id);
  Play(id, kWindow);
  plat::clock::Advance(400);
  ASSERT_EQ(Simple(id, MCI_STOP), 0u);  // waits until stopped
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_STOP));
  auto notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].outcome, unsigned(MCI_NOTIFY_ABORTED));
  plat::clock::Advance(1000);
  // The second that passed while stopped did not move the position. 600 ms remain, so the next
  // play is silent about its end at 590 and has sent its notice by 610.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 400u);
  Play(id, kWindow);
  plat::clock::Advance(590);
  EXPECT_TRUE(st::TakeMciNotices().empty());
  plat::clock::Advance(20);
  EXPECT_EQ(st::TakeMciNotices().size(), 1u);
}

TEST_F(MciTest, PauseHoldsThePositionAndResumeGoesOn) {
  const MCIDEVICEID id = Open("sequencer", song);
  SetMs(id);
  Play(id, kWindow);
  plat::clock::Advance(300);
  ASSERT_EQ(Simple(id, MCI_PAUSE), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD_PTR(MCI_MODE_PAUSE));
  plat::clock::Advance(5000);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 300u);
  // Unlike a stop, a pause does not abort the notice; it stays pending and arrives once the
  // remaining 700 ms have played.
  EXPECT_TRUE(st::TakeMciNotices().empty());
  ASSERT_EQ(Simple(id, MCI_RESUME), 0u);
  plat::clock::Advance(710);
  auto notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].outcome, unsigned(MCI_NOTIFY_SUCCESSFUL));
}

TEST_F(MciTest, ASecondPlaySupersedesTheFirstNotice) {
  const MCIDEVICEID id = Open("sequencer", song);
  SetMs(id);
  Play(id, kWindow);
  // A different window, so that the two notices can be told apart: the first play's comes at once
  // as superseded, the second's when the song ends.
  Play(id, reinterpret_cast<HWND>(0x99));
  auto notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, kWindow);
  EXPECT_EQ(notices[0].outcome, unsigned(MCI_NOTIFY_SUPERSEDED));
  plat::clock::Advance(1010);
  notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, reinterpret_cast<HWND>(0x99));
}

TEST_F(MciTest, PlayWithWaitReturnsWhenTheSongEnds) {
  const MCIDEVICEID id = Open("sequencer", song);
  SetMs(id);
  std::atomic<bool> done{false};
  // The waiting play blocks its caller, so it runs on its own thread while this one moves the
  // clock.
  std::thread player([&] {
    EXPECT_EQ(Play(id, nullptr), 0u);
    done = true;
  });
  // The sound has started once its caller waits on the clock.
  EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  plat::clock::Advance(900);
  // Real time, not virtual: gives the player thread a chance to return too early and be caught.
  // The song still has 100 ms left.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done.load());
  plat::clock::Advance(200);
  player.join();
  EXPECT_TRUE(done.load());
}

TEST_F(MciTest, PlayFromAndToAndSeekInTheTimeFormat) {
  const MCIDEVICEID id = Open("sequencer", song);
  SetMs(id);
  MCI_PLAY_PARMS p{};
  p.dwCallback = DWORD_PTR(kWindow);
  p.dwFrom = 250;
  p.dwTo = 500;
  ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM | MCI_TO | MCI_NOTIFY, DWORD_PTR(&p)), 0u);
  // From 250 to 500 is 250 ms of sound, so 260 is just past the end, and the position rests at the
  // "to" mark rather than at the song's end.
  plat::clock::Advance(260);
  EXPECT_EQ(st::TakeMciNotices().size(), 1u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 500u);
  // Beyond the 1000 ms song: refused with an error instead of being cut to its length.
  p.dwTo = 2000;
  EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM | MCI_TO, DWORD_PTR(&p)), DWORD(MCIERR_OUTOFRANGE));
  MCI_SEEK_PARMS seek{};
  seek.dwTo = 750;
  ASSERT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_TO | MCI_WAIT, DWORD_PTR(&seek)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 750u);
  ASSERT_EQ(Simple(id, MCI_SEEK, MCI_SEEK_TO_END | MCI_WAIT), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 1000u);
}

TEST_F(MciTest, WaveAudioDevicePlaysAWaveFile) {
  const std::string wave = WriteFile(dir, "tune.wav", ToneWave(1, 16, 22050, 11025));
  const MCIDEVICEID id = Open("waveaudio", wave);
  ASSERT_NE(id, 0u);
  // 11025 frames at 22050 Hz. No SetMs here: the wave device counts in milliseconds from the
  // start.
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 500u);
  Play(id, kWindow);
  plat::clock::Advance(510);
  EXPECT_EQ(st::TakeMciNotices().size(), 1u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 500u);
  Play(id, kWindow);  // at the end: done at once
  EXPECT_EQ(st::TakeMciNotices().size(), 1u);
}

TEST_F(MciTest, ErrorsAreReportedWithTheirCodes) {
  MCIERROR e = 0;
  EXPECT_EQ(Open("sequencer", dir + "/missing.mid", &e), 0u);
  EXPECT_EQ(e, DWORD(MCIERR_FILE_NOT_FOUND));
  auto damaged = OneSecondSong();
  damaged[18] = 0x40;  // track length past the end
  EXPECT_EQ(Open("sequencer", WriteFile(dir, "bad.mid", damaged), &e), 0u);
  EXPECT_EQ(e, DWORD(MCIERR_INVALID_FILE));
  EXPECT_EQ(Open("cdaudio", song, &e), 0u);
  EXPECT_EQ(e, DWORD(MCIERR_INVALID_DEVICE_NAME));
  // An ID this test never opened.
  EXPECT_EQ(Simple(77, MCI_PLAY), DWORD(MCIERR_INVALID_DEVICE_ID));
  const MCIDEVICEID id = Open("sequencer", song);
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_SMPTE_30;
  EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT, DWORD_PTR(&set)), DWORD(MCIERR_BAD_TIME_FORMAT));
  EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY, 0), DWORD(MCIERR_NULL_PARAMETER_BLOCK));
  // Sent to an open device, so the unknown message is the fault reported and not the ID.
  EXPECT_EQ(Simple(id, 0x0899), DWORD(MCIERR_UNRECOGNIZED_COMMAND));
  ASSERT_EQ(Simple(id, MCI_CLOSE), 0u);
  EXPECT_EQ(Simple(id, MCI_PLAY), DWORD(MCIERR_INVALID_DEVICE_ID));

  char text[128];
  EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, text, sizeof text));
  EXPECT_STREQ(text, "Cannot find the specified file.");
  // An unknown code gives false and an empty string, replacing the text left from the call before.
  EXPECT_FALSE(mciGetErrorStringA(12345, text, sizeof text));
  EXPECT_STREQ(text, "");
  char small[8];
  EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, small, sizeof small));
  // Cut to fit: seven characters, the space included, and the terminator fill the eight bytes.
  EXPECT_STREQ(small, "Cannot ");
}

TEST_F(MciTest, OpenFindsTheDeviceFromTheExtensionAndClosingAbortsThePlay) {
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = song.c_str();
  // Without MCI_OPEN_TYPE the device type stays null and the .mid extension has to select the
  // sequencer.
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, DWORD_PTR(&open)), 0u);
  const MCIDEVICEID id = open.wDeviceID;
  Play(id, kWindow);
  // No time has passed since Play, so the song is still running; closing has to send its notice as
  // aborted and free its source.
  ASSERT_EQ(Simple(id, MCI_CLOSE), 0u);
  auto notices = st::TakeMciNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].outcome, unsigned(MCI_NOTIFY_ABORTED));
  EXPECT_EQ(st::ActiveSources(), 0u);
}

}  // namespace
