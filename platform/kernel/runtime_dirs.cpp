#include "kernel/runtime_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "kernel/kernel_state.h"
#include "platform/core/never_destroyed.h"

namespace plat::kernel {
namespace {

bool IsPrivateDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool MakeDirectories(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string RuntimeDirectory() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg == '/') {
    struct stat st;
    if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return xdg;
  }
  // A shared /tmp: the folder must be ours alone, or another user could
  // plant or steal the locks.
  const std::string dir = "/tmp/wargame-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateDirectory(dir) ? dir : std::string();
}

std::string ConfigDirectory(bool create) {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return {};
    base = std::string(home) + "/.config";
  }
  const std::string dir = base + "/wargame";
  if (create && !MakeDirectories(dir)) return {};
  return dir;
}

std::string ModulePathUtf8() {
  {
    std::lock_guard<std::mutex> hold(StateMutex());
    if (!ModulePathOverride().empty()) return ModulePathOverride();
  }
  // The program's own file does not change while it runs: read the link once
  // (every settings read asks for it).
  static NeverDestroyed<std::string> own([] {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }());
  return own.get();
}

}  // namespace plat::kernel
