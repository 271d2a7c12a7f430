// The window system's costs: messages through the queues (posted on one
// thread, posted and sent across threads) and putting the whole desktop
// together from the windows' backing stores.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/server/window_server.h"
#include "windows.h"

namespace {

constexpr UINT kCount = WM_APP + 1;
constexpr UINT kStop = WM_APP + 2;

std::atomic<long> g_handled{0};

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kCount) {
    g_handled.fetch_add(1, std::memory_order_relaxed);
    return LRESULT(wParam + 1);
  }
  if (msg == kStop) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterBenchClass() {
  static const bool once = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "BenchCounter";
    return RegisterClassA(&wc) != 0;
  }();
  (void)once;
}

HWND MakeCounter() {
  RegisterBenchClass();
  return CreateWindowExA(0, "BenchCounter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// A window on its own thread, pumping GetMessageA until told to stop.
struct OwnerThread {
  std::atomic<HWND> hwnd{nullptr};
  std::thread thread;
  OwnerThread() {
    thread = std::thread([this] {
      hwnd = MakeCounter();
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    });
    while (!hwnd) std::this_thread::yield();
  }
  ~OwnerThread() {
    PostMessageA(hwnd, kStop, 0, 0);
    thread.join();
  }
};

// Post and retrieve on the one thread, in batches as a busy queue holds them.
void BM_PostAndDispatchSameThread(benchmark::State& state) {
  HWND w = MakeCounter();
  const int batch = int(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) PostMessageA(w, kCount, i, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  DestroyWindow(w);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * batch);
}
BENCHMARK(BM_PostAndDispatchSameThread)->Arg(1)->Arg(64);

// Posts to a window of another thread; the count is of messages handled there.
void BM_PostCrossThread(benchmark::State& state) {
  OwnerThread owner;
  const long start = g_handled.load();
  long posted = 0;
  for (auto _ : state) {
    PostMessageA(owner.hwnd, kCount, 0, 0);
    ++posted;
  }
  while (g_handled.load() - start < posted) std::this_thread::yield();
  state.SetItemsProcessed(posted);
}
BENCHMARK(BM_PostCrossThread)->UseRealTime();

// A send to a window of another thread blocks until that thread's
// GetMessageA has run the procedure and the answer has come back.
void BM_SendCrossThread(benchmark::State& state) {
  OwnerThread owner;
  WPARAM i = 0;
  for (auto _ : state) {
    const LRESULT r = SendMessageA(owner.hwnd, kCount, i, 0);
    if (r != LRESULT(i + 1)) state.SkipWithError("wrong answer");
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendCrossThread)->UseRealTime();

// A send to a window of the calling thread: a procedure call with the checks.
void BM_SendSameThread(benchmark::State& state) {
  HWND w = MakeCounter();
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(w, kCount, i++, 0));
  DestroyWindow(w);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendSameThread);

// A full desktop: a maximised captioned window under a stack of overlapping
// ones, one of them shaped by a region of many rectangles.
void BM_CompositeDesktop(benchmark::State& state) {
  const int width = plat::server::Width(), height = plat::server::Height();
  std::vector<HWND> windows;
  windows.push_back(CreateWindowExA(0, "BenchCounter", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height,
                                    nullptr, nullptr, nullptr, nullptr));
  for (int i = 0; i < 6; ++i)
    windows.push_back(CreateWindowExA(WS_EX_TOOLWINDOW, "BenchCounter", "tool",
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 60 + i * 150, 80 + i * 90, 400,
                                      300, windows.front(), nullptr, nullptr, nullptr));
  // A round window: one rectangle per row of a disc of radius 150.
  HRGN disc = CreateRectRgn(0, 0, 0, 0);
  for (int y = -150; y < 150; ++y) {
    int half = 0;
    while ((half + 1) * (half + 1) + y * y <= 150 * 150) ++half;
    HRGN row = CreateRectRgn(150 - half, 150 + y, 150 + half, 151 + y);
    CombineRgn(disc, disc, row, RGN_OR);
    DeleteObject(row);
  }
  HWND round = CreateWindowExA(0, "BenchCounter", "", WS_POPUP | WS_VISIBLE, 700, 400, 300, 300, windows.front(),
                               nullptr, nullptr, nullptr);
  SetWindowRgn(round, disc, TRUE);
  windows.push_back(round);
  for (HWND w : windows) UpdateWindow(w);

  plat::Surface out;
  for (auto _ : state) {
    plat::server::Composite(out);
    benchmark::ClobberMemory();
  }
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) DestroyWindow(*it);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_CompositeDesktop);

}  // namespace
