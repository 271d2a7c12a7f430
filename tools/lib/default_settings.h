// The settings file shipped in the program folder.
#pragma once
#include <string>

// Writes "wargame.ini" into the program folder with every option of section
// "Environment" at its default, unless the file is there already: a player's
// own settings survive every rebuild. Returns false when it cannot be written.
bool WriteDefaultSettings(const std::string& programDirName);
