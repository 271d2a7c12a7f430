// The computer player's per-side analysis on the 255 × 255 benchmark map:
// the area map's update (densities, strengths, regions, known hexes), the
// target list toward another side, a ring scan over the block grid, and one
// walk of the think table.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "bench/bench_games.h"
#include "game/rules/phase_thread.h"
#include "game/state/game.h"
#include "game/state/history/history.h"
#include "game/state/map/hex.h"
#include "game/state/master/weapon.h"
#include "game/think/block_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_player.h"
#include "game/think/think_proc.h"
#include "game/think/think_turn.h"
#include "platform/core/clock.h"

using namespace nrxc;

namespace {

struct ThinkBenchMap {
  NRXCGame game;
  bool ok = false;
  ThinkBenchMap() {
    ok = bench::LoadMasterDataAndMap(game, "Bench255.n5m");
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

// One whole computer turn of side 0 as the phase thread runs it (the action
// classes registered, the capital distances flooded anew, area map,
// target side, target list, supply, home guards, the think table, the
// deferred moves and missiles), from the same saved state every time. The
// game's sleeps (pacing, the progress window's pauses, path animation) pass
// at once on the jumping virtual clock.
class ComputerTurnMap {
 public:
  // With `contact`, every troop of the other sides that can is moved next
  // to one of side 0's troops first, so that side 0's turn is one of
  // fighting.
  explicit ComputerTurnMap(const char* file, bool contact = false) {
    ok = bench::InitAndLoadMap(game, file);
    if (!ok) return;
    if (contact) BringIntoContact();
    for (int s = 0; s < kSideCount; ++s) {
      NRXCSide* side = game.GetSide(s);
      if (side->controller == kControllerNone) continue;
      side->controller = kControllerComputer;
      side->thinkLevel = 2;
    }
    NRXCGameProgress& p = game.Progress();
    p.turn = 1;
    p.currentSide = 0;
    p.phase = kPhaseAction;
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
  // A front across the middle of the map: every troop of side 0 takes the
  // first free slot (every third hex of every other row) where its weapon
  // may stand, and the first troop of side 1 that may stand east of it goes
  // there.
  void BringIntoContact() {
    auto movable = [&](int side) {
      std::vector<int> list;
      for (int i = 0; i < game.Troops().GetTroopCount(side); ++i)
        if (const NRXCTroop* t = game.Troops().GetTroop(side, i);
            t->IsOnMap() && !(t->flags & (kTroopOffMapMask | kTroopInProduction)))
          list.push_back(i);
      return list;
    };
    const std::vector<int> own = movable(0), enemies = movable(1);
    auto moveTo = [&](int side, int index, int col, int row) {
      NRXCTroop* t = game.Troops().GetTroop(side, index);
      const NRXCWeapon* w = game.Master().WeaponById(t->weaponId);
      if (!w || game.IsHexLayerOccupied(col, row, w->layer) || game.BuildingAt(col, row) ||
          !game.CanMoveClassEnter(*w, col, row, side))
        return false;
      game.SetHexTroop(t->col, t->row, w->layer, 0, 0);
      t->col = static_cast<uint8_t>(col);
      t->row = static_cast<uint8_t>(row);
      game.SetHexTroop(col, row, w->layer, side + 1, index);
      return true;
    };
    std::vector<NRXCHexPoint> slots;
    const int w = game.Map().width, h = game.Map().height;
    for (int row = h / 4; row < h * 3 / 4; row += 2)
      for (int col = w / 4; col + 1 < w * 3 / 4; col += 3) slots.push_back({col, row});
    std::vector<bool> enemyPlaced(enemies.size(), false);
    for (int index : own)
      for (const NRXCHexPoint& slot : slots) {
        if (!moveTo(0, index, slot.col, slot.row)) continue;
        for (size_t e = 0; e < enemies.size(); ++e)
          if (!enemyPlaced[e] && moveTo(1, enemies[e], slot.col + 1, slot.row)) {
            enemyPlaced[e] = true;
            ++moved;
            break;
          }
        break;
      }
  }

 public:
  int moved = 0;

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
  int troops = 0, acted = 0, inContact = 0, battles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.Restore();
    troops = m.game.CountTroops(0);
    inContact = 0;
    for (int i = 0; i < m.game.Troops().GetTroopCount(0); ++i) {
      const NRXCTroop* t = m.game.Troops().GetTroop(0, i);
      if (!t->IsOnMap() || (t->flags & kTroopOffMapMask)) continue;
      for (int d = 0; d < 6; ++d) {
        NRXCHexPoint p;
        HexNeighbor(&p, t->col, t->row, d, m.game.Map().width, m.game.Map().height);
        if (p.col >= 0 && m.game.HexHasHostileTroop(p.col, p.row, 0)) {
          ++inContact;
          break;
        }
      }
    }
    const uint32_t historyBefore = m.game.History().Count();
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunComputerTurn(m.game, 0));
    state.PauseTiming();
    acted = 0;
    for (int i = 0; i < m.game.Troops().GetTroopCount(0); ++i)
      if (const NRXCTroop* t = m.game.Troops().GetTroop(0, i); t->IsUsed() && (t->flags & kTroopActed)) ++acted;
    battles = 0;
    for (uint32_t h = historyBefore; h < m.game.History().Count(); ++h)
      if (m.game.History().Get(h)->kind == kHistBattle) ++battles;
    state.ResumeTiming();
  }
  plat::clock::SetJumping(false);
  plat::clock::SetVirtual(false);
  state.counters["troops"] = troops;
  state.counters["acted"] = acted;
  state.counters["inContact"] = inContact;
  state.counters["battles"] = battles;
  state.counters["enemiesMoved"] = m.moved;
}

// The turn on the 128 × 128 map with about 50, 200 and 1,000 troops a side
// (the same land and capitals). Goals: 200 troops under 0.25 s; 1,000
// troops at most five times the 200-troop turn.
void BM_ComputerTurn128Troops50(benchmark::State& state) {
  static ComputerTurnMap m("Bench128S.n5m");
  RunComputerTurnBench(state, m);
}
BENCHMARK(BM_ComputerTurn128Troops50)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ComputerTurn128(benchmark::State& state) {
  static ComputerTurnMap m("Bench128.n5m");
  RunComputerTurnBench(state, m);
}
BENCHMARK(BM_ComputerTurn128)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ComputerTurn128Troops1000(benchmark::State& state) {
  static ComputerTurnMap m("Bench128L.n5m");
  RunComputerTurnBench(state, m);
}
BENCHMARK(BM_ComputerTurn128Troops1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same turn with both sides' troops on a front across the middle of the
// map, each of side 0 next to one of side 1: side 0's turn is one of
// fighting.
// Goal: under 0.5 s.
void BM_ComputerTurnInContact128(benchmark::State& state) {
  static ComputerTurnMap m("Bench128.n5m", true);
  RunComputerTurnBench(state, m);
}
BENCHMARK(BM_ComputerTurnInContact128)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ComputerTurnInContact255(benchmark::State& state) {
  static ComputerTurnMap m("Bench255.n5m", true);
  RunComputerTurnBench(state, m);
}
BENCHMARK(BM_ComputerTurnInContact255)->Unit(benchmark::kMillisecond)->Iterations(2);

// About 250 troops a side on the 255 × 255 map.
void BM_ComputerTurn255(benchmark::State& state) {
  static ComputerTurnMap m("Bench255.n5m");
  RunComputerTurnBench(state, m);
}
BENCHMARK(BM_ComputerTurn255)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

namespace {

// The interception and coverage maps rebuilt from scratch, as after every
// action of a turn, on the 128 × 128 map (both sides' troops) and on the
// 255 × 255 one.
void RunInterceptRebuildBench(benchmark::State& state, ComputerTurnMap& m) {
  if (!m.ok) {
    state.SkipWithError("no benchmark map");
    return;
  }
  m.Restore();
  for (auto _ : state) {
    m.game.RebuildInterceptMaps();
    benchmark::ClobberMemory();
  }
}

void BM_InterceptRebuild128(benchmark::State& state) {
  static ComputerTurnMap m("Bench128.n5m");
  RunInterceptRebuildBench(state, m);
}
BENCHMARK(BM_InterceptRebuild128)->Unit(benchmark::kMicrosecond);

void BM_InterceptRebuild255(benchmark::State& state) {
  static ComputerTurnMap m("Bench255.n5m");
  RunInterceptRebuildBench(state, m);
}
BENCHMARK(BM_InterceptRebuild255)->Unit(benchmark::kMicrosecond);

}  // namespace
