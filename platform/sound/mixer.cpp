/*
 * Adds up the active sources in a float buffer and turns the sum into one 16-bit stereo stream.
 * Render does this when the audio device asks for output; without a device, CatchUp turns elapsed
 * clock time into a number of frames and renders or skips them. A source that reports its end
 * leaves the list during that pass. Work queued with Defer runs only after mutex_ is released.
 * rendered_ counts frames on both paths, so a switch between them goes on from the same count.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/never_destroyed.h"
#include "platform/backend/sdl_audio.h"
#include "platform/core/clock.h"

namespace plat::sound {

// Dividing by 2000 gives the power of ten for an amplitude: -600 becomes 10^-0.3, about 0.5.
// Values above 0 do not amplify.
float VolumeGain(long hundredthsDb) {
  if (hundredthsDb <= -10000) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// Only the far side is turned down: a pan of 1000 keeps the right at 1 and gives the left
// VolumeGain(-1000), about 0.316.
void PanGains(long pan, float* left, float* right) {
  *left = pan > 0 ? VolumeGain(-pan) : 1.0f;
  *right = pan < 0 ? VolumeGain(pan) : 1.0f;
}

namespace {
// 8-bit samples are unsigned with silence at 128, so 0 becomes -1.0 and 255 about 0.992.
inline float Sample8(const uint8_t* p) { return (static_cast<int>(*p) - 128) / 128.0f; }
inline float Sample16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f; }

// The index must be below Frames(). Mono data gives both channels the same value.
inline void ReadFrame(const PcmData& d, size_t index, float* l, float* r) {
  const uint8_t* p = d.bytes.data() + index * d.format.nBlockAlign;
  if (d.format.wBitsPerSample == 8) {
    *l = Sample8(p);
    *r = d.format.nChannels == 2 ? Sample8(p + 1) : *l;
  } else {
    *l = Sample16(p);
    *r = d.format.nChannels == 2 ? Sample16(p + 2) : *l;
  }
}

// The accumulator holds this many frames, so RenderLocked must not be asked for more at once.
constexpr int kChunkFrames = 1024;
std::atomic<bool> g_sinkStop{false};
std::thread* g_sinkThread = nullptr;
}  // namespace

bool PcmVoice::Mix(float* out, int frames) {
  if (!playing) return false;
  const PcmData& d = *data;
  const size_t total = d.Frames();
  if (total == 0) {
    playing = false;
    return false;
  }
  const double rate = frequency ? frequency : d.format.nSamplesPerSec;
  // Data frames used per output frame: 22050 Hz data gives 0.5, so every second output frame lies
  // halfway between two samples.
  const double step = rate / kOutputRate;
  float gl, gr;
  PanGains(pan, &gl, &gr);
  const float gain = VolumeGain(volume) * (groupGain ? *groupGain : 1.0f);
  gl *= gain;
  gr *= gain;
  // A silent voice skips the sample work but still moves its position, so it ends on time.
  const bool audible = gl > 0.0f || gr > 0.0f;
  for (int i = 0; i < frames; ++i) {
    if (audible) {
      const size_t i0 = static_cast<size_t>(position);
      const float frac = static_cast<float>(position - static_cast<double>(i0));
      size_t i1 = i0 + 1;
      // The last frame blends into frame 0 when another pass follows, else into itself, which
      // keeps the read inside the data.
      if (i1 >= total) i1 = (looping || repeatsLeft) ? 0 : i0;
      float l0, r0, l1, r1;
      ReadFrame(d, i0, &l0, &r0);
      ReadFrame(d, i1, &l1, &r1);
      out[2 * i] += (l0 + (l1 - l0) * frac) * gl;
      out[2 * i + 1] += (r0 + (r1 - r0) * frac) * gr;
    }
    position += step;
    if (position >= static_cast<double>(total)) {
      if (looping) {
        // The overshoot is kept so that loops do not drift: with 100 frames, 100.5 goes on at 0.5.
        position = std::fmod(position, static_cast<double>(total));
      } else if (repeatsLeft > 0) {
        --repeatsLeft;
        position = std::fmod(position, static_cast<double>(total));
      } else {
        return End();
      }
    }
  }
  return true;
}

// Position and playing are settled before onEnd runs, so the callback sees the final state. The
// false result goes back through Mix or Skip and makes the mixer drop the voice.
bool PcmVoice::End() {
  // A DirectSound one-shot that played out stops with its cursor back at the start.
  position = rewindAtEnd ? 0 : static_cast<double>(data->Frames());
  playing = false;
  if (onEnd) onEnd();
  return false;
}

// Reaches in one calculation the position that Mix reaches frame by frame.
bool PcmVoice::Skip(int frames) {
  if (!playing) return false;
  const double total = static_cast<double>(data->Frames());
  if (total == 0) {
    playing = false;
    return false;
  }
  const double rate = frequency ? frequency : data->format.nSamplesPerSec;
  const double next = position + rate / kOutputRate * frames;
  if (next < total) {
    position = next;
    return true;
  }
  if (looping) {
    position = std::fmod(next, total);
    return true;
  }
  // Number of passes completed: with 100 frames of data, next at 350 and three repeats left, ends
  // is 3, and the voice goes on at 50 with no repeats left.
  const double ends = std::floor(next / total);
  if (ends <= static_cast<double>(repeatsLeft)) {
    repeatsLeft -= static_cast<uint32_t>(ends);
    position = next - ends * total;
    return true;
  }
  repeatsLeft = 0;
  return End();
}

Mixer& Mixer::Get() {
  static NeverDestroyed<Mixer> mixer;
  // The static initializer opens the device once, after the mixer it is handed has been
  // constructed.
  static const bool opened = (OpenAudioDevice(mixer.get()), true);
  (void)opened;
  return mixer.get();
}

Mixer::Mixer() {
  // The clock start and the accumulator must be set before the thread starts, because its first
  // CatchUp may use both.
  sinkLastNow_ = clock::NowMs();
  accumulator_.resize(kChunkFrames * kOutputChannels);
  g_sinkThread = new std::thread([this] { SinkThread(); });
  std::atexit([] {
    g_sinkStop = true;
    // The thread must be joined before the delete: destroying a joinable std::thread ends the
    // process.
    if (g_sinkThread && g_sinkThread->joinable()) g_sinkThread->join();
    delete g_sinkThread;
    g_sinkThread = nullptr;
  });
}

// Keeps the silent sink moving (and end notices flowing) when nobody asks.
void Mixer::SinkThread() {
  while (!g_sinkStop.load()) {
    CatchUp();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

Mixer::Guard::Guard(Mixer& m) : mixer_(m), lock_(m.mutex_) {}
Mixer::Guard::~Guard() {
  // RunDeferred locks mutex_ itself and the mutex is not recursive, so the unlock must come first.
  lock_.unlock();
  mixer_.RunDeferred();
}

void Mixer::Start(const std::shared_ptr<Source>& source) {
  // A source listed twice would be mixed twice in each pass.
  if (!IsActive(source.get())) sources_.push_back(source);
}

void Mixer::Remove(const Source* source) {
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                [source](const std::shared_ptr<Source>& s) { return s.get() == source; }),
                 sources_.end());
}

bool Mixer::IsActive(const Source* source) const {
  for (const auto& s : sources_)
    if (s.get() == source) return true;
  return false;
}

void Mixer::Defer(std::function<void()> work) { deferred_.push_back(std::move(work)); }

// Takes the list out under mutex_ but runs it without, so the work may enter the mixer or defer
// more. The caller must not hold mutex_; delivering_ is always locked before it.
void Mixer::RunDeferred() {
  std::lock_guard<std::recursive_mutex> delivery(delivering_);
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    work.swap(deferred_);
  }
  for (auto& w : work) w();
}

void Mixer::CatchUp() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!device_) {
      const uint64_t now = clock::NowMs();
      // Time that runs backwards (the clock switched to virtual time) renders nothing.
      if (now > sinkLastNow_) sinkElapsedMs_ += now - sinkLastNow_;
      sinkLastNow_ = now;
      // Worked out from the total elapsed time, so rounding does not add up: 10 ms gives 441
      // frames.
      const uint64_t target = sinkElapsedMs_ * kOutputRate / 1000;
      if (sources_.empty() && !recording_) {
        // With nothing to play the count jumps to the target; max keeps it from going back.
        rendered_ = std::max(rendered_, target);
      } else {
        int16_t scratch[kChunkFrames * kOutputChannels];
        // A recording needs real samples, in chunks that fit scratch. Skipping needs no buffer and
        // takes up to one second per step.
        while (rendered_ < target) {
          if (recording_) {
            const int n = static_cast<int>(std::min<uint64_t>(kChunkFrames, target - rendered_));
            RenderLocked(scratch, n);
          } else {
            // Nobody hears the sink: move every source on without making sound.
            SkipLocked(static_cast<int>(std::min<uint64_t>(kOutputRate, target - rendered_)));
          }
        }
      }
    }
  }
  RunDeferred();
}

void Mixer::Render(int16_t* out, int frames) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    while (frames > 0) {
      // Long requests are cut into pieces that fit the accumulator.
      const int n = std::min(frames, kChunkFrames);
      RenderLocked(out, n);
      out += n * kOutputChannels;
      frames -= n;
    }
  }
  RunDeferred();
}

void Mixer::RenderLocked(int16_t* out, int frames) {
  std::fill(accumulator_.begin(), accumulator_.begin() + frames * kOutputChannels, 0.0f);
  for (size_t i = 0; i < sources_.size();) {
    // Keep the source alive while it mixes: its end may release the last owner.
    std::shared_ptr<Source> s = sources_[i];
    if (s->Mix(accumulator_.data(), frames)) {
      ++i;
    } else {
      // The index stays, because the next source has moved into this slot.
      sources_.erase(sources_.begin() + static_cast<long>(i));
    }
  }
  for (int i = 0; i < frames * kOutputChannels; ++i) {
    // Loud sources can add up past full scale: 0.8 and 0.7 make 1.5, which is held at 1.0 and
    // written as 32767.
    const float v = std::clamp(accumulator_[i], -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
  }
  if (recording_) recorded_.insert(recorded_.end(), out, out + frames * kOutputChannels);
  rendered_ += static_cast<uint64_t>(frames);
}

void Mixer::SkipLocked(int frames) {
  for (size_t i = 0; i < sources_.size();) {
    std::shared_ptr<Source> s = sources_[i];
    if (s->Skip(frames)) {
      ++i;
    } else {
      sources_.erase(sources_.begin() + static_cast<long>(i));
    }
  }
  rendered_ += static_cast<uint64_t>(frames);
}

void Mixer::SetDeviceOutput(bool on) {
  std::lock_guard<std::mutex> hold(mutex_);
  device_ = on;
  sinkLastNow_ = clock::NowMs();
  // Restarts the sink's time from the frames already rendered, so time spent on the device is not
  // rendered again: 88200 frames give 2000 ms.
  sinkElapsedMs_ = rendered_ * 1000 / kOutputRate;
}

bool Mixer::HasDeviceOutput() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return device_;
}

void Mixer::StartRecording() {
  std::lock_guard<std::mutex> hold(mutex_);
  recorded_.clear();
  recording_ = true;
}

std::vector<int16_t> Mixer::StopRecording() {
  std::lock_guard<std::mutex> hold(mutex_);
  recording_ = false;
  return std::move(recorded_);
}

uint64_t Mixer::RenderedFrames() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return rendered_;
}

bool WriteWaveFile(const char* path, const std::vector<int16_t>& frames) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(frames.size() * 2);
  uint8_t header[44];
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](int at, uint16_t v) {
    header[at] = static_cast<uint8_t>(v);
    header[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(header, "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes: one stereo frame of 4 bytes gives 40.
  put32(4, 36 + dataBytes);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, WAVE_FORMAT_PCM);
  put16(22, kOutputChannels);
  put32(24, kOutputRate);
  put32(28, kOutputRate * kOutputChannels * 2);
  put16(32, kOutputChannels * 2);
  put16(34, 16);
  std::memcpy(header + 36, "data", 4);
  put32(40, dataBytes);
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  for (int16_t s : frames) {
    const uint8_t b[2] = {static_cast<uint8_t>(s & 0xFF), static_cast<uint8_t>((s >> 8) & 0xFF)};
    ok = ok && std::fwrite(b, 1, 2, f) == 2;
  }
  // fclose comes first so the file is closed even after a failed write, and its own failure counts
  // too.
  return std::fclose(f) == 0 && ok;
}

}  // namespace plat::sound
