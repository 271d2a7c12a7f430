// The main window's sound: the DirectMusic player, or the wave bank with the
// MCI sequencer for MIDI music; the music tracks, the fanfare, the fade-out
// and the numbered effects every part of the game plays through here.
#include "game/mainwin/game_sound_player.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "classlib/app.h"
#include "classlib/direct_sound.h"
#include "classlib/error.h"
#include "classlib/file.h"
#include "classlib/mci.h"
#include "classlib/profile.h"
#include "classlib/sound_manager.h"
#include "game/controls/main_window_messages.h"
#include "game/mainwin/main_window.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/game_sound.h"
#include "game/state/mbcs_text.h"

using namespace nrxc;

namespace {

// Slots number the entries of both players alike. The music and fanfare slots are reloaded during
// play, while 2 to 20 are filled once by InitSound.
constexpr int kMusicSlot = 0;
constexpr int kFanfareSlot = 1;
constexpr int kFirstEffect = 2;
constexpr int kLastEffect = 20;
constexpr int kMusicPath = 0;
constexpr int kEffectPath = 1;
// Volumes are in hundredths of a decibel, 0 being full, so the fade ends at -40 dB.
constexpr int kFadeFloor = -4000;

// Slot file names: 2-11 the movement sounds, then the fixed effects.
std::string EffectFile(int slot) {
  // Indexed by slot minus 12: slot 12 is exp0.wav and slot 20 is Lvdown.wav.
  static const char* const kFixed[] = {"exp0.wav",  "exp1.wav",   "exp2.wav",  "button.wav", "chime00.wav",
                                       "call00.wav", "alert00.wav", "Lvup.wav", "Lvdown.wav"};
  char name[32];
  if (slot >= 2 && slot <= 11) {
    // Slot 2 gives nrse00.wav and slot 11 gives nrse09.wav.
    std::snprintf(name, sizeof name, "nrse%02d.wav", slot - 2);
    return name;
  }
  if (slot >= 12 && slot <= 20) return kFixed[slot - 12];
  if (slot == kFanfareSlot) return "FANFARE.wav";
  return "";
}

std::string WavePath(const std::string& file) {
  std::string path;
  BuildDataPath(path, file.c_str(), kDataFolderWave);
  return path;
}

// ASCII names only: a byte the layer's wide path cannot carry is refused.
bool ToWide(const char* text, WCHAR* out, size_t capacity) {
  size_t n = std::strlen(text);
  // The capacity includes the closing zero, so a buffer of 261 takes at most 260 characters.
  if (n + 1 > capacity) return false;
  for (size_t i = 0; i < n; ++i) {
    // Where char is signed, a byte of 0x80 or more would be negative and pass the test below,
    // hence the cast.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return false;
    out[i] = static_cast<WCHAR>(c);
  }
  out[n] = 0;
  return true;
}

// A music path names a file: an empty list entry resolves to the folder.
bool IsPlayableFile(const std::string& path) {
  if (path.empty()) return false;
  const char last = path.back();
  if (last == '\\' || last == '/') return false;
  return ktCFile::Exists(path.c_str());
}

// The wave bank's list is shared by the two threads; the effects' calls
// and the music's loads take turns.
std::mutex g_waveLock;
// The music state (slots 0 and 1, the MIDI player, the track): the phase
// thread stops all sound at each pass while this thread plays music.
std::recursive_mutex g_musicLock;

// Null when the application has no data object or holds one of another type.
NRXCGame* GameObject() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// A plain function, so the game object can keep it as a pointer and play effects without knowing
// the window. InitSound installs it and ReleaseSound takes it out.
void PlayEffectOfMainWindow(int slot) {
  if (auto* main = dynamic_cast<NRXCMainWindow*>(theApp.mainWindow)) main->PlaySoundEffect(slot);
}

}  // namespace

// ---- NRXCMusicPlayer ----

NRXCMusicPlayer::NRXCMusicPlayer() { comInitialised_ = SUCCEEDED(CoInitialize(nullptr)); }

// Release clears each pointer and the COM flag as it goes, so running again after an explicit
// Release finds nothing left to free.
NRXCMusicPlayer::~NRXCMusicPlayer() { Release(); }

