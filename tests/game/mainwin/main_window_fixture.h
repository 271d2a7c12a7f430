// The game's main window on a game object with the built program folder's
// data, in a private program folder; helpers to post requests from another
// thread and to pump the test thread until something holds.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classlib/app.h"
#include "game/mainwin/main_window.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/state/game.h"
#include "game/support/settings_sandbox.h"
#include "game/think/think_player.h"
#include "testing.h"

class MainWindowFixture : public ::testing::Test {
 public:
  void SetUp() override {
    sandbox_ = std::make_unique<ProgramSandbox>(WG_PROGRAM_DIR);
    theApp.instance = plat::testing::ResourceModule("wargame");
    ASSERT_NE(theApp.instance, nullptr);
    game_ = new NRXCGame;
    game_->SetComputerPlayer(&ThinkPlayer());
    theApp.SetDataObject(game_);
    game_->Init();
    // As the program does at its start: the battle film's unit data.
    game_->GetUnitData()->Load(*game_);
  }

  void TearDown() override {
    if (theApp.mainWindow && IsWindow(theApp.mainWindow->GetHandle())) DestroyWindow(theApp.mainWindow->GetHandle());
    theApp.mainWindow = nullptr;
    PumpFor(0);
    theApp.SetDataObject(nullptr);
    game_ = nullptr;
    sandbox_.reset();
  }

  NRXCMainWindow* MakeMainWindow() {
    auto* main = new NRXCMainWindow;
    theApp.mainWindow = main;
    EXPECT_TRUE(main->Create());
    main_ = main->GetHandle();
    return main;
  }

  // Dispatches the test thread's messages until done() holds (real time).
  static bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      MSG m;
      // Bounded: a request that re-posts itself keeps the queue full.
      for (int n = 0; n < 64 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (m.message == WM_QUIT) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Runs `action` on the test thread while a person answers the dialogs of
  // `steps` from another thread; "" when every step was done, else what
  // went wrong.
  static std::string Answered(std::vector<plat::testing::DialogStep> steps, const std::function<void()>& action,
                              int timeoutMs = 20000) {
    plat::testing::DialogAnswerer person(std::move(steps), timeoutMs);
    action();
    person.WaitDone(timeoutMs);
    if (!person.Done()) return "the person was still waiting";
    return person.Failure();
  }
  // The sandbox's data folder `name` as a folder of its own (its files
  // linked), so that a test may add files without touching the build's.
  std::filesystem::path OwnFolder(const char* name) {
    const std::filesystem::path folder = sandbox_->Dir() / name;
    const std::filesystem::path shared = std::filesystem::read_symlink(folder);
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    for (const auto& entry : std::filesystem::directory_iterator(shared))
      std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    return folder;
  }
  static void PumpFor(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
  }

  std::unique_ptr<ProgramSandbox> sandbox_;
  NRXCGame* game_ = nullptr;
  HWND main_ = nullptr;
};
