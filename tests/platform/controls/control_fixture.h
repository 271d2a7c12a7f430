// A dialog-like parent window that records the notifications its controls send.
#pragma once
#include <string>
#include <vector>

#include "tests/platform/user/window_fixture.h"

namespace ctltest {

struct Notice {
  UINT msg = 0;   // WM_COMMAND, WM_NOTIFY, WM_HSCROLL or WM_VSCROLL
  int id = 0;
  int code = 0;   // notification code, or the scroll code
  int pos = 0;    // scroll position of WM_HSCROLL/WM_VSCROLL
  HWND from = nullptr;
};

struct Parent {
  HWND hwnd = nullptr;
  std::vector<Notice> notices;
  wintest::Handler extra;  // answers other messages first when set

  Parent() = default;
  Parent(const Parent&) = delete;
  Parent& operator=(const Parent&) = delete;
  // The recorder points at this object: the window goes with it.
  ~Parent() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }

  std::vector<int> Codes(int id) const {
    std::vector<int> out;
    for (const Notice& n : notices)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
};

inline wintest::Handler Recorder(Parent* p) {
  return [p](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (p->extra)
      if (auto r = p->extra(h, msg, wp, lp)) return r;
    switch (msg) {
      case WM_COMMAND:
        if (lp) p->notices.push_back(Notice{msg, int(LOWORD(wp)), int(short(HIWORD(wp))), 0, reinterpret_cast<HWND>(lp)});
        return 0;
      case WM_NOTIFY: {
        auto* h2 = reinterpret_cast<NMHDR*>(lp);
        p->notices.push_back(Notice{msg, int(h2->idFrom), int(h2->code), 0, h2->hwndFrom});
        return std::nullopt;
      }
      case WM_HSCROLL:
      case WM_VSCROLL: {
        HWND from = reinterpret_cast<HWND>(lp);
        p->notices.push_back(Notice{msg, from ? GetDlgCtrlID(from) : 0, int(LOWORD(wp)), int(HIWORD(wp)), from});
        return 0;
      }
      default: return std::nullopt;
    }
  };
}

// A captioned top-level window at (100, 100) with the given client size.
inline void MakeParent(Parent* p, int width = 400, int height = 300) {
  p->hwnd = wintest::Make(Recorder(p), WS_POPUP | WS_VISIBLE, RECT{100, 100, 100 + width, 100 + height});
}

inline HWND Control(const char* cls, const char* text, DWORD style, RECT r, HWND parent, int id, DWORD exStyle = 0) {
  return CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                         nullptr);
}

// Screen point of a control's client point.
inline POINT At(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

// A click at a control's client point, far enough in time from the last one
// not to make a double click.
inline void ClickAt(HWND hwnd, int x, int y) {
  plat::testing::RunClock(1000);
  const POINT p = At(hwnd, x, y);
  plat::testing::Click(p.x, p.y);
  plat::testing::PumpMessages();
}

inline void DoubleClickAt(HWND hwnd, int x, int y) {
  plat::testing::RunClock(1000);
  const POINT p = At(hwnd, x, y);
  plat::testing::Click(p.x, p.y);
  plat::testing::RunClock(50);
  plat::testing::Click(p.x, p.y);
  plat::testing::PumpMessages();
}

inline void Key(UINT vk) {
  plat::testing::KeyPress(vk);
  plat::testing::PumpMessages();
}

// A key pressed with a modifier held.
inline void KeyWith(UINT modifier, UINT vk) {
  plat::testing::KeyDown(modifier);
  plat::testing::KeyPress(vk);
  plat::testing::KeyUp(modifier);
  plat::testing::PumpMessages();
}

inline std::string Text(HWND hwnd) {
  char buf[1024] = {};
  GetWindowTextA(hwnd, buf, sizeof buf);
  return buf;
}

inline uint32_t PixelAt(HWND hwnd, int x, int y) {
  const POINT p = At(hwnd, x, y);
  const plat::Surface s = plat::testing::DesktopPixels();
  return s.Row(p.y)[p.x];
}

// The desktop's pixels once, read at a control's client points.
struct Snapshot {
  explicit Snapshot(HWND control) : hwnd(control), pixels(plat::testing::DesktopPixels()) {}
  uint32_t At(int x, int y) const {
    const POINT p = ctltest::At(hwnd, x, y);
    return pixels.Row(p.y)[p.x];
  }
  HWND hwnd;
  plat::Surface pixels;
};

}  // namespace ctltest
