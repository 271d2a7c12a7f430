// What the map settings' music preview asks of the window that owns the
// game's sound: the game's music stopped and resumed, and a file played
// looped in the preview slot.
#pragma once

class NRXCMusicPreviewHost {
 public:
  static constexpr int kPreviewSlot = 1;
  virtual ~NRXCMusicPreviewHost() = default;
  virtual void StopAllSound() = 0;
  virtual void ResumeBgm() = 0;
  virtual void UnloadSound(int slot) = 0;
  // Plays the file looped in the preview slot through the music player or
  // the wave player; false for a MIDI file when there is no music player
  // (the caller plays it on a sequencer of its own).
  virtual bool PlayPreviewLooped(const char* path) = 0;
};
