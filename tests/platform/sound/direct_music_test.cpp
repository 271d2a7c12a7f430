/*
 * Checks a DirectMusic implementation from the caller's side: segments are loaded from generated
 * wave and MIDI files, played on one of two audio paths and observed through IsPlaying, the count
 * of active sources and recorded output. The fixture runs on a virtual clock, so playback moves on
 * when a test calls Advance, and the tests probe just before and just after a computed end. LoadOk
 * leaves its segments with the fixture, which releases them in TearDown. Recording has to start
 * before the Advance whose sound is to be measured.
 */
#include <gtest/gtest.h>

#include "dmusic.h"
#include "platform/core/clock.h"
#include "platform/sound/sound_fixtures.h"
#include "testing.h"

namespace {
using namespace sound_fixtures;
namespace st = plat::sound::testing;

// The way the game's music player drives DirectMusic: a performance with two
// audio paths (music, effects) and segments loaded by wide-character name.
struct DirectMusicTest : ::testing::Test {
  // A failed ASSERT leaves SetUp early, yet gtest still runs TearDown; that is why the pointers
  // start as null and are tested there.
  void SetUp() override {
    plat::clock::SetVirtual(true, 0);
    dir = TempDir();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                               reinterpret_cast<void**>(&performance)),
              S_OK);
    ASSERT_EQ(performance->InitAudio(nullptr, nullptr, nullptr, 0, 64, DMUS_AUDIOF_ALL, nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8,
                               reinterpret_cast<void**>(&loader)),
              S_OK);
    // Taken by reference, so that the new path is written into the array itself.
    for (auto*& path : paths)
      ASSERT_EQ(performance->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, 64, TRUE, &path), S_OK);
  }
  void TearDown() override {
    for (auto* s : segments) s->Release();
    for (auto* p : paths)
      if (p) p->Release();
    if (loader) loader->Release();
    if (performance) {
      // CloseDown needs a live performance, so it comes before Release, and the COM objects are
      // let go before CoUninitialize.
      performance->CloseDown();
      performance->Release();
    }
    CoUninitialize();
    std::filesystem::remove_all(dir);
    plat::clock::SetVirtual(false);
  }
  // Widens the name byte by byte, which is right for ASCII only: a UTF-8 name would become one
  // wide character per byte.
  HRESULT Load(const std::string& file, IDirectMusicSegment8** out) {
    std::wstring wide(file.begin(), file.end());
    return loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, wide.data(),
                                      reinterpret_cast<void**>(out));
  }
  // The fixture keeps the reference, so a test must not release the result itself. On a failed
  // load the test is marked failed and null comes back.
  IDirectMusicSegment8* LoadOk(const std::string& name, const std::vector<uint8_t>& bytes) {
    IDirectMusicSegment8* s = nullptr;
    EXPECT_EQ(Load(WriteFile(dir, name, bytes), &s), S_OK);
    if (s) segments.push_back(s);
    return s;
  }
  // The repeat count is set on the segment before the play: 0 plays it once, 2 plays it three
  // times. The secondary flag lets plays sound together instead of replacing one another.
  HRESULT Play(IDirectMusicSegment8* s, int path, DWORD repeats) {
    s->SetRepeats(repeats);
    return performance->PlaySegmentEx(s, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, paths[path]);
  }
  // S_FALSE, the answer for "not playing", is a success code too, so SUCCEEDED would not tell the
  // two apart.
  bool IsPlaying(IDirectMusicSegment8* s) { return performance->IsPlaying(s, nullptr) == S_OK; }

  std::string dir;
  IDirectMusicPerformance8* performance = nullptr;
  IDirectMusicLoader8* loader = nullptr;
  IDirectMusicAudioPath* paths[2] = {nullptr, nullptr};
  std::vector<IDirectMusicSegment8*> segments;
};

