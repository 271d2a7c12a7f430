/*
 * Plays a battle film's cue sounds through DirectSound, whose DLL is looked up at run time. Init
 * makes the device object; preloading then parses wave files into buffer slots, filled from the
 * bottom up, and stores the slot ids in the combatant states. Cues play from those ids until the
 * clear call releases the buffers and resets the ids. Device, buffers, copy counters and volume
 * sit in one state shared by these functions.
 */
#include "game/liveclash/live_clash_sound.h"

#include <cstring>
#include <vector>

#include "classlib/error.h"
#include "classlib/file.h"
#include "game/liveclash/live_clash_combatant_state.h"
#include "game/liveclash/live_clash_tables.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/state/master/data_path.h"

using namespace liveclash;

namespace {

struct SoundState {
  HMODULE library = nullptr;
  IDirectSound* directSound = nullptr;
  IDirectSoundBuffer* primary = nullptr;
  IDirectSoundBuffer* buffers[kSoundBuffers] = {};
  // Slots below this are filled without gaps; the next load starts here, and undoing a load lowers
  // it again.
  int used = 0;
  int counters[kCueSlots] = {};
  LONG volume = 0;
};
SoundState g_sound;

// The top byte is widened before the shift, since a byte of 128 or more shifted by 24 would
// overflow a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void ReleaseFrom(int first) {
  for (int i = first; i < kSoundBuffers; ++i) {
    if (!g_sound.buffers[i]) continue;
    g_sound.buffers[i]->Stop();
    g_sound.buffers[i]->Release();
    g_sound.buffers[i] = nullptr;
  }
  if (g_sound.used > first) g_sound.used = first;
}

}  // namespace

bool LiveClashParseWave(const uint8_t* bytes, size_t size, LiveClashWave* wave) {
  if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  while (at + 8 <= size && !(haveFormat && haveData)) {
    const uint8_t* chunk = bytes + at;
    const uint32_t length = U32(chunk + 4);
    const size_t body = at + 8;
    // The loop condition keeps body within size, so this subtraction cannot wrap, while body +
    // length could with a 32-bit size_t.
    if (length > size - body) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      if (length < 16) return false;
      WAVEFORMATEX& f = wave->format;
      f.wFormatTag = U16(bytes + body);
      f.nChannels = U16(bytes + body + 2);
      f.nSamplesPerSec = U32(bytes + body + 4);
      f.nAvgBytesPerSec = U32(bytes + body + 8);
      f.nBlockAlign = U16(bytes + body + 12);
      f.wBitsPerSample = U16(bytes + body + 14);
      f.cbSize = 0;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      wave->dataOffset = body;
      wave->dataSize = length;
      haveData = true;
    }
    // Chunks are padded to an even length.
    const size_t next = body + length + (length & 1);
    if (next <= at) return false;
    at = next;
  }
  if (!haveFormat || !haveData) return false;
  const WAVEFORMATEX& f = wave->format;
  if (f.wFormatTag != WAVE_FORMAT_PCM || f.nChannels < 1 || f.nChannels > 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000) return false;
  // The derived fields must agree with the basic ones: 16-bit stereo at 22050 Hz needs blocks of 4
  // bytes and 88200 bytes per second.
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
  if (f.nAvgBytesPerSec != f.nSamplesPerSec * f.nBlockAlign) return false;
  // Drops a trailing partial block: 1003 bytes in blocks of 4 become 1000, and less than one block
  // becomes 0 and is refused.
  wave->dataSize -= wave->dataSize % f.nBlockAlign;
  return wave->dataSize > 0 && wave->dataSize <= kMaxWaveBytes;
}

bool LiveClashSoundInit(HWND window) {
  if (g_sound.directSound) return true;
  if (!g_sound.library) g_sound.library = LoadLibraryA("dsound.dll");
  if (!g_sound.library) return false;
  const FARPROC proc = GetProcAddress(g_sound.library, "DirectSoundCreate");
  auto create = reinterpret_cast<LPDIRECTSOUNDCREATE>(reinterpret_cast<void (*)()>(proc));
  if (!create || FAILED(create(nullptr, &g_sound.directSound, nullptr)) || !g_sound.directSound) {
    g_sound.directSound = nullptr;
    return false;
  }
  g_sound.directSound->SetCooperativeLevel(window, DSSCL_NORMAL);
  DSBUFFERDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (FAILED(g_sound.directSound->CreateSoundBuffer(&desc, &g_sound.primary, nullptr)) || !g_sound.primary) {
    g_sound.primary = nullptr;
    // The object is given up as well, because a set directSound marks init as done, both for the
    // test at the top and for loading.
    g_sound.directSound->Release();
    g_sound.directSound = nullptr;
    return false;
  }
  ReleaseFrom(0);
  return true;
}

// Buffers go before the object that made them, and the DLL goes last because the code behind those
// interfaces lives in it.
void LiveClashSoundTerm() {
  ReleaseFrom(0);
  for (int& c : g_sound.counters) c = 0;
  if (g_sound.primary) g_sound.primary->Release();
  g_sound.primary = nullptr;
  if (g_sound.directSound) g_sound.directSound->Release();
  g_sound.directSound = nullptr;
  if (g_sound.library) FreeLibrary(g_sound.library);
  g_sound.library = nullptr;
}

