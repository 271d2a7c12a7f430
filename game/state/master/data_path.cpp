#include "game/state/master/data_path.h"

#include <mutex>

#include "windows.h"

namespace {

const char* const kSubFolders[] = {
    "",      "",      "bmp\\",  "unit\\", "wave\\", "mslot\\", "mail\\",  "map\\",
    "Vmap\\", "lc\\", "NetSave\\", "munit\\", "bgm\\", "rule\\", "product\\", "map\\Tutorial\\",
};

std::mutex folderMutex;
std::string overrideFolder;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The folder of the running program, from its module path.
std::string ModuleFolder() {
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, n < sizeof path ? n : 0);
  std::size_t cut = folder.find_last_of("\\/");
  folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
  return folder;
}

}  // namespace

std::string ProgramFolder() {
  {
    std::lock_guard<std::mutex> lock(folderMutex);
    if (!overrideFolder.empty()) return overrideFolder;
  }
  return ModuleFolder();
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(folderMutex);
  overrideFolder = folder;
  while (overrideFolder.size() > 1 && IsSeparator(overrideFolder.back())) overrideFolder.pop_back();
}

std::string& BuildDataPath(std::string& out, const char* name, int category) {
  out = ProgramFolder();
  if (out.empty() || !IsSeparator(out.back())) out += '\\';
  if (category != kDataFolderProgram && category != kDataFolderProgramAlt) {
    out += "qp";
    if (category >= 0 && category < int(sizeof kSubFolders / sizeof kSubFolders[0]))
      out += kSubFolders[category];
  }
  out += name;
  return out;
}
