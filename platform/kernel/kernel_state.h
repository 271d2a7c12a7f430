// State the kernel shares with its test hooks (platform/testing/kernel_testing.h).
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace plat::kernel {

std::mutex& StateMutex();
// Guarded by StateMutex().
std::string& ModulePathOverride();

}  // namespace plat::kernel
