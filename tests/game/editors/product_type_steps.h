// What the product-type window tests share: the named mutex that guards
// the product types lives in a runtime folder of the test's own, since
// named mutexes are seen by every program of the user and the tests run in
// parallel processes.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

class OwnRuntimeFolder {
 public:
  explicit OwnRuntimeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    had_ = before != nullptr;
    if (had_) saved_ = before;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  ~OwnRuntimeFolder() {
    if (had_)
      setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  OwnRuntimeFolder(const OwnRuntimeFolder&) = delete;
  OwnRuntimeFolder& operator=(const OwnRuntimeFolder&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};
