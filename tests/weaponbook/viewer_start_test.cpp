// The viewer's start: in this process through its run function, and as the
// built program started headless.
#include "weaponbook/viewer_application.h"

#include <signal.h>

#include <cstdio>

#include "tests/support/program_run.h"
#include "tests/weaponbook/viewer_fixture.h"
#include "weaponbook/main_window.h"
#include "weaponbook/viewer_constants.h"

namespace {

using ViewerStart = ViewerFolderTest;

// Missing data ends the start with its message and no window; the single-
// instance name stays free.
TEST_F(ViewerStart, MissingDataEndsTheStartWithItsMessage) {
  Remove("weapon.dat");
  setenv("XDG_RUNTIME_DIR", Dir().c_str(), 1);
  RunViewerApplication(theApp);
  unsetenv("XDG_RUNTIME_DIR");
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "兵器データ weapon.dat が見つかりません");
  EXPECT_EQ(FindWindowA(nrxwb::kMainWindowClass, nullptr), nullptr);
  EXPECT_EQ(theApp.dataObject, nullptr);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, nrxwb::kMainWindowClass), nullptr);
}

// A running viewer's window is brought to the front and the second start
// makes nothing of its own.
TEST_F(ViewerStart, SecondStartBringsTheFirstForward) {
  setenv("XDG_RUNTIME_DIR", Dir().c_str(), 1);
  HANDLE first = CreateMutexA(nullptr, FALSE, nrxwb::kMainWindowClass);
  ktCFrameWindow running(nrxwb::kMainWindowClass);
  running.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  running.x = running.y = 10;
  running.width = 200;
  running.height = 100;
  ASSERT_TRUE(running.Create());
  ktCFrameWindow other("WG_OTHER_WINDOW");
  other.style = WS_POPUP | WS_VISIBLE;
  other.x = other.y = 0;
  other.width = other.height = 50;
  ASSERT_TRUE(other.Create());
  SetForegroundWindow(other.GetHandle());
  RunViewerApplication(theApp);
  EXPECT_EQ(GetForegroundWindow(), running.GetHandle());
  EXPECT_EQ(theApp.mainWindow, nullptr);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  DestroyWindow(other.GetHandle());
  DestroyWindow(running.GetHandle());
  CloseHandle(first);
  unsetenv("XDG_RUNTIME_DIR");
  plat::testing::PumpMessages();
}

// ---- The built program ----

struct Spawned {
  pid_t pid = -1;
};

Spawned Spawn(const std::filesystem::path& dir, const std::vector<std::string>& extraEnv,
          const std::filesystem::path& output) {
  std::vector<std::string> env = wgtest::EnvironmentWithout(
      [](const std::string& entry) { return entry.rfind("WG_DESKTOP_", 0) == 0 || entry.rfind("XDG_", 0) == 0; });
  env.push_back("WG_HEADLESS=1");
  env.push_back("XDG_RUNTIME_DIR=" + dir.string());
  env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
  for (const auto& e : extraEnv) env.push_back(e);
  return Spawned{wgtest::SpawnInFolder(dir, "weaponbook", std::move(env), output)};
}

using wgtest::ReadAll;
using wgtest::Utf8;
using wgtest::WaitForExit;
using wgtest::WaitForFile;

class ViewerProgram : public ViewerFolderTest {
 protected:
  void SetUp() override {
    ViewerFolderTest::SetUp();
    // The program finds its data beside its own file.
    Remove("weaponbook");
    std::filesystem::copy_file(std::filesystem::path(WG_PROGRAM_DIR) / "weaponbook", Dir() / "weaponbook");
  }
};

// A screen narrower than 800 or lower than 600 pixels is refused with the
// size message and no window; 800 × 600 shows the viewer.
TEST_F(ViewerProgram, ScreenBelow800x600IsRefused) {
  struct Case {
    const char* size;
    bool refused;
  };
  for (const Case& c : {Case{"1024x480", true}, Case{"640x800", true}, Case{"800x600", false}}) {
    const auto png = Dir() / (std::string(c.size) + ".png");
    const auto out = Dir() / "out.txt";
    const Spawned r = Spawn(Dir(), {std::string("WG_DESKTOP_SIZE=") + c.size, "WG_DESKTOP_PNG=" + png.string()}, out);
    ASSERT_GT(r.pid, 0);
    if (c.refused) {
      EXPECT_EQ(WaitForExit(r.pid, 60000), 0) << c.size;
      EXPECT_NE(ReadAll(out).find(Utf8(u8"このゲームの実行に必要な画面サイズは、800×600以上です。")), std::string::npos)
          << c.size << ": " << ReadAll(out);
    } else {
      EXPECT_TRUE(WaitForFile(png, 60000)) << c.size;
      kill(r.pid, SIGTERM);
      WaitForExit(r.pid, 10000);
      EXPECT_EQ(ReadAll(out).find(Utf8(u8"画面サイズ")), std::string::npos) << ReadAll(out);
    }
  }
}

