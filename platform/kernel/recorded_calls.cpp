// What the kernel records of the program's calls to the outside (debug
// output, started processes, opened documents), for the tests to read.
#include <mutex>

#include "kernel/kernel_state.h"
#include "platform/core/never_destroyed.h"

namespace plat::kernel {

std::deque<std::string>& DebugLines() {
  static NeverDestroyed<std::deque<std::string>> lines;
  return lines.get();
}

std::vector<plat::testing::ProcessStart>& ProcessStartLog() {
  static NeverDestroyed<std::vector<plat::testing::ProcessStart>> log;
  return log.get();
}

bool& ProcessStartsSuppressed() {
  static bool suppressed = false;
  return suppressed;
}

std::vector<std::string>& ShellOpenLog() {
  static NeverDestroyed<std::vector<std::string>> log;
  return log.get();
}

std::string& FailingMoveTarget() {
  static NeverDestroyed<std::string> target;
  return target.get();
}

}  // namespace plat::kernel
