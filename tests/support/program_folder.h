// A folder for running a built program as a person would: a copy of the
// program under the name "wargame" and links to everything else of the
// program folder, with the settings files copied so the run writes only here.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path ProgramFolderWith(const std::filesystem::path& program, const std::string& tag) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (tag + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const fs::directory_entry& entry : fs::directory_iterator(WG_PROGRAM_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "wargame" || name == "weaponbook") continue;
    if (name.ends_with(".ini"))
      fs::copy_file(entry.path(), dir / name);
    else
      fs::create_symlink(entry.path(), dir / name);
  }
  fs::copy_file(program, dir / "wargame");
  return dir;
}
