#include "classlib/sound_manager.h"

ktCSoundManager::ktCSoundManager(HWND window) {
  ktCDirectSound* ds = nullptr;
  try {
    ds = new ktCDirectSound();
    ds->Initialize(window);
    directSound_ = ds;
  } catch (ktCError* e) {
    const ktCErrorPtr error = ktCError::Take(e);
    // No library: PlaySound instead. A library that does not work: silence.
    if (error->Code() != ktCDirectSoundError::kLibrary) silent_ = 1;
    delete ds;
    directSound_ = nullptr;
    error->Show(window, nullptr);
  }
}

ktCSoundManager::~ktCSoundManager() {
  UnloadAll();
  delete directSound_;
}

const ktCSoundManager::Sound* ktCSoundManager::Find(int id) const {
  for (const Sound& s : sounds_)
    if (s.id == id) return &s;
  return nullptr;
}

void ktCSoundManager::Load(const char* file, int id) {
  if (silent_) return;
  if (directSound_) directSound_->LoadWave(id, file);
  sounds_.push_back({file ? file : "", id});
}

void ktCSoundManager::Play(int id, int mode) {
  if (silent_) return;
  if (directSound_) {
    directSound_->Play(id, mode, 0);
    return;
  }
  const Sound* s = Find(id);
  if (!s) return;
  switch (mode) {
    case ktCDirectSound::kStop:
      PlaySoundA(nullptr, nullptr, SND_PURGE);
      break;
    case ktCDirectSound::kPlayOn:
    case ktCDirectSound::kRestart:
      PlaySoundA(s->file.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
      break;
    case ktCDirectSound::kLoop:
      PlaySoundA(s->file.c_str(), nullptr, SND_FILENAME | SND_LOOP | SND_ASYNC);
      break;
    default:
      break;
  }
}

void ktCSoundManager::UnloadOne(int id) {
  if (directSound_)
    directSound_->Unload(id);
  else
    PlaySoundA(nullptr, nullptr, SND_PURGE);
  for (auto it = sounds_.begin(); it != sounds_.end(); ++it) {
    if (it->id == id) {
      sounds_.erase(it);
      break;
    }
  }
}

void ktCSoundManager::Unload(int id) {
  if (silent_) return;
  UnloadOne(id);
}

void ktCSoundManager::UnloadAll() {
  if (silent_) return;
  while (!sounds_.empty()) UnloadOne(sounds_.front().id);
}

bool ktCSoundManager::IsPlaying(int id) { return (Status(id) & DSBSTATUS_PLAYING) != 0; }

DWORD ktCSoundManager::Status(int id) {
  if (silent_ || !directSound_) return 0;
  return directSound_->GetStatus(id);
}

void ktCSoundManager::SetVolume(int id, long volume) {
  if (directSound_) directSound_->SetVolume(id, volume);
}