// A failure leaves what was already made in the members; Release copes with either pointer being
// null.
bool NRXCMusicPlayer::Init(HWND window) {
  void* object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                              &object)) ||
      !object)
    return false;
  performance_ = static_cast<IDirectMusicPerformance8*>(object);
  // The first 0 asks for no default audio path, so a segment needs an explicit path to play on,
  // which is why Play refuses a path id that was never added.
  if (FAILED(performance_->InitAudio(nullptr, nullptr, window, 0, 64, DMUS_AUDIOF_ALL, nullptr))) return false;
  object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8, &object)) ||
      !object)
    return false;
  loader_ = static_cast<IDirectMusicLoader8*>(object);
  return true;
}

void NRXCMusicPlayer::AddAudioPath(int id) {
  // A path already made is kept. Without a performance the call does nothing, which lets InitSound
  // run its path and volume steps before it looks at the result of Init.
  if (!performance_ || id < 0 || id >= kPathCount || paths_[size_t(id)]) return;
  IDirectMusicAudioPath* path = nullptr;
  if (SUCCEEDED(performance_->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, 64, TRUE, &path)) && path)
    paths_[size_t(id)] = path;
}

void NRXCMusicPlayer::SetVolume(int pathId, long volume) {
  if (pathId < 0 || pathId >= kPathCount || !paths_[size_t(pathId)]) return;
  // The lock covers the log as well, so its entries stay in the order in which the volumes were
  // set.
  std::lock_guard<std::mutex> hold(lock_);
  if (volumeLog) volumeLog->push_back(volume);
  paths_[size_t(pathId)]->SetVolume(volume, 0);
}

bool NRXCMusicPlayer::LoadSegment(int slot, const char* file) {
  if (!performance_ || !loader_ || slot < 0 || slot >= kSlotCount || !file) return false;
  WCHAR wide[261];
  if (!ToWide(file, wide, 261)) return false;
  void* object = nullptr;
  if (FAILED(loader_->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, wide, &object)) ||
      !object)
    return false;
  auto* segment = static_cast<IDirectMusicSegment8*>(object);
  // The segment must be marked as standard MIDI before the download, because the mark decides
  // which instruments are fetched.
  if (IsMidiFileName(file)) segment->SetParam(GUID_StandardMIDIFile, DMUS_SEG_ALLTRACKS, 0, 0, nullptr);
  const HRESULT result = segment->Download(performance_);
  if (FAILED(result)) {
    char text[64];
    std::snprintf(text, sizeof text, "DirectMusicのDownloadに失敗しました。\n%x", unsigned(result));
    MessageBoxA(nullptr, text, file, MB_OK);
    // The table does not hold the segment yet, so it is released here; the slot keeps its earlier
    // content.
    segment->Release();
    return false;
  }
  // The old segment goes only after the new one is loaded and downloaded, so a failed load leaves
  // the slot as it was.
  Unload(slot);
  segments_[size_t(slot)].store(segment);
  return true;
}

void NRXCMusicPlayer::Play(int pathId, int slot, DWORD repeats) {
  if (pathId < 0 || pathId >= kPathCount || slot < 0 || slot >= kSlotCount) return;
  IDirectMusicAudioPath* path = paths_[size_t(pathId)];
  IDirectMusicSegment8* segment = segments_[size_t(slot)].load();
  if (!path || !segment || !performance_) return;
  std::lock_guard<std::mutex> hold(lock_);
  segment->SetRepeats(repeats);
  // Secondary segments sound alongside what is already playing; a primary one would replace the
  // running primary segment, and effects could not play over the music.
  performance_->PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, path);
}

void NRXCMusicPlayer::PlayOnce(int pathId, int slot) { Play(pathId, slot, 0); }
void NRXCMusicPlayer::PlayLooped(int pathId, int slot) { Play(pathId, slot, DMUS_SEG_REPEAT_INFINITE); }

void NRXCMusicPlayer::Stop(int slot) {
  if (slot < 0 || slot >= kSlotCount || !performance_) return;
  IDirectMusicSegment8* segment = segments_[size_t(slot)].load();
  if (!segment) return;
  std::lock_guard<std::mutex> hold(lock_);
  performance_->StopEx(segment, 0, 0);
}

