// Test windows whose procedure is a lambda of the test.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing.h"
#include "windows.h"

namespace wintest {

// An answer stops the message there; nullopt lets DefWindowProcA handle it.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::mutex& Lock() {
  static std::mutex m;
  return m;
}
inline std::map<HWND, Handler>& Handlers() {
  static std::map<HWND, Handler> h;
  return h;
}
inline thread_local Handler t_pending;

inline LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Handler fn;
  {
    std::lock_guard<std::mutex> guard(Lock());
    auto it = Handlers().find(hwnd);
    if (it == Handlers().end()) it = Handlers().emplace(hwnd, t_pending).first;
    fn = it->second;
  }
  if (fn)
    if (auto r = fn(hwnd, msg, wParam, lParam)) return *r;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline void RegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "TestWindow";
    RegisterClassA(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = "TestDblClk";
    RegisterClassA(&wc);
  });
}

inline HWND Make(Handler fn, DWORD style, RECT r, HWND parent = nullptr, const char* title = "", DWORD exStyle = 0,
                 const char* cls = "TestWindow", int id = 0) {
  RegisterClasses();
  t_pending = std::move(fn);
  HWND h = CreateWindowExA(exStyle, cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  t_pending = nullptr;
  return h;
}

// A handler that records every message number and answers nothing.
inline Handler Recording(std::vector<UINT>* out) {
  return [out](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    std::lock_guard<std::mutex> guard(Lock());
    out->push_back(msg);
    return std::nullopt;
  };
}

inline uint32_t Pixel(const plat::Surface& s, int x, int y) { return s.Row(y)[x]; }

// A surface pixel (0x00RRGGBB) of a system colour.
inline uint32_t SysPixel(int index) {
  const COLORREF c = GetSysColor(index);
  return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace wintest
