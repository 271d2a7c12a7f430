// The supply regions of every side on the 255 × 255 benchmark map, as each
// side's start rebuilds them, and the first step search of the computer
// player along the network.
#include <benchmark/benchmark.h>

#include "bench/bench_games.h"
#include "game/rules/hex_search.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// Both benchmarks share one game object. Map() loads it on first use, and the constructor then
// turns supply lines on and puts the sides in play under computer control. UpdateBuildingLinks
// works on that shared object, so the search benchmark calls it once before its own loop and does
// not depend on the other having run.
struct SupplyBenchMap {
  NRXCGame game;
  bool ok = false;
  SupplyBenchMap() {
    ok = bench::LoadMasterDataAndMap(game, "Bench255.n5m");
    if (!ok) return;
    game.SetRuleOption(kRuleSupplyLines, 1);
    for (int s = 0; s < kSideCount; ++s) {
      game.GetSide(s)->controller = kControllerComputer;
      game.GetSide(s)->inPlay = 1;
    }
  }
};

SupplyBenchMap& Map() {
  // Built on the first call, outside the timed loops; a failed load stays recorded in ok and is
  // not tried again.
  static SupplyBenchMap map;
  return map;
}

void BM_UpdateBuildingLinksAllSides(benchmark::State& state) {
  SupplyBenchMap& m = Map();
  if (!m.ok) {
    state.SkipWithError("benchmark map not loaded");
    return;
  }
  for (auto _ : state) {
    m.game.UpdateBuildingLinks(0);
    benchmark::DoNotOptimize(m.game.Buildings().data());
  }
}
BENCHMARK(BM_UpdateBuildingLinksAllSides)->Unit(benchmark::kMillisecond);

void BM_HexSearchToMarkedHexes(benchmark::State& state) {
  SupplyBenchMap& m = Map();
  if (!m.ok) {
    state.SkipWithError("benchmark map not loaded");
    return;
  }
  m.game.UpdateBuildingLinks(0);
  const NRXCSide* side = m.game.GetSide(0);
  for (auto _ : state) {
    // A fresh search each time carries nothing over, so its construction is timed too.
    NRXCHexSearch search(m.game, 0);
    search.SearchToMarkedHexes(side->capitalCol, side->capitalRow);
    benchmark::DoNotOptimize(search.Goals().size());
  }
}
BENCHMARK(BM_HexSearchToMarkedHexes)->Unit(benchmark::kMillisecond);

}  // namespace
