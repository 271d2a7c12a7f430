// Presenting a back buffer and blending two pictures, each beside a plain
// memory copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "classlib/direct_draw.h"
#include "classlib/surface_blend.h"
#include "classlib/window.h"
#include "ddraw.h"

namespace {

// Presenting goes through ktCDirectDraw on a window, while blending uses a bare IDirectDraw7 and
// hands locked memory straight to BlendPixelRows. Each baseline takes the same arguments as its
// partner and reports the same number of bytes an iteration, so their rates compare directly.
// Surfaces are released before the Device that made them.
struct Device {
  IDirectDraw7* dd = nullptr;
  Device() {
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr);
    // Needed before CreateSurface will work; the normal level allows a null window.
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  }
  ~Device() { dd->Release(); }
};

constexpr int kBlendW = 640, kBlendH = 520;

// The whole path of a frame: the manager's back buffer blitted to the
// primary surface, into the window's client area through its DC. The
// arguments are the frame's width and height.
void BM_PresentBackBuffer(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "DDBenchWindow";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "DDBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                              nullptr, nullptr);
  if (!hwnd) {
    state.SkipWithError("no window");
    return;
  }
  ktCAttachedWindow window(hwnd);
  {
    // The inner block destroys dd before DestroyWindow takes away the window it draws into.
    ktCDirectDraw dd(&window, false, false);
    dd.AddScreen(&window, 0, width, height, -1, -1);
    // No return here: after an error the loop below runs no iterations, and the window is still
    // destroyed.
    if (!dd.UsesDirectDraw()) state.SkipWithError("no DirectDraw screen");
    for (auto _ : state) dd.Present(0);
  }
  // Four bytes a pixel: 640 x 520 gives 1,331,200 bytes a frame.
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
  DestroyWindow(hwnd);
}
BENCHMARK(BM_PresentBackBuffer)->Args({640, 520})->Args({1280, 960})->Unit(benchmark::kMicrosecond);

// The goal of a present: about one copy of the frame's bytes.
void BM_PresentMemcpyBaseline(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  std::vector<uint32_t> from(size_t(width) * size_t(height), 0x123456), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    // Makes the compiler treat the copy's result as used, so it cannot drop the copy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_PresentMemcpyBaseline)->Args({640, 520})->Args({1280, 960})->Unit(benchmark::kMicrosecond);

// Blending locks three surfaces and runs the rows; the argument is the
// display's bit depth.
void BM_Blend640x520(benchmark::State& state) {
  const int bits = int(state.range(0));
  Device device;
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  d.dwWidth = kBlendW;
  d.dwHeight = kBlendH;
  d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  d.ddpfPixelFormat.dwFlags = DDPF_RGB;
  d.ddpfPixelFormat.dwRGBBitCount = DWORD(bits);
  // 16 bits means 5-6-5; 24 and 32 bits share the same 8-8-8 masks and differ only in the size of
  // a pixel.
  d.ddpfPixelFormat.dwRBitMask = bits == 16 ? 0xF800 : 0xFF0000;
  d.ddpfPixelFormat.dwGBitMask = bits == 16 ? 0x07E0 : 0xFF00;
  d.ddpfPixelFormat.dwBBitMask = bits == 16 ? 0x001F : 0xFF;
  IDirectDrawSurface7* s[3] = {};
  for (auto& surface : s) device.dd->CreateSurface(&d, &surface, nullptr);
  int weight = 0;
  for (auto _ : state) {
    DDSURFACEDESC2 l[3] = {};
    for (int i = 0; i < 3; ++i) {
      // Lock rejects a description whose size is not set.
      l[i].dwSize = sizeof l[i];
      s[i]->Lock(nullptr, &l[i], DDLOCK_WAIT, nullptr);
    }
    // Surface 0 is written and the other two are read. Each keeps its own pitch, and the height
    // comes before the width.
    ktSBlendRows rows{static_cast<BYTE*>(l[0].lpSurface), l[0].lPitch, static_cast<const BYTE*>(l[1].lpSurface),
                      l[1].lPitch, static_cast<const BYTE*>(l[2].lpSurface), l[2].lPitch, kBlendH, kBlendW};
    BlendPixelRows(rows, l[1].ddpfPixelFormat, weight, false);
    // Steps through the weights 0 to 16 and back to 0, so the time is an average over them, both
    // ends included.
    weight = (weight + 1) % 17;
    for (auto& surface : s) surface->Unlock(nullptr);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlendW * kBlendH * (bits / 8));
  for (auto& surface : s) surface->Release();
}
BENCHMARK(BM_Blend640x520)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_BlendMemcpyBaseline(benchmark::State& state) {
  // The blend's byte count: 640 * 520 * 3 = 998,400 at 24 bits.
  const size_t bytes = size_t(kBlendW) * kBlendH * size_t(state.range(0) / 8);
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_BlendMemcpyBaseline)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
