#include "kernel/modules.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/layer_start.h"
#include "kernel/codepage.h"
#include "kernel/kernel_state.h"
#include "kernel/runtime_dirs.h"
#include "platform/core/never_destroyed.h"

namespace plat::kernel {
namespace {

struct Module {
  std::string name;
  std::vector<std::pair<std::string, FARPROC>> exports;
  int loads = 0;
};

std::map<std::string, std::unique_ptr<Module>>& Modules() {
  static NeverDestroyed<std::map<std::string, std::unique_ptr<Module>>> modules;
  return modules.get();
}

std::string ModuleKey(std::string name) {
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) name.resize(name.size() - 4);
  return name;
}

// The instance handle of the program itself.
char g_programTag;

}  // namespace

std::mutex& StateMutex() {
  static NeverDestroyed<std::mutex> m;
  return m.get();
}

std::string& ModulePathOverride() {
  static NeverDestroyed<std::string> path;
  return path.get();
}

void RegisterModule(const std::string& name, std::vector<std::pair<std::string, FARPROC>> exports) {
  std::lock_guard<std::mutex> hold(StateMutex());
  auto& slot = Modules()[ModuleKey(name)];
  if (!slot) slot = std::make_unique<Module>();
  slot->name = name;
  slot->exports = std::move(exports);
}

void UnregisterModule(const std::string& name) {
  std::lock_guard<std::mutex> hold(StateMutex());
  Modules().erase(ModuleKey(name));
}

}  // namespace plat::kernel

using namespace plat::kernel;

DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
  const std::string path = plat::Utf8ToCp932(ModulePathUtf8());
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= size) {
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
  if (!name) return reinterpret_cast<HMODULE>(&g_programTag);
  std::lock_guard<std::mutex> hold(StateMutex());
  auto it = Modules().find(ModuleKey(name));
  if (it == Modules().end() || it->second->loads == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(it->second.get());
}

HMODULE WINAPI LoadLibraryA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  plat::EnsureLayerStarted();
  std::lock_guard<std::mutex> hold(StateMutex());
  auto it = Modules().find(ModuleKey(name));
  if (it == Modules().end()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++it->second->loads;
  return reinterpret_cast<HMODULE>(it->second.get());
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
  std::lock_guard<std::mutex> hold(StateMutex());
  for (auto& [key, m] : Modules()) {
    if (reinterpret_cast<HMODULE>(m.get()) != module) continue;
    if (!IS_INTRESOURCE(name)) {
      for (auto& [exportName, proc] : m->exports)
        if (exportName == name) return proc;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> hold(StateMutex());
  for (auto& [key, m] : Modules()) {
    if (reinterpret_cast<HMODULE>(m.get()) != module) continue;
    if (m->loads > 0) --m->loads;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// The programs ask only whether they run on the NT family; they are told
// Windows XP.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 2600;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
  return TRUE;
}
