#include "platform/testing/sound_testing.h"

#include <cstdlib>

#include "platform/sound/mci_notify.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_hooks.h"

namespace plat::sound::testing {

void Settle() { Mixer::Get().CatchUp(); }

void StartRecording() {
  Mixer::Get().CatchUp();
  Mixer::Get().StartRecording();
}

std::vector<int16_t> StopRecording() {
  Mixer::Get().CatchUp();
  return Mixer::Get().StopRecording();
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

PlaySoundState CurrentPlaySound() {
  PlaySoundState s;
  s.playing = plat::sound::CurrentPlaySound(&s.name, &s.looping);
  return s;
}

void RecordMciNotices(bool on) { plat::sound::RecordMciNotices(on); }

std::vector<MciNotice> TakeMciNotices() {
  Settle();
  return plat::sound::TakeRecordedMciNotices();
}

void SetDirectSoundMode(DirectSoundMode mode) { plat::sound::SetDirectSoundMode(mode); }
DirectSoundMode GetDirectSoundMode() { return plat::sound::DirectSoundModeNow(); }

bool HasAudioDevice() { return Mixer::Get().HasDeviceOutput(); }

size_t ActiveSources() {
  auto hold = Mixer::Get().Enter();
  return Mixer::Get().ActiveCount();
}

}  // namespace plat::sound::testing
