/*
 * Lets tests settle, record and inspect the mixer.
 */
#include "platform/testing/sound_testing.h"

#include <cstdlib>

#include "platform/sound/mixer.h"

namespace plat::sound::testing {

void Settle() { Mixer::Get().CatchUp(); }

void StartRecording() {
  // Renders time already past, so it stays out of the recording.
  Mixer::Get().CatchUp();
  Mixer::Get().StartRecording();
}

std::vector<int16_t> StopRecording() {
  // Frames due by now still belong to the recording.
  Mixer::Get().CatchUp();
  return Mixer::Get().StopRecording();
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  // Widened to int so that -32768 gives 32768.
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

bool HasAudioDevice() { return Mixer::Get().HasDeviceOutput(); }

size_t ActiveSources() {
  auto hold = Mixer::Get().Enter();
  return Mixer::Get().ActiveCount();
}

}  // namespace plat::sound::testing
