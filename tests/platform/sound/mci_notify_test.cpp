// MM_MCINOTIFY reaching a real window's queue.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/clock.h"
#include "platform/sound/sound_fixtures.h"
#include "testing.h"
#include "windows.h"

namespace {
using namespace sound_fixtures;

// The second test in a process registers the same class name again; the result is ignored because
// the class from the first time still serves.
HWND MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "MciNotifyTarget";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "MciNotifyTarget", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                         nullptr);
}

// Opens with MCI_WAIT, so the device is ready on return, but plays with MCI_NOTIFY alone, so the
// call comes back while the song runs and the window handle in dwCallback receives the notice. The
// caller closes the returned device.
MCIDEVICEID OpenAndPlay(const std::string& file, HWND notify) {
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "sequencer";
  open.lpstrElementName = file.c_str();
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, DWORD_PTR(&open)), 0u);
  MCI_PLAY_PARMS play{};
  play.dwCallback = DWORD_PTR(notify);
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_NOTIFY, DWORD_PTR(&play)), 0u);
  return open.wDeviceID;
}

TEST(MciNotify, PostedToTheWindowAfterTheSongOnTheVirtualClock) {
  plat::clock::SetVirtual(true, 0);
  const std::string dir = TempDir();
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  const MCIDEVICEID id = OpenAndPlay(WriteFile(dir, "song.mid", OneSecondSong()), window);
  MSG msg{};
  plat::clock::Advance(990);
  plat::sound::testing::Settle();
  // The filter admits MM_MCINOTIFY alone, so messages from creating the window cannot be mistaken
  // for the notice. The song lasts 1000 ms; the two looks fall at 990 and 1010.
  EXPECT_FALSE(PeekMessageA(&msg, window, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE));
  plat::clock::Advance(20);
  plat::sound::testing::Settle();
  ASSERT_TRUE(PeekMessageA(&msg, window, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.wParam, WPARAM(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(msg.lParam, LPARAM(id));
  mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
  DestroyWindow(window);
  std::filesystem::remove_all(dir);
}

TEST(MciNotify, ArrivesInRealTimeWithoutAnyoneAsking) {
  // The silent sink keeps time by itself: the notice comes while the thread only waits for messages.
  const std::string dir = TempDir();
  HWND window = MakeWindow();
  // 96 ticks at 480 to the quarter note, with MIDI's default 500 ms per quarter: 96 / 480 * 500 =
  // 100 ms.
  const auto shortSong = MidiFile(0, 480, {MidiTrack({{0, {0x90, 60, 100}}, {96, {0x80, 60, 0}}, {0, {0xFF, 0x2F, 0}}})});
  const MCIDEVICEID id = OpenAndPlay(WriteFile(dir, "short.mid", shortSong), window);  // 100 ms
  MSG msg{};
  bool got = false;
  // Looks up to 200 times with 10 ms between, about two seconds for a 100 ms song, so a missing
  // notice fails the test instead of hanging it.
  for (int i = 0; i < 200 && !got; ++i) {
    got = PeekMessageA(&msg, window, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE);
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(msg.wParam, WPARAM(MCI_NOTIFY_SUCCESSFUL));
  mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
  DestroyWindow(window);
  std::filesystem::remove_all(dir);
}

}  // namespace