void NRXCMusicPlayer::Unload(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  // Stop takes lock_ itself and a std::mutex cannot be taken twice by one thread, so it must run
  // before the lock below.
  Stop(slot);
  // The exchange empties the slot in one step, so of two callers only one gets the pointer and
  // releases it.
  IDirectMusicSegment8* segment = segments_[size_t(slot)].exchange(nullptr);
  if (!segment) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (performance_) segment->Unload(performance_);
  segment->Release();
}

bool NRXCMusicPlayer::IsPlaying(int slot) {
  if (slot < 0 || slot >= kSlotCount || !performance_) return false;
  IDirectMusicSegment8* segment = segments_[size_t(slot)].load();
  if (!segment) return false;
  std::lock_guard<std::mutex> hold(lock_);
  // A segment that is not playing answers S_FALSE, which is also a success code, so only S_OK
  // counts.
  return performance_->IsPlaying(segment, nullptr) == S_OK;
}

bool NRXCMusicPlayer::HasSegment(int slot) const {
  return slot >= 0 && slot < kSlotCount && segments_[size_t(slot)].load() != nullptr;
}

// The order matters: segments are stopped before their paths go, unloaded while the performance
// still exists, and the performance is closed down before its last release. COM is left at the
// very end, after the interfaces made through it.
void NRXCMusicPlayer::Release() {
  for (int slot = 0; slot < kSlotCount; ++slot) Stop(slot);
  for (IDirectMusicAudioPath*& path : paths_)
    if (path) {
      path->Release();
      path = nullptr;
    }
  for (int slot = 0; slot < kSlotCount; ++slot) Unload(slot);
  if (loader_) {
    loader_->Release();
    loader_ = nullptr;
  }
  if (performance_) {
    performance_->CloseDown();
    performance_->Release();
    performance_ = nullptr;
  }
  // CoUninitialize must balance one successful CoInitialize, so the flag is cleared once that is
  // done.
  if (comInitialised_) {
    CoUninitialize();
    comInitialised_ = false;
  }
}

// ---- The main window's operations ----

void NRXCMainWindow::InitSound() {
  // Either player being there means sound is already set up, so a second call changes nothing.
  if (musicPlayer || waveBank) return;
  NRXCGame* game = Game();
  const int waveVolume = game ? game->environment.waveVolume : 0;
  const int seVolume = game ? game->environment.seVolume : 0;
  if (game) game->playSoundEffect = &PlayEffectOfMainWindow;
  try {
    // A value of 1 skips DirectMusic altogether and goes straight to the wave bank.
    if (ktCProfile("Environment", "CreateDirectMusic").ReadInt(0) == 1) {
      LoadSoundEffects();
      return;
    }
    // Kept in a local until it has proved itself. The other methods choose their player by testing
    // musicPlayer first, so a half-made one must not show there.
    auto* player = new NRXCMusicPlayer;
    const bool ready = player->Init(handle);
    player->AddAudioPath(kMusicPath);
    player->AddAudioPath(kEffectPath);
    player->SetVolume(kMusicPath, waveVolume);
    player->SetVolume(kEffectPath, seVolume);
    // A failed Init skips the load. Slot 12 doubles as the test file, which is why the loop below
    // leaves it out.
    if (!ready || !player->LoadSegment(12, WavePath(EffectFile(12)).c_str())) {
      // Without the first explosion DirectMusic is not trusted: the whole
      // game uses the wave bank.
      delete player;
      LoadSoundEffects();
      return;
    }
    musicPlayer = player;
    // Results are ignored on purpose: a file that fails leaves its slot empty, and Play returns at
    // once for an empty slot.
    for (int slot = kFirstEffect; slot <= kLastEffect; ++slot)
      if (slot != 12) musicPlayer->LoadSegment(slot, WavePath(EffectFile(slot)).c_str());
  } catch (ktCError* error) {
    const ktCErrorPtr owned = ktCError::Take(error);
    error->Show(handle, nullptr);
    delete musicPlayer;
    musicPlayer = nullptr;
    delete waveBank;
    waveBank = nullptr;
  }
}

