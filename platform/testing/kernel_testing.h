// Test hooks of the kernel part of the layer.
#pragma once
#include <string>
#include <vector>

namespace plat::testing {

// Makes GetModuleFileNameA answer `utf8Path` (the settings file and data
// folders follow it); an empty path restores the real program path.
void SetModulePath(const std::string& utf8Path);

}  // namespace plat::testing
