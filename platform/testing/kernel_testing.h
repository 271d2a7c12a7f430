// Test hooks of the kernel part of the layer.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

namespace plat::testing {

// Makes GetModuleFileNameA answer `utf8Path` (the settings file and data
// folders follow it); an empty path restores the real program path.
void SetModulePath(const std::string& utf8Path);

// Lines given to OutputDebugStringA (CP932), the latest 1000 of them.
std::vector<std::string> DebugOutput();
void ClearDebugOutput();

// Programs started through CreateProcessA: the program (UTF-8 path) and its
// arguments after the program name (UTF-8).
struct ProcessStart {
  std::string program;
  std::vector<std::string> arguments;
  DWORD creationFlags;
};
std::vector<ProcessStart> ProcessStarts();
void ClearProcessStarts();
// While set, CreateProcessA records and reports success but starts nothing
// (its process handle is signalled at once with exit code 0).
void SetProcessStartsSuppressed(bool suppressed);

// What ShellExecuteA was asked to open: a URL as given, a file as its full
// UTF-8 path. Nothing is opened while WG_HEADLESS is set.
std::vector<std::string> ShellOpens();
void ClearShellOpens();

// While set, MoveFileExA and MoveFileA onto the file at `nativePath` (its
// real UTF-8 path) fail with ERROR_ACCESS_DENIED, as when another program
// holds that file open; an empty path ends it.
void SetFailingMoveTarget(const std::string& nativePath);

}  // namespace plat::testing
