// Loading the master data: the generated data set as the game loads it at
// start, and a large set (4,000 armaments, 2,000 weapons with five slots
// each) where the search by names of every weapon slot walks the armaments.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/state/master/data_path.h"
#include "game/state/game.h"

namespace {

void LoadAll(NRXCGame& game) {
  game.Master().LoadLand();
  game.Master().LoadArmaments(0);
  game.Master().LoadArmaments(1);
  game.Master().LoadWeapons(0);
  game.Master().LoadWeapons(1);
  game.Master().LoadProductTypes();
  game.Master().LoadUserProductTypes();
  game.Master().LoadRuleSets();
  game.Master().LoadProductDefs();
  game.Master().LoadAnthems();
}

void BM_LoadGeneratedMasterData(benchmark::State& state) {
  setenv("WG_HEADLESS", "1", 1);
  SetProgramFolder(WG_PROGRAM_DIR);
  for (auto _ : state) {
    NRXCGame game;
    LoadAll(game);
    benchmark::DoNotOptimize(game.Master().weapons.data());
  }
  SetProgramFolder("");
}
BENCHMARK(BM_LoadGeneratedMasterData)->Unit(benchmark::kMillisecond);

// A program folder with `armaments` armaments and `weapons` weapons whose
// slots name armaments from the end of the table, the slowest to find.
std::string MakeLargeSet(int armaments, int weapons, bool user) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("wg_bench_master_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream warm(folder / (user ? "uwarm.dat" : "warm.dat"), std::ios::binary | std::ios::trunc);
  for (int i = 0; i < armaments; ++i)
    warm << "arm" << i << ",v" << (i % 7) << ",2,10,50,50,50,50,50,50,50,0,0,5,\x92\xCA\x8F\xED,1,"
         << "\x81\x9B,,,\x81\x9B,\x81\x9B,,,0,0\r\n";
  if (user) std::ofstream(folder / "warm.dat", std::ios::binary | std::ios::trunc) << "base,x\r\n";
  std::ofstream weapon(folder / (user ? "uweapon.dat" : "weapon.dat"), std::ios::binary | std::ios::trunc);
  for (int w = 0; w < weapons; ++w) {
    weapon << (user ? 10000 + w : w) << ",weapon" << w << ",\x81\x9B";
    for (int c = 3; c < 74; ++c) weapon << ",";
    for (int s = 0; s < 5; ++s) {
      int a = armaments - 1 - (w * 5 + s) % 200;
      weapon << ",arm" << a << ",v" << (a % 7) << ",2,";
    }
    for (int c = 94; c < 139; ++c) weapon << ",1";
    weapon << "\r\n";
  }
  if (user) std::ofstream(folder / "weapon.dat", std::ios::binary | std::ios::trunc) << "0,w\r\n";
  return folder.string();
}

void BM_LoadLargeWeaponSet(benchmark::State& state) {
  setenv("WG_HEADLESS", "1", 1);
  const bool user = state.range(0) != 0;
  const std::string folder = MakeLargeSet(4000, 2000, user);
  SetProgramFolder(folder);
  for (auto _ : state) {
    NRXCGame game;
    game.Master().LoadArmaments(0);
    game.Master().LoadArmaments(1);
    game.Master().LoadWeapons(0);
    game.Master().LoadWeapons(1);
    const auto& table = user ? game.Master().userWeapons : game.Master().weapons;
    if (table.size() != 2000 || table.back().slots[4].armamentId == 0) {
      state.SkipWithError("the large set did not load whole");
      break;
    }
    benchmark::DoNotOptimize(table.data());
  }
  SetProgramFolder("");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLargeWeaponSet)->Arg(0)->Arg(1)->ArgNames({"user"})->Unit(benchmark::kMillisecond);

}  // namespace
