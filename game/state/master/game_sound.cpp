// Game sound files by number, and the main window to the front.
#include "game/state/master/game_sound.h"

#include "classlib/app.h"
#include "classlib/window.h"
#include "game/state/master/data_path.h"
#include "game/state/game.h"

namespace {

// Sound numbers: 1-8 the anthems of sides 0-7, then the fixed jingles.
constexpr int kFirstAnthemSound = 1;
constexpr int kLastAnthemSound = 8;
// Anthem bytes from this value on choose a file of the music list.
constexpr int kAnthemMusicBase = 50;

struct FixedSound {
  int number;
  const char* file;
};
constexpr FixedSound kFixedSounds[] = {
    {9, "minkan.wav"}, {10, "VICTORY.wav"}, {11, "DEFEAT.wav"}, {12, "OPENING.wav"}, {13, "ENDING.wav"},
};
constexpr const char* kDefaultSound = "START.wav";

}  // namespace

void GetMusicPath(const NRXCGame& game, int music, std::string& path) {
  std::string relative;
  if (music < kAnthemMusicBase)
    relative = game.Master().AnthemWave(music);
  else if (size_t(music - kAnthemMusicBase) < game.Master().bgmPaths.size())
    relative = game.Master().bgmPaths[size_t(music - kAnthemMusicBase)];
  BuildDataPath(path, relative.c_str(), kDataFolderProgram);
}

void GetGameSoundPath(const NRXCGame& game, int number, std::string& path) {
  if (number >= kFirstAnthemSound && number <= kLastAnthemSound) {
    GetMusicPath(game, game.GetSide(number - kFirstAnthemSound)->anthem, path);
    return;
  }
  const char* file = kDefaultSound;
  for (const FixedSound& s : kFixedSounds)
    if (s.number == number) file = s.file;
  BuildDataPath(path, file, kDataFolderWave);
}

int GetSeVolume(const NRXCGame& game) { return game.environment.seVolume; }

bool ForceForegroundWindow() {
  HWND main = theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr;
  const DWORD mainThread = main ? GetWindowThreadProcessId(main, nullptr) : 0;
  const DWORD current = GetCurrentThreadId();
  if (!AttachThreadInput(mainThread, current, TRUE)) return false;
  SetForegroundWindow(main);
  return AttachThreadInput(mainThread, current, FALSE) != FALSE;
}
