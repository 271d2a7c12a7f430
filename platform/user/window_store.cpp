// The window table, the class registry, registered messages and the queue of
// each thread that uses windows.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/never_destroyed.h"
#include "platform/core/layer_start.h"
#include "platform/kernel/handles.h"
#include "platform/user/user_internal.h"

namespace plat::user {
namespace {

std::string Upper(const char* s) {
  std::string out(s ? s : "");
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Leaves the windows of a thread that ends without destroying them: the
// thread can no longer run their procedures, so they go silently.
struct QueueOwner {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueOwner();
};
thread_local QueueOwner t_queueOwner;

void RemoveSubtreeLocked(Window* w) {
  State& s = S();
  while (!w->children.empty()) RemoveSubtreeLocked(w->children.front());
  for (auto& [handle, other] : s.windows)
    if (other->owner == w) other->owner = nullptr;
  if (w->parent) {
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  }
  if (w->paintCounted && w->queue) w->queue->paintCount--;
  RemoveWindowTimersLocked(w->handle);
  for (auto& [id, q] : s.queues) {
    InputState& in = *q->inputState;
    if (in.focus == w->handle) in.focus = nullptr;
    if (in.active == w->handle) in.active = nullptr;
    if (in.capture == w->handle) in.capture = nullptr;
  }
  if (s.foreground == w->handle) s.foreground = nullptr;
  s.windows.erase(reinterpret_cast<uintptr_t>(w->handle));
}

QueueOwner::~QueueOwner() {
  if (!queue) return;
  State& s = S();
  Lock lock(s.mutex);
  queue->alive = false;
  std::vector<Window*> mine;
  for (auto& [handle, w] : s.windows)
    if (w->threadId == queue->threadId && w.get() != s.desktop && IsTopLevel(w.get())) mine.push_back(w.get());
  for (Window* w : mine)
    if (s.windows.count(reinterpret_cast<uintptr_t>(w->handle))) RemoveSubtreeLocked(w);
  for (auto& [handle, w] : s.windows)
    if (w->threadId == queue->threadId && w.get() != s.desktop) w->queue = nullptr;
  for (auto& m : queue->sent) {
    m->done = true;
    if (m->sender) m->sender->cv.notify_all();
  }
  queue->sent.clear();
  s.queues.erase(queue->threadId);
  NoteDesktopChanged();
}


}  // namespace

State& S() {
  static NeverDestroyed<State> holder;
  static State* state = [] {
    State* s = &holder.get();
    auto desktop = std::make_unique<Window>();
    desktop->handle = reinterpret_cast<HWND>(s->nextHandle);
    s->nextHandle += 4;
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
    desktop->rect = desktop->client = RECT{0, 0, DesktopWidth(), DesktopHeight()};
    desktop->text = "";
    s->desktop = desktop.get();
    s->windows.emplace(reinterpret_cast<uintptr_t>(desktop->handle), std::move(desktop));
    s->workArea = RECT{0, 0, DesktopWidth(), DesktopHeight()};
    s->cursor = POINT{DesktopWidth() / 2, DesktopHeight() / 2};
    s->foregroundInput = nullptr;
    return s;
  }();
  return *state;
}

Window* FindLocked(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& windows = S().windows;
  auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == windows.end() ? nullptr : it->second.get();
}

Window* FindOrFailLocked(HWND hwnd, bool desktopAllowed) {
  Window* w = FindLocked(hwnd);
  if (!w || (!desktopAllowed && w == S().desktop)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return w;
}

DWORD CurrentThreadId() { return plat::kernel::CurrentThreadId(); }

std::shared_ptr<ThreadQueue> QueueForThreadLocked(DWORD threadId, bool create) {
  State& s = S();
  auto it = s.queues.find(threadId);
  if (it != s.queues.end()) return it->second;
  if (!create) return nullptr;
  auto q = std::make_shared<ThreadQueue>();
  q->threadId = threadId;
  s.queues.emplace(threadId, q);
  return q;
}

std::shared_ptr<ThreadQueue> CurrentQueueLocked() {
  if (t_queueOwner.queue && t_queueOwner.queue->alive) return t_queueOwner.queue;
  auto q = QueueForThreadLocked(CurrentThreadId(), true);
  t_queueOwner.queue = q;
  return q;
}

void EnsureSystemClasses() { plat::EnsureLayerStarted(); }

std::shared_ptr<WindowClass> FindClassLocked(HINSTANCE instance, const char* name, bool anyInstance) {
  State& s = S();
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& c : s.classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  const std::string key = Upper(name);
  std::shared_ptr<WindowClass> system, any;
  for (auto& c : s.classes) {
    if (Upper(c->name.c_str()) != key) continue;
    if (!c->system && c->instance == instance) return c;
    if (c->system) system = c;
    if (!any) any = c;
  }
  if (system && (instance == nullptr || anyInstance)) return system;
  if (anyInstance) return any;
  return nullptr;
}

namespace {
ATOM RegisterLocked(const WNDCLASSA& wc, bool system, HICON iconSmall) {
  State& s = S();
  if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && !wc.lpszClassName[0])) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string key = Upper(wc.lpszClassName);
  for (auto& c : s.classes)
    if (Upper(c->name.c_str()) == key && (c->system == system) && (system || c->instance == wc.hInstance)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  auto c = std::make_shared<WindowClass>();
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->clsExtraBytes = std::max(0, wc.cbClsExtra);
  c->wndExtraBytes = std::max(0, wc.cbWndExtra);
  c->extra.assign(size_t(c->clsExtraBytes), 0);
  c->instance = system ? nullptr : wc.hInstance;
  c->icon = wc.hIcon;
  c->iconSmall = iconSmall;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    c->menuNameText = wc.lpszMenuName;
    c->menuName = c->menuNameText.c_str();
  } else {
    c->menuName = wc.lpszMenuName;
  }
  c->system = system;
  c->atom = s.nextAtom++;
  s.classes.push_back(c);
  return c->atom;
}
}  // namespace

ATOM RegisterSystemClass(const WNDCLASSA& wc) {
  Lock lock(S().mutex);
  return RegisterLocked(wc, true, nullptr);
}

}  // namespace plat::user

