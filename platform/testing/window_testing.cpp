// The window system's side of platform/testing.h.
#include "platform/testing/window_testing.h"

#include <strings.h>

#include "platform/core/clock.h"
#include "platform/server/window_server.h"
#include "platform/user/user_internal.h"

namespace plat::testing {

void MouseMove(int x, int y) { server::MouseMove(x, y); }
void MouseDown(int x, int y, int button) { server::MouseButton(button, true, x, y); }
void MouseUp(int x, int y, int button) { server::MouseButton(button, false, x, y); }
void Click(int x, int y, int button) {
  server::MouseMove(x, y);
  server::MouseButton(button, true, x, y);
  server::MouseButton(button, false, x, y);
}
void MouseWheel(int x, int y, int delta) { server::MouseWheel(delta, x, y); }
void KeyDown(UINT vk) { server::Key(vk, true); }
void KeyUp(UINT vk) { server::Key(vk, false); }
void KeyPress(UINT vk) {
  server::Key(vk, true);
  server::Key(vk, false);
}
void TypeText(const std::string& cp932) { server::Text(cp932); }

void RunClock(uint64_t ms) {
  if (!clock::IsVirtual()) clock::SetVirtual(true, clock::NowMs());
  clock::Advance(ms);
}

int PumpMessages() {
  int count = 0;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Left for the program's own loop to find.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++count;
  }
  return count;
}

Surface DesktopPixels() {
  Surface s;
  server::Composite(s);
  return s;
}

Surface WindowPixels(HWND hwnd) {
  Surface s;
  server::CaptureWindow(hwnd, s);
  return s;
}

bool SaveDesktopPng(const std::string& path) { return SavePng(DesktopPixels(), path); }

bool SaveWindowPng(HWND hwnd, const std::string& path) {
  Surface s;
  if (!server::CaptureWindow(hwnd, s)) return false;
  return SavePng(s, path);
}

namespace {
template <class Match>
HWND FindInTree(user::Window* w, const Match& match) {
  for (user::Window* c : w->children) {
    if (match(c)) return c->handle;
    if (HWND h = FindInTree(c, match)) return h;
  }
  return nullptr;
}
}  // namespace

HWND FindWindowByClass(const char* className) {
  if (!className) return nullptr;
  user::Lock lock(user::S().mutex);
  return FindInTree(user::S().desktop, [&](user::Window* w) {
    return w->cls && strcasecmp(w->cls->name.c_str(), className) == 0;
  });
}

HWND FindWindowByTitle(const char* title) {
  if (!title) return nullptr;
  user::Lock lock(user::S().mutex);
  return FindInTree(user::S().desktop, [&](user::Window* w) { return w->text == title; });
}

}  // namespace plat::testing
