#include <mutex>

#include "kernel/kernel_state.h"
#include "testing/kernel_testing.h"

namespace plat::testing {

void SetModulePath(const std::string& utf8Path) {
  std::lock_guard<std::mutex> hold(kernel::StateMutex());
  kernel::ModulePathOverride() = utf8Path;
}

}  // namespace plat::testing
