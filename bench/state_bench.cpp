// Hex geometry and the redraw set at the largest map size.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/map/map_cell_bits.h"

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

// A game on the largest map with every slot of the nine troop tables used,
// each troop on its own hex, a third of them in the air.
std::unique_ptr<NRXCGame> FullTroopTables() {
  auto game = std::make_unique<NRXCGame>();
  game->InitTables();
  game->Map().SetMapSize(kMapSide, kMapSide);
  game->SetRuleOption(nrxc::kRuleStacking, 1);
  for (int id = 1; id <= 2; ++id) {
    NRXCWeapon w{};
    w.id = static_cast<uint16_t>(id);
    w.layer = static_cast<uint8_t>(id == 1 ? nrxc::kLayerGround : 1);
    w.unitsPerTroop = 10;
    w.strengthPerUnit = 10;
    game->Master().weapons.push_back(w);
    game->Master().weaponIndex[id] = static_cast<uint16_t>(game->Master().weapons.size());
  }
  int hex = 0;
  for (int t = 0; t < nrxc::kTroopTableCount; ++t) {
    for (int i = 0; i < nrxc::kTroopSlots; ++i, hex += 7) {
      NRXCTroop& troop = *game->Troops().GetTroop(t, i);
      troop.SetAppearance(nrxc::kAppearOnMap);
      troop.weaponId = static_cast<uint16_t>(i % 3 == 0 ? 2 : 1);
      troop.col = static_cast<uint8_t>(hex % kMapSide);
      troop.row = static_cast<uint8_t>((hex / kMapSide) % kMapSide);
      for (auto& u : troop.units) u = 10;
    }
  }
  return game;
}

// The rebuild after a load: every table recounted and all 9,000 troops
// entered into the occupancy.
void BM_RebuildOccupancy9000Troops(benchmark::State& state) {
  auto game = FullTroopTables();
  for (auto _ : state) {
    game->ClearHexTroops();
    game->RebuildOccupancy(true);
    benchmark::DoNotOptimize(game->Map().HexOccupancy(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * nrxc::kTroopTableCount * nrxc::kTroopSlots);
}
BENCHMARK(BM_RebuildOccupancy9000Troops)->Unit(benchmark::kMicrosecond);

// A new sight pass: the six layers cleared, then every hex marked for a side;
// the interception grids cleared and filled the same way.
void BM_SideGridsClearAndFill(benchmark::State& state) {
  NRXCGame game;
  game.InitTables();
  game.Map().SetMapSize(kMapSide, kMapSide);
  game.SetRuleOption(nrxc::kRuleLayeredSearch, 1);
  game.ResetSideGrids();
  NRXCLayerMaskGrid& sight = *game.GetSightGrid();
  NRXCSideFlagGrids& cover = *game.GetInterceptGrids();
  int side = 0;
  for (auto _ : state) {
    for (int layer = 0; layer < NRXCLayerMaskGrid::kLayers; ++layer) sight.ClearLayer(layer);
    cover.Clear();
    for (int row = 0; row < kMapSide; ++row)
      for (int col = 0; col < kMapSide; ++col) {
        sight.Mark(side, col, row, (col + row) % 6);
        cover.Mark(side, col, row, (col + row) % 8, 1, 0x3F, 0);
      }
    side = (side + 1) % 8;
    benchmark::DoNotOptimize(sight.LayerCells(0));
  }
  state.SetItemsProcessed(state.iterations() * kMapSide * kMapSide);
}
BENCHMARK(BM_SideGridsClearAndFill)->Unit(benchmark::kMicrosecond);

}  // namespace
