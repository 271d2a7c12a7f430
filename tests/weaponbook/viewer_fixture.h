// A program folder of the viewer's own for each test: links to the built
// program folder's files, a picture and unit folder whose files can be
// replaced one by one, a private registry, and the viewer's resources.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "game/state/master/data_path.h"
#include "testing.h"
#include "weaponbook/book_data.h"
#include "weaponbook/main_window.h"

class ViewerFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("wg_book_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "config");
    for (const auto& entry : std::filesystem::directory_iterator(WG_PROGRAM_DIR)) {
      const auto name = entry.path().filename();
      if (name == "qpunit" || name == "qpbmp" || name == "qpxfile") {
        std::filesystem::create_directories(dir_ / name);
        for (const auto& file : std::filesystem::directory_iterator(entry.path()))
          std::filesystem::create_symlink(file.path(), dir_ / name / file.path().filename());
      } else {
        std::filesystem::create_symlink(entry.path(), dir_ / name);
      }
    }
    // The registry file of this test only.
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    plat::testing::SetModulePath((dir_ / "weaponbook").string());
    SetProgramFolder(dir_.string());
    theApp.Start(plat::testing::ResourceModule("weaponbook"), nullptr, nullptr, SW_SHOW);
    plat::testing::ClearMessageBoxCalls();
  }
  void TearDown() override {
    theApp.mainWindow = nullptr;
    theApp.SetDataObject(nullptr);
    SetProgramFolder("");
    plat::testing::SetModulePath("");
    unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path Dir() const { return dir_; }
  // Replaces a linked file (or makes a new one) with these bytes.
  void Write(const std::string& relative, const std::string& bytes) const {
    const auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void Remove(const std::string& relative) const { std::filesystem::remove(dir_ / relative); }

  // The install folder's registry value.
  static void SetInstallFolder(const std::string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Company\\Application\\1.00.000", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "dstpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
  }

  // A weapon-book file of the records "model,id,scale,note".
  static std::string BookFile(const std::vector<int>& weaponIds) {
    std::string text = "Xfile\x96\xBC,id,scale,note\r\n";
    int model = 1;
    for (int id : weaponIds) text += std::to_string(model++) + "," + std::to_string(id) + ",1.0,note\r\n";
    return text;
  }

  // The data object of the application, initialised from this folder.
  NRXWBCBookData* LoadData() {
    auto* data = new NRXWBCBookData;
    theApp.SetDataObject(data);
    data->Init();
    return data;
  }

  std::filesystem::path dir_;
};

// The folder with the viewer's data object and its main window, made as the
// start makes them.
class ViewerWindowTest : public ViewerFolderTest {
 protected:
  NRXWBCMainWindow* Open() {
    data_ = LoadData();
    main_ = new NRXWBCMainWindow;
    theApp.mainWindow = main_;
    EXPECT_TRUE(main_->Create());
    plat::testing::PumpMessages();
    return main_;
  }
  void TearDown() override {
    if (main_ && IsWindow(main_->GetHandle())) DestroyWindow(main_->GetHandle());
    plat::testing::PumpMessages();
    ViewerFolderTest::TearDown();
  }

  NRXWBCBookData* data_ = nullptr;
  NRXWBCMainWindow* main_ = nullptr;
};
