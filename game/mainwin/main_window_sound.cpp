// The main window's music: the title music, the side music the phase thread
// asks for, and the fanfare that holds the music while a side's fall or
// victory is announced.
#include "classlib/app.h"
#include "game/mainwin/main_window.h"
#include "game/mainwin/main_window_messages.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kFanfareTrack = 10;

}  // namespace

void NRXCMainWindow::InitSound() {
  std::lock_guard<std::mutex> hold(soundMutex_);
  bgmTrack = 0;
  bgmLoop = 0;
  bgmPath.clear();
}

void NRXCMainWindow::RequestBgm(int track, int loop) {
  bgmRequested = 1;
  if (handle) PostMessageA(handle, kMsgPlayBgm, static_cast<WPARAM>(track), loop);
}

void NRXCMainWindow::PlayBgm(int track, int loop) {
  bgmRequested = 0;
  NRXCGame* game = Game();
  if (!game) return;
  std::string path;
  game->GetGameSoundPath(track, path);
  std::lock_guard<std::mutex> hold(soundMutex_);
  bgmTrack = track;
  bgmLoop = loop ? 1 : 0;
  // The fanfare holds the music; it resumes with what was asked for last.
  if (fanfarePlaying) {
    bgmPath = path;
    return;
  }
  if (!game->environment.playBgm) {
    bgmPath = path;
    return;
  }
  if (path == bgmPath && loop) return;
  bgmPath = path;
  PlaySoundA(bgmPath.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT | (loop ? SND_LOOP : 0));
}

void NRXCMainWindow::StopAllSound() {
  std::lock_guard<std::mutex> hold(soundMutex_);
  PlaySoundA(nullptr, nullptr, 0);
  bgmPath.clear();
  fanfarePlaying = 0;
}

void NRXCMainWindow::PlayFanfare() {
  NRXCGame* game = Game();
  if (!game) return;
  std::string path;
  game->GetGameSoundPath(kFanfareTrack, path);
  std::lock_guard<std::mutex> hold(soundMutex_);
  fanfarePlaying = 1;
  PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void NRXCMainWindow::EndFanfare() {
  int track = 0, loop = 0;
  {
    std::lock_guard<std::mutex> hold(soundMutex_);
    if (!fanfarePlaying) return;
    fanfarePlaying = 0;
    bgmPath.clear();
    track = bgmTrack;
    loop = bgmLoop;
  }
  PlayBgm(track, loop);
}
