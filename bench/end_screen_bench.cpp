// One cross-fade tick of the end screen's 640 × 520 page beside a plain copy
// of the same page between two of its surfaces, in the same run.
#include <benchmark/benchmark.h>

#include "classlib/window.h"
#include "game/setup/end_background.h"

namespace {

// Runs `step` once an iteration on the page of a window of its own. The
// backdrop may be missing where no pictures were made: a surface of the
// page's size stands in, the cost is the same.
template <class Step>
void OnPage(benchmark::State& state, Step step) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "EndBenchWindow";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "EndBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, NRXCEndBackground::kWidth,
                              NRXCEndBackground::kHeight, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) {
    state.SkipWithError("no window");
    return;
  }
  ktCAttachedWindow window(hwnd);
  {
    NRXCEndBackground page(&window);
    if (page.FindSurface(NRXCEndBackground::kBackdrop) < 0)
      page.CreateSurface(NRXCEndBackground::kBackdrop, NRXCEndBackground::kWidth, NRXCEndBackground::kHeight);
    for (auto _ : state) step(page);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * NRXCEndBackground::kWidth * NRXCEndBackground::kHeight * 4);
  DestroyWindow(hwnd);
}

void BM_EndPageBlendTick(benchmark::State& state) {
  int weight = 0;
  OnPage(state, [&](NRXCEndBackground& page) { page.Blend(weight = (weight + 1) % 17); });
}
BENCHMARK(BM_EndPageBlendTick)->Unit(benchmark::kMicrosecond);

// The goal: a tick near a copy of the page and its present.
void BM_EndPageCopy(benchmark::State& state) {
  const RECT all{0, 0, NRXCEndBackground::kWidth, NRXCEndBackground::kHeight};
  const POINT origin{0, 0};
  OnPage(state, [&](NRXCEndBackground& page) {
    page.BltSurfaceToSurface(NRXCEndBackground::kBackdrop, &origin, NRXCEndBackground::kPrevious, &all, 0);
    page.Present(0);
  });
}
BENCHMARK(BM_EndPageCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
