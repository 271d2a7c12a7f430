// Desktop configuration, backend choice and the entry of input.
#include "platform/server/window_server.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/backend/backend.h"
#include "platform/user/user_internal.h"
#include "platform/core/never_destroyed.h"

namespace plat::server {
namespace {

bool WantHeadless();
void StartBackend();

// Set once by the start of a backend that measured its display.
backend::DesktopSize g_displayDesktop;

const backend::DesktopSize& Size() {
  static const backend::DesktopSize size = [] {
    const char* setting = std::getenv("WG_DESKTOP_SIZE");
    backend::DesktopSize s;
    if (backend::ParseDesktopSetting(setting, &s) || WantHeadless()) return backend::ChooseDesktopSize(setting, {});
    // A display's desktop fills its usable area, shown 1:1.
    StartBackend();
    return g_displayDesktop.width > 0 ? g_displayDesktop : backend::ChooseDesktopSize(setting, {});
  }();
  return size;
}

std::once_flag g_startOnce;
std::unique_ptr<backend::Backend>& TheBackend() {
  static NeverDestroyed<std::unique_ptr<backend::Backend>> b;
  return b.get();
}
std::atomic<uint64_t> g_changes{0};
std::atomic<bool> g_screenSaverChanged{false};

bool WantHeadless() {
  const char* h = std::getenv("WG_HEADLESS");
  if (h && *h && *h != '0') return true;
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(wl && *wl);
}

void StopAtExit() {
  auto& b = TheBackend();
  if (!b) return;
  RestoreScreenSaver();
  b->Stop();
}

// PC/AT set-1 scan codes of the keys the programs meet, for the key
// messages' lParam.
UINT MapScanCode(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') {
    static const UINT letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return letters[vk - 'A'];
  }
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_LCONTROL:
    case VK_RCONTROL: return 0x1D;
    case VK_LMENU:
    case VK_RMENU: return 0x38;
    case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_NUMPAD7: return 0x47;
    case VK_NUMPAD8: return 0x48;
    case VK_NUMPAD9: return 0x49;
    case VK_NUMPAD4: return 0x4B;
    case VK_NUMPAD5: return 0x4C;
    case VK_NUMPAD6: return 0x4D;
    case VK_NUMPAD1: return 0x4F;
    case VK_NUMPAD2: return 0x50;
    case VK_NUMPAD3: return 0x51;
    case VK_NUMPAD0: return 0x52;
    case VK_DECIMAL: return 0x53;
    case VK_MULTIPLY: return 0x37;
    case VK_SUBTRACT: return 0x4A;
    case VK_ADD: return 0x4E;
    case VK_DIVIDE: return 0x35;
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_UP: return 0x48;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_DOWN: return 0x50;
    case VK_PRIOR: return 0x49;
    case VK_NEXT: return 0x51;
    case VK_HOME: return 0x47;
    case VK_END: return 0x4F;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    default: return 0;
  }
}

void StartBackend() {
  std::call_once(g_startOnce, [] {
    auto& b = TheBackend();
    if (!WantHeadless()) b = backend::CreateSdlBackend(&g_displayDesktop);
    if (!b) b = backend::CreateHeadlessBackend();
    std::atexit(StopAtExit);
  });
}

void Deliver(const user::RawInput& in) {
  EnsureStarted();
  user::Lock lock(user::S().mutex);
  user::DeliverRawInputLocked(in);
}

}  // namespace

int Width() { return Size().width; }
int Height() { return Size().height; }

void EnsureStarted() { StartBackend(); }

bool IsHeadless() {
  EnsureStarted();
  return TheBackend()->IsHeadless();
}

SharedSurfacePtr DesktopSurface() {
  static NeverDestroyed<SharedSurfacePtr> desktop([] {
    auto s = std::make_shared<SharedSurface>();
    s->surface.Resize(Width(), Height(), user::SysPixel(COLOR_BACKGROUND));
    return s;
  }());
  return desktop.get();
}

void NoteChanged() { g_changes.fetch_add(1, std::memory_order_relaxed); }
uint64_t ChangeCount() { return g_changes.load(std::memory_order_relaxed); }

void MouseMove(int x, int y) {
  user::RawInput in;
  in.kind = user::RawInput::MouseMove;
  in.pt = POINT{x, y};
  Deliver(in);
}

void MouseButton(int button, bool down, int x, int y) {
  if (button < 0 || button > 2) return;
  user::RawInput in;
  in.kind = down ? user::RawInput::MouseDown : user::RawInput::MouseUp;
  in.button = button;
  in.pt = POINT{x, y};
  Deliver(in);
}

void MouseWheel(int delta, int x, int y) {
  user::RawInput in;
  in.kind = user::RawInput::Wheel;
  in.wheel = delta;
  in.pt = POINT{x, y};
  Deliver(in);
}

// The keys of the enhanced keyboard's extra blocks, the right-hand Ctrl and
// Alt, and the keypad's Enter and divide.
bool IsExtendedKey(UINT vk, bool keypad) {
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_DIVIDE: return true;
    case VK_RETURN: return keypad;
    default: return false;
  }
}

void Key(UINT vk, bool down, bool textSeparately, bool keypad) {
  if (vk == 0 || vk > 0xFE) return;
  user::RawInput in;
  in.kind = down ? user::RawInput::KeyDown : user::RawInput::KeyUp;
  in.vk = vk;
  in.keyData = 1 | (LPARAM(MapScanCode(vk)) << 16) | (down ? 0 : (LPARAM(3) << 30));
  if (IsExtendedKey(vk, keypad)) in.keyData |= LPARAM(1) << 24;
  if (textSeparately) in.keyData |= LPARAM(1) << 25;
  Deliver(in);
}

void Text(const std::string& cp932) {
  for (unsigned char c : cp932) {
    user::RawInput in;
    in.kind = user::RawInput::Char;
    in.ch = c;
    in.keyData = 1;
    Deliver(in);
  }
}

HCURSOR CurrentCursor(bool* shown) {
  user::Lock lock(user::S().mutex);
  const HCURSOR cursor = user::S().currentCursor;
  if (shown) *shown = cursor && user::S().cursorShowCount >= 0;
  return cursor;
}

void CloseRequested() {
  HWND main = nullptr;
  {
    user::Lock lock(user::S().mutex);
    auto& s = user::S();
    // The program's main window: the first-made unowned captioned window.
    user::Window* best = nullptr;
    for (user::Window* w : s.desktop->children)
      if (!w->owner && (w->style & WS_VISIBLE) && (w->style & WS_CAPTION) == WS_CAPTION && !w->destroying &&
          (!best || reinterpret_cast<uintptr_t>(w->handle) < reinterpret_cast<uintptr_t>(best->handle)))
        best = w;
    if (!best)
      for (user::Window* w : s.desktop->children)
        if (!w->owner && (w->style & WS_VISIBLE) &&
            (!best || reinterpret_cast<uintptr_t>(w->handle) < reinterpret_cast<uintptr_t>(best->handle)))
          best = w;
    if (best) main = best->handle;
  }
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
}

void SetScreenSaverEnabled(bool enabled) {
  EnsureStarted();
  if (!enabled) g_screenSaverChanged = true;
  TheBackend()->SetScreenSaverEnabled(enabled);
}

bool ScreenSaverEnabled() {
  EnsureStarted();
  return TheBackend()->ScreenSaverEnabled();
}

void RestoreScreenSaver() {
  // The screen saver comes back as the player had it, even when the program
  // ends without switching it on again.
  if (g_screenSaverChanged.exchange(false)) TheBackend()->SetScreenSaverEnabled(true);
}

}  // namespace plat::server
