// What tests reach of the sound layer: the silent sink's progress, the mixed
// output, the DirectSound mode and what PlaySound is playing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace plat::sound::testing {

// The three ways the sound library can be found by a program.
enum class DirectSoundMode {
  kNormal,         // "dsound.dll" loads and DirectSoundCreate works
  kLibraryMissing, // "dsound.dll" cannot be loaded
  kCreateFails,    // the library is there but no device can be created
};
void SetDirectSoundMode(DirectSoundMode mode);
DirectSoundMode GetDirectSoundMode();

// Renders the silent sink up to the clock and delivers pending end notices.
void Settle();

// Records the mixer's output from now on; Stop returns interleaved stereo
// 16-bit frames at 44.1 kHz.
void StartRecording();
std::vector<int16_t> StopRecording();
// Largest absolute sample value.
int Peak(const std::vector<int16_t>& samples);

// Whether the mixer plays on an audio device rather than the silent sink.
bool HasAudioDevice();
// Number of sources the mixer is playing.
size_t ActiveSources();

struct PlaySoundState {
  bool playing = false;
  bool looping = false;
  std::string name;
};
PlaySoundState CurrentPlaySound();

// MM_MCINOTIFY notices as they are posted (outcome MCI_NOTIFY_*, device id).
struct MciNotice {
  HWND window;
  unsigned outcome;
  unsigned device;
};
void RecordMciNotices(bool on);
// Settles the sink first, so notices due by the clock are included.
std::vector<MciNotice> TakeMciNotices();

}  // namespace plat::sound::testing
