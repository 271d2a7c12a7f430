// The computer player's per-side analysis on the 255 × 255 benchmark map:
// the area map's update (densities, strengths, regions, known hexes), the
// target list toward another side, a ring scan over the block grid, and one
// walk of the think table.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/think/block_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_proc.h"
#include "game/think/think_turn.h"
#include "platform/core/clock.h"

using namespace nrxc;

namespace {

struct ThinkBenchMap {
  NRXCGame game;
  bool ok = false;
  ThinkBenchMap() {
    setenv("WG_HEADLESS", "1", 1);
    SetProgramFolder(WG_PROGRAM_DIR);
    game.InitTables();
    game.LoadLand();
    game.LoadArmaments(0);
    game.LoadWeapons(0);
    game.LoadProductTypes();
    game.LoadRuleSets();
    ok = game.LoadMap((std::string(WG_PROGRAM_DIR) + "/qpmap/Bench255.n5m").c_str());
    SetProgramFolder("");
    if (!ok) return;
    game.SetRuleOption(kRuleSearch, 1);
    for (int s = 0; s < kSideCount; ++s) {
      game.GetSide(s)->controller = kControllerComputer;
      game.GetSide(s)->inPlay = 1;
      game.GetSide(s)->thinkLevel = 2;
    }
    game.GetSide(0)->thinkOpponent = 1;
    game.UpdateSearch();
  }
};

ThinkBenchMap& Map() {
  static ThinkBenchMap map;
  return map;
}

void BM_AreaMapUpdate(benchmark::State& state) {
  ThinkBenchMap& m = Map();
  if (!m.ok) {
    state.SkipWithError("no benchmark map");
    return;
  }
  NRXCThinkAreaMap area;
  for (auto _ : state) {
    area.Update(m.game, 0);
    benchmark::DoNotOptimize(area.Regions().RegionCount());
  }
}
BENCHMARK(BM_AreaMapUpdate)->Unit(benchmark::kMillisecond);

void BM_TargetListBuild(benchmark::State& state) {
  ThinkBenchMap& m = Map();
  if (!m.ok) {
    state.SkipWithError("no benchmark map");
    return;
  }
  NRXCThinkAreaMap area;
  area.Update(m.game, 0);
  for (auto _ : state) {
    area.SideStep(m.game, 0);
    benchmark::DoNotOptimize(area.Targets().OrderCount());
  }
}
BENCHMARK(BM_TargetListBuild)->Unit(benchmark::kMillisecond);

void BM_DensityRingScan(benchmark::State& state) {
  ThinkBenchMap& m = Map();
  if (!m.ok) {
    state.SkipWithError("no benchmark map");
    return;
  }
  NRXCThinkAreaMap area;
  area.Update(m.game, 0);
  for (auto _ : state) {
    NRXCBlockDensityScan scan(m.game, area, 0, 7, 3);
    scan.Run(16, 16, 0, 32);
    benchmark::DoNotOptimize(scan.hits.Count());
  }
}
BENCHMARK(BM_DensityRingScan)->Unit(benchmark::kMicrosecond);

// One walk of the think table for side 0 with the pacing sleeps off (the
// settings "SleepInterval" and "SleepTime" at 0): the three ranges of every
// matching troop and row, the deferred replay and the missile step. Without
// the action classes of the families plugged in, no troop acts, so every run
// walks the same map.
void BM_ThinkProcWalk(benchmark::State& state) {
  ThinkBenchMap& m = Map();
  if (!m.ok) {
    state.SkipWithError("no benchmark map");
    return;
  }
  NRXCThinkAreaMap area;
  area.Update(m.game, 0);
  std::atomic<uint8_t> stop{0};
  for (auto _ : state) {
    NRXCThinkProc proc(m.game, 0, 2, &stop);
    proc.sleepInterval = 0;
    proc.sleepTime = 0;
    try {
      proc.Run();
    } catch (NRXCThinkProcActionExp* e) {
      delete e;
    }
    benchmark::DoNotOptimize(proc.actionCounter);
  }
}
BENCHMARK(BM_ThinkProcWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

// One whole computer turn of side 0 as the phase thread runs it (area map,
// target side, target list, supply, home guards, the think table, the
// deferred moves and missiles), from the same saved state every time. The
// game's sleeps (pacing, the progress window's pauses, path animation) pass
// at once on the jumping virtual clock.
class ComputerTurnMap {
 public:
  explicit ComputerTurnMap(const char* file) {
    setenv("WG_HEADLESS", "1", 1);
    SetProgramFolder(WG_PROGRAM_DIR);
    try {
      game.Init();
      ok = game.LoadMap((std::string(WG_PROGRAM_DIR) + "/qpmap/" + file).c_str());
    } catch (...) {
      ok = false;
    }
    if (!ok) return;
    for (int s = 0; s < kSideCount; ++s) {
      NRXCSide* side = game.GetSide(s);
      if (side->controller == kControllerNone) continue;
      side->controller = kControllerComputer;
      side->thinkLevel = 2;
    }
    NRXCGameProgress& p = game.Progress();
    p.turn = 1;
    p.currentSide = 0;
    p.phase = 5;
    image_ = game.WriteGameState();
  }

  // The saved state back and the side's start-of-turn upkeep.
  void Restore() {
    game.ReadGameState(image_);
    game.UpdateSearch();
    game.RebuildInterceptMaps();
    game.UpdateBuildingLinks(0);
    game.UpdateSideCapital(0);
  }

  NRXCGame game;
  bool ok = false;

 private:
  std::vector<uint8_t> image_;
};

void RunComputerTurnBench(benchmark::State& state, ComputerTurnMap& m) {
  if (!m.ok) {
    state.SkipWithError("no benchmark map");
    return;
  }
  plat::clock::SetVirtual(true, 0);
  plat::clock::SetJumping(true);
  int troops = 0, acted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.Restore();
    troops = m.game.CountTroops(0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunThinkTurn(m.game, 0));
    state.PauseTiming();
    acted = 0;
    for (int i = 0; i < m.game.GetTroopCount(0); ++i)
      if (const NRXCTroop* t = m.game.GetTroop(0, i); t->IsUsed() && (t->flags & kTroopActed)) ++acted;
    state.ResumeTiming();
  }
  plat::clock::SetJumping(false);
  plat::clock::SetVirtual(false);
  state.counters["troops"] = troops;
  state.counters["acted"] = acted;
}

// About 200 troops a side on the 128 × 128 map. Goal: under 0.5 s.
void BM_ComputerTurn128(benchmark::State& state) {
  static ComputerTurnMap m("Bench128.n5m");
  RunComputerTurnBench(state, m);
}
BENCHMARK(BM_ComputerTurn128)->Unit(benchmark::kMillisecond)->Iterations(3);

// About 250 troops a side on the 255 × 255 map.
void BM_ComputerTurn255(benchmark::State& state) {
  static ComputerTurnMap m("Bench255.n5m");
  RunComputerTurnBench(state, m);
}
BENCHMARK(BM_ComputerTurn255)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
