/*
 * Plays generated wave files on a virtual clock and checks when sounds start, end and fall silent.
 * The manager has three states, chosen when it is constructed: DirectSound, a PlaySound fall-back
 * when the library is missing, and silence when the library is there but no device can be created.
 * The simulated DirectSound mode must therefore be set before the manager is built. Some tests use
 * ktCDirectSound directly, for its return values, status, frequency and errors.
 */
#include "classlib/sound_manager.h"

#include <gtest/gtest.h>

#include "classlib/file_error.h"
#include "platform/core/clock.h"
#include "platform/sound/sound_fixtures.h"
#include "testing.h"
#include "tests/support/expect_error.h"

namespace {
using namespace sound_fixtures;
namespace st = plat::sound::testing;

// An arbitrary value with no window created for it; it is handed on and later compared with the
// owner of the message box.
HWND const kWindow = reinterpret_cast<HWND>(0x5150);

struct SoundManagerTest : ::testing::Test {
  void SetUp() override {
    // Time moves only through Advance, so playing times can be checked to a few milliseconds
    // without waiting.
    plat::clock::SetVirtual(true, 0);
    plat::testing::ClearMessageBoxCalls();
    dir = TempDir();
    // 22050 samples at 22050 a second last 1000 ms; the 2205 samples at 11025 a second in the next
    // file last 200 ms.
    oneSecond = WriteFile(dir, "one.wav", ToneWave(1, 16, 22050, 22050));
    short200 = WriteFile(dir, "short.wav", ToneWave(2, 8, 11025, 2205));
  }
  void TearDown() override {
    // The mode outlives a single test, so it is put back for the next one.
    st::SetDirectSoundMode(st::DirectSoundMode::kNormal);
    std::filesystem::remove_all(dir);
    plat::clock::SetVirtual(false);
  }
  std::string dir, oneSecond, short200;
};

TEST_F(SoundManagerTest, ModeOneContinuesFromThePositionAndModeThreeRewinds) {
  ktCSoundManager sounds(kWindow);
  ASSERT_TRUE(sounds.UsesDirectSound());
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  sounds.Load(oneSecond.c_str(), 1);
  sounds.Play(1, ktCDirectSound::kPlayOn);
  plat::clock::Advance(400);
  sounds.Play(1, ktCDirectSound::kPlayOn);  // stop, then on from 400 ms
  // 400 + 590 = 990 ms of the 1000 have been played, and 20 ms more pass the end.
  plat::clock::Advance(590);
  EXPECT_TRUE(sounds.IsPlaying(1));
  plat::clock::Advance(20);
  EXPECT_FALSE(sounds.IsPlaying(1));

  sounds.Play(1, ktCDirectSound::kPlayOn);
  plat::clock::Advance(400);
  sounds.Play(1, ktCDirectSound::kRestart);  // back to the start
  // Had the sound gone on from 400 ms, it would have ended after 600 ms; still playing at 990
  // shows that it was rewound.
  plat::clock::Advance(990);
  EXPECT_TRUE(sounds.IsPlaying(1));
  plat::clock::Advance(20);
  EXPECT_FALSE(sounds.IsPlaying(1));
}

TEST_F(SoundManagerTest, LoopPlaysUntilStopped) {
  ktCSoundManager sounds(kWindow);
  sounds.Load(short200.c_str(), 7);
  sounds.Play(7, ktCDirectSound::kLoop);
  // Fifteen times the length of the 200 ms file.
  plat::clock::Advance(3000);
  EXPECT_TRUE(sounds.IsPlaying(7));
  sounds.Play(7, ktCDirectSound::kStop);
  EXPECT_FALSE(sounds.IsPlaying(7));
}

TEST_F(SoundManagerTest, TwoLoadsUnderOneNumberPlayTheFirst) {
  ktCSoundManager sounds(kWindow);
  sounds.Load(short200.c_str(), 3);
  sounds.Load(oneSecond.c_str(), 3);
  sounds.Play(3, ktCDirectSound::kRestart);
  // 300 ms lies between the lengths of the two files, so IsPlaying tells which one was started:
  // false means the short one, true the long one.
  plat::clock::Advance(300);
  EXPECT_FALSE(sounds.IsPlaying(3));
  // Unloading takes the first away; the second is then the one.
  sounds.Unload(3);
  sounds.Play(3, ktCDirectSound::kRestart);
  plat::clock::Advance(300);
  EXPECT_TRUE(sounds.IsPlaying(3));
}

TEST_F(SoundManagerTest, UnknownNumbersDoNothing) {
  ktCSoundManager sounds(kWindow);
  sounds.Load(short200.c_str(), 1);
  sounds.Play(99, ktCDirectSound::kLoop);
  sounds.SetVolume(99, -500);
  sounds.Unload(99);
  EXPECT_FALSE(sounds.IsPlaying(99));
  // None of the calls with number 99 may reach the sound that is loaded under 1.
  EXPECT_EQ(st::ActiveSources(), 0u);
  ktCDirectSound ds;
  ds.Initialize(kWindow);
  // At this level an unknown number is reported as -1, and its status reads as 0.
  EXPECT_EQ(ds.Play(5, ktCDirectSound::kPlayOn, 0), -1);
  EXPECT_EQ(ds.GetStatus(5), 0u);
}

TEST_F(SoundManagerTest, VolumeForAllSilencesTheMixAndFrequencyChangesTheSpeed) {
  ktCDirectSound ds;
  ds.Initialize(kWindow);
  ds.LoadWave(1, oneSecond.c_str());
  ds.LoadWave(2, oneSecond.c_str());
  // The number -1 addresses all loaded sounds at once, so both must be loaded before this call.
  ds.SetVolume(-1, DSBVOLUME_MIN);
  st::StartRecording();
  // A frequency of 0 keeps the rate of the file.
  ds.Play(1, ktCDirectSound::kPlayOn, 0);
  ds.Play(2, ktCDirectSound::kPlayOn, 44100);  // twice the file's rate
  plat::clock::Advance(200);
  EXPECT_EQ(st::Peak(st::StopRecording()), 0);
  // 510 ms have now passed. Sound 2 needs only 22050 / 44100 = 500 ms and is over, while sound 1
  // still has 490 ms to go.
  plat::clock::Advance(310);
  EXPECT_EQ(ds.GetStatus(2), 0u);
  EXPECT_EQ(ds.GetStatus(1), DWORD(DSBSTATUS_PLAYING));
  EXPECT_EQ(ds.Play(1, 9, 0), 9);  // an unknown mode does nothing
  EXPECT_EQ(ds.GetStatus(1), DWORD(DSBSTATUS_PLAYING));
  // Sound 1 was silenced but kept running, so raising its volume makes it audible without another
  // Play.
  ds.SetVolume(1, 0);
  st::StartRecording();
  plat::clock::Advance(50);
  EXPECT_GT(st::Peak(st::StopRecording()), 15000);
  // Unloading a playing sound also stops it; sound 2 has already ended, so no source is left.
  ds.Unload(1);
  EXPECT_EQ(ds.GetStatus(1), 0u);
  EXPECT_EQ(st::ActiveSources(), 0u);
}

TEST_F(SoundManagerTest, WaveWithListChunkLoadsAndFormatMustComeFirst) {
  ktCSoundManager sounds(kWindow);
  // The LIST body has an odd length of 25 bytes, and RIFF pads chunks to an even size. A reader
  // that forgot the pad byte would look for the data chunk one byte too early.
  const std::string withList = WriteFile(dir, "list.wav",
                                         RiffFile({{"fmt ", FormatChunkBody(1, 16, 22050)},
                                                   {"LIST", std::vector<uint8_t>(25, 'i')},
                                                   {"data", ToneSamples(1, 16, 22050, 2205)}}));
  sounds.Load(withList.c_str(), 1);
  sounds.Play(1, ktCDirectSound::kPlayOn);
  EXPECT_TRUE(sounds.IsPlaying(1));

  const std::string listFirst = WriteFile(dir, "listfirst.wav",
                                          RiffFile({{"LIST", std::vector<uint8_t>(20, 'i')},
                                                    {"fmt ", FormatChunkBody(1, 16, 22050)},
                                                    {"data", ToneSamples(1, 16, 22050, 100)}}));
  {
    const ktCErrorPtr e = wgtest::CatchError([&] { sounds.Load(listFirst.c_str(), 2); });
    ASSERT_NE(e, nullptr) << "a format that is not first cannot make a buffer";
    // This error comes from making the buffer and is a ktCDirectSoundError, unlike the
    // ktCFileError that damaged files give.
    EXPECT_EQ(e->Code(), ktCDirectSoundError::kBuffer);
    EXPECT_NE(dynamic_cast<ktCDirectSoundError*>(e.get()), nullptr);
  }
  // The failed load must leave nothing behind under number 2.
  sounds.Play(2, ktCDirectSound::kPlayOn);
  EXPECT_FALSE(sounds.IsPlaying(2));
}

TEST_F(SoundManagerTest, MissingAndDamagedFilesThrowFileErrorsAndAddNothing) {
  ktCSoundManager sounds(kWindow);
  const std::string missing = dir + "/none.wav";
  {
    const ktCErrorPtr e = wgtest::CatchError([&] { sounds.Load(missing.c_str(), 1); });
    ASSERT_NE(e, nullptr);
    EXPECT_NE(dynamic_cast<ktCFileError*>(e.get()), nullptr);
    EXPECT_EQ(e->Code(), ktCFileError::kOpen);
  }
  auto good = ToneWave(1, 16, 22050, 100);
  // Returns a copy of the good file with four bytes at the given offset replaced, lowest byte
  // first as RIFF stores numbers. Offset 16 holds the size of the format chunk and offset 40 that
  // of the data chunk.
  auto with = [&](size_t at, uint32_t v) {
    auto f = good;
    for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
    return f;
  };
  const std::vector<uint8_t> damaged[] = {
      with(40, 0xFFFFFFF0u),                                // data size past the end
      with(16, 0x7FFFFFFFu),                                // format size past the end
      with(16, 8),                                          // format too small
      std::vector<uint8_t>(good.begin(), good.begin() + 36),  // no data chunk
      {'R', 'I', 'F', 'F'},                                 // cut off
  };
  int n = 0;
  for (const auto& bytes : damaged) {
    // Each file gets its own name, so the caption check below proves that the error names the file
    // which failed.
    const std::string file = WriteFile(dir, "bad" + std::to_string(n++) + ".wav", bytes);
    if (const ktCErrorPtr e = wgtest::TryError([&] { sounds.Load(file.c_str(), 1); }); !e) {
      ADD_FAILURE() << file;
    } else {
      EXPECT_NE(dynamic_cast<ktCFileError*>(e.get()), nullptr) << file;
      EXPECT_EQ(e->Code(), ktCFileError::kRead) << file;
      EXPECT_STREQ(e->Caption(), file.c_str());
    }
  }
  // Every failed load used number 1, so a sound starting here would mean that one of them had been
  // added.
  sounds.Play(1, ktCDirectSound::kPlayOn);
  EXPECT_EQ(st::ActiveSources(), 0u);
}

TEST_F(SoundManagerTest, WithoutTheLibraryThePlaySoundFallBackPlaysOneSoundAtATime) {
  st::SetDirectSoundMode(st::DirectSoundMode::kLibraryMissing);
  ktCSoundManager sounds(kWindow);
  EXPECT_FALSE(sounds.UsesDirectSound());
  // A missing library is not silence: PlaySound takes over after one message to the user.
  EXPECT_FALSE(sounds.IsSilent());
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DirectSoundでエラーが発生しました");
  EXPECT_EQ(boxes[0].owner, kWindow);

  sounds.Load(oneSecond.c_str(), 1);
  sounds.Load(short200.c_str(), 2);
  sounds.Load((dir + "/none.wav").c_str(), 3);  // no message: it just plays nothing
  sounds.Play(1, ktCDirectSound::kPlayOn);
  EXPECT_TRUE(st::CurrentPlaySound().playing);
  EXPECT_FALSE(sounds.IsPlaying(1));  // the fall-back cannot tell
  sounds.Play(2, ktCDirectSound::kRestart);
  EXPECT_EQ(st::CurrentPlaySound().name, short200);  // the second cuts off the first
  // The short sound lasts 200 ms, so it has ended by itself.
  plat::clock::Advance(300);
  EXPECT_FALSE(st::CurrentPlaySound().playing);
  sounds.Play(2, ktCDirectSound::kLoop);
  plat::clock::Advance(1000);
  EXPECT_TRUE(st::CurrentPlaySound().looping);
  sounds.Play(2, ktCDirectSound::kStop);
  EXPECT_FALSE(st::CurrentPlaySound().playing);
  sounds.Play(3, ktCDirectSound::kPlayOn);
  EXPECT_FALSE(st::CurrentPlaySound().playing);
  sounds.Play(1, ktCDirectSound::kPlayOn);
  // Unloading the sound that is playing cuts it off, since 1000 ms have not passed.
  sounds.Unload(1);
  EXPECT_FALSE(st::CurrentPlaySound().playing);
  // Still the one box from construction; the missing file and the later calls added none.
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
}

TEST_F(SoundManagerTest, ALibraryWithoutADeviceMakesTheManagerSilent) {
  // The library can be loaded but creating the device fails, and this leads to silence and not to
  // the PlaySound fall-back.
  st::SetDirectSoundMode(st::DirectSoundMode::kCreateFails);
  ktCSoundManager sounds(kWindow);
  EXPECT_TRUE(sounds.IsSilent());
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DirectSoundの初期化に失敗しました\nサウンドデバイスは使用できません");
  sounds.Load((dir + "/none.wav").c_str(), 1);  // silent: not even read
  sounds.Load(oneSecond.c_str(), 2);
  sounds.Play(2, ktCDirectSound::kLoop);
  EXPECT_FALSE(sounds.IsPlaying(2));
  EXPECT_FALSE(st::CurrentPlaySound().playing);
  EXPECT_EQ(st::ActiveSources(), 0u);
}

TEST_F(SoundManagerTest, TheLibraryIsSharedAndFreedByTheLastUser) {
  {
    ktCDirectSound a;
    {
      ktCDirectSound b;
      b.Initialize(kWindow);
      EXPECT_NE(GetModuleHandleA("dsound.dll"), nullptr);
    }
    // The library must have survived the end of b, because a has held it since its own
    // construction.
    a.Initialize(kWindow);
    a.LoadWave(1, short200.c_str());
    a.Play(1, ktCDirectSound::kPlayOn, 0);
    EXPECT_EQ(a.GetStatus(1), DWORD(DSBSTATUS_PLAYING));
  }
  EXPECT_EQ(GetModuleHandleA("dsound.dll"), nullptr);
  st::SetDirectSoundMode(st::DirectSoundMode::kLibraryMissing);
  // The constructor itself loads the library and throws when it cannot. The manager turns that
  // failure into a message box and the fall-back.
  const ktCErrorPtr e = wgtest::CatchError([] { ktCDirectSound none; });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Code(), ktCDirectSoundError::kLibrary);
}

}  // namespace
