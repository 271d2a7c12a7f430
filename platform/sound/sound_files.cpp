#include "platform/sound/sound_files.h"

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <fstream>

namespace plat::sound {
namespace {

// Finds each component of a slash path case-insensitively, as the programs'
// paths were written for a case-blind file system.
std::string ResolveCase(const std::string& path) {
  std::string result = path.empty() || path[0] != '/' ? "" : "/";
  size_t pos = result.size();
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty()) continue;
    std::string dir = result.empty() ? "." : result;
    std::string chosen = part;
    if (DIR* d = opendir(dir.c_str())) {
      bool exact = false;
      std::string folded;
      while (dirent* e = readdir(d)) {
        if (part == e->d_name) {
          exact = true;
          break;
        }
        if (folded.empty() && strcasecmp(part.c_str(), e->d_name) == 0) folded = e->d_name;
      }
      closedir(d);
      if (!exact && !folded.empty()) chosen = folded;
    }
    if (!result.empty() && result.back() != '/') result += '/';
    result += chosen;
  }
  return result;
}

bool ReadPath(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(ResolveCase(path), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxSoundFileBytes) return false;
  in.seekg(0);
  out->resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out->data()), size);
  return static_cast<bool>(in) || size == 0;
}

}  // namespace

bool ReadSoundFile(const std::string& programPath, std::vector<uint8_t>* out) {
  std::string path = programPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return ReadPath(path, out);
}

bool ReadSoundFileUtf8(const std::string& utf8Path, std::vector<uint8_t>* out) {
  return ReadSoundFile(utf8Path, out);
}

}  // namespace plat::sound
