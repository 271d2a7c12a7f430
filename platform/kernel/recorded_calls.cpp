// What the kernel records of the program's calls to the outside (debug
// output, started processes, opened documents), for the tests to read.
#include <mutex>

#include "kernel/kernel_state.h"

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
