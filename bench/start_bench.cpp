// The start of wargame to its main window waiting for messages, and its
// memory there, beside a plain program that loads the same shared objects
// and reads the same files. Each run is a new process: its own headless
// desktop, runtime and settings folders, and the report the program writes
// when its main window first waits (platform/kernel/start_report.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder of its own for each benchmark, removed at its end.
struct RunFolder {
  fs::path root;
  RunFolder() {
    std::string pattern = (fs::temp_directory_path() / "wg-start-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
    if (!root.empty()) {
      fs::create_directories(root / "run");
      fs::create_directories(root / "config");
      fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
  }
  ~RunFolder() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }
  fs::path Report() const { return root / "start-report.txt"; }
};

// Runs a program to its end with the folder's settings; the wall time in
// seconds, or a negative number when it could not run or failed.
double RunProgram(const RunFolder& folder, const std::vector<std::string>& args) {
  std::vector<std::string> env;
  auto ours = [](const std::string& entry) {
    for (const char* own : {"WG_HEADLESS=", "WG_START_REPORT=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=",
                            "DISPLAY=", "WAYLAND_DISPLAY=", "WG_DESKTOP_SIZE=", "WG_DESKTOP_PNG="})
      if (entry.rfind(own, 0) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!ours(*e)) env.push_back(*e);
  env.push_back("WG_HEADLESS=1");
  env.push_back("WG_START_REPORT=" + folder.Report().string());
  env.push_back("XDG_RUNTIME_DIR=" + (folder.root / "run").string());
  env.push_back("XDG_CONFIG_HOME=" + (folder.root / "config").string());
  std::vector<char*> envp, argv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> owned = args;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

struct StartReport {
  bool complete = false;
  long rssKb = -1;
  long peakKb = -1;
  int objects = 0;
  int files = 0;
};

StartReport ReadReport(const fs::path& path) {
  StartReport r;
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word == "rss_kb") in >> r.rssKb;
    else if (word == "peak_kb") in >> r.peakKb;
    else if (word == "object") ++r.objects;
    else if (word == "file") ++r.files;
    else if (word == "end") r.complete = true;
    std::string rest;
    std::getline(in, rest);
  }
  return r;
}

// One measured start of the program; false with the reason set on failure.
bool StartOnce(benchmark::State& state, const RunFolder& folder, double* seconds, StartReport* report) {
  std::error_code ignored;
  fs::remove(folder.Report(), ignored);
  *seconds = RunProgram(folder, {WG_PROGRAM_FILE});
  *report = ReadReport(folder.Report());
  if (*seconds < 0 || !report->complete) {
    state.SkipWithError("wargame did not reach its main window (is the program folder built?)");
    return false;
  }
  return true;
}

void BM_WargameStart(benchmark::State& state) {
  RunFolder folder;
  double seconds = 0;
  StartReport report;
  for (auto _ : state) {
    if (!StartOnce(state, folder, &seconds, &report)) return;
    state.SetIterationTime(seconds);
  }
  state.counters["rss_MB"] = double(report.rssKb) / 1024.0;
  state.counters["peak_MB"] = double(report.peakKb) / 1024.0;
  state.counters["objects"] = report.objects;
  state.counters["files"] = report.files;
}
BENCHMARK(BM_WargameStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same shared objects loaded and the same files read by a plain program.
void BM_WargameStartFloor(benchmark::State& state) {
  RunFolder folder;
  double seconds = 0;
  StartReport report;
  if (!StartOnce(state, folder, &seconds, &report)) return;
  const fs::path kept = folder.root / "wargame-start.txt";
  fs::rename(folder.Report(), kept);
  for (auto _ : state) {
    seconds = RunProgram(folder, {WG_START_FLOOR_FILE, kept.string()});
    if (seconds < 0) {
      state.SkipWithError("the floor program failed to load or read what wargame did");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["objects"] = report.objects;
  state.counters["files"] = report.files;
}
BENCHMARK(BM_WargameStartFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
