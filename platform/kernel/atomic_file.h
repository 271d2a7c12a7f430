// Whole-file replacement that a crash cannot leave half written.
#pragma once
#include <string>
#include <string_view>

namespace plat::kernel {

// Writes `data` to a new file in the folder of `nativePath`, flushes it and
// renames it over `nativePath`. An existing file keeps its permissions.
// False (errno set) leaves the old file as it was.
bool WriteFileAtomically(const std::string& nativePath, std::string_view data);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& nativePath, std::string* data);

}  // namespace plat::kernel
