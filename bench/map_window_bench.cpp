// A full redraw of a 1920 × 1080 map view at 32 pixels with every overlay
// on, beside a plain copy of the same frame onto the same back buffer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_games.h"
#include "classlib/direct_draw.h"
#include "classlib/window.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

// The desktop must be that large before the window server starts.
const bool kDesktopSized = [] {
  setenv("WG_DESKTOP_SIZE", "1920x1080", 1);
  setenv("WG_HEADLESS", "1", 1);
  return true;
}();

// The map's parent and host: the drawing alone is measured, so the
// notices go nowhere and no window of play is opened.
class BenchHost : public ktCWindow, public NRXCMapHost {
 public:
  BenchHost() : ktCWindow("NRXC_MAP_BENCH_HOST", nullptr, 0) {
    x = 0, y = 0, width = 1920, height = 1080;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
  void OnMapViewMoved() override {}
  void OnInfoPanelEdge(bool) override {}
  void OnMapAnimationFrame() override {}
  void PlayMapSound(int) override {}
  void OnSelectionNotice(bool) override {}
  void ShowHexInInfoPanel(int, int) override {}
  int RunAttackArms(NRXCMapWindow*, NRXCCombatPair&, int) override { return 0; }
  bool RunProduction(NRXCMapWindow*, int, int) override { return false; }
  bool RunPlacement(NRXCMapWindow*, int, int, int) override { return false; }
  POINT CursorPosition() override { return POINT{0, 0}; }
};

struct MapBenchSetup {
  NRXCGame game;
  BenchHost* host = nullptr;
  NRXCMapWindow* map = nullptr;
  bool ok = false;

  MapBenchSetup() {
    (void)kDesktopSized;
    bench::LoadMasterData(game);
    game.CreateFonts();
    if (!game.LoadMap(bench::BenchMapPath("Bench255.n5m").c_str())) return;
    game.environment.fixedInfoPanel = 0;
    game.zoomLevel = 1;
    game.Progress().viewSide = 0;
    for (uint8_t& on : game.mapDisplaySwitches) on = 1;
    game.mapDisplaySwitches[0] = 0;  // the terrain, not the visual map's picture
    const uint16_t overlays = nrxc::kHexReach | nrxc::kHexTarget | nrxc::kHexRoute | nrxc::kHexWayPointA;
    for (int row = 0; row < game.Map().height; ++row)
      for (int col = 0; col < game.Map().width; ++col) game.DisplayFlags()[col + row * game.Map().width] = overlays;
    game.viewCol = 100;
    game.viewRow = 100;
    host = new BenchHost;
    map = new NRXCMapWindow(host, &game, *host);
    map->StartGameView();
    ok = map->handle != nullptr;
  }
  ~MapBenchSetup() {
    if (host && host->handle) DestroyWindow(host->handle);
    SetProgramFolder("");
  }
};

void BM_MapFullRedraw1920x1080(benchmark::State& state) {
  MapBenchSetup setup;
  if (!setup.ok) {
    state.SkipWithError("the benchmark map or window could not be made");
    return;
  }
  for (auto _ : state) {
    setup.game.GetMapCellBits()->SetAll();
    setup.map->RedrawAll(false);
  }
  const RECT r = setup.map->ClientRect();
  state.counters["pixels"] = double(r.right) * r.bottom;
}
BENCHMARK(BM_MapFullRedraw1920x1080)->Unit(benchmark::kMillisecond);

// The same frame copied whole onto the back buffer.
void BM_MapFrameCopy1920x1080(benchmark::State& state) {
  MapBenchSetup setup;
  if (!setup.ok) {
    state.SkipWithError("the benchmark map or window could not be made");
    return;
  }
  setup.game.GetMapCellBits()->SetAll();
  setup.map->RedrawAll(false);
  const RECT r = setup.map->ClientRect();
  setup.map->SaveArea(0, 0, nrxc::kSurfScrollCopy, r);
  const POINT at{0, 0};
  for (auto _ : state) setup.map->Surfaces()->BltToScreen(0, &at, nrxc::kSurfScrollCopy, &r, DDBLTFAST_NOCOLORKEY);
  state.counters["pixels"] = double(r.right) * r.bottom;
}
BENCHMARK(BM_MapFrameCopy1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