using namespace plat::user;

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  EnsureSystemClasses();
  Lock lock(S().mutex);
  return RegisterLocked(*wc, false, nullptr);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc) return 0;
  WNDCLASSA plain{wc->style,   wc->lpfnWndProc,   wc->cbClsExtra,   wc->cbWndExtra,   wc->hInstance,
                  wc->hIcon,   wc->hCursor,       wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName};
  EnsureSystemClasses();
  Lock lock(S().mutex);
  return RegisterLocked(plain, false, wc->hIconSm);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  State& s = S();
  Lock lock(s.mutex);
  auto c = FindClassLocked(instance, className, false);
  if (!c || c->system) return FALSE;
  for (auto& [handle, w] : s.windows)
    if (w->cls == c) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  s.classes.erase(std::remove(s.classes.begin(), s.classes.end(), c), s.classes.end());
  return TRUE;
}

static void FillClassInfo(const WindowClass& c, WNDCLASSA* wc) {
  wc->style = c.style;
  wc->lpfnWndProc = c.proc;
  wc->cbClsExtra = c.clsExtraBytes;
  wc->cbWndExtra = c.wndExtraBytes;
  wc->hInstance = c.instance;
  wc->hIcon = c.icon;
  wc->hCursor = c.cursor;
  wc->hbrBackground = c.background;
  wc->lpszMenuName = c.menuName;
  wc->lpszClassName = c.name.c_str();
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wc) {
  EnsureSystemClasses();
  Lock lock(S().mutex);
  auto c = FindClassLocked(instance, className, false);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (wc) FillClassInfo(*c, wc);
  return c->atom;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA wc) {
  EnsureSystemClasses();
  Lock lock(S().mutex);
  auto c = FindClassLocked(instance, className, false);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (wc) {
    WNDCLASSA plain{};
    FillClassInfo(*c, &plain);
    wc->style = plain.style;
    wc->lpfnWndProc = plain.lpfnWndProc;
    wc->cbClsExtra = plain.cbClsExtra;
    wc->cbWndExtra = plain.cbWndExtra;
    wc->hInstance = plain.hInstance;
    wc->hIcon = plain.hIcon;
    wc->hCursor = plain.hCursor;
    wc->hbrBackground = plain.hbrBackground;
    wc->lpszMenuName = plain.lpszMenuName;
    wc->lpszClassName = plain.lpszClassName;
    wc->hIconSm = c->iconSmall;
  }
  return c->atom;
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR name, int size) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w || !name || size <= 0) return 0;
  const std::string& n = w->cls ? w->cls->name : std::string("#32769");
  const int count = std::min<int>(int(n.size()), size - 1);
  std::memcpy(name, n.data(), size_t(count));
  name[count] = 0;
  return count;
}

ULONG_PTR WINAPI GetClassLongPtrA(HWND hwnd, int index) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass& c = *w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSmall);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return ULONG_PTR(c.wndExtraBytes);
    case GCL_CBCLSEXTRA: return ULONG_PTR(c.clsExtraBytes);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
    case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(c.menuName);
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c.extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, c.extra.data() + index, sizeof v);
        return ULONG_PTR(v);
      }
      return 0;
  }
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass& c = *w->cls;
  ULONG_PTR old = 0;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      old = reinterpret_cast<ULONG_PTR>(c.background);
      c.background = reinterpret_cast<HBRUSH>(value);
      break;
    case GCLP_HCURSOR:
      old = reinterpret_cast<ULONG_PTR>(c.cursor);
      c.cursor = reinterpret_cast<HCURSOR>(value);
      break;
    case GCLP_HICON:
      old = reinterpret_cast<ULONG_PTR>(c.icon);
      c.icon = reinterpret_cast<HICON>(value);
      break;
    case GCLP_HICONSM:
      old = reinterpret_cast<ULONG_PTR>(c.iconSmall);
      c.iconSmall = reinterpret_cast<HICON>(value);
      break;
    case GCLP_WNDPROC:
      old = reinterpret_cast<ULONG_PTR>(c.proc);
      c.proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GCL_STYLE:
      old = c.style;
      c.style = UINT(value);
      break;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c.extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, c.extra.data() + index, sizeof v);
        std::memcpy(c.extra.data() + index, &value, sizeof value);
        return ULONG_PTR(v);
      }
      return 0;
  }
  return old;
}

DWORD WINAPI GetClassLongA(HWND hwnd, int index) { return DWORD(GetClassLongPtrA(hwnd, index)); }
DWORD WINAPI SetClassLongA(HWND hwnd, int index, LONG value) { return DWORD(SetClassLongPtrA(hwnd, index, value)); }

UINT WINAPI RegisterWindowMessageA(LPCSTR name) {
  if (!name || !name[0]) return 0;
  State& s = S();
  Lock lock(s.mutex);
  const std::string key = Upper(name);
  auto it = s.registeredMessages.find(key);
  if (it != s.registeredMessages.end()) return it->second;
  if (s.nextRegisteredMessage > 0xFFFF) return 0;
  const UINT id = s.nextRegisteredMessage++;
  s.registeredMessages.emplace(key, id);
  return id;
}
