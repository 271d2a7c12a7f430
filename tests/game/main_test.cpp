// The wargame program itself, started headless in a folder without its data.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/program_folder.h"
#include "support/program_run.h"

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

ProgramRun RunProgram(const std::filesystem::path& dir) {
  const std::string command = "cd '" + dir.string() + "' && XDG_RUNTIME_DIR='" + dir.string() +
                              "' WG_HEADLESS=1 ./wargame 2>&1";
  ProgramRun run;
  run.exitCode = wgtest::RunCapturing(command, run.output);
  return run;
}

// The program writes its boxes as UTF-8 text; the literals here are
// compiled to Shift-JIS unless marked.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

// Without "land.dat" the terrain loader's message is shown; the plain error
// the run function catches adds no second, empty box; no window is made, no
// settings are written, and the program ends normally.
TEST(WargameProgram, MissingTerrainFileShowsItsMessageAndEndsCleanly) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("wg_program_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(WG_PROGRAM_DIR) / "wargame", dir / "wargame");

  const ProgramRun run = RunProgram(dir);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const size_t loader = run.output.find(Utf8(u8"地形データ land.dat が見つかりません"));
  EXPECT_NE(loader, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(Utf8(u8"[警告]")), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[] "), std::string::npos) << run.output;  // no empty box after it
  EXPECT_FALSE(std::filesystem::exists(dir / "wargame.ini"));
  std::filesystem::remove_all(dir);
}

namespace {

}  // namespace

// The program started through its own entry finds its resources under the
// instance WinMain hands it: the main window carries the normal-mode menu
// bar and the function-key accelerators are loaded.
TEST(WargameProgram, MainWindowHasItsMenuBarAndTheAcceleratorsAreLoaded) {
  const std::filesystem::path dir = ProgramFolderWith(WG_PROBE_PROGRAM, "wg_probe_");
  const std::string command = "cd '" + dir.string() +
                              "' && XDG_RUNTIME_DIR='" + dir.string() +
                              "' WG_HEADLESS=1 WG_PROBE_MAIN_CLASS=VH2005QP_MAINWINDOW_CNAME ./wargame 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output;

  auto lineOf = [&](const std::string& key) {
    const size_t at = run.output.find(key);
    if (at == std::string::npos) return std::string("(missing)");
    const size_t end = run.output.find('\n', at);
    return run.output.substr(at + key.size(), end - at - key.size());
  };
  EXPECT_EQ(lineOf("instance is module: "), "1") << run.output;
  const std::string resource102 = lineOf("resource 102: ");
  EXPECT_NE(resource102, "none") << run.output;
  EXPECT_NE(resource102.find("40007"), std::string::npos) << run.output;  // File > New game
  EXPECT_EQ(lineOf("menu: "), resource102) << run.output;
  EXPECT_EQ(lineOf("accelerators:"),
            " 112=40032 113=40033 114=40004 115=40063 116=40021 117=40104 118=40001 119=40108 120=40067 "
            "121=40106 122=40107 123=40069")
      << run.output;
  std::filesystem::remove_all(dir);
}

// The built program, headless: a shipped scenario is picked in the new-game
// dialog of the File menu and started from its briefing by clicks, shown, saved under a new name
// once the person's turn has come, and the program quits cleanly.
TEST(WargameProgram, LoadsAShippedScenarioFromTheMenuSavesItAndQuits) {
  const std::filesystem::path dir = ProgramFolderWith(WG_PROBE_PROGRAM, "wg_probe_play_");
  const std::filesystem::path saved = dir / "played.n5v";
  const std::string command = "cd '" + dir.string() + "' && XDG_RUNTIME_DIR='" + dir.string() +
                              "' WG_HEADLESS=1 WG_PROBE_MAIN_CLASS=VH2005QP_MAINWINDOW_CNAME WG_PROBE_OPEN='" +
                              (dir / "qpVmap" / "Kitamisaki.n5s").string() + "' WG_PROBE_SAVE_AS='" +
                              saved.string() + "' ./wargame 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("started title: Varnholt2005 ["), std::string::npos) << output;
  EXPECT_NE(output.find("saved: 1"), std::string::npos) << output;
  EXPECT_NE(output.find("]-" + saved.string()), std::string::npos) << output;
  EXPECT_TRUE(std::filesystem::exists(saved));
  std::filesystem::remove_all(dir);
}
