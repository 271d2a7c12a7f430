// The movement range of one troop on the 255 × 255 benchmark map with its
// troops (marks, zones of control and threats on), next to a plain Dijkstra
// over the same entry costs; and one start-of-side rebuild of sight and
// coverage on that map.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_games.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

using namespace nrxc;

namespace {

struct LoadedBenchMap {
  NRXCGame game;
  bool ok = false;
  int side = 0;
  int troop = -1;
  LoadedBenchMap() {
    ok = bench::LoadMasterDataAndMap(game, "Bench255.n5m");
    if (!ok) return;
    game.SetRuleOption(kRuleZoc, 1);
    game.SetRuleOption(kRuleInterception, 1);
    game.SetRuleOption(kRuleSearch, 1);
    for (int s = 0; s < kSideCount; ++s) {
      game.GetSide(s)->controller = kControllerComputer;
      game.GetSide(s)->inPlay = 1;
    }
    game.UpdateSearch();
    // A ground troop near the middle of the map.
    int best = 1 << 30;
    for (int i = 0; i < game.Troops().GetTroopCount(0); ++i) {
      const NRXCTroop& t = *game.Troops().GetTroop(0, i);
      const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
      if (!t.IsOnMap() || !w || w->layer != kLayerGround) continue;
      const int d = HexDistance({t.col, t.row}, {game.Map().width / 2, game.Map().height / 2});
      if (d < best) {
        best = d;
        troop = i;
      }
    }
    ok = troop >= 0;
  }
};

LoadedBenchMap& Map() {
  static LoadedBenchMap map;
  return map;
}

// Dijkstra with a binary heap over the range's entry costs and edges, without
// the troop marks: the yardstick of the expansion.
int PlainDijkstra(const NRXCGame& game, const NRXCMoveRange& range, int points, std::vector<int32_t>& cost) {
  const int w = game.Map().width, h = game.Map().height;
  cost.assign(static_cast<size_t>(w) * h, -1);
  using Item = std::pair<int32_t, int32_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
  cost[range.col + range.row * w] = 0;
  heap.push({0, range.col + range.row * w});
  int reached = 0;
  while (!heap.empty()) {
    const auto [d, at] = heap.top();
    heap.pop();
    if (d != cost[at]) continue;
    ++reached;
    const int c = at % w, r = at / w;
    for (int k = 0; k < 6; ++k) {
      NRXCHexPoint n;
      HexNeighbor(&n, c, r, k, w, h);
      if (n.col < 0) continue;
      const int e = range.GetEntryCost(n.col, n.row);
      if (e == 0) continue;
      const int nd = d + e;
      const int ni = n.col + n.row * w;
      if (nd > points || (cost[ni] != -1 && nd >= cost[ni])) continue;
      cost[ni] = nd;
      heap.push({nd, ni});
    }
  }
  return reached;
}

void BM_MoveRangeCompute(benchmark::State& state) {
  LoadedBenchMap& map = Map();
  if (!map.ok) {
    state.SkipWithError("the benchmark map did not load");
    return;
  }
  NRXCMoveRange range(map.game, map.side, map.troop);
  range.movePoints = static_cast<int>(state.range(0));
  range.useMarks = 1;
  range.safe = 1;
  for (auto _ : state) {
    range.Compute();
    benchmark::DoNotOptimize(range.GetPlainCost(0, 0));
  }
}
BENCHMARK(BM_MoveRangeCompute)->Arg(12)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same points without the safe map: one expansion, as the yardstick does.
void BM_MoveRangeComputePlainOnly(benchmark::State& state) {
  LoadedBenchMap& map = Map();
  if (!map.ok) {
    state.SkipWithError("the benchmark map did not load");
    return;
  }
  NRXCMoveRange range(map.game, map.side, map.troop);
  range.movePoints = static_cast<int>(state.range(0));
  range.useMarks = 1;
  for (auto _ : state) {
    range.Compute();
    benchmark::DoNotOptimize(range.GetPlainCost(0, 0));
  }
}
BENCHMARK(BM_MoveRangeComputePlainOnly)->Arg(12)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PlainDijkstra(benchmark::State& state) {
  LoadedBenchMap& map = Map();
  if (!map.ok) {
    state.SkipWithError("the benchmark map did not load");
    return;
  }
  NRXCMoveRange range(map.game, map.side, map.troop);
  range.movePoints = 0;
  range.Compute();  // entry costs and edges only
  std::vector<int32_t> cost;
  const int points = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(PlainDijkstra(map.game, range, points, cost));
}
BENCHMARK(BM_PlainDijkstra)->Arg(12)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SightAndCoverageRebuild(benchmark::State& state) {
  LoadedBenchMap& map = Map();
  if (!map.ok) {
    state.SkipWithError("the benchmark map did not load");
    return;
  }
  for (auto _ : state) {
    map.game.UpdateSearch();
    map.game.RebuildInterceptMaps();
  }
}
BENCHMARK(BM_SightAndCoverageRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
