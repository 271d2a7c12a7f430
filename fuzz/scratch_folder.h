// The one scratch folder of a fuzz run: made in the temporary folder
// ($TMPDIR, else /tmp) on first use and removed with everything in it when
// the run ends, so that runs leave nothing behind.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

inline const std::string& ScratchFolder() {
  // Kept alive to the very end: the removal runs after static objects die.
  static const std::string* folder = [] {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "wg-fuzz-XXXXXX").string();
    if (error) pattern = "/tmp/wg-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) __builtin_trap();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return new std::string(made);
  }();
  return *folder;
}

}  // namespace fuzz_support
