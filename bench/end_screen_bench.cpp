// One cross-fade tick of the end screen's 640 × 520 page beside a plain copy
// of the same page between two of its surfaces, in the same run.
#include <benchmark/benchmark.h>

#include "classlib/window.h"
#include "game/setup/end_background.h"

namespace {

// A window for the screen, or null (the benchmark then skips).
HWND PageWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "EndBenchWindow";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "EndBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, NRXCEndBackground::kWidth,
                         NRXCEndBackground::kHeight, nullptr, nullptr, nullptr, nullptr);
}

// The backdrop may be missing where no pictures were made: a surface of the
// page's size stands in, the cost is the same.
void EnsureBackdrop(NRXCEndBackground& page) {
  if (page.FindSurface(NRXCEndBackground::kBackdrop) < 0)
    page.CreateSurface(NRXCEndBackground::kBackdrop, NRXCEndBackground::kWidth, NRXCEndBackground::kHeight);
}

void BM_EndPageBlendTick(benchmark::State& state) {
  HWND hwnd = PageWindow();
  if (!hwnd) {
    state.SkipWithError("no window");
    return;
  }
  ktCAttachedWindow window(hwnd);
  {
    NRXCEndBackground page(&window);
    EnsureBackdrop(page);
    int weight = 0;
    for (auto _ : state) page.Blend(weight = (weight + 1) % 17);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * NRXCEndBackground::kWidth * NRXCEndBackground::kHeight * 4);
  DestroyWindow(hwnd);
}
BENCHMARK(BM_EndPageBlendTick)->Unit(benchmark::kMicrosecond);

// The goal: a tick near a copy of the page and its present.
void BM_EndPageCopy(benchmark::State& state) {
  HWND hwnd = PageWindow();
  if (!hwnd) {
    state.SkipWithError("no window");
    return;
  }
  ktCAttachedWindow window(hwnd);
  {
    NRXCEndBackground page(&window);
    EnsureBackdrop(page);
    const RECT all{0, 0, NRXCEndBackground::kWidth, NRXCEndBackground::kHeight};
    const POINT origin{0, 0};
    for (auto _ : state) {
      page.BltSurfaceToSurface(NRXCEndBackground::kBackdrop, &origin, NRXCEndBackground::kPrevious, &all, 0);
      page.Present(0);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * NRXCEndBackground::kWidth * NRXCEndBackground::kHeight * 4);
  DestroyWindow(hwnd);
}
BENCHMARK(BM_EndPageCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
