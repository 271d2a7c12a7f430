// Loading the 255 × 255 eight-side benchmark map, and saving and loading a
// game on it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_games.h"
#include "game/state/files/byte_stream.h"
#include "game/state/master/data_path.h"
#include "game/state/game.h"

namespace {

std::string BenchMapPath() { return bench::BenchMapPath("Bench255.n5m"); }

void LoadMasterData(NRXCGame& game) {
  bench::LoadMasterData(game);
  game.Master().LoadAnthems();
}

void BM_LoadLargeMap(benchmark::State& state) {
  NRXCGame game;
  LoadMasterData(game);
  for (auto _ : state) {
    if (!game.LoadMap(BenchMapPath().c_str())) state.SkipWithError("the benchmark map did not load");
    benchmark::DoNotOptimize(game.Troops().GetTroopCount(0));
  }
  SetProgramFolder("");
}
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);

// A save folder of the benchmark's own, as a player's save folder holds the
// game's saves: a name the folder lacks (the history companion, a save's
// journal) is looked up among its few files, not among everything else in
// the temporary folder.
class SaveFolder {
 public:
  SaveFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wg_bench_saves_XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~SaveFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string SavePath() {
  static SaveFolder folder;
  return folder.Path() + "/bench_save_" + std::to_string(getpid()) + ".k5n";
}

void BM_SaveLargeGame(benchmark::State& state) {
  NRXCGame game;
  LoadMasterData(game);
  if (!game.LoadMap(BenchMapPath().c_str())) state.SkipWithError("the benchmark map did not load");
  const std::string path = SavePath();
  for (auto _ : state) {
    if (!game.SaveGame(path.c_str(), false)) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
  SetProgramFolder("");
}
BENCHMARK(BM_SaveLargeGame)->Unit(benchmark::kMillisecond);

void BM_LoadLargeGame(benchmark::State& state) {
  NRXCGame game;
  LoadMasterData(game);
  if (!game.LoadMap(BenchMapPath().c_str())) state.SkipWithError("the benchmark map did not load");
  const std::string path = SavePath();
  game.SaveGame(path.c_str(), false);
  for (auto _ : state) {
    if (!game.LoadGame(path.c_str())) state.SkipWithError("the load failed");
    benchmark::DoNotOptimize(game.Troops().GetTroopCount(0));
  }
  std::filesystem::remove(path);
  SetProgramFolder("");
}
BENCHMARK(BM_LoadLargeGame)->Unit(benchmark::kMillisecond);

// The yardstick of the load: reading the same saved game's bytes into memory.
void BM_ReadLargeGameBytes(benchmark::State& state) {
  NRXCGame game;
  LoadMasterData(game);
  if (!game.LoadMap(BenchMapPath().c_str())) state.SkipWithError("the benchmark map did not load");
  const std::string path = SavePath();
  game.SaveGame(path.c_str(), false);
  std::vector<char> bytes(std::filesystem::file_size(path));
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("the read failed");
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  std::filesystem::remove(path);
  SetProgramFolder("");
}
BENCHMARK(BM_ReadLargeGameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
