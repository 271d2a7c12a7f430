// A program folder of its own for each master-data test, with helpers to
// write fixture files (Shift-JIS, as the literals of this build are) and to
// read what the game wrote.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/error.h"
#include "support/expect_error.h"
#include "game/state/master/data_path.h"
#include "testing.h"

// Base fixture for tests that need real files on disk. SetUp makes the folder, points the program
// at it and empties the recorded message boxes, so Boxes() holds what came after that.
class MasterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id together keep test processes running side by side out of
    // each other's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("wg_master_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
               std::to_string(::getpid()));
    // A run that ended before TearDown may have left files under the same path.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (const char* sub : {"qprule", "qpproduct", "qpbgm", "qpunit"})
      std::filesystem::create_directories(folder_ / sub);
    SetProgramFolder(folder_.string());
    plat::testing::ClearMessageBoxCalls();
  }
  void TearDown() override {
    // The program folder setting outlives the test object, so it is moved off this folder before
    // the folder goes.
    SetProgramFolder("");
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path Path(const std::string& relative) const { return folder_ / relative; }

  void WriteBytes(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(Path(relative).parent_path());
    // Binary mode keeps the bytes exactly as given, and an existing file is replaced, not
    // extended.
    std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  void WriteLines(const std::string& relative, const std::vector<std::string>& lines) const {
    std::string text;
    // The last line gets its CR LF too; an empty list writes an empty file.
    for (const std::string& l : lines) text += l + "\r\n";
    WriteBytes(relative, text);
  }
  // A file that cannot be opened reads as an empty string, just like an empty one; Exists tells
  // the two apart.
  std::string ReadBytes(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

  static std::vector<plat::testing::MessageBoxCall> Boxes() { return plat::testing::MessageBoxCalls(); }

  std::filesystem::path folder_;
};
