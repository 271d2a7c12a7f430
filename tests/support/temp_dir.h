// A fresh folder for one test, removed with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace wgtest {

// Owns the folder for the object's lifetime, so paths taken from it are good only while the object
// lives.
class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the six X's in place, hence a writable string and not a constant.
    std::string pattern = (std::filesystem::temp_directory_path() / "wgtest-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code remove_all does not throw, which would end the program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy's destructor would delete the folder still in use by the other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `relative` below the folder (UTF-8, slashes).
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  void Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path p(path_ + "/" + relative);
    // ofstream creates no folders.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
  }
  // A missing file also reads as "".
  std::string Read(const std::string& relative) const {
    std::ifstream in(path_ + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(path_ + "/" + relative); }

 private:
  std::string path_;
};

}  // namespace wgtest
