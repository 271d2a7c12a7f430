#include "tools/lib/default_settings.h"

#include <filesystem>
#include <system_error>

#include "game/state/environment.h"
#include "platform/testing/kernel_testing.h"

namespace fs = std::filesystem;

bool WriteDefaultSettings(const std::string& programDirName) {
  const fs::path program(programDirName);
  const fs::path ini = program / "wargame.ini";
  std::error_code error;
  if (fs::exists(ini, error)) return true;
  // The settings file is found beside the program: make the game's own
  // reader and writer act as the program in that folder would.
  plat::testing::SetModulePath((program / "wargame").string());
  // With no file yet, reading gives every default; writing them back keeps
  // the defaults in one place, the game's own table.
  NRXCEnvironment environment;
  uint8_t supplyLine = 0;
  environment.Read(false, &supplyLine);
  environment.Write(false, supplyLine);
  plat::testing::SetModulePath("");
  return fs::exists(ini, error);
}
