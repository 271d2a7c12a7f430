// The wargame program itself, started headless in a folder without its data.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

ProgramRun RunProgram(const std::filesystem::path& dir) {
  const std::string command = "cd '" + dir.string() + "' && XDG_RUNTIME_DIR='" + dir.string() +
                              "' WG_HEADLESS=1 ./wargame 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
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
