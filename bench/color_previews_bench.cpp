// The custom colour dialog's previews for one hue change (the sample, the
// building and the border, each recoloured from its file image), beside
// copying the same pictures without recolouring, in the same run. One
// change must stay well inside a 16 ms frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/editors/color_previews.h"
#include "game/state/master/data_path.h"

namespace {

struct PreviewSetup {
  NRXCColorPreviews previews;
  bool ok = false;
  PreviewSetup() {
    setenv("WG_HEADLESS", "1", 1);
    SetProgramFolder(WG_PROGRAM_DIR);
    ok = previews.Load() == nullptr;
  }
  ~PreviewSetup() { SetProgramFolder(""); }
};

void BM_ColorPreviewsHueChange(benchmark::State& state) {
  PreviewSetup setup;
  if (!setup.ok) {
    state.SkipWithError("the dialog's pictures could not be read");
    return;
  }
  int hue = 0;
  for (auto _ : state) {
    hue = (hue + 7) % 361;
    setup.previews.DrawSample(4, hue);
    setup.previews.DrawBuilding(hue);
    setup.previews.DrawBorder(hue);
  }
}
BENCHMARK(BM_ColorPreviewsHueChange)->Unit(benchmark::kMicrosecond);

void BM_ColorPreviewsPlainCopy(benchmark::State& state) {
  PreviewSetup setup;
  if (!setup.ok) {
    state.SkipWithError("the dialog's pictures could not be read");
    return;
  }
  for (auto _ : state) setup.previews.CopyPlain(4);
}
BENCHMARK(BM_ColorPreviewsPlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
