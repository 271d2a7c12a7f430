// Plays a MIDI song into the mixer through a FluidSynth synthesizer with the
// General MIDI sound font. Used by the MCI sequencer and DirectMusic segments.
#pragma once
#include <functional>
#include <memory>

#include "platform/sound/midi_file.h"
#include "platform/sound/mixer.h"

typedef struct _fluid_synth_t fluid_synth_t;

namespace plat::sound {

// The General MIDI sound font (package timgm6mb-soundfont).
constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class MidiSequencer : public Source {
 public:
  // Takes a synthesizer (loading the sound font when none is free); call
  // without the mixer lock.
  explicit MidiSequencer(std::shared_ptr<const MidiSong> song);
  ~MidiSequencer() override;
  MidiSequencer(const MidiSequencer&) = delete;
  MidiSequencer& operator=(const MidiSequencer&) = delete;

  bool Mix(float* out, int frames) override { return Advance(out, frames); }
  bool Skip(int frames) override;

  // Under the mixer lock:
  // Moves to a time: the synthesizer is reset and given the programs and
  // controllers in force there, without notes.
  void Seek(uint64_t us);
  // Silences the notes that sound (stop or pause).
  void Silence();
  uint64_t PositionUs() const;
  uint64_t LengthUs() const { return song_->lengthUs; }
  bool AtEnd() const { return frame_ >= EndFrame() && next_ >= song_->events.size(); }
  const MidiSong& Song() const { return *song_; }

  bool playing = false;
  bool looping = false;
  uint32_t repeatsLeft = 0;
  uint64_t stopAtUs = UINT64_MAX;  // an MCI play "to" a position
  long volume = 0;
  std::shared_ptr<float> groupGain;
  // Called under the mixer lock when the song has played out (or reached stopAtUs).
  std::function<void()> onEnd;

 private:
  // Plays `frames` into `out`, or without sound and notes when `out` is null.
  bool Advance(float* out, int frames);
  uint64_t EndFrame() const;
  static uint64_t UsToFrame(uint64_t us) { return us * kOutputRate / 1000000; }
  void Send(const MidiEvent& e, bool notes);

  std::shared_ptr<const MidiSong> song_;
  fluid_synth_t* synth_ = nullptr;
  size_t next_ = 0;     // next event to send
  uint64_t frame_ = 0;  // output frames from the start of the song
};

}  // namespace plat::sound
