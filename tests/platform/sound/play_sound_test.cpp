/*
 * Exercises PlaySoundA against a virtual clock, so that a sound's length is checked without
 * waiting for it. The fixture writes two short wave files to a fresh directory. A typical test
 * starts a sound with SND_ASYNC, which returns at once, moves the clock by hand and asks
 * CurrentPlaySound what is still playing. The synchronous case needs a second thread, since its
 * call returns only after this one has advanced the clock.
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

struct PlaySoundTest : ::testing::Test {
  void SetUp() override {
    plat::clock::SetVirtual(true, 0);
    dir = TempDir();
    // 22050 frames at 22.05 kHz: one second.
    oneSecond = WriteFile(dir, "one.wav", ToneWave(1, 16, 22050, 22050));
    // 5512 frames at 11025 Hz last just under 500 ms.
    half = WriteFile(dir, "half.wav", ToneWave(2, 8, 11025, 5512));
  }
  void TearDown() override {
    // Stops what a test left playing, such as a loop, before its files go and the clock turns real
    // again.
    PlaySoundA(nullptr, nullptr, SND_PURGE);
    std::filesystem::remove_all(dir);
    plat::clock::SetVirtual(false);
  }
  std::string dir, oneSecond, half;
};

TEST_F(PlaySoundTest, AsyncSoundEndsAfterItsLength) {
  ASSERT_TRUE(PlaySoundA(oneSecond.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(st::CurrentPlaySound().playing);
  plat::clock::Advance(990);
  EXPECT_TRUE(st::CurrentPlaySound().playing);
  // 990 ms falls short of the one-second sound and 1010 ms is past it, so the end must lie between
  // the two.
  plat::clock::Advance(20);
  EXPECT_FALSE(st::CurrentPlaySound().playing);
}

TEST_F(PlaySoundTest, NewSoundCutsOffTheOld) {
  ASSERT_TRUE(PlaySoundA(oneSecond.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  ASSERT_TRUE(PlaySoundA(half.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_EQ(st::CurrentPlaySound().name, half);
  EXPECT_EQ(st::ActiveSources(), 1u);
  // 600 ms is past the end of the half-second sound but within the first sound's second, so a
  // first sound that was merely covered up would still show here.
  plat::clock::Advance(600);
  EXPECT_FALSE(st::CurrentPlaySound().playing);  // the one-second sound does not come back
}

TEST_F(PlaySoundTest, LoopPlaysOnUntilPurged) {
  ASSERT_TRUE(PlaySoundA(half.c_str(), nullptr, SND_FILENAME | SND_LOOP | SND_ASYNC));
  // Six times the length of the file, so only a repeating sound can still be playing.
  plat::clock::Advance(3000);
  EXPECT_TRUE(st::CurrentPlaySound().playing);
  EXPECT_TRUE(st::CurrentPlaySound().looping);
  ASSERT_TRUE(PlaySoundA(nullptr, nullptr, SND_PURGE));
  EXPECT_FALSE(st::CurrentPlaySound().playing);
  ASSERT_TRUE(PlaySoundA(half.c_str(), nullptr, SND_FILENAME | SND_LOOP | SND_ASYNC));
  // A null name stops the sound without SND_PURGE too.
  ASSERT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_FALSE(st::CurrentPlaySound().playing);
}

TEST_F(PlaySoundTest, MissingOrDamagedFilePlaysNothingAndStopsTheOld) {
  ASSERT_TRUE(PlaySoundA(oneSecond.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  // The call fails, yet the sound that was playing stops all the same.
  EXPECT_FALSE(PlaySoundA((dir + "/none.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(st::CurrentPlaySound().playing);
  auto bad = ToneWave(1, 16, 22050, 100);
  // Byte 40 is the low byte of the data size: 200 (0xC8) becomes 255, while only 200 bytes follow.
  bad[40] = 0xFF;  // data size past the end
  const std::string damaged = WriteFile(dir, "bad.wav", bad);
  EXPECT_FALSE(PlaySoundA(damaged.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(st::CurrentPlaySound().playing);
}

TEST_F(PlaySoundTest, FindsWindowsPathsCaseBlind) {
  std::filesystem::create_directory(dir + "/Wave");
  WriteFile(dir + "/Wave", "Exp0.WAV", ToneWave(1, 8, 11025, 100));
  const std::string windowsPath = dir + "\\wave\\EXP0.wav";
  EXPECT_TRUE(PlaySoundA(windowsPath.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  // A Shift-JIS name whose second byte is a backslash ("ソ" is 0x83 0x5C); on disk in UTF-8.
  WriteFile(dir + "/Wave", "\xE3\x82\xBD\xE3\x83\xB3\xE3\x82\xB0.wav", ToneWave(1, 8, 11025, 100));
  const std::string sjisPath = dir + "\\wave\\ソング.wav";
  // The name ends in three double-byte characters and ".wav", ten bytes, so the ninth from the end
  // is the second byte of the first character. This also fails if the literal was not compiled as
  // Shift-JIS.
  ASSERT_EQ(sjisPath[sjisPath.size() - 9], '\\');  // the trail byte of "ソ"
  EXPECT_TRUE(PlaySoundA(sjisPath.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
}

TEST_F(PlaySoundTest, SyncReturnsWhenTheSoundHasPlayed) {
  std::atomic<bool> done{false};
  std::thread player([&] {
    PlaySoundA(half.c_str(), nullptr, SND_FILENAME | SND_SYNC);
    done = true;
  });
  // The sound has started once its caller waits on the clock.
  EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  EXPECT_FALSE(done.load());
  plat::clock::Advance(300);
  // The sound has started once its caller waits on the clock.
  EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  EXPECT_FALSE(done.load());
  // 600 ms in all, past the half second; at 300 ms the caller had to go back to waiting.
  plat::clock::Advance(300);
  player.join();
  EXPECT_TRUE(done.load());
}

TEST_F(PlaySoundTest, NoStopRefusesWhilePlaying) {
  ASSERT_TRUE(PlaySoundA(oneSecond.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySoundA(half.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
  EXPECT_EQ(st::CurrentPlaySound().name, oneSecond);
}

TEST_F(PlaySoundTest, MemoryImagePlays) {
  const auto image = ToneWave(1, 16, 22050, 2205);
  // The name argument points at a whole RIFF file here. The image outlives its 100 ms sound, so
  // the test does not depend on whether the player copies it.
  ASSERT_TRUE(PlaySoundA(reinterpret_cast<const char*>(image.data()), nullptr, SND_MEMORY | SND_ASYNC));
  EXPECT_TRUE(st::CurrentPlaySound().playing);
  plat::clock::Advance(110);
  EXPECT_FALSE(st::CurrentPlaySound().playing);
}

TEST_F(PlaySoundTest, MixedOutputCarriesTheSound) {
  st::StartRecording();
  ASSERT_TRUE(PlaySoundA(oneSecond.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  plat::clock::Advance(100);
  const auto out = st::StopRecording();
  // 100 ms at 44100 Hz is 4410 frames of two samples, although the source is mono at 22050 Hz.
  EXPECT_EQ(out.size(), 4410u * 2);
  EXPECT_GT(st::Peak(out), 10000);
}

}  // namespace
