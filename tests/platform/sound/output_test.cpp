// What the mixer sends to the output, recorded to a .wav file and read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "dsound.h"
#include "platform/core/clock.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_fixtures.h"
#include "platform/sound/sound_files.h"
#include "platform/sound/wave_reader.h"
#include "testing.h"
#include "windows.h"

namespace {
using namespace sound_fixtures;
namespace st = plat::sound::testing;

// Reads the recording back from its file and gives the peak of [fromMs, toMs).
int PeakOfFile(const std::string& path, int fromMs, int toMs) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(plat::sound::ReadSoundFile(path, &bytes));
  plat::sound::WaveData wave;
  std::string error;
  EXPECT_TRUE(plat::sound::ParseWave(bytes.data(), bytes.size(), &wave, &error)) << error;
  EXPECT_EQ(wave.format.nSamplesPerSec, 44100u);
  std::vector<int16_t> samples;
  for (size_t i = size_t(fromMs) * 441 / 10 * 4; i + 1 < wave.samples.size() && i < size_t(toMs) * 441 / 10 * 4; i += 2)
    samples.push_back(int16_t(wave.samples[i] | (wave.samples[i + 1] << 8)));
  return st::Peak(samples);
}

MCIDEVICEID OpenSong(const std::string& file) {
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "sequencer";
  open.lpstrElementName = file.c_str();
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, DWORD_PTR(&open)), 0u);
  return open.wDeviceID;
}

void Play(MCIDEVICEID id) {
  MCI_PLAY_PARMS play{};
  EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, 0, DWORD_PTR(&play)), 0u);
}

MCIDEVICEID PlaySong(const std::string& file) {
  const MCIDEVICEID id = OpenSong(file);
  Play(id);
  return id;
}

TEST(SoundOutput, SilentSinkRendersTheEffectThenTheMusic) {
  plat::clock::SetVirtual(true, 0);
  const std::string dir = TempDir();
  const std::string effect = WriteFile(dir, "effect.wav", ToneWave(1, 16, 22050, 4410));  // 200 ms
  const std::string song = WriteFile(dir, "song.mid", OneSecondSong());
  st::StartRecording();
  ASSERT_TRUE(PlaySoundA(effect.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  plat::clock::Advance(300);
  PlaySong(song);
  plat::clock::Advance(900);
  const std::string out = dir + "/heard.wav";
  ASSERT_TRUE(plat::sound::WriteWaveFile(out.c_str(), st::StopRecording()));
  EXPECT_GT(PeakOfFile(out, 0, 200), 15000);  // the effect
  EXPECT_EQ(PeakOfFile(out, 205, 300), 0);    // the gap between
  EXPECT_GT(PeakOfFile(out, 300, 1200), 1000);  // the piano of the song
  mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0);
  std::filesystem::remove_all(dir);
}

TEST(SoundOutput, AudioDeviceOutputIsAudible) {
  // A real SDL audio device; the dummy driver consumes it in real time.
  setenv("WG_HEADLESS", "0", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(st::HasAudioDevice());
  plat::sound::Mixer& mixer = plat::sound::Mixer::Get();
  const std::string dir = TempDir();
  const std::string effect = WriteFile(dir, "effect.wav", ToneWave(1, 16, 22050, 4410));  // 200 ms
  const std::string song = WriteFile(dir, "song.mid", OneSecondSong());
  // Opening loads the synthesizer and its sound font, which takes a while
  // on a loaded machine; the device plays on meanwhile.
  const MCIDEVICEID id = OpenSong(song);
  st::StartRecording();
  const uint64_t start = mixer.RenderedFrames();
  // Milliseconds of output since the recording began; sounds start with the
  // next frame the device renders.
  auto elapsedMs = [&] { return int((mixer.RenderedFrames() - start) * 1000 / 44100); };
  // Generous limits: a loaded machine may starve the audio thread for a while.
  auto waitUntil = [&](int ms) {
    for (int i = 0; i < 1500 && elapsedMs() < ms; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  const int effectAt = elapsedMs();
  ASSERT_TRUE(PlaySoundA(effect.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  waitUntil(effectAt + 300);
  const int songAt = elapsedMs();
  Play(id);
  waitUntil(songAt + 1000);
  const std::string out = dir + "/device.wav";
  ASSERT_TRUE(plat::sound::WriteWaveFile(out.c_str(), st::StopRecording()));
  EXPECT_GT(PeakOfFile(out, effectAt, effectAt + 200), 15000);  // the effect
  EXPECT_GT(PeakOfFile(out, songAt, songAt + 1000), 1000);      // the piano of the song
  mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
  std::filesystem::remove_all(dir);
}

TEST(SoundOutput, WithoutAnAudioDeviceDirectSoundFailsAndOtherSoundRunsSilently) {
  setenv("WG_HEADLESS", "0", 1);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  plat::clock::SetVirtual(true, 0);
  EXPECT_FALSE(st::HasAudioDevice());
  IDirectSound* ds = nullptr;
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  const std::string dir = TempDir();
  const std::string effect = WriteFile(dir, "effect.wav", ToneWave(1, 16, 22050, 2205));
  ASSERT_TRUE(PlaySoundA(effect.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(st::CurrentPlaySound().playing);
  plat::clock::Advance(110);
  EXPECT_FALSE(st::CurrentPlaySound().playing);
  std::filesystem::remove_all(dir);
}

}  // namespace