int LiveClashLoadWave(const std::string& path, int copies) {
  // The request must fit as a whole: with 2 slots free, 3 copies are refused before the file is
  // opened.
  if (!g_sound.directSound || copies < 1 || copies > kSoundBuffers - g_sound.used) return -1;
  std::vector<uint8_t> bytes;
  try {
    ktCFile file(path.c_str(), ktCFile::kRead);
    const DWORD size = file.GetSize();
    if (size == 0 || size > kMaxWaveBytes + 4096) return -1;
    bytes.resize(size);
    if (file.Read(bytes.data(), size) != size) return -1;
  } catch (ktCError* e) {
    ktCError::Take(e);
    return -1;
  }
  LiveClashWave wave;
  if (!LiveClashParseWave(bytes.data(), bytes.size(), &wave)) return -1;

  WAVEFORMATEX format = wave.format;
  DSBUFFERDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
  desc.dwBufferBytes = wave.dataSize;
  desc.lpwfxFormat = &format;
  const int first = g_sound.used;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(g_sound.directSound->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer) return -1;
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  if (FAILED(buffer->Lock(0, wave.dataSize, &part1, &bytes1, &part2, &bytes2, 0))) {
    buffer->Release();
    return -1;
  }
  const uint8_t* samples = bytes.data() + wave.dataOffset;
  // Lock may hand back the range in two parts; the second takes the samples that did not fit in
  // the first.
  std::memcpy(part1, samples, bytes1 < wave.dataSize ? bytes1 : wave.dataSize);
  if (part2 && bytes2 && bytes1 < wave.dataSize) std::memcpy(part2, samples + bytes1, wave.dataSize - bytes1);
  buffer->Unlock(part1, bytes1, part2, bytes2);
  g_sound.buffers[g_sound.used++] = buffer;
  for (int i = 1; i < copies; ++i) {
    IDirectSoundBuffer* copy = nullptr;
    // A duplicate shares the sample memory but has its own play position, so copies can overlap
    // without storing the samples again.
    if (FAILED(g_sound.directSound->DuplicateSoundBuffer(buffer, &copy)) || !copy) {
      // Takes back the first buffer and the copies made so far, which returns the slot count to
      // its value before the call.
      ReleaseFrom(first);
      return -1;
    }
    g_sound.buffers[g_sound.used++] = copy;
  }
  return first;
}

int LiveClashLoadCueSound(int sound, int combatant, int slot) {
  if (slot < 0 || slot >= kCueSlots || sound < 0) return -1;
  std::string path;
  BuildDataPath(path, LiveClashCueFileName(sound, combatant).c_str(), kDataFolderLiveClash);
  return LiveClashLoadWave(path, kCueCopies[slot]);
}

// Both states need their kinds and backgrounds set beforehand, as the opponent's values help to
// choose a sound. Loading adds to the slots in use, so an earlier show must be cleared first or
// its buffers keep their places.
bool LiveClashPreloadSounds(LiveClashCombatantState states[2], LONG volume) {
  g_sound.volume = volume;
  for (int c = 0; c < kCombatants; ++c) {
    const LiveClashCombatantState& s = states[c];
    const LiveClashCombatantState& o = states[1 - c];
    for (int slot = 0; slot < kCueSlots; ++slot) {
      const int sound = LiveClashCueSound(slot, s.figureKind, s.animationKind, o.animationKind, o.background);
      if (sound < 0) continue;
      const int id = LiveClashLoadCueSound(sound, c, slot);
      if (id < 0) return false;
      states[c].sound[slot] = id;
    }
  }
  return true;
}

bool LiveClashPlayBuffer(int slot) {
  if (slot < 0 || slot >= kSoundBuffers || !g_sound.buffers[slot]) return false;
  IDirectSoundBuffer* b = g_sound.buffers[slot];
  // Play does not restart a buffer that is already running, so it is stopped and rewound first.
  b->Stop();
  b->SetCurrentPosition(0);
  b->SetVolume(g_sound.volume);
  return SUCCEEDED(b->Play(0, 0, 0));
}

void LiveClashPlayCue(const LiveClashCombatantState& state, int slot) {
  if (slot < 0 || slot >= kCueSlots) return;
  const int id = state.sound[slot];
  if (id < 0) return;
  if (kCueCopies[slot] == 1) {
    LiveClashPlayBuffer(id);
    return;
  }
  int& counter = g_sound.counters[slot];
  // Steps before playing: with 3 copies and a counter of 0, the plays use copies 1, 2, 0, 1.
  // Copies lie next to each other, so id + counter finds them.
  counter = counter + 1 == kCueCopies[slot] ? 0 : counter + 1;
  LiveClashPlayBuffer(id + counter);
}

void LiveClashSoundClear(LiveClashCombatantState states[2]) {
  ReleaseFrom(0);
  g_sound.used = 0;
  for (int& c : g_sound.counters) c = 0;
  // An id kept from this show could otherwise play whatever the next show loads into that slot.
  for (int c = 0; c < kCombatants; ++c)
    for (int& id : states[c].sound) id = -1;
}

int LiveClashSoundSlotsInUse() { return g_sound.used; }

// No reference is added, so the caller must not release the buffer.
IDirectSoundBuffer* LiveClashSoundBuffer(int slot) {
  return slot >= 0 && slot < kSoundBuffers ? g_sound.buffers[slot] : nullptr;
}
