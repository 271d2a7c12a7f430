/*
 * Plays a parsed song through FluidSynth, adding its sound to a stereo float buffer. Advance is
 * the core: it sends the events that are due, renders up to the next event or the end, and moves
 * frame_ on, which is the one measure of position. Seek rebuilds the synthesizer's state by
 * replaying earlier events without their notes, and looping reuses it. Each sequencer takes a
 * synthesizer from a shared pool and returns it when destroyed. If none could be made, synth_ is
 * null and the song just runs its time.
 */
#include "platform/sound/midi_sequencer.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/core/never_destroyed.h"

namespace plat::sound {
namespace {

// Synthesizers are costly to make (the sound font is read each time), so the
// ones no longer used wait here for the next song.
std::mutex g_poolLock;
std::vector<fluid_synth_t*>& Pool() {
  static NeverDestroyed<std::vector<fluid_synth_t*>> pool;
  return pool.get();
}
constexpr size_t kPoolKeep = 4;

fluid_synth_t* NewSynth() {
  static std::once_flag quiet;
  // The log functions are global to the library, so once per process is enough.
  std::call_once(quiet, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
      fluid_set_log_function(level, nullptr, nullptr);
  });
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kOutputRate);
  fluid_settings_setnum(settings, "synth.gain", 0.8);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  // Turns off the library's own locking, so calls on one synthesizer must not overlap.
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth) {
    delete_fluid_settings(settings);
    return nullptr;
  }
  const char* font = kSoundFontPath;
  if (access(font, R_OK) != 0) font = "/usr/share/sounds/sf2/default-GM.sf2";
  // Without a sound font the song still runs its time, silently.
  fluid_synth_sfload(synth, font, 1);
  return synth;
}

fluid_synth_t* AcquireSynth() {
  {
    std::lock_guard<std::mutex> hold(g_poolLock);
    if (!Pool().empty()) {
      fluid_synth_t* s = Pool().back();
      Pool().pop_back();
      return s;
    }
  }
  // Made outside the pool lock, so loading a sound font does not block other users of the pool.
  return NewSynth();
}

void ReleaseSynth(fluid_synth_t* synth) {
  if (!synth) return;
  // Reset before pooling, so the next song does not inherit held notes, programs or controllers.
  fluid_synth_system_reset(synth);
  {
    std::lock_guard<std::mutex> hold(g_poolLock);
    if (Pool().size() < kPoolKeep) {
      Pool().push_back(synth);
      return;
    }
  }
  // Fetched first because it is reached through the synthesizer, and deleted last because the
  // synthesizer uses it while it lives.
  fluid_settings_t* settings = fluid_synth_get_settings(synth);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
}

constexpr int kBlock = 256;
}  // namespace

MidiSequencer::MidiSequencer(std::shared_ptr<const MidiSong> song)
    : song_(std::move(song)), synth_(AcquireSynth()) {}

MidiSequencer::~MidiSequencer() { ReleaseSynth(synth_); }

// The earlier of the song's end and the requested stop.
uint64_t MidiSequencer::EndFrame() const { return UsToFrame(std::min(song_->lengthUs, stopAtUs)); }

uint64_t MidiSequencer::PositionUs() const {
  return std::min<uint64_t>(frame_ * 1000000 / kOutputRate, song_->lengthUs);
}

// With notes false only lasting state such as programs, controllers and bends is sent, so a seek
// or a skip makes no sound.
void MidiSequencer::Send(const MidiEvent& e, bool notes) {
  if (!synth_) return;
  const int ch = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80:
      if (notes) fluid_synth_noteoff(synth_, ch, e.data1);
      break;
    case 0x90:
      if (notes) fluid_synth_noteon(synth_, ch, e.data1, e.data2);
      break;
    case 0xA0:
      if (notes) fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_, ch, e.data1, e.data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth_, ch, e.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, ch, e.data1);
      break;
    case 0xE0:
      // Joins two 7-bit halves, low first: data 0 and 64 give 8192, the centre.
      fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7));
      break;
    case 0xF0:
      if (!e.sysex.empty())
        fluid_synth_sysex(synth_, reinterpret_cast<const char*>(e.sysex.data()), static_cast<int>(e.sysex.size()),
                          nullptr, nullptr, nullptr, 0);
      break;
    default:
      break;
  }
}

void MidiSequencer::Seek(uint64_t us) {
  us = std::min(us, song_->lengthUs);
  if (synth_) fluid_synth_system_reset(synth_);
  next_ = 0;
  while (next_ < song_->events.size() && song_->events[next_].timeUs < us) Send(song_->events[next_++], false);
  frame_ = UsToFrame(us);
}

void MidiSequencer::Silence() {
  if (synth_) fluid_synth_all_sounds_off(synth_, -1);
}

bool MidiSequencer::Skip(int frames) {
  if (!playing) return false;
  // The notes that sounded would go on sounding if the output were heard again.
  Silence();
  // A null buffer makes Advance keep time and send state changes, but neither notes nor rendering.
  return Advance(nullptr, frames);
}

bool MidiSequencer::Advance(float* out, int frames) {
  if (!playing) return false;
  float left[kBlock], right[kBlock];
  const float gain = VolumeGain(volume) * (groupGain ? *groupGain : 1.0f);
  int done = 0;
  while (done < frames) {
    const auto& events = song_->events;
    while (next_ < events.size() && UsToFrame(events[next_].timeUs) <= frame_) Send(events[next_++], out != nullptr);
    const uint64_t end = EndFrame();
    // With a stop point set, events may remain after the end; without one they must all be sent
    // first.
    if (frame_ >= end && (next_ >= events.size() || stopAtUs != UINT64_MAX)) {
      // A play with a stop point does not loop.
      if (stopAtUs == UINT64_MAX && (looping || repeatsLeft > 0)) {
        if (!looping) --repeatsLeft;
        Seek(0);
        if (end == 0) break;  // an empty song cannot loop
        continue;
      }
      Silence();
      // Cleared before onEnd runs, so the callback sees a sequencer that has stopped.
      playing = false;
      if (onEnd) onEnd();
      return false;
    }
    uint64_t until = next_ < events.size() ? std::min(UsToFrame(events[next_].timeUs), end) : end;
    // Guarantees at least one frame of progress, or the loop could spin.
    if (until <= frame_) until = frame_ + 1;
    const uint64_t block = out ? uint64_t(kBlock) : UINT64_MAX;
    // Stops at whichever comes first: the buffer's end, the next event or the block size. With an
    // event 100 frames ahead, 100 are rendered and the event then falls on its exact frame.
    const int n = static_cast<int>(std::min<uint64_t>({uint64_t(frames - done), until - frame_, block}));
    if (!out) {
      // Skipped: no sound.
    } else if (synth_ && gain > 0.0f) {
      fluid_synth_write_float(synth_, n, left, 0, 1, right, 0, 1);
      for (int i = 0; i < n; ++i) {
        // Added to what is there, so several voices can share the buffer.
        out[2 * (done + i)] += left[i] * gain;
        out[2 * (done + i) + 1] += right[i] * gain;
      }
    } else if (synth_) {
      // Silent, but the synthesizer's notes still move on in time.
      fluid_synth_write_float(synth_, n, left, 0, 1, right, 0, 1);
    }
    frame_ += static_cast<uint64_t>(n);
    done += n;
  }
  return true;
}

}  // namespace plat::sound
