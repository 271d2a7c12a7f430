// The one software mixer of the layer. Everything that sounds (PlaySound,
// DirectSound buffers, DirectMusic segments, the MCI devices) is a Source in
// it. Its output goes to the audio device when the backend opened one, else to
// a silent sink that renders in step with the layer's clock, so positions,
// "still playing" and end notices behave the same with and without sound.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/never_destroyed.h"
#include "win/mmsystem.h"

namespace plat::sound {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// Linear gain of a volume in hundredths of a decibel; -10000 and below are silent.
float VolumeGain(long hundredthsDb);
// Channel gains of a DirectSound pan (-10000 left only .. 10000 right only).
void PanGains(long pan, float* left, float* right);

class Source {
 public:
  virtual ~Source() = default;
  // Adds `frames` interleaved stereo frames to `out`. Returns false once the
  // source has ended; it then leaves the mixer. Runs under the mixer lock.
  virtual bool Mix(float* out, int frames) = 0;
  // Moves on by `frames` without producing sound, for the silent sink when
  // nobody records it. Same result as Mix otherwise.
  virtual bool Skip(int frames) = 0;
};

// Sample memory shared by a buffer and its duplicates.
struct PcmData {
  WAVEFORMATEX format{};
  std::vector<uint8_t> bytes;
  size_t Frames() const { return format.nBlockAlign ? bytes.size() / format.nBlockAlign : 0; }
};

// A play position over PCM data. Fields are guarded by the mixer lock.
class PcmVoice : public Source {
 public:
  explicit PcmVoice(std::shared_ptr<PcmData> pcm) : data(std::move(pcm)) {}
  bool Mix(float* out, int frames) override;
  bool Skip(int frames) override;

  std::shared_ptr<PcmData> data;
  double position = 0;  // in frames of the data
  bool playing = false;
  bool looping = false;
  uint32_t repeatsLeft = 0;  // further plays after this one when not looping
  long volume = 0;
  long pan = 0;
  uint32_t frequency = 0;  // 0: the data's own rate
  bool rewindAtEnd = true;           // a DirectSound one-shot; MCI keeps its cursor at the end
  std::shared_ptr<float> groupGain;  // volume of an audio path, when on one
  // Called under the mixer lock when it has played out; may only change state
  // and Defer work.
  std::function<void()> onEnd;

 private:
  bool End();
};

class Mixer {
 public:
  static Mixer& Get();

  // Holds the mixer lock; on leaving, runs the work deferred meanwhile (end
  // notices) after the lock is released.
  class Guard {
   public:
    explicit Guard(Mixer& m);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    Mixer& mixer_;
    std::unique_lock<std::mutex> lock_;
  };
  // Brings the silent sink up to the clock first, so a change takes effect at
  // the current time.
  Guard Enter() {
    CatchUp();
    return Guard(*this);
  }

  // Under the lock:
  void Start(const std::shared_ptr<Source>& source);
  void Remove(const Source* source);
  bool IsActive(const Source* source) const;
  size_t ActiveCount() const { return sources_.size(); }
  void Defer(std::function<void()> work);

  // Renders the silent sink up to the clock and runs deferred work. Without
  // lock. On return every notice due by now has been delivered, also those
  // another thread (the sink's, the device's) took out and is still posting.
  void CatchUp();
  // Produces interleaved 16-bit stereo output (the device callback). Without lock.
  void Render(int16_t* out, int frames);

  // The backend's audio device takes over the output (true) or gives it back.
  void SetDeviceOutput(bool on);
  bool HasDeviceOutput() const;

  // A tap on the mixed output, for recording what was heard.
  void StartRecording();
  std::vector<int16_t> StopRecording();

  // Frames rendered so far (device or sink).
  uint64_t RenderedFrames() const;

 private:
  friend class plat::NeverDestroyed<Mixer>;
  Mixer();
  void RenderLocked(int16_t* out, int frames);
  void SkipLocked(int frames);
  void RunDeferred();
  void SinkThread();

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Source>> sources_;
  std::vector<std::function<void()>> deferred_;
  // Held from taking deferred work out until it has all run, so whoever runs
  // deferred work next waits for a delivery under way. Recursive: the work
  // may enter the mixer again.
  std::recursive_mutex delivering_;
  std::vector<float> accumulator_;
  bool device_ = false;
  bool recording_ = false;
  std::vector<int16_t> recorded_;
  uint64_t rendered_ = 0;
  uint64_t sinkElapsedMs_ = 0;
  uint64_t sinkLastNow_ = 0;
};

// Writes interleaved 16-bit stereo frames at the output rate as a .wav file.
bool WriteWaveFile(const char* path, const std::vector<int16_t>& frames);

}  // namespace plat::sound
