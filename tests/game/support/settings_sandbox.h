// A private program folder for one test: the settings file and the module
// path point into a fresh temporary folder, removed at the end.
#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "testing.h"

class SettingsSandbox {
 public:
  SettingsSandbox() {
    dir_ = std::filesystem::temp_directory_path() /
           ("wg_settings_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    plat::testing::SetModulePath((dir_ / "wargame.exe").string());
  }
  ~SettingsSandbox() {
    plat::testing::SetModulePath("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path Dir() const { return dir_; }
  std::filesystem::path IniPath() const { return dir_ / "wargame.ini"; }

  void WriteIni(const std::string& text) const { std::ofstream(IniPath(), std::ios::binary) << text; }
  bool IniExists() const { return std::filesystem::exists(IniPath()); }

  // Keys and values of one section, as the file holds them.
  std::map<std::string, std::string> Section(const std::string& name) const {
    std::map<std::string, std::string> keys;
    std::ifstream in(IniPath(), std::ios::binary);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[') {
        inside = line == "[" + name + "]";
        continue;
      }
      const auto eq = line.find('=');
      if (inside && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
};

// The sandbox with the built program folder's data beside the settings file:
// every entry of the program folder but the settings file is linked in.
class ProgramSandbox : public SettingsSandbox {
 public:
  explicit ProgramSandbox(const std::filesystem::path& programDir) {
    for (const auto& entry : std::filesystem::directory_iterator(programDir)) {
      const auto name = entry.path().filename();
      if (name.extension() == ".ini" || name.extension() == ".INI") continue;
      std::filesystem::create_symlink(entry.path(), Dir() / name);
    }
  }
  // Turns the linked folder `name` into a folder of the sandbox's own, its
  // files linked in, so that what a test writes or breaks there stays here.
  std::filesystem::path OwnFolder(const std::string& name) const {
    const std::filesystem::path folder = Dir() / name;
    const std::filesystem::path shipped = std::filesystem::read_symlink(folder);
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
      std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    return folder;
  }
};
