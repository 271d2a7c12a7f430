// Hex geometry and the redraw set at the largest map size.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "game/state/hex.h"
#include "game/state/map_cell_bits.h"

namespace {

constexpr int kMapSide = 255;

void BM_HexDistance(benchmark::State& state) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> coord(0, kMapSide - 1);
  std::vector<NRXCHexPoint> points(4096);
  for (auto& p : points) p = {coord(rng), coord(rng)};
  size_t i = 0;
  for (auto _ : state) {
    const NRXCHexPoint& a = points[i & 4095];
    const NRXCHexPoint& b = points[(i * 7 + 1) & 4095];
    benchmark::DoNotOptimize(HexDistance(a, b));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HexDistance);

// The map window's pass over the redraw set: test every hex and clear the
// marked ones.
void BM_MapCellBitsFullPass(benchmark::State& state) {
  NRXCMapCellBits bits(kMapSide, kMapSide);
  for (auto _ : state) {
    state.PauseTiming();
    bits.SetAll();
    state.ResumeTiming();
    int redrawn = 0;
    for (int row = 0; row < kMapSide; ++row)
      for (int col = 0; col < kMapSide; ++col)
        if (bits.Test(col, row)) {
          bits.Clear(col, row);
          ++redrawn;
        }
    benchmark::DoNotOptimize(redrawn);
  }
  state.SetItemsProcessed(state.iterations() * kMapSide * kMapSide);
}
BENCHMARK(BM_MapCellBitsFullPass);

// Every neighbour of every hex of the largest map.
void BM_HexNeighborFullMap(benchmark::State& state) {
  for (auto _ : state) {
    int onMap = 0;
    for (int row = 0; row < kMapSide; ++row)
      for (int col = 0; col < kMapSide; ++col)
        for (int d = 0; d < 6; ++d) {
          NRXCHexPoint n;
          HexNeighbor(&n, col, row, d, kMapSide, kMapSide);
          onMap += n.col >= 0;
        }
    benchmark::DoNotOptimize(onMap);
  }
  state.SetItemsProcessed(state.iterations() * kMapSide * kMapSide * 6);
}
BENCHMARK(BM_HexNeighborFullMap);

}  // namespace
