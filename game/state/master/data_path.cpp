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

bool StaysInProgramFolders(const char* name) {
  const std::string text = name ? name : "";
  if (text.empty()) return true;
  if (IsSeparator(text[0]) || text.find(':') != std::string::npos) return false;
  // Steps are cut at separators that are not the second byte of a
  // Shift-JIS character.
  std::string step;
  for (size_t i = 0; i <= text.size(); ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : '\\';
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      step += text.substr(i, 2);
      ++i;
      continue;
    }
    if (IsSeparator(static_cast<char>(c))) {
      // Blanks and dots at a step's end are dropped by the file system the
      // data was made for: "..." and ".. " step up as ".." does.
      if (!step.empty() && step.find_first_not_of(". ") == std::string::npos && step.find("..") != std::string::npos)
        return false;
      step.clear();
    } else {
      step += static_cast<char>(c);
    }
  }
  return true;
}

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
  // Names come from data files too: one that would leave the program's
  // folders names nothing.
  if (!StaysInProgramFolders(name)) {
    out.clear();
    return out;
  }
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
