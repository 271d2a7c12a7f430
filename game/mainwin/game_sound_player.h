// The game's DirectMusic player: one performance, a loader, a fixed table
// of segments by sound slot and numbered audio paths (0 music, 1 effects).
// The slot table never moves, so a slot of 2-20 can be played from the
// phase thread while this thread loads or unloads slots 0 and 1.
#pragma once
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "dmusic.h"

class NRXCMusicPlayer {
 public:
  static constexpr int kSlotCount = 21;
  static constexpr int kPathCount = 2;

  // COM is initialised here and left in Release.
  NRXCMusicPlayer();
  ~NRXCMusicPlayer();
  NRXCMusicPlayer(const NRXCMusicPlayer&) = delete;
  NRXCMusicPlayer& operator=(const NRXCMusicPlayer&) = delete;

  // The performance with its audio on the window, and the loader; false
  // when either cannot be made.
  bool Init(HWND window);
  void AddAudioPath(int id);
  void SetVolume(int pathId, long volume);
  // Loads a WAV or MIDI file into the slot and downloads it; a download
  // failure shows its message. True only when both succeeded.
  bool LoadSegment(int slot, const char* file);
  void PlayOnce(int pathId, int slot);
  void PlayLooped(int pathId, int slot);
  void Stop(int slot);
  void Unload(int slot);
  bool IsPlaying(int slot);
  bool HasSegment(int slot) const;
  void Release();

  // Every volume set on a path, in order, while a list is given (the
  // fade-out's steps are checked against it).
  std::vector<long>* volumeLog = nullptr;

 private:
  void Play(int pathId, int slot, DWORD repeats);

  IDirectMusicPerformance8* performance_ = nullptr;
  IDirectMusicLoader8* loader_ = nullptr;
  std::array<std::atomic<IDirectMusicSegment8*>, kSlotCount> segments_{};
  std::array<IDirectMusicAudioPath*, kPathCount> paths_{};
  // Serialises the performance calls of the two threads.
  std::mutex lock_;
  bool comInitialised_ = false;
};
