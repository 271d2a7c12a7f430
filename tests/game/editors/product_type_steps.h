// What the product-type window tests share: the named mutex that guards
// the product types lives in a runtime folder of the test's own, since
// named mutexes are seen by every program of the user and the tests run in
// parallel processes.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../mainwin/main_window_fixture.h"
#include "game/state/master/product_type.h"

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

// The main window over the test's own runtime folder, with no message box,
// answer or file dialog script left from before.
class ProductTypeWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    runtime_ = std::make_unique<OwnRuntimeFolder>(sandbox_->Dir() / "run");
    MakeMainWindow();
    plat::testing::ClearMessageBoxCalls();
    plat::testing::ClearMessageBoxAnswers();
    plat::testing::ClearFileDialogScript();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    runtime_.reset();
  }
  NRXCProductType& User(int row) { return game_->Master().userProductTypes[size_t(row)]; }
  static void Press(HWND w, int id) { SendMessageA(w, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(w, id))); }

  std::unique_ptr<OwnRuntimeFolder> runtime_;
};
