#include <mutex>

#include "kernel/kernel_state.h"
#include "testing/kernel_testing.h"

namespace plat::kernel {

std::deque<std::string>& DebugLines() {
  static auto* lines = new std::deque<std::string>;
  return *lines;
}

std::vector<plat::testing::ProcessStart>& ProcessStartLog() {
  static auto* log = new std::vector<plat::testing::ProcessStart>;
  return *log;
}

bool& ProcessStartsSuppressed() {
  static bool suppressed = false;
  return suppressed;
}

std::vector<std::string>& ShellOpenLog() {
  static auto* log = new std::vector<std::string>;
  return *log;
}

}  // namespace plat::kernel

namespace plat::testing {

using kernel::StateMutex;

void SetModulePath(const std::string& utf8Path) {
  std::lock_guard<std::mutex> hold(StateMutex());
  kernel::ModulePathOverride() = utf8Path;
}

std::vector<std::string> DebugOutput() {
  std::lock_guard<std::mutex> hold(StateMutex());
  return {kernel::DebugLines().begin(), kernel::DebugLines().end()};
}

void ClearDebugOutput() {
  std::lock_guard<std::mutex> hold(StateMutex());
  kernel::DebugLines().clear();
}

std::vector<ProcessStart> ProcessStarts() {
  std::lock_guard<std::mutex> hold(StateMutex());
  return kernel::ProcessStartLog();
}

void ClearProcessStarts() {
  std::lock_guard<std::mutex> hold(StateMutex());
  kernel::ProcessStartLog().clear();
}

void SetProcessStartsSuppressed(bool suppressed) {
  std::lock_guard<std::mutex> hold(StateMutex());
  kernel::ProcessStartsSuppressed() = suppressed;
}

std::vector<std::string> ShellOpens() {
  std::lock_guard<std::mutex> hold(StateMutex());
  return kernel::ShellOpenLog();
}

void ClearShellOpens() {
  std::lock_guard<std::mutex> hold(StateMutex());
  kernel::ShellOpenLog().clear();
}

}  // namespace plat::testing
