// The anthem list ("anthem.lst") and the music of the music folder.
#include <string>
#include <vector>

#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/data_path.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"

namespace {

// ASCII letters made lower-case; Shift-JIS characters stay whole.
std::string LowerAscii(const char* text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = uint8_t(out[i]);
    if (IsSjisLeadByte(c)) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') out[i] = char(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

void NRXCMasterData::LoadAnthems() {
  anthemNames.clear();
  anthemWaves.clear();
  std::string path;
  BuildDataPath(path, "anthem.lst", kDataFolderProgram);
  if (!DataFileExists(path) || !CheckMasterFileSize(path, kMaxListFile, "国歌リスト anthem.lst", false)) return;
  NRXCTextFile file;
  file.Open(path.c_str(), kMaxListFile);
  char line[NRXCTextFile::kLineBufferSize];
  std::vector<char*> f;
  while (!file.AtEnd()) {
    file.ReadLine(line, sizeof line);
    f.clear();
    if (SplitCommaLine(line, f) != 2) continue;
    anthemNames.push_back(f[0]);
    anthemWaves.push_back(LowerAscii(f[1]));
  }
}

bool NRXCMasterData::IsAnthemFile(const char* relativePath) const {
  for (const std::string& wave : anthemWaves)
    if (wave == relativePath) return true;
  return false;
}

const char* NRXCMasterData::AnthemWave(int i) const {
  if (anthemWaves.empty()) return "Japan1.wav";
  if (i < 0) i = 0;
  if (i >= int(anthemWaves.size())) i = int(anthemWaves.size()) - 1;
  return anthemWaves[i].c_str();
}

void NRXCMasterData::EnumBgmFiles() {
  bgmNames.clear();
  bgmPaths.clear();
  for (const char* pattern : {"*.wav", "*.mid"}) {
    std::string path;
    BuildDataPath(path, pattern, kDataFolderBgm);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::string name = LowerAscii(found.cFileName);
      std::string relative = "qpbgm\\" + name;
      if (IsAnthemFile(relative.c_str())) continue;
      bgmNames.push_back(name);
      bgmPaths.push_back(relative);
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
}