void NRXCMainWindow::LoadSoundEffects() {
  if (waveBank) return;
  NRXCGame* game = Game();
  auto* bank = new ktCSoundManager(handle);
  {
    // The pointer is set under the same lock that guards calls into the bank.
    std::lock_guard<std::mutex> hold(g_waveLock);
    waveBank = bank;
  }
  for (int slot = kFirstEffect; slot <= kLastEffect; ++slot) {
    // A missing or damaged effect leaves its slot silent; the rest load.
    try {
      // The lock is taken afresh for each file, so the other thread can get a turn between loads
      // instead of waiting for all nineteen.
      std::lock_guard<std::mutex> hold(g_waveLock);
      waveBank->Load(WavePath(EffectFile(slot)).c_str(), slot);
    } catch (ktCError* error) {
      ktCError::Take(error);
    }
  }
  // Volumes are set once the slots are filled. The callee takes g_waveLock itself, so the lock
  // must not be held here.
  SetSoundEffectVolume(game ? game->environment.seVolume : 0);
}

void NRXCMainWindow::RequestBgm(int track, int loop) {
  if (!musicPlayer && !waveBank) return;
  // Set before the message is posted, so it already reads 1 while the request waits in the queue;
  // PlayBgm clears it when done. Posting returns at once, without waiting for the track to load.
  bgmRequested = 1;
  if (handle) PostMessageA(handle, kMsgPlayBgm, static_cast<WPARAM>(track), loop);
}

void NRXCMainWindow::PlayBgm(int track, int loop) {
  // The lock is recursive because UnloadSound takes it again, and ResumeBgm already holds it when
  // it calls here. Where both locks are needed, g_musicLock comes first and g_waveLock second; the
  // reverse order could deadlock the two threads.
  std::lock_guard<std::recursive_mutex> music(g_musicLock);
  NRXCGame* game = Game();
  if (!musicPlayer && !waveBank) return;
  UnloadSound(kMusicSlot);
  std::string path;
  if (game) GetGameSoundPath(*game, track, path);
  // The path and loop flag are stored even when music is switched off, since ResumeBgm tests this
  // path later.
  bgmPath = path;
  bgmLoop = loop ? 1 : 0;
  const bool musicOn = game && game->environment.playBgm;
  if (IsPlayableFile(bgmPath) && musicOn) {
    bgmTrack = track;
    const int volume = game->environment.waveVolume;
    if (musicPlayer) {
      // The slot was emptied above, so after a failed load it is still empty and the play call
      // below does nothing.
      musicPlayer->LoadSegment(kMusicSlot, bgmPath.c_str());
      musicPlayer->SetVolume(kMusicPath, volume);
      if (loop)
        musicPlayer->PlayLooped(kMusicPath, kMusicSlot);
      else
        musicPlayer->PlayOnce(kMusicPath, kMusicSlot);
    } else if (IsMidiFileName(bgmPath.c_str())) {
      // The sequencer plays once; a device that cannot be opened leaves the
      // game without music rather than ending it.
      try {
        // UnloadSound has already closed and cleared any earlier sequencer, so no open one is
        // overwritten here.
        midiPlayer = new ktCMCI("sequencer", bgmPath.c_str());
        midiPlayer->SetTimeFormat(MCI_FORMAT_MILLISECONDS, nullptr);
        midiPlayer->Play(handle);
      } catch (ktCError* error) {
        const ktCErrorPtr owned = ktCError::Take(error);
        // The message is shown once per run of the program; later failures pass silently instead
        // of putting up a box at each track change.
        static bool told = false;
        if (!told) error->Show(handle, nullptr);
        told = true;
        // If the constructor threw, midiPlayer is still null and the delete does nothing; if a
        // later call threw, it frees the opened device.
        delete midiPlayer;
        midiPlayer = nullptr;
      }
    } else {
      std::lock_guard<std::mutex> hold(g_waveLock);
      try {
        waveBank->Load(bgmPath.c_str(), kMusicSlot);
        waveBank->SetVolume(kMusicSlot, volume);
        waveBank->Play(kMusicSlot, loop ? ktCDirectSound::kLoop : ktCDirectSound::kRestart);
      } catch (ktCError* error) {
        ktCError::Take(error);
      }
    }
  }
  // Cleared at the end, also when the track had no file, music was off or the load failed.
  bgmRequested = 0;
}

