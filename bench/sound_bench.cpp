// Cost of the mixer: 16 looping voices plus one MIDI song through the
// synthesizer, against the real time of the audio it produces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sound/midi_file.h"
#include "platform/sound/midi_sequencer.h"
#include "platform/sound/mixer.h"

namespace {
using namespace plat::sound;

// Builds sample data and a song in memory, feeds them to the mixer and times how long it takes to
// render blocks of 1024 frames. Sources are started and removed while a hold from the mixer is in
// scope, and rendering runs between those two scopes. An argument of 0 mixes the voices alone, and
// 1 adds the song, so the difference between the two shows what the synthesizer costs.
std::shared_ptr<PcmData> Tone(int channels, int bits, uint32_t rate, int frames) {
  auto d = std::make_shared<PcmData>();
  d->format.wFormatTag = WAVE_FORMAT_PCM;
  d->format.nChannels = static_cast<WORD>(channels);
  d->format.nSamplesPerSec = rate;
  d->format.wBitsPerSample = static_cast<WORD>(bits);
  // Bytes per frame across all channels: stereo at 16 bits gives 4. The byte rate and buffer size
  // below use it, so it must be set first.
  d->format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  d->format.nAvgBytesPerSec = rate * d->format.nBlockAlign;
  d->bytes.resize(size_t(frames) * d->format.nBlockAlign);
  // Steps of 37 wrap at 256 (0, 37, ... 222, 3), giving the same non-silent data on every run.
  for (size_t i = 0; i < d->bytes.size(); ++i) d->bytes[i] = static_cast<uint8_t>((i * 37) & 0xFF);
  return d;
}

// A dense General MIDI song: chords on four channels, a note every eighth.
std::shared_ptr<MidiSong> Song() {
  auto song = std::make_shared<MidiSong>();
  song->ticksPerQuarter = 480;
  song->tempos.push_back({0, 0, 500000});
  for (int ch = 0; ch < 4; ++ch) {
    MidiEvent program;
    // The low four bits of a MIDI status byte carry the channel; 0xC0 is a program change, here
    // choosing programs 0, 8, 16 and 24.
    program.status = static_cast<uint8_t>(0xC0 | ch);
    program.data1 = static_cast<uint8_t>(ch * 8);
    song->events.push_back(program);
  }
  for (int step = 0; step < 64; ++step) {
    for (int ch = 0; ch < 4; ++ch) {
      for (int note = 0; note < 3; ++note) {
        MidiEvent on;
        on.tick = uint64_t(step) * 240;
        on.timeUs = song->TickToUs(on.tick);
        on.status = static_cast<uint8_t>(0x90 | ch);
        // The highest key is 48 + 15 + 8 + 6 = 77, inside MIDI's limit of 127.
        on.data1 = static_cast<uint8_t>(48 + ch * 5 + note * 4 + step % 7);
        on.data2 = 90;
        song->events.push_back(on);
        MidiEvent off = on;
        // Release comes 10 ticks before the next step at 240, so successive chords on a channel do
        // not overlap.
        off.tick += 230;
        off.timeUs = song->TickToUs(off.tick);
        off.status = static_cast<uint8_t>(0x80 | ch);
        song->events.push_back(off);
      }
    }
  }
  // Events were pushed note by note, so a release at tick 230 precedes the next note's start at
  // tick 0. A stable sort puts them in time order and keeps the push order among equal times.
  std::stable_sort(song->events.begin(), song->events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.timeUs < b.timeUs; });
  song->lengthTicks = 64 * 240;
  song->lengthUs = song->TickToUs(song->lengthTicks);
  return song;
}

void BM_Mix16VoicesAndMidi(benchmark::State& state) {
  setenv("WG_HEADLESS", "1", 1);
  Mixer& mixer = Mixer::Get();
  // The benchmark drives the output itself, as the audio device would.
  mixer.SetDeviceOutput(true);
  std::vector<std::shared_ptr<PcmVoice>> voices;
  const bool withMidi = state.range(0) != 0;
  std::shared_ptr<MidiSequencer> midi = withMidi ? std::make_shared<MidiSequencer>(Song()) : nullptr;
  {
    auto hold = mixer.Enter();
    for (int i = 0; i < 16; ++i) {
      // Odd voices are stereo at 22050 Hz, even ones mono at 11025, and every third is 8-bit.
      // Lengths grow by 977 frames, so the loops wrap at different points.
      auto v = std::make_shared<PcmVoice>(Tone(1 + i % 2, i % 3 ? 16 : 8, i % 2 ? 22050 : 11025, 20000 + i * 977));
      v->looping = true;
      v->playing = true;
      v->volume = -300 * (i % 4);
      v->pan = (i % 5 - 2) * 2000;
      voices.push_back(v);
      mixer.Start(v);
    }
    if (midi) {
      midi->looping = true;
      midi->playing = true;
      mixer.Start(midi);
    }
  }
  constexpr int kFrames = 1024;
  std::vector<int16_t> out(kFrames * kOutputChannels);
  for (auto _ : state) {
    mixer.Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of work per second of audio: below 1 keeps up with the device.
  state.counters["share_of_real_time"] = benchmark::Counter(
      double(kFrames) / kOutputRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  {
    // Takes this run's sources out again, so they do not add to the load of a later run on the
    // mixer.
    auto hold = mixer.Enter();
    for (auto& v : voices) {
      v->playing = false;
      mixer.Remove(v.get());
    }
    if (midi) {
      midi->playing = false;
      mixer.Remove(midi.get());
    }
  }
}
BENCHMARK(BM_Mix16VoicesAndMidi)->Arg(0)->Arg(1)->ArgName("midi")->Unit(benchmark::kMicrosecond);

}  // namespace
