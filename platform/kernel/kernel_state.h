// State the kernel shares with its test hooks (platform/testing/kernel_testing.h).
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "testing/kernel_testing.h"

namespace plat::kernel {

// Everything below is guarded by StateMutex().
std::mutex& StateMutex();
std::string& ModulePathOverride();
std::deque<std::string>& DebugLines();
std::vector<plat::testing::ProcessStart>& ProcessStartLog();
bool& ProcessStartsSuppressed();
std::vector<std::string>& ShellOpenLog();
std::string& FailingMoveTarget();

}  // namespace plat::kernel
