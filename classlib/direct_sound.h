// DirectSound, loaded from "dsound.dll" at run time: the device object, its
// primary buffer and one secondary buffer per loaded sound, by number.
#pragma once
#include <vector>

#include "classlib/direct_sound_error.h"
#include "classlib/wave_data.h"
#include "dsound.h"

class ktCDirectSound {
 public:
  // How Play starts or stops a buffer.
  enum PlayMode : int {
    kStop = 0,
    kPlayOn = 1,   // stop, then play once from where it stands
    kLoop = 2,     // play looping
    kRestart = 3,  // stop, rewind, play once
  };

  // Loads the library when no other object holds it; throws
  // ktCDirectSoundError kLibrary when it cannot be loaded.
  ktCDirectSound();
  virtual ~ktCDirectSound();
  ktCDirectSound(const ktCDirectSound&) = delete;
  ktCDirectSound& operator=(const ktCDirectSound&) = delete;

  // Creates the device for `window`; throws ktCDirectSoundError kCreate.
  void Initialize(HWND window);
  void LoadWave(int id, const char* file);
  void CreateBuffer(const ktCWaveData& wave, int id);
  // -1 for an unknown number; an unknown mode does nothing and returns the mode.
  HRESULT Play(int id, int mode, DWORD frequency);
  // id -1: every buffer.
  void SetVolume(int id, long volume);
  DWORD GetStatus(int id);
  void Unload(int id);

 private:
  struct Entry {
    IDirectSoundBuffer* buffer;
    int id;
  };
  IDirectSoundBuffer* Find(int id) const;
  void ReleaseAll();

  IDirectSound* directSound_ = nullptr;
  IDirectSoundBuffer* primary_ = nullptr;
  std::vector<Entry> buffers_;
};
