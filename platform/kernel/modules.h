// Built-in modules: what LoadLibraryA finds. Parts of the layer that stand in
// for a system library (DirectSound, DirectDraw, ...) register its exports.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "win/kernel.h"

namespace plat::kernel {

// Names are matched without letter case and without a ".dll" ending.
void RegisterModule(const std::string& name, std::vector<std::pair<std::string, FARPROC>> exports);
// Takes a module away again (tests of programs that run without a library).
void UnregisterModule(const std::string& name);

}  // namespace plat::kernel
