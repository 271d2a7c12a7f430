// The bank of numbered sounds from .wav files: DirectSound when it can be
// had, else PlaySound, else silence (settled once, when it is made).
#pragma once
#include <string>
#include <vector>

#include "classlib/direct_sound.h"

class ktCSoundManager {
 public:
  // Shows (owned by `window`) why DirectSound is not used, when it is not.
  explicit ktCSoundManager(HWND window);
  virtual ~ktCSoundManager();
  ktCSoundManager(const ktCSoundManager&) = delete;
  ktCSoundManager& operator=(const ktCSoundManager&) = delete;

  // With DirectSound, a missing or damaged file throws ktCFileError and a
  // buffer that cannot be made ktCDirectSoundError; then nothing is added.
  void Load(const char* file, int id);
  // mode: ktCDirectSound::PlayMode.
  void Play(int id, int mode);
  void Unload(int id);
  void UnloadAll();
  // Only DirectSound can tell; false otherwise.
  bool IsPlaying(int id);
  // The buffer's DSBSTATUS_* flags; 0 without DirectSound or for an unknown id.
  DWORD Status(int id);
  // id -1: every sound. DirectSound only.
  void SetVolume(int id, long volume);

  bool IsSilent() const { return silent_ != 0; }
  bool UsesDirectSound() const { return directSound_ != nullptr; }

 private:
  struct Sound {
    std::string file;
    int id;
  };
  const Sound* Find(int id) const;
  void UnloadOne(int id);

  ktCDirectSound* directSound_ = nullptr;
  std::vector<Sound> sounds_;
  BYTE silent_ = 0;
};
