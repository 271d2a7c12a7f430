// Debug output, starting programs and opening documents. Programs are started
// with an argument vector, never through a shell, so no text of a path or a
// command line is ever read as shell syntax.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "kernel/codepage.h"
#include "kernel/handles.h"
#include "kernel/kernel_state.h"
#include "kernel/path.h"
#include "kernel/process.h"
#include "win/kernel.h"

extern char** environ;

namespace plat::kernel {
namespace {

class Process : public Object {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignalledFor(DWORD) const override { return finished; }
  // Guarded by SyncMutex().
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  pid_t pid = 0;
};

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (IsCp932LeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) {
        arg += line[i++];
        arg += line[i++];
        continue;
      }
      if (line[i] == '\\') {
        size_t n = 0;
        while (i < line.size() && line[i] == '\\') ++n, ++i;
        if (i < line.size() && line[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
        continue;
      }
      if (line[i] == '"') {
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += line[i++];
    }
    args.push_back(std::move(arg));
  }
  return args;
}

namespace {

void WatchProcess(std::shared_ptr<Process> process) {
  std::thread([process] {
    int status = 0;
    while (waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> hold(SyncMutex());
    process->finished = true;
    process->exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 1;
    NotifyWaiters();
  }).detach();
}

bool IsUrl(std::string_view target) {
  const size_t colon = target.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = target[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
          c == '.'))
      return false;
  }
  return true;
}

std::string AbsolutePath(const std::string& native) {
  if (!native.empty() && native[0] == '/') return native;
  char cwd[4096];
  if (!getcwd(cwd, sizeof(cwd))) return native;
  return std::string(cwd) + "/" + native;
}

}  // namespace

}  // namespace plat::kernel

using namespace plat::kernel;

void WINAPI OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  {
    std::lock_guard<std::mutex> hold(StateMutex());
    auto& lines = DebugLines();
    lines.emplace_back(text);
    if (lines.size() > 1000) lines.pop_front();
  }
  const char* wanted = std::getenv("WG_DEBUG_OUTPUT");
  if (wanted && *wanted && std::strcmp(wanted, "0") != 0) std::fputs(plat::Cp932ToUtf8(text).c_str(), stderr);
}

BOOL WINAPI CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL, DWORD creationFlags, LPVOID, LPCSTR currentDirectory, LPSTARTUPINFOA,
                           LPPROCESS_INFORMATION info) {
  std::vector<std::string> words = SplitCommandLine(commandLine ? commandLine : "");
  std::string program;
  if (applicationName && *applicationName) {
    program = ResolvePath(applicationName).native;
    // A command line that repeats the program as its first word.
    if (!words.empty() && ResolvePath(words[0]).native == program) words.erase(words.begin());
  } else if (!words.empty()) {
    program = ResolvePath(words[0]).native;
    words.erase(words.begin());
  }
  struct stat st;
  if (program.empty() || stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(program.empty() ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> arguments;
  for (const std::string& w : words) arguments.push_back(plat::Cp932ToUtf8(w));
  bool suppressed;
  {
    std::lock_guard<std::mutex> hold(StateMutex());
    ProcessStartLog().push_back({program, arguments, creationFlags});
    suppressed = ProcessStartsSuppressed();
  }
  auto process = std::make_shared<Process>();
  if (suppressed) {
    process->finished = true;
    process->exitCode = 0;
  } else {
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string directory;
    if (currentDirectory && *currentDirectory) {
      directory = ResolvePath(currentDirectory).native;
      posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (creationFlags & CREATE_NEW_PROCESS_GROUP) {
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
      posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
      SetLastError(rc == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
      return FALSE;
    }
    process->pid = pid;
    WatchProcess(process);
  }
  if (info) {
    info->hProcess = Insert(process);
    info->hThread = nullptr;
    info->dwProcessId = static_cast<DWORD>(process->pid);
    info->dwThreadId = 0;
  }
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  auto process = LookupAs<Process>(handle);
  if (!process || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(SyncMutex());
  *exitCode = process->exitCode;
  return TRUE;
}

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR directory, INT) {
  auto result = [](INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
  if (!file || !*file) return result(SE_ERR_FNF);
  if (operation && *operation && std::strcmp(operation, "open") != 0) return result(SE_ERR_NOASSOC);
  std::string target;
  if (IsUrl(file)) {
    target = plat::Cp932ToUtf8(file);
  } else {
    std::string path = file;
    if (directory && *directory && path[0] != '\\' && path[0] != '/') path = std::string(directory) + "\\" + path;
    const ResolvedPath resolved = ResolvePath(path);
    if (!resolved.exists) return result(resolved.parentExists ? SE_ERR_FNF : SE_ERR_PNF);
    // Absolute, so the opener can never take the name for an option.
    target = AbsolutePath(resolved.native);
  }
  {
    std::lock_guard<std::mutex> hold(StateMutex());
    ShellOpenLog().push_back(target);
  }
  const char* headless = std::getenv("WG_HEADLESS");
  if (headless && *headless && std::strcmp(headless, "0") != 0) return result(42);
  char opener[] = "xdg-open";
  char* argv[] = {opener, target.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return result(SE_ERR_NOASSOC);
  auto process = std::make_shared<Process>();
  process->pid = pid;
  WatchProcess(process);  // reaps the opener when it ends
  return result(42);
}