// False means just one thing: the file is MIDI and there is no DirectMusic player to loop it. A
// wave file that fails to load shows its error and still gives true, and so does a wave file when
// there is no sound at all.
bool NRXCMainWindow::PlayPreviewLooped(const char* path) {
  std::lock_guard<std::recursive_mutex> music(g_musicLock);
  NRXCGame* game = Game();
  if (musicPlayer) {
    musicPlayer->LoadSegment(kPreviewSlot, path);
    musicPlayer->PlayLooped(kMusicPath, kPreviewSlot);
    return true;
  }
  if (IsMidiFileName(path)) return false;
  if (!waveBank) return true;
  std::lock_guard<std::mutex> hold(g_waveLock);
  try {
    waveBank->Load(path, kPreviewSlot);
    waveBank->SetVolume(kPreviewSlot, game ? game->environment.waveVolume : 0);
    waveBank->Play(kPreviewSlot, ktCDirectSound::kLoop);
  } catch (ktCError* error) {
    ktCError::ShowAndDelete(error, handle);
  }
  return true;
}

void NRXCMainWindow::ResumeBgm() {
  std::lock_guard<std::recursive_mutex> music(g_musicLock);
  NRXCGame* game = Game();
  // The music slot is emptied before the settings are tested, so calling this with music switched
  // off also silences the current track.
  UnloadSound(kMusicSlot);
  if (!game || !game->environment.playBgm || !IsPlayableFile(bgmPath)) return;
  const int keptTrack = bgmTrack;
  // The track is loaded anew and starts from its beginning, not from where it stopped.
  PlayBgm(bgmTrack, bgmLoop);
  bgmTrack = keptTrack;
}

// Covers the music only: slot 0 of either player and the MIDI sequencer. Effects and the fanfare
// slot play on.
void NRXCMainWindow::StopAllSound() {
  std::lock_guard<std::recursive_mutex> music(g_musicLock);
  if (musicPlayer) musicPlayer->Stop(kMusicSlot);
  if (waveBank) {
    std::lock_guard<std::mutex> hold(g_waveLock);
    waveBank->Play(kMusicSlot, ktCDirectSound::kStop);
  }
  // The sequencer is closed and deleted, not paused, so MIDI music needs a new PlayBgm to sound
  // again.
  if (midiPlayer) {
    midiPlayer->Close();
    delete midiPlayer;
    midiPlayer = nullptr;
  }
}

// The flag is set and the music stopped even when effects are switched off and no fanfare sounds,
// so each call needs a later EndFanfare to clear the flag and bring the music back.
void NRXCMainWindow::PlayFanfare() {
  std::lock_guard<std::recursive_mutex> music(g_musicLock);
  NRXCGame* game = Game();
  fanfarePlaying = 1;
  StopAllSound();
  if (!game || !game->environment.playSe) return;
  UnloadSound(kFanfareSlot);
  const std::string path = WavePath(EffectFile(kFanfareSlot));
  if (musicPlayer) {
    if (musicPlayer->LoadSegment(kFanfareSlot, path.c_str())) musicPlayer->PlayOnce(kEffectPath, kFanfareSlot);
  } else if (waveBank) {
    std::lock_guard<std::mutex> hold(g_waveLock);
    try {
      waveBank->Load(path.c_str(), kFanfareSlot);
      waveBank->SetVolume(kFanfareSlot, game->environment.seVolume);
      waveBank->Play(kFanfareSlot, ktCDirectSound::kRestart);
    } catch (ktCError* error) {
      ktCError::Take(error);
    }
  }
}

void NRXCMainWindow::EndFanfare() {
  std::lock_guard<std::recursive_mutex> music(g_musicLock);
  UnloadSound(kFanfareSlot);
  ResumeBgm();
  fanfarePlaying = 0;
}

// The music lock is not taken, so with DirectMusic an effect does not wait while a track is being
// read; with the wave bank it waits its turn on g_waveLock.
void NRXCMainWindow::PlaySoundEffect(int slot) {
  if (slot < 0 || slot > kLastEffect) return;
  if (musicPlayer) {
    musicPlayer->PlayOnce(kEffectPath, slot);
  } else if (waveBank) {
    std::lock_guard<std::mutex> hold(g_waveLock);
    waveBank->Play(slot, ktCDirectSound::kRestart);
  }
}

