// The kernel paths the game leans on: settings reads (every option is read
// from the file afresh) and case-insensitive path resolution (every data file
// name is spelled in the game's own case).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "windows.h"

namespace {

// Times single Windows-style file calls against scratch data made before the timed loop. Each
// benchmark owns a temporary folder, fills it with either one settings file or a set of pictures,
// then repeats its call on that data until the loop ends. The folder must outlive the loop, since
// its destructor deletes the whole tree when the benchmark returns.
class BenchDir {
 public:
  BenchDir() {
    // mkdtemp writes the chosen suffix over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/wg-bench-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~BenchDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A settings file the size of the game's: two sections, about 120 keys.
std::string MakeIni(const BenchDir& dir) {
  const std::string path = dir.path() + "/wargame.ini";
  std::ofstream out(path, std::ios::binary);
  out << "[Environment]\r\n";
  for (int i = 0; i < 80; ++i) out << "Option" << i << "=" << i * 7 << "\r\n";
  out << "\r\n[WindowInfo]\r\n";
  for (int i = 0; i < 40; ++i) out << "Window" << i << "WindowPosLeft=" << i << "\r\n";
  return path;
}

void BM_IniReadInt(benchmark::State& state) {
  BenchDir dir;
  const std::string ini = MakeIni(dir);
  // Option79 closes its section, so a search from the top passes 79 other keys first; its stored
  // value is 79 * 7 = 553.
  for (auto _ : state) benchmark::DoNotOptimize(GetPrivateProfileIntA("Environment", "Option79", 0, ini.c_str()));
}
BENCHMARK(BM_IniReadInt);

void BM_IniReadString(benchmark::State& state) {
  BenchDir dir;
  const std::string ini = MakeIni(dir);
  char buffer[256];
  // Section and key differ in case from the file's WindowInfo and Window39WindowPosLeft, and the
  // key is the file's last.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        GetPrivateProfileStringA("windowinfo", "WINDOW39WINDOWPOSLEFT", "", buffer, sizeof(buffer), ini.c_str()));
}
BENCHMARK(BM_IniReadString);

void BM_IniWrite(benchmark::State& state) {
  BenchDir dir;
  const std::string ini = MakeIni(dir);
  int i = 0;
  for (auto _ : state) {
    // The value alternates 0, 1, 0, so each write differs from the one before; the first replaces
    // 280.
    const std::string value = std::to_string(i++ & 1);
    benchmark::DoNotOptimize(WritePrivateProfileStringA("Environment", "Option40", value.c_str(), ini.c_str()));
  }
}
BENCHMARK(BM_IniWrite);

// A data folder of `files` pictures; the name asked for is the last one.
void MakePictures(const BenchDir& dir, int files) {
  std::filesystem::create_directories(dir.path() + "/qpbmp");
  // The unnamed stream creates an empty file and closes it at the end of the statement.
  for (int i = 0; i < files; ++i) std::ofstream(dir.path() + "/qpbmp/land32_" + std::to_string(i) + ".bmp");
}

void BM_ResolveExactCase(benchmark::State& state) {
  BenchDir dir;
  MakePictures(dir, static_cast<int>(state.range(0)));
  // Numbering starts at 0, so an argument of 500 asks for land32_499.bmp. Only the separators
  // differ from the name on disk.
  const std::string name = dir.path() + "\\qpbmp\\land32_" + std::to_string(state.range(0) - 1) + ".bmp";
  for (auto _ : state) benchmark::DoNotOptimize(GetFileAttributesA(name.c_str()));
}
BENCHMARK(BM_ResolveExactCase)->Arg(10)->Arg(500);

void BM_ResolveMixedCase(benchmark::State& state) {
  BenchDir dir;
  MakePictures(dir, static_cast<int>(state.range(0)));
  const std::string name = dir.path() + "\\qpBMP\\Land32_" + std::to_string(state.range(0) - 1) + ".BMP";
  for (auto _ : state) benchmark::DoNotOptimize(GetFileAttributesA(name.c_str()));
}
BENCHMARK(BM_ResolveMixedCase)->Arg(10)->Arg(500);

void BM_OpenReadCloseMixedCase(benchmark::State& state) {
  BenchDir dir;
  MakePictures(dir, 100);
  const std::string name = dir.path() + "\\QPBMP\\LAND32_99.BMP";
  char buffer[64];
  for (auto _ : state) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD n;
    // The pictures are empty, so there are no bytes to transfer and the time goes to the calls
    // themselves.
    ReadFile(h, buffer, sizeof(buffer), &n, nullptr);
    CloseHandle(h);
  }
}
BENCHMARK(BM_OpenReadCloseMixedCase);

}  // namespace
