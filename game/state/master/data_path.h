// Where the game's data files live: the program's folder and its "qp"
// sub-folders, chosen by a category number.
#pragma once
#include <string>

// Folder categories of BuildDataPath.
enum NRXCDataFolder {
  kDataFolderProgram = 0,
  kDataFolderProgramAlt = 1,
  kDataFolderBitmap = 2,
  kDataFolderUnit = 3,
  kDataFolderWave = 4,
  kDataFolderMusicSlot = 5,
  kDataFolderMail = 6,
  kDataFolderMap = 7,
  kDataFolderScenarioMap = 8,
  kDataFolderLiveClash = 9,
  kDataFolderNetSave = 10,
  kDataFolderMovieUnit = 11,
  kDataFolderBgm = 12,
  kDataFolderRule = 13,
  kDataFolderProduct = 14,
  kDataFolderTutorial = 15,
};

// Sets out to the program's folder, a backslash, "qp" and the category's
// sub-folder (none for categories 0 and 1), then name; returns out. Never
// touches the file system: the platform layer resolves the backslashes.
// A name that would lead out of the program's folders gives an empty path.
std::string& BuildDataPath(std::string& out, const char* name, int category);

// The relative name (Shift-JIS) stays below the folder it is read in: no
// step up (".."), no drive and no leading separator.
bool StaysInProgramFolders(const char* name);

// The program's folder without a trailing separator: the folder of the
// running program unless a folder was set.
std::string ProgramFolder();

// Makes every later BuildDataPath start from folder (tests, generators);
// an empty folder returns to the running program's own.
void SetProgramFolder(const std::string& folder);
