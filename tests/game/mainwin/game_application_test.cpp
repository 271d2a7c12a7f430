// The game program's run: in this process through its run function with the
// program's own resources, and as the built program started headless.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "classlib/app.h"
#include "game/mainwin/directx_version.h"
#include "game/mainwin/game_application.h"
#include "game/mainwin/main_window.h"
#include "game/support/settings_sandbox.h"
#include "testing.h"
#include "tests/support/program_run.h"

namespace {

constexpr int kCmdSwitchMode = 40111;
constexpr int kCmdProductTypeEdit = 40034;  // only in the normal mode's menu

// Waits (real time) for the main window of the run on the main thread.
HWND WaitForMainWindow(int milliseconds = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    HWND main = FindWindowA(NRXCMainWindow::kClassName, nullptr);
    if (main && IsWindowVisible(main)) return main;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return nullptr;
}

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<ProgramSandbox>(WG_PROGRAM_DIR);
    // The single-instance lock of this run only: other tests and a game the
    // person plays meanwhile hold their own.
    setenv("XDG_RUNTIME_DIR", sandbox_->Dir().c_str(), 1);
    theApp.Start(plat::testing::ResourceModule("wargame"), nullptr, nullptr, SW_SHOW);
    plat::testing::ClearMessageBoxCalls();
    plat::testing::ClearProcessStarts();
    plat::testing::SetProcessStartsSuppressed(true);
  }
  void TearDown() override {
    plat::testing::SetProcessStartsSuppressed(false);
    SetDirectXVersionProbe(nullptr);
    theApp.mainWindow = nullptr;
    theApp.SetDataObject(nullptr);
    unsetenv("XDG_RUNTIME_DIR");
    sandbox_.reset();
  }

  // Runs the program on this thread while `drive` runs on another with the
  // main window's handle (null when none came up).
  void Run(const std::function<void(HWND)>& drive) {
    std::thread driver([&] { drive(WaitForMainWindow()); });
    RunGameApplication(theApp);
    driver.join();
  }

  std::unique_ptr<ProgramSandbox> sandbox_;
};

// Closing the window ends the loop, deletes the game object (settings
// written) and gives the single-instance name free again.
TEST_F(GameRun, ShowsItsMainWindowWithMenuAndClosingWritesTheSettings) {
  EXPECT_FALSE(sandbox_->IniExists());
  std::atomic<bool> sawMenu{false};
  Run([&](HWND main) {
    ASSERT_NE(main, nullptr);
    HMENU menu = GetMenu(main);
    sawMenu = menu && GetMenuState(menu, kCmdProductTypeEdit, MF_BYCOMMAND) != UINT(-1) &&
              GetMenuState(menu, kCmdSwitchMode, MF_BYCOMMAND) != UINT(-1);
    // For a person to look at: the program once it has drawn itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/wargame_main_window.png");
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(sawMenu);
  EXPECT_EQ(theApp.exitCode, 0);
  EXPECT_EQ(theApp.dataObject, nullptr);
  EXPECT_EQ(theApp.mainWindow, nullptr);
  EXPECT_EQ(FindWindowA(NRXCMainWindow::kClassName, nullptr), nullptr);
  ASSERT_TRUE(sandbox_->IniExists());
  const auto environment = sandbox_->Section("Environment");
  EXPECT_FALSE(environment.empty());
  EXPECT_EQ(environment.count("SimpleMode"), 0u);  // written only for a restart
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, NRXCMainWindow::kClassName), nullptr);
  EXPECT_TRUE(plat::testing::ProcessStarts().empty());
}

