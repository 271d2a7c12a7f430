// PlaySound: one sound at a time; a new one cuts off the old.
#include <cstring>
#include <mutex>
#include <set>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_files.h"
#include "platform/sound/sound_hooks.h"
#include "platform/sound/wave_reader.h"
#include "platform/testing/timer_period_testing.h"
#include "win/kernel.h"
#include "win/mmsystem.h"

namespace plat::sound {
namespace {
// A sound that played out stays here with playing false until it is replaced or purged, so readers
// must test playing as well.
std::shared_ptr<PcmVoice> g_current;  // guarded by the mixer lock
std::string g_currentName;

void StopCurrentLocked() {
  if (!g_current) return;
  // A synchronous PlaySoundA may still hold this voice; clearing playing lets its wait loop
  // finish.
  g_current->playing = false;
  Mixer::Get().Remove(g_current.get());
  g_current.reset();
  g_currentName.clear();
}

bool LoadSound(LPCSTR sound, DWORD flags, std::shared_ptr<PcmData>* out) {
  std::vector<uint8_t> bytes;
  // SND_RESOURCE includes the SND_MEMORY bit, so the whole mask is compared; testing for any bit
  // would refuse plain memory sounds.
  if ((flags & SND_RESOURCE) == SND_RESOURCE || (flags & SND_ALIAS)) {
    return false;  // no system event sounds or resources here
  } else if (flags & SND_MEMORY) {
    // A memory image carries its own length in the RIFF header.
    const auto* p = reinterpret_cast<const uint8_t*>(sound);
    if (std::memcmp(p, "RIFF", 4) != 0) return false;
    const uint32_t riff = p[4] | (p[5] << 8) | (p[6] << 16) | (uint32_t(p[7]) << 24);
    if (riff > kMaxSoundFileBytes) return false;
    // The RIFF size does not count its own 8-byte header: a size of 36 copies 44 bytes.
    bytes.assign(p, p + 8 + riff);
  } else if (!ReadSoundFile(sound, &bytes)) {
    return false;
  }
  WaveData wave;
  std::string error;
  if (!ParseWave(bytes.data(), bytes.size(), &wave, &error)) return false;
  auto data = std::make_shared<PcmData>();
  data->format = wave.format;
  data->bytes = std::move(wave.samples);
  *out = std::move(data);
  return true;
}
}  // namespace

bool CurrentPlaySound(std::string* name, bool* looping) {
  // Enter catches up with the clock first, so a sound due to end by now is reported as ended.
  auto hold = Mixer::Get().Enter();
  if (!g_current || !g_current->playing) return false;
  *name = g_currentName;
  *looping = g_current->looping;
  return true;
}

}  // namespace plat::sound

using namespace plat::sound;

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  Mixer& mixer = Mixer::Get();
  if (!sound || (flags & SND_PURGE)) {
    auto hold = mixer.Enter();
    StopCurrentLocked();
    return TRUE;
  }
  if (flags & SND_NOSTOP) {
    auto hold = mixer.Enter();
    if (g_current && g_current->playing) return FALSE;
  }
  std::shared_ptr<PcmData> data;
  // Loaded before taking the mixer lock, so reading a file does not hold up mixing.
  const bool loaded = LoadSound(sound, flags, &data);
  std::shared_ptr<PcmVoice> voice;
  {
    auto hold = mixer.Enter();
    // The old sound stops even when the new one could not be loaded.
    StopCurrentLocked();
    if (!loaded) return FALSE;
    voice = std::make_shared<PcmVoice>(data);
    // Looping needs the call to return, so a loop always plays asynchronously.
    voice->looping = (flags & SND_LOOP) != 0;
    voice->playing = true;
    g_current = voice;
    // For a memory sound the pointer leads to wave data, not to a name.
    g_currentName = (flags & SND_MEMORY) ? std::string() : std::string(sound);
    mixer.Start(voice);
  }
  if ((flags & SND_ASYNC) || voice->looping) return TRUE;
  // A synchronous call polls until the voice has ended or another call has replaced it. Each Enter
  // also moves the silent sink on. The guard must be gone before the sleep, or mixing would stall.
  for (;;) {
    {
      auto hold = mixer.Enter();
      if (!voice->playing || g_current != voice) break;
    }
    plat::clock::SleepMs(2);
  }
  return TRUE;
}

BOOL sndPlaySoundA(LPCSTR sound, UINT flags) {
  // LoadSound refuses aliases, so the flag is dropped and the string is taken as a file name.
  flags &= ~static_cast<UINT>(SND_ALIAS);
  return PlaySoundA(sound, nullptr, (flags & SND_MEMORY) ? flags : (flags | SND_FILENAME));
}

// The cast wraps to 0 after 2^32 ms, about 49.7 days.
DWORD timeGetTime() { return static_cast<DWORD>(plat::clock::NowMs()); }
MMRESULT timeGetSystemTime(LPMMTIME time, UINT size) {
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  time->wType = TIME_MS;
  time->u.ms = timeGetTime();
  return TIMERR_NOERROR;
}
// Each raised period must be lowered by its own call, as on Windows.
namespace {
std::mutex& PeriodLock() {
  static std::mutex lock;
  return lock;
}
// The caller holds PeriodLock. The set is never deleted, so it stays usable while the process
// exits.
std::multiset<UINT>& RaisedPeriods() {
  static auto* periods = new std::multiset<UINT>;
  return *periods;
}
}  // namespace

MMRESULT timeBeginPeriod(UINT period) {
  if (!period) return MMSYSERR_INVALPARAM;
  std::lock_guard hold(PeriodLock());
  RaisedPeriods().insert(period);
  return TIMERR_NOERROR;
}
MMRESULT timeEndPeriod(UINT period) {
  if (!period) return MMSYSERR_INVALPARAM;
  std::lock_guard hold(PeriodLock());
  auto it = RaisedPeriods().find(period);
  if (it == RaisedPeriods().end()) return TIMERR_NOCANDO;
  // Erasing by iterator removes a single entry; erasing by value would drop all equal ones. With
  // period 1 raised twice, one call leaves one.
  RaisedPeriods().erase(it);
  return TIMERR_NOERROR;
}

int plat::sound::testing::RaisedTimerPeriods() {
  std::lock_guard hold(PeriodLock());
  return static_cast<int>(RaisedPeriods().size());
}
