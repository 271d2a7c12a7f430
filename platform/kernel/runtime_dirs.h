// Where the layer keeps its per-user files.
#pragma once
#include <string>

namespace plat::kernel {

// $XDG_RUNTIME_DIR, or /tmp/wargame-<uid> (created private); empty when
// neither is usable.
std::string RuntimeDirectory();
// $XDG_CONFIG_HOME/wargame or ~/.config/wargame (created on demand); empty
// when there is no home.
std::string ConfigDirectory(bool create);
// The running program's path (UTF-8), or the one a test set.
std::string ModulePathUtf8();

}  // namespace plat::kernel