// Command 40111 and "Yes": the program ends, the other mode is written, and
// the program is started again with "restart" as its argument, not through
// a shell; that run comes up in simple mode with menu 103 over the work area.
TEST_F(GameRun, ModeSwitchRestartsTheProgramInTheOtherMode) {
  std::ofstream(sandbox_->Dir() / "wargame.exe") << "";
  Run([&](HWND main) {
    ASSERT_NE(main, nullptr);
    plat::testing::PushMessageBoxAnswer(IDYES);
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(kCmdSwitchMode, 0), 0);
  });
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "確認");
  EXPECT_EQ(boxes[0].text.rfind("ｼﾝﾌﾟﾙﾓｰﾄﾞへ切り替えを行います。", 0), 0u);
  const auto starts = plat::testing::ProcessStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(std::filesystem::path(starts[0].program).filename(), "wargame.exe");
  EXPECT_EQ(starts[0].arguments, std::vector<std::string>{"restart"});
  EXPECT_EQ(starts[0].creationFlags, DWORD(CREATE_NEW_PROCESS_GROUP));
  EXPECT_EQ(sandbox_->Section("Environment")["SimpleMode"], "1");

  // The started instance, as the new process would run it.
  plat::testing::ClearProcessStarts();
  theApp.commandLine = const_cast<char*>("restart");
  std::atomic<bool> simpleMenu{false}, coversWorkArea{false};
  Run([&](HWND main) {
    ASSERT_NE(main, nullptr);
    HMENU menu = GetMenu(main);
    simpleMenu = menu && GetMenuState(menu, kCmdSwitchMode, MF_BYCOMMAND) != UINT(-1) &&
                 GetMenuState(menu, kCmdProductTypeEdit, MF_BYCOMMAND) == UINT(-1);
    RECT area{}, frame{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(main, &frame);
    coversWorkArea = EqualRect(&area, &frame);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(simpleMenu);
  EXPECT_TRUE(coversWorkArea);
  EXPECT_TRUE(plat::testing::ProcessStarts().empty());
  EXPECT_EQ(sandbox_->Section("Environment")["SimpleMode"], "1");
}

// Refusing the mode switch changes nothing.
TEST_F(GameRun, ModeSwitchRefusedKeepsRunning) {
  Run([&](HWND main) {
    ASSERT_NE(main, nullptr);
    plat::testing::PushMessageBoxAnswer(IDNO);
    SendMessageA(main, WM_COMMAND, MAKEWPARAM(kCmdSwitchMode, 0), 0);
    EXPECT_TRUE(IsWindow(main));
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(plat::testing::ProcessStarts().empty());
  EXPECT_EQ(sandbox_->Section("Environment").count("SimpleMode"), 0u);
}

// While one copy runs, a second start only brings the first one's window
// to the front.
TEST_F(GameRun, SecondStartBringsTheFirstForward) {
  std::atomic<bool> forwarded{false}, foreground{false};
  Run([&](HWND main) {
    ASSERT_NE(main, nullptr);
    SetForegroundWindow(GetDesktopWindow());
    forwarded = BringRunningInstanceForward();
    foreground = GetForegroundWindow() == main;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(forwarded);
  EXPECT_TRUE(foreground);
  EXPECT_FALSE(BringRunningInstanceForward());
}

void ProbeReports(DWORD version) {
  static DWORD reported;
  reported = version;
  SetDirectXVersionProbe([](DWORD* v, DWORD* p) {
    *v = reported;
    *p = 2;
  });
}

// DirectX 0x600 passes, 0x500 is refused with the warning and no window.
TEST_F(GameRun, DirectXBelowSixIsRefused) {
  ProbeReports(0x500);
  RunGameApplication(theApp);
  auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DirectXのバージョンを新しくしてください。");
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
  EXPECT_EQ(theApp.mainWindow, nullptr);
  EXPECT_EQ(theApp.dataObject, nullptr);
}

TEST_F(GameRun, DirectXSixPasses) {
  ProbeReports(0x600);
  Run([](HWND main) {
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
}

TEST(ScreenCheck, RefusesBelow800By600InEitherDimension) {
  struct Case {
    int width, height;
    bool passes;
  };
  for (const Case c : {Case{800, 600, true}, Case{799, 600, false}, Case{800, 599, false}, Case{1280, 960, true}}) {
    plat::testing::ClearMessageBoxCalls();
    EXPECT_EQ(CheckScreenSize(c.width, c.height), c.passes) << c.width << "x" << c.height;
    const auto boxes = plat::testing::MessageBoxCalls();
    if (c.passes) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "警告");
      EXPECT_EQ(boxes[0].text,
                "このゲームの実行に必要な画面サイズは、800×600以上です。\n"
                "画面サイズを800×600以上に変更してこのゲームを起動してください。");
    }
  }
}

// The layer is DirectDraw itself: the probe finds the sixth version.
TEST(DirectXProbe, TheLayerAnswersVersionSix) {
  plat::testing::ClearMessageBoxCalls();
  DWORD version = 0, platform = 0;
  GetDirectXVersion(&version, &platform);
  EXPECT_EQ(version, 0x600u);
  EXPECT_EQ(platform, 2u);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
}

// ---- The built program, started headless ----

struct Spawned {
  pid_t pid = -1;
};

Spawned SpawnProgram(const std::filesystem::path& dir, const std::vector<std::string>& extraEnv,
                     const std::filesystem::path& output) {
  std::vector<std::string> env = wgtest::EnvironmentWithout([](const std::string& entry) {
    return entry.rfind("WG_DESKTOP_PNG=", 0) == 0 || entry.rfind("WG_DESKTOP_SIZE=", 0) == 0 ||
           entry.rfind("XDG_RUNTIME_DIR=", 0) == 0;
  });
  env.push_back("WG_HEADLESS=1");
  env.push_back("XDG_RUNTIME_DIR=" + dir.string());
  for (const auto& e : extraEnv) env.push_back(e);
  return Spawned{wgtest::SpawnInFolder(dir, "wargame", std::move(env), output)};
}

// The program itself copied into the sandbox: it finds its settings and
// data beside the copy, not beside the built one.
void CopyProgramInto(const ProgramSandbox& sandbox) {
  std::filesystem::remove(sandbox.Dir() / "wargame");
  std::filesystem::copy_file(std::filesystem::path(WG_PROGRAM_DIR) / "wargame", sandbox.Dir() / "wargame");
}

using wgtest::ReadAll;
using wgtest::Utf8;
using wgtest::WaitForExit;
using wgtest::WaitForFile;

// A desktop smaller than 800 × 600 gets the size warning and no window.
TEST(WargameProgramRun, SmallDesktopIsRefused) {
  ProgramSandbox sandbox(WG_PROGRAM_DIR);
  CopyProgramInto(sandbox);
  for (const char* size : {"799x600", "800x599"}) {
    const auto png = sandbox.Dir() / "desktop.png";
    const auto out = sandbox.Dir() / "out.txt";
    const Spawned p = SpawnProgram(sandbox.Dir(), {std::string("WG_DESKTOP_SIZE=") + size,
                                                   "WG_DESKTOP_PNG=" + png.string()},
                                   out);
    ASSERT_GT(p.pid, 0);
    EXPECT_EQ(WaitForExit(p.pid, 60000), 0) << size;
    const std::string text = ReadAll(out);
    EXPECT_NE(text.find(Utf8(u8"このゲームの実行に必要な画面サイズは、800×600以上です。")), std::string::npos)
        << size << ": " << text;
  }
}

// The program on an 800 × 600 desktop comes up; a second start while it
// runs ends at once, shows nothing of its own and says on standard error
// that the program already runs and which lock it found.
TEST(WargameProgramRun, SecondCopyEndsWhileTheFirstRuns) {
  ProgramSandbox sandbox(WG_PROGRAM_DIR);
  CopyProgramInto(sandbox);
  const auto firstPng = sandbox.Dir() / "first.png";
  const Spawned first = SpawnProgram(sandbox.Dir(), {"WG_DESKTOP_SIZE=800x600", "WG_DESKTOP_PNG=" + firstPng.string()},
                                     sandbox.Dir() / "first.txt");
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(WaitForFile(firstPng, 60000));
  const auto secondPng = sandbox.Dir() / "second.png";
  const Spawned second = SpawnProgram(sandbox.Dir(), {"WG_DESKTOP_PNG=" + secondPng.string()},
                                      sandbox.Dir() / "second.txt");
  ASSERT_GT(second.pid, 0);
  EXPECT_EQ(WaitForExit(second.pid, 60000), 0);
  EXPECT_FALSE(std::filesystem::exists(secondPng));
  const std::string said = ReadAll(sandbox.Dir() / "second.txt");
  EXPECT_NE(said.find("wargame: already running"), std::string::npos) << said;
  EXPECT_NE(said.find((sandbox.Dir() / "wargame-mutex-VH2005QP_MAINWINDOW_CNAME.lock").string()), std::string::npos)
      << said;
  kill(first.pid, SIGTERM);
  WaitForExit(first.pid, 10000);
}

}  // namespace

namespace {

// Runs the built program with the watcher that reports its main window and
// closes it; returns the exit code and what it wrote.
int RunProbe(const ProgramSandbox& sandbox, std::string* output) {
  std::filesystem::remove(sandbox.Dir() / "wargame");
  std::filesystem::copy_file(WG_PROBE_PROGRAM, sandbox.Dir() / "wargame");
  const auto out = sandbox.Dir() / "probe.txt";
  const Spawned p = SpawnProgram(sandbox.Dir(), {"WG_PROBE_MAIN_CLASS=VH2005QP_MAINWINDOW_CNAME"}, out);
  if (p.pid <= 0) return -3;
  const int code = WaitForExit(p.pid, 120000);
  *output = ReadAll(out);
  return code;
}

std::string LineAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return "(missing)";
  const size_t end = text.find('\n', at);
  return text.substr(at + key.size(), end - at - key.size());
}

}  // namespace

// The built program in simple mode ("SimpleMode" = 1) comes up with menu
// 103; closed through its own loop it ends normally and has written its
// settings.
TEST(WargameProgramRun, SimpleModeMenuAndTheSettingsAtTheClose) {
  ProgramSandbox sandbox(WG_PROGRAM_DIR);
  sandbox.WriteIni("[Environment]\r\nSimpleMode=1\r\n");
  std::string output;
  EXPECT_EQ(RunProbe(sandbox, &output), 0) << output;
  const std::string menu = LineAfter(output, "menu: ");
  EXPECT_EQ(menu, LineAfter(output, "resource 103: ")) << output;
  EXPECT_NE(menu, LineAfter(output, "resource 102: ")) << output;
  const auto environment = sandbox.Section("Environment");
  EXPECT_EQ(environment.at("SimpleMode"), "1");
  EXPECT_GT(environment.size(), 20u);  // the whole block, not only the mode
}
