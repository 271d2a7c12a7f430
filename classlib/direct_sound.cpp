/*
 * Loads DirectSound at run time and plays sounds from buffers kept by number. The objects share
 * one library handle, counted under a lock, while each owns its device, primary buffer and list of
 * secondary buffers. Initialize must come before CreateBuffer, which throws without a device;
 * LoadWave reads a file and goes the same way. Play, SetVolume and GetStatus then reach a single
 * buffer through Find, where a number that isn't loaded gives a quiet result instead of an
 * exception.
 */
#include "classlib/direct_sound.h"

#include <cstring>
#include <mutex>

namespace {
// The library is shared by every ktCDirectSound: the first loads it, the last frees it.
std::mutex g_libraryLock;
HMODULE g_library = nullptr;
int g_users = 0;

// DirectSound refuses SetFrequency and SetVolume on a buffer created without the matching flag.
constexpr DWORD kBufferControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
}  // namespace

ktCDirectSound::ktCDirectSound() {
  std::lock_guard<std::mutex> hold(g_libraryLock);
  if (g_users == 0) g_library = LoadLibraryA("dsound.dll");
  // An object that failed to come into being holds no use of the library.
  if (!g_library) throw new ktCDirectSoundError(ktCDirectSoundError::kLibrary);
  ++g_users;
}

ktCDirectSound::~ktCDirectSound() {
  // The buffers and the device run code inside the library, so they must go before FreeLibrary can
  // unload it.
  ReleaseAll();
  std::lock_guard<std::mutex> hold(g_libraryLock);
  if (--g_users == 0 && g_library) {
    FreeLibrary(g_library);
    g_library = nullptr;
  }
}

void ktCDirectSound::ReleaseAll() {
  for (Entry& e : buffers_) {
    DWORD status = 0;
    if (SUCCEEDED(e.buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING)) e.buffer->Stop();
    e.buffer->Release();
  }
  buffers_.clear();
  if (primary_) primary_->Release();
  primary_ = nullptr;
  if (directSound_) directSound_->Release();
  directSound_ = nullptr;
}

void ktCDirectSound::Initialize(HWND window) {
  // Starting again drops the old device together with its loaded sounds, which have to be loaded
  // anew.
  ReleaseAll();
  const FARPROC proc = GetProcAddress(g_library, "DirectSoundCreate");
  auto create = reinterpret_cast<LPDIRECTSOUNDCREATE>(reinterpret_cast<void (*)()>(proc));
  if (!create || FAILED(create(nullptr, &directSound_, nullptr)) || !directSound_) {
    directSound_ = nullptr;
    throw new ktCDirectSoundError(ktCDirectSoundError::kCreate);
  }
  directSound_->SetCooperativeLevel(window, DSSCL_NORMAL);
  DSBUFFERDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  // A missing primary buffer is tolerated: the device is kept and primary_ stays null.
  if (FAILED(directSound_->CreateSoundBuffer(&desc, &primary_, nullptr))) primary_ = nullptr;
}

void ktCDirectSound::LoadWave(int id, const char* file) {
  ktCWaveData wave(file);
  CreateBuffer(wave, id);
}

void ktCDirectSound::CreateBuffer(const ktCWaveData& wave, int id) {
  if (!directSound_) throw new ktCDirectSoundError(ktCDirectSoundError::kBuffer);
  WAVEFORMATEX format = *wave.Format();
  DSBUFFERDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = kBufferControls;
  desc.dwBufferBytes = wave.DataSize();
  desc.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(directSound_->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer)
    throw new ktCDirectSoundError(ktCDirectSoundError::kBuffer);
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  if (FAILED(buffer->Lock(0, wave.DataSize(), &part1, &bytes1, &part2, &bytes2, 0))) {
    buffer->Release();
    throw new ktCDirectSoundError(ktCDirectSoundError::kBuffer);
  }
  std::memcpy(part1, wave.Data(), bytes1);
  // Lock may hand the range back in two parts: with 1000 bytes split 600 and 400, this copy starts
  // at wave byte 600.
  if (part2 && bytes2) std::memcpy(part2, wave.Data() + bytes1, bytes2);
  buffer->Unlock(part1, bytes1, part2, bytes2);
  buffers_.push_back({buffer, id});
}

// The first match wins: when a number was loaded twice, the later buffer is found only after
// Unload removes the earlier one.
IDirectSoundBuffer* ktCDirectSound::Find(int id) const {
  for (const Entry& e : buffers_)
    if (e.id == id) return e.buffer;
  return nullptr;
}

HRESULT ktCDirectSound::Play(int id, int mode, DWORD frequency) {
  IDirectSoundBuffer* b = Find(id);
  if (!b) return -1;
  // Runs before the mode is looked at, so kStop and an unknown mode pass through here too.
  b->SetFrequency(frequency);
  switch (mode) {
    case kStop:
      return b->Stop();
    case kPlayOn:
      b->Stop();
      return b->Play(0, 0, 0);
    case kLoop:
      return b->Play(0, 0, DSBPLAY_LOOPING);
    case kRestart:
      b->Stop();
      b->SetCurrentPosition(0);
      return b->Play(0, 0, 0);
    default:
      return mode;
  }
}

void ktCDirectSound::SetVolume(int id, long volume) {
  if (id == -1) {
    for (Entry& e : buffers_) e.buffer->SetVolume(volume);
    return;
  }
  if (IDirectSoundBuffer* b = Find(id)) b->SetVolume(volume);
}

DWORD ktCDirectSound::GetStatus(int id) {
  IDirectSoundBuffer* b = Find(id);
  DWORD status = 0;
  // An unknown number and a failed query both give 0, just like a stopped buffer.
  if (!b || FAILED(b->GetStatus(&status))) return 0;
  return status;
}

void ktCDirectSound::Unload(int id) {
  for (auto it = buffers_.begin(); it != buffers_.end(); ++it) {
    if (it->id != id) continue;
    DWORD status = 0;
    if (SUCCEEDED(it->buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING)) it->buffer->Stop();
    it->buffer->Release();
    buffers_.erase(it);
    return;
  }
}