// A second start while the viewer runs ends at once and shows nothing; it
// says why on the standard error.
TEST_F(ViewerProgram, SecondCopyEndsWhileTheFirstRuns) {
  const auto firstPng = Dir() / "first.png";
  const Spawned first = Spawn(Dir(), {"WG_DESKTOP_SIZE=800x600", "WG_DESKTOP_PNG=" + firstPng.string()}, Dir() / "first.txt");
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(WaitForFile(firstPng, 60000));
  const auto secondPng = Dir() / "second.png";
  const Spawned second = Spawn(Dir(), {"WG_DESKTOP_PNG=" + secondPng.string()}, Dir() / "second.txt");
  ASSERT_GT(second.pid, 0);
  EXPECT_EQ(WaitForExit(second.pid, 60000), 0);
  EXPECT_FALSE(std::filesystem::exists(secondPng));
  EXPECT_NE(ReadAll(Dir() / "second.txt").find("already running"), std::string::npos);
  kill(first.pid, SIGTERM);
  WaitForExit(first.pid, 10000);
}

// Missing data: its message, and the program ends.
TEST_F(ViewerProgram, MissingBookEndsWithItsMessage) {
  Remove("weaponbook.dat");
  const auto out = Dir() / "out.txt";
  const Spawned r = Spawn(Dir(), {}, out);
  ASSERT_GT(r.pid, 0);
  EXPECT_EQ(WaitForExit(r.pid, 60000), 0);
  EXPECT_NE(ReadAll(out).find(Utf8(u8"兵器図鑑データ weaponbook.dat が見つかりません。")), std::string::npos) << ReadAll(out);
}

#ifdef WG_BOOK_PICTURES_PROGRAM
// The built viewer, stepped through weapons of every kind by a person's
// clicks, writes a picture of each page (into $WG_BOOK_PICTURES_OUT when set,
// to be looked at); the model of each kind moves and turns with a drag.
TEST_F(ViewerProgram, PicturesOfWeaponsOfEveryKind) {
  Remove("weaponbook");
  std::filesystem::copy_file(WG_BOOK_PICTURES_PROGRAM, Dir() / "weaponbook");
  const char* keep = std::getenv("WG_BOOK_PICTURES_OUT");
  const std::filesystem::path folder = keep ? std::filesystem::path(keep) : Dir() / "pictures";
  std::filesystem::create_directories(folder);
  const auto out = Dir() / "out.txt";
  const Spawned r = Spawn(Dir(), {"WG_BOOK_PICTURES=" + folder.string()}, out);
  ASSERT_GT(r.pid, 0);
  EXPECT_EQ(WaitForExit(r.pid, 240000), 0) << ReadAll(out);
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("book_", 0) == 0 && std::filesystem::file_size(entry.path()) > 10000)
      ++pages;
  // Two weapons of each of the six layers, four of them also on the
  // movement page.
  EXPECT_GE(pages, 12) << ReadAll(out);
  EXPECT_TRUE(std::filesystem::exists(folder / "version.png"));
  // A weapon of each of the six layers chosen in the selection dialog and
  // shown by the book window.
  int chosen = 0;
  const std::string said = ReadAll(out);
  for (std::size_t at = said.find("chosen "); at != std::string::npos; at = said.find("chosen ", at + 1)) {
    int record = -1, shown = -2;
    if (std::sscanf(said.c_str() + at, "chosen %d shown %d", &record, &shown) == 2 && record == shown) ++chosen;
  }
  EXPECT_EQ(chosen, 6) << said;
  EXPECT_TRUE(std::filesystem::exists(folder / "select_all.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "select_closed.png"));
  EXPECT_EQ(said.find("selection dialog"), std::string::npos) << said;
  // The model of a weapon of each layer drawn, its frames moving with time,
  // and turned by the person's drag.
  int turnedModels = 0;
  for (std::size_t at = said.find("\nmodel "); at != std::string::npos; at = said.find("\nmodel ", at + 1)) {
    int layer = -1, record = -1, drawn = 0, moving = 0, turned = 0;
    if (std::sscanf(said.c_str() + at, "\nmodel %d %d drawn %d moving %d turned %d", &layer, &record, &drawn, &moving,
                    &turned) != 5)
      continue;
    EXPECT_GT(drawn, 500) << "layer " << layer;
    EXPECT_GT(moving, 0) << "layer " << layer;
    EXPECT_EQ(turned, 1) << "layer " << layer;
    ++turnedModels;
  }
  EXPECT_EQ(turnedModels, 6) << said;
}
#endif

}  // namespace
