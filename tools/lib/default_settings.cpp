#include "tools/lib/default_settings.h"

#include <filesystem>
#include <system_error>

#include "game/state/environment.h"

namespace fs = std::filesystem;

bool WriteDefaultSettings(const std::string& programDirName) {
  const fs::path program(programDirName);
  const fs::path ini = program / "wargame.ini";
  std::error_code error;
  if (fs::exists(ini, error)) return true;
  // With no file yet, reading gives every default; writing them back keeps
  // the defaults in one place, the game's own table.
  const std::string file = ini.string();
  NRXCEnvironment environment;
  uint8_t supplyLine = 0;
  environment.Read(false, &supplyLine, file.c_str());
  environment.Write(false, supplyLine, file.c_str());
  return fs::exists(ini, error);
}
