// The window system's costs: messages through the queues (posted on one
// thread, posted and sent across threads) and putting the whole desktop
// together from the windows' backing stores.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <vector>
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
    // Painted like a real window, so the backing stores hold pixels.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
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

// Windows of the desktop benchmarks, destroyed top first with their queue
// emptied after, so each benchmark starts from a bare desktop.
struct DesktopWindows {
  std::vector<HWND> windows;
  bool failed = false;
  HWND Add(HWND w) {
    if (!w) failed = true;
    windows.push_back(w);
    return w;
  }
  ~DesktopWindows() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (*it) DestroyWindow(*it);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

HWND AddMainWindow(DesktopWindows& d) {
  RegisterBenchClass();
  return d.Add(CreateWindowExA(0, "BenchCounter", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               plat::server::Width(), plat::server::Height(), nullptr, nullptr, nullptr, nullptr));
}

void TimeComposite(benchmark::State& state, DesktopWindows& d) {
  if (d.failed) {
    state.SkipWithError("a window could not be made");
    return;
  }
  for (HWND w : d.windows) UpdateWindow(w);
  plat::Surface out;
  for (auto _ : state) {
    plat::server::Composite(out);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * plat::server::Width() * plat::server::Height() * 4);
}

// A full desktop: a maximised captioned window under a stack of overlapping
// ones, one of them shaped by a region of many rectangles.
void BM_CompositeDesktop(benchmark::State& state) {
  DesktopWindows d;
  HWND main = AddMainWindow(d);
  for (int i = 0; i < 6; ++i)
    d.Add(CreateWindowExA(WS_EX_TOOLWINDOW, "BenchCounter", "tool", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                          60 + i * 150, 80 + i * 90, 400, 300, main, nullptr, nullptr, nullptr));
  // A round window: one rectangle per row of a disc of radius 150.
  HRGN disc = CreateRectRgn(0, 0, 0, 0);
  for (int y = -150; y < 150; ++y) {
    int half = 0;
    while ((half + 1) * (half + 1) + y * y <= 150 * 150) ++half;
    HRGN row = CreateRectRgn(150 - half, 150 + y, 150 + half, 151 + y);
    CombineRgn(disc, disc, row, RGN_OR);
    DeleteObject(row);
  }
  HWND round = d.Add(CreateWindowExA(0, "BenchCounter", "", WS_POPUP | WS_VISIBLE, 700, 400, 300, 300, main, nullptr,
                                     nullptr, nullptr));
  if (round) SetWindowRgn(round, disc, TRUE);
  TimeComposite(state, d);
}
BENCHMARK(BM_CompositeDesktop)->Unit(benchmark::kMicrosecond);

// The common frame of play: one maximised main window covers the desktop.
void BM_CompositeMaximisedWindow(benchmark::State& state) {
  DesktopWindows d;
  if (HWND main = AddMainWindow(d)) ShowWindow(main, SW_MAXIMIZE);
  TimeComposite(state, d);
}
BENCHMARK(BM_CompositeMaximisedWindow)->Unit(benchmark::kMicrosecond);

// What a frame with one window over the whole desktop should cost: one copy.
void BM_CompositeFrameCopyBaseline(benchmark::State& state) {
  const size_t pixels = size_t(plat::server::Width()) * size_t(plat::server::Height());
  std::vector<uint32_t> from(pixels, 0x123456), to(pixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels) * 4);
}
BENCHMARK(BM_CompositeFrameCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