TEST_F(DirectMusicTest, WaveSegmentPlaysOnceForItsLength) {
  auto* s = LoadOk("exp0.wav", ToneWave(1, 16, 22050, 11025));
  ASSERT_EQ(s->Download(performance), S_OK);
  // 11025 frames at 22050 Hz last 500 ms, so the probes fall at 490 and 510 ms.
  ASSERT_EQ(Play(s, 1, 0), S_OK);
  EXPECT_TRUE(IsPlaying(s));
  plat::clock::Advance(490);
  EXPECT_TRUE(IsPlaying(s));
  plat::clock::Advance(20);
  EXPECT_FALSE(IsPlaying(s));
}

TEST_F(DirectMusicTest, RepeatsPlayTheSegmentAgainAndInfiniteLoops) {
  auto* s = LoadOk("nrse00.wav", ToneWave(2, 8, 11025, 1102));  // 100 ms
  // One pass and two repeats make 300 ms: still playing at 290, over at 310.
  Play(s, 1, 2);
  plat::clock::Advance(290);
  EXPECT_TRUE(IsPlaying(s));
  plat::clock::Advance(20);
  EXPECT_FALSE(IsPlaying(s));
  Play(s, 1, DMUS_SEG_REPEAT_INFINITE);
  plat::clock::Advance(5000);
  EXPECT_TRUE(IsPlaying(s));
  ASSERT_EQ(performance->StopEx(s, 0, 0), S_OK);
  EXPECT_FALSE(IsPlaying(s));
}

TEST_F(DirectMusicTest, MidiSegmentPlaysThroughTheSynthesizer) {
  auto* s = LoadOk("music.mid", OneSecondSong());
  // Marks the segment as a standard MIDI file; this has to precede Download, which fetches the
  // instruments accordingly.
  ASSERT_EQ(s->SetParam(GUID_StandardMIDIFile, 0xFFFFFFFF, DMUS_SEG_ALLTRACKS, 0, performance), S_OK);
  ASSERT_EQ(s->Download(performance), S_OK);
  st::StartRecording();
  ASSERT_EQ(Play(s, 0, 0), S_OK);
  plat::clock::Advance(990);
  EXPECT_TRUE(IsPlaying(s));
  const auto out = st::StopRecording();
  EXPECT_GT(st::Peak(out), 1000);
  plat::clock::Advance(20);
  EXPECT_FALSE(IsPlaying(s));
}

TEST_F(DirectMusicTest, LoopingMusicPlaysOnThroughAnHourOfVirtualTime) {
  auto* song = LoadOk("music.mid", OneSecondSong());
  auto* wave = LoadOk("loop.wav", ToneWave(1, 16, 22050, 2205));
  Play(song, 0, DMUS_SEG_REPEAT_INFINITE);
  Play(wave, 1, DMUS_SEG_REPEAT_INFINITE);
  // Sixty steps of 60,000 ms, with no recording running. The 100 ms wave loops about 36,000 times,
  // so a loop that lost its place or ended would show up here.
  for (int minute = 0; minute < 60; ++minute) plat::clock::Advance(60 * 1000);
  EXPECT_TRUE(IsPlaying(song));
  EXPECT_TRUE(IsPlaying(wave));
  // And it is heard again once somebody listens.
  st::StartRecording();
  plat::clock::Advance(1000);
  EXPECT_GT(st::Peak(st::StopRecording()), 1000);
}

TEST_F(DirectMusicTest, PathVolumeScalesWhatPlaysOnItAndMinimumIsSilent) {
  auto* s = LoadOk("tone.wav", ToneWave(1, 16, 22050, 22050));
  ASSERT_EQ(paths[1]->SetVolume(DMUS_VOLUME_MIN, 0), S_OK);
  st::StartRecording();
  Play(s, 1, 0);
  plat::clock::Advance(100);
  EXPECT_EQ(st::Peak(st::StopRecording()), 0);
  // Volume counts in hundredths of a decibel: -2000 is -20 dB, a factor of 0.1, so a peak near
  // 16400 drops to about 1640. The same one-second play runs through the three recordings, which
  // shows that a change reaches sound already playing.
  ASSERT_EQ(paths[1]->SetVolume(-2000, 0), S_OK);
  st::StartRecording();
  plat::clock::Advance(100);
  EXPECT_NEAR(st::Peak(st::StopRecording()), 1640, 40);
  ASSERT_EQ(paths[1]->SetVolume(0, 0), S_OK);
  st::StartRecording();
  plat::clock::Advance(100);
  EXPECT_GT(st::Peak(st::StopRecording()), 15000);
}