void NRXCMainWindow::StopSoundEffect(int slot) {
  if (slot < 0 || slot > kLastEffect) return;
  if (musicPlayer) {
    musicPlayer->Stop(slot);
  } else if (waveBank) {
    std::lock_guard<std::mutex> hold(g_waveLock);
    waveBank->Play(slot, ktCDirectSound::kStop);
  }
}

bool NRXCMainWindow::IsSoundPlaying(int slot) {
  if (slot < 0 || slot > kLastEffect) return false;
  if (musicPlayer) return musicPlayer->IsPlaying(slot);
  if (waveBank) {
    std::lock_guard<std::mutex> hold(g_waveLock);
    return waveBank->IsPlaying(slot);
  }
  return false;
}

void NRXCMainWindow::UnloadSound(int slot) {
  std::lock_guard<std::recursive_mutex> music(g_musicLock);
  if (musicPlayer) musicPlayer->Unload(slot);
  if (waveBank) {
    std::lock_guard<std::mutex> hold(g_waveLock);
    waveBank->Unload(slot);
  }
  // The sequencer belongs to the music slot alone, so unloading the fanfare or an effect must
  // leave it running.
  if (slot == kMusicSlot && midiPlayer) {
    midiPlayer->Close();
    delete midiPlayer;
    midiPlayer = nullptr;
  }
}

void NRXCMainWindow::SetBgmVolume(int volume) {
  if (musicPlayer) {
    musicPlayer->SetVolume(kMusicPath, volume);
  } else if (waveBank) {
    std::lock_guard<std::mutex> hold(g_waveLock);
    waveBank->SetVolume(kMusicSlot, volume);
  }
}

void NRXCMainWindow::SetSoundEffectVolume(int volume) {
  if (musicPlayer) {
    musicPlayer->SetVolume(kEffectPath, volume);
  } else if (waveBank) {
    std::lock_guard<std::mutex> hold(g_waveLock);
    // The bank keeps a volume per slot, while DirectMusic needs one call for the whole effect
    // path. Slot 1 is left out because PlayFanfare sets its volume after loading.
    for (int slot = kFirstEffect; slot <= kLastEffect; ++slot) waveBank->SetVolume(slot, volume);
  }
}

void NRXCMainWindow::ApplyMusicVolume(int volume) {
  // The setting is written as well as the live volume, because PlayBgm reads it again for each new
  // track.
  if (NRXCGame* game = Game()) game->environment.waveVolume = volume;
  SetBgmVolume(volume);
}

void NRXCMainWindow::PreviewEffectVolume(int volume) {
  if (NRXCGame* game = Game()) game->environment.seVolume = volume;
  // The chime is stopped first, so the sample heard starts after the new volume is in place.
  StopChime();
  SetSoundEffectVolume(volume);
  PlayChime();
}

void NRXCMainWindow::FadeOutBgm() {
  NRXCGame* game = Game();
  // Blocks the caller for the whole fade. From volume 0 it takes 41 steps of 50 ms, about two
  // seconds; from -1000 it takes 31. A start below the floor makes no step. The stored setting is
  // untouched, so the next PlayBgm returns to the user's volume.
  for (int v = game ? game->environment.waveVolume : 0; v >= kFadeFloor; v -= 100) {
    SetBgmVolume(v);
    Sleep(50);
  }
}

void NRXCMainWindow::ReleaseSound() {
  std::lock_guard<std::recursive_mutex> music(g_musicLock);
  // Taken out before the players are deleted, and only if it is still this file's function, so a
  // hook set by other code survives.
  if (NRXCGame* game = GameObject(); game && game->playSoundEffect == &PlayEffectOfMainWindow)
    game->playSoundEffect = nullptr;
  if (musicPlayer) {
    musicPlayer->Release();
    delete musicPlayer;
    musicPlayer = nullptr;
  }
  if (midiPlayer) {
    midiPlayer->Close();
    delete midiPlayer;
    midiPlayer = nullptr;
  }
  if (waveBank) {
    // Held during the delete, so an effect call already inside the bank finishes first.
    std::lock_guard<std::mutex> hold(g_waveLock);
    delete waveBank;
    waveBank = nullptr;
  }
}
