// The game's sound files, and bringing the main window to the front from
// any thread.
#pragma once
#include <string>

class NRXCGame;

// The file of a side's music byte: an anthem below 50, else a file of the
// music folder.
void GetMusicPath(const NRXCGame& game, int music, std::string& path);
// Full path of game sound `number`: 1-8 the anthems of sides 0-7, 9-13 the
// fixed jingles, anything else "START.wav".
void GetGameSoundPath(const NRXCGame& game, int number, std::string& path);
// The volume of the sound effects, from the environment settings.
int GetSeVolume(const NRXCGame& game);

// Attaches the main window's thread input to the calling thread, brings the
// main window to the front and detaches again; false when the attach fails,
// else the result of the detach.
bool ForceForegroundWindow();