TEST_F(DirectMusicTest, SecondarySegmentsPlayTogetherAndStopByPath) {
  auto* music = LoadOk("music.wav", ToneWave(1, 16, 22050, 22050));
  auto* effect = LoadOk("effect.wav", ToneWave(1, 16, 22050, 22050));
  Play(music, 0, DMUS_SEG_REPEAT_INFINITE);
  Play(effect, 1, 0);
  Play(effect, 1, 0);  // a second play of the same segment overlaps the first
  EXPECT_EQ(st::ActiveSources(), 3u);
  // Given a path, StopEx ends both plays of the effect and leaves the music on the other path
  // alone.
  ASSERT_EQ(performance->StopEx(paths[1], 0, 0), S_OK);
  EXPECT_FALSE(IsPlaying(effect));
  EXPECT_TRUE(IsPlaying(music));
  ASSERT_EQ(performance->CloseDown(), S_OK);
  EXPECT_EQ(st::ActiveSources(), 0u);
}

TEST_F(DirectMusicTest, SegmentStateStopsOnePlay) {
  auto* s = LoadOk("effect.wav", ToneWave(1, 16, 22050, 22050));
  IDirectMusicSegmentState* first = nullptr;
  ASSERT_EQ(performance->PlaySegmentEx(s, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, &first, nullptr, paths[1]), S_OK);
  Play(s, 1, 0);
  // Given a segment state, StopEx ends just that play; the segment still counts as playing because
  // of the second one.
  ASSERT_EQ(performance->StopEx(first, 0, 0), S_OK);
  EXPECT_EQ(performance->IsPlaying(nullptr, first), S_FALSE);
  EXPECT_TRUE(IsPlaying(s));
  first->Release();
}

TEST_F(DirectMusicTest, LoaderRefusesMissingDamagedAndForeignFiles) {
  IDirectMusicSegment8* s = nullptr;
  EXPECT_EQ(Load(dir + "/missing.wav", &s), DMUS_E_LOADER_FAILEDOPEN);
  auto badWave = ToneWave(1, 16, 22050, 100);
  // In a plain 44-byte wave header, offset 40 is the low byte of the data size: 200 bytes (0xC8)
  // become 240 (0xF0), more than the file holds.
  badWave[40] = 0xF0;
  EXPECT_TRUE(FAILED(Load(WriteFile(dir, "bad.wav", badWave), &s)));
  auto badSong = OneSecondSong();
  // Offset 18 follows the 14-byte header chunk and the "MTrk" tag, so this is the top byte of the
  // big-endian track length, now over a gigabyte.
  badSong[18] = 0x40;
  EXPECT_TRUE(FAILED(Load(WriteFile(dir, "bad.mid", badSong), &s)));
  EXPECT_TRUE(FAILED(Load(WriteFile(dir, "text.txt", {'h', 'e', 'l', 'l', 'o'}), &s)));
  EXPECT_EQ(s, nullptr);
}

TEST_F(DirectMusicTest, LoaderTakesJapaneseWideNames) {
  // The UTF-8 file name of "音楽.wav".
  const std::string utf8Name = "\xE9\x9F\xB3\xE6\xA5\xBD.wav";
  WriteFile(dir, utf8Name, ToneWave(1, 8, 8000, 80));
  // Load would widen the UTF-8 bytes singly, so the wide name is built here and the loader has to
  // convert it to find the file.
  std::wstring wide(dir.begin(), dir.end());
  wide += L"/\u97F3\u697D.wav";
  IDirectMusicSegment8* s = nullptr;
  ASSERT_EQ(loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, wide.data(),
                                       reinterpret_cast<void**>(&s)),
            S_OK);
  s->Release();
}

}  // namespace
