// The kernel's side of platform/testing.h.
#include "platform/testing/kernel_testing.h"

#include <mutex>

#include "kernel/kernel_state.h"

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

void SetFailingMoveTarget(const std::string& nativePath) {
  std::lock_guard<std::mutex> hold(StateMutex());
  kernel::FailingMoveTarget() = nativePath;
}

}  // namespace plat::testing
