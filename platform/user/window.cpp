// Creating and destroying windows, their relations, data, text and lookup.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "platform/server/window_server.h"
#include "platform/user/user_internal.h"

namespace plat::user {

MINMAXINFO QueryMinMax(HWND hwnd);

bool IsTopLevel(const Window* w) { return w && w->parent && w->parent == S().desktop; }

Window* TopLevelOfLocked(Window* w) {
  while (w && w->parent && w->parent != S().desktop) w = w->parent;
  return w == S().desktop ? nullptr : w;
}

bool IsDescendantLocked(const Window* ancestor, const Window* w) {
  for (; w; w = w->parent)
    if (w->parent == ancestor) return true;
  return false;
}

bool IsVisibleLocked(const Window* w) {
  for (; w && w != S().desktop; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return w != nullptr;
}

POINT ClientOriginOnScreenLocked(const Window* w) {
  POINT p{0, 0};
  for (; w && w != S().desktop; w = w->parent) {
    p.x += w->client.left;
    p.y += w->client.top;
  }
  return p;
}

RECT WindowRectOnScreenLocked(const Window* w) {
  if (!w || w == S().desktop) return S().desktop->rect;
  const POINT o = ClientOriginOnScreenLocked(w->parent);
  RECT r = w->rect;
  OffsetRect(&r, o.x, o.y);
  return r;
}

RECT ClientRectOnScreenLocked(const Window* w) {
  if (!w || w == S().desktop) return S().desktop->rect;
  const POINT o = ClientOriginOnScreenLocked(w->parent);
  RECT r = w->client;
  OffsetRect(&r, o.x, o.y);
  return r;
}

POINT WindowOffsetInTopLocked(const Window* w) {
  Window* top = TopLevelOfLocked(const_cast<Window*>(w));
  if (!top) return POINT{0, 0};
  const RECT mine = WindowRectOnScreenLocked(w);
  return POINT{mine.left - top->rect.left, mine.top - top->rect.top};
}

namespace {

// Top-level z-order: the topmost band first, then the others.
void InsertTopLevelLocked(Window* w) {
  auto& list = S().desktop->children;
  if (w->exStyle & WS_EX_TOPMOST) {
    list.insert(list.begin(), w);
    return;
  }
  auto it = std::find_if(list.begin(), list.end(), [](Window* o) { return !(o->exStyle & WS_EX_TOPMOST); });
  list.insert(it, w);
}

void FreeWindowLocked(Lock& lock, Window* w) {
  State& s = S();
  WindowGoneFromInputLocked(lock, w);
  RemoveWindowTimersLocked(w->handle);
  if (w->paintCounted && w->queue) w->queue->paintCount--;
  w->paintCounted = false;
  if (w->parent) {
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  }
  for (auto& [handle, other] : s.windows)
    if (other->owner == w) other->owner = nullptr;
  if (w->shapeHandle) {
    lock.unlock();
    DeleteObject(w->shapeHandle);
    lock.lock();
  }
  s.windows.erase(reinterpret_cast<uintptr_t>(w->handle));
}

void SendDestroyTree(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    for (Window* c : w->children) kids.push_back(c->handle);
  }
  for (HWND c : kids) {
    {
      Lock lock(S().mutex);
      Window* cw = FindLocked(c);
      if (!cw || cw->destroying) continue;
      cw->destroying = true;
    }
    SendDestroyTree(c);
  }
}

void SendNcDestroyTree(HWND hwnd) {
  std::vector<HWND> kids;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    for (Window* c : w->children) kids.push_back(c->handle);
  }
  for (HWND c : kids) SendNcDestroyTree(c);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  Lock lock(S().mutex);
  if (Window* w = FindLocked(hwnd)) {
    // Children that a procedure created during destruction go with it.
    while (!w->children.empty()) {
      Window* c = w->children.front();
      FreeWindowLocked(lock, c);
    }
    FreeWindowLocked(lock, w);
  }
}

void NotifyParents(HWND child, UINT event) {
  std::vector<HWND> chain;
  WPARAM wp = 0;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(child);
    if (!w || !(w->style & WS_CHILD)) return;
    wp = MAKEWPARAM(event, LOWORD(w->id));
    for (Window* c = w; c && (c->style & WS_CHILD) && !(c->exStyle & WS_EX_NOPARENTNOTIFY); c = c->parent)
      if (c->parent && c->parent != S().desktop) chain.push_back(c->parent->handle);
  }
  for (HWND p : chain) SendMessageA(p, WM_PARENTNOTIFY, wp, reinterpret_cast<LPARAM>(child));
}

}  // namespace

}  // namespace plat::user

using namespace plat::user;

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  plat::server::EnsureStarted();
  EnsureSystemClasses();
  State& s = S();
  Lock lock(s.mutex);
  auto cls = FindClassLocked(instance, className, true);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parentW = s.desktop;
  Window* ownerW = nullptr;
  if (style & WS_CHILD) {
    parentW = FindOrFailLocked(parent);
    if (!parentW) return nullptr;
  } else if (parent && parent != HWND_MESSAGE) {
    Window* given = FindOrFailLocked(parent);
    if (!given) return nullptr;
    ownerW = TopLevelOfLocked(given);
  }
  const bool topLevel = parentW == s.desktop;
  const bool overlapped = topLevel && !(style & (WS_POPUP | WS_CHILD));
  if (overlapped) {
    style |= WS_CLIPSIBLINGS | WS_CAPTION;
    exStyle |= WS_EX_WINDOWEDGE;
  }
  if ((style & WS_THICKFRAME) || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) exStyle |= WS_EX_WINDOWEDGE;
  if (ownerW && (ownerW->exStyle & WS_EX_TOPMOST)) exStyle |= WS_EX_TOPMOST;
  if (overlapped && x == CW_USEDEFAULT) {
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    x = y = step * (s.cascade++ % 8);
  } else if (x == CW_USEDEFAULT) {
    x = y = 0;
  }
  if (y == CW_USEDEFAULT) y = 0;
  if (overlapped && width == CW_USEDEFAULT) {
    width = DesktopWidth() * 3 / 4;
    height = DesktopHeight() * 3 / 4;
  } else if (width == CW_USEDEFAULT) {
    width = height = 0;
  }
  if (height == CW_USEDEFAULT) height = 0;
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->handle = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 4;
  w->cls = cls;
  w->proc = cls->proc;
  const bool wantVisible = style & WS_VISIBLE;
  const bool wantMax = style & WS_MAXIMIZE;
  const bool wantMin = style & WS_MINIMIZE;
  w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->exStyle = exStyle;
  w->parent = parentW;
  w->owner = ownerW;
  w->rect = RECT{x, y, x + width, y + height};
  w->client = w->rect;
  w->normalRect = w->rect;
  w->instance = instance;
  if (style & WS_CHILD)
    w->id = reinterpret_cast<LONG_PTR>(menu);
  else
    w->menu = menu;
  w->extra.assign(size_t(cls->wndExtraBytes), 0);
  w->queue = CurrentQueueLocked();
  w->threadId = w->queue->threadId;
  if (topLevel) {
    w->surface = std::make_shared<plat::SharedSurface>();
    w->surface->surface.Resize(width, height, SysPixel(COLOR_BTNFACE));
    InsertTopLevelLocked(w);
  } else {
    parentW->children.push_back(w);
  }
  const HWND hwnd = w->handle;
  s.windows.emplace(reinterpret_cast<uintptr_t>(hwnd), std::move(owned));
  lock.unlock();

  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
  if ((style & WS_THICKFRAME) || overlapped) {
    const MINMAXINFO mmi = QueryMinMax(hwnd);
    lock.lock();
    if ((w = FindLocked(hwnd))) {
      const int cx = std::clamp<int>(width, std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x), mmi.ptMaxTrackSize.x);
      const int cy = std::clamp<int>(height, std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y), mmi.ptMaxTrackSize.y);
      w->rect.right = w->rect.left + cx;
      w->rect.bottom = w->rect.top + cy;
      w->client = w->normalRect = w->rect;
      cs.cx = cx;
      cs.cy = cy;
      if (w->surface) {
        std::lock_guard<std::mutex> sl(w->surface->lock);
        w->surface->surface.Resize(cx, cy, SysPixel(COLOR_BTNFACE));
      }
    }
    lock.unlock();
  }
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    lock.lock();
    if ((w = FindLocked(hwnd))) w->destroying = true;
    lock.unlock();
    SendNcDestroyTree(hwnd);
    return nullptr;
  }
  lock.lock();
  if (!(w = FindLocked(hwnd))) return nullptr;
  w->created = true;
  RECT calc = w->rect;
  lock.unlock();
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
  lock.lock();
  if (!(w = FindLocked(hwnd))) return nullptr;
  w->client = calc;
  if (w->client.right < w->client.left) w->client.right = w->client.left;
  if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
  const RECT client = w->client;
  lock.unlock();

  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  NotifyParents(hwnd, WM_CREATE);
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (!IsWindow(hwnd)) return nullptr;
  if (wantMin) {
    ShowWindow(hwnd, wantVisible ? SW_SHOWMINNOACTIVE : SW_MINIMIZE);
    if (!wantVisible) ShowWindow(hwnd, SW_HIDE);
  } else if (wantMax) {
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    if (!wantVisible) ShowWindow(hwnd, SW_HIDE);
  } else if (wantVisible) {
    ShowWindow(hwnd, SW_SHOW);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  State& s = S();
  std::vector<HWND> ownedWindows;
  bool wasVisible = false;
  {
    Lock lock(s.mutex);
    Window* w = FindOrFailLocked(hwnd, false);
    if (!w) return FALSE;
    if (w->threadId != CurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
    wasVisible = w->style & WS_VISIBLE;
    for (Window* top : s.desktop->children)
      if (top->owner == w) ownedWindows.push_back(top->handle);
  }
  if (wasVisible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND o : ownedWindows)
    if (!DestroyWindow(o)) {
      Lock lock(s.mutex);
      if (Window* ow = FindLocked(o)) ow->owner = nullptr;
    }
  {
    Lock lock(s.mutex);
    Window* w = FindLocked(hwnd);
    if (w && IsTopLevel(w)) ActivateAnotherLocked(lock, w);
  }
  NotifyParents(hwnd, WM_DESTROY);
  SendDestroyTree(hwnd);
  SendNcDestroyTree(hwnd);
  NoteDesktopChanged();
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) {
  Lock lock(S().mutex);
  return FindLocked(hwnd) != nullptr;
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  Lock lock(S().mutex);
  Window* p = FindLocked(parent);
  Window* w = FindLocked(hwnd);
  if (!p || !w) return FALSE;
  for (; w && (w->style & WS_CHILD); w = w->parent)
    if (w->parent == p) return TRUE;
  return FALSE;
}

HWND WINAPI GetParent(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent ? w->parent->handle : nullptr;
  if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
  return nullptr;
}

HWND WINAPI SetParent(HWND child, HWND newParent) {
  State& s = S();
  Lock lock(s.mutex);
  Window* w = FindLocked(child);
  Window* p = newParent ? FindLocked(newParent) : s.desktop;
  if (!w || !p || w == s.desktop || p == w || IsDescendantLocked(w, p)) return nullptr;
  Window* old = w->parent;
  const RECT before = WindowRectOnScreenLocked(w);
  auto& siblings = old->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  const POINT o = ClientOriginOnScreenLocked(p);
  const int dx = before.left - o.x - w->rect.left, dy = before.top - o.y - w->rect.top;
  w->parent = p;
  if (p == s.desktop) {
    if (!w->surface) w->surface = std::make_shared<plat::SharedSurface>();
    InsertTopLevelLocked(w);
  } else {
    w->surface.reset();
    p->children.insert(p->children.begin(), w);
  }
  // The window keeps its place on the screen.
  OffsetRect(&w->rect, dx, dy);
  OffsetRect(&w->client, dx, dy);
  if (w->surface) ResizeSurfaceLocked(w);
  InvalidateLocked(w, nullptr, true, true, true);
  if (old != s.desktop) {
    RECT r = before;
    const POINT oo = ClientOriginOnScreenLocked(old);
    OffsetRect(&r, -oo.x, -oo.y);
    InvalidateParentAreaLocked(old, r);
  }
  NoteDesktopChanged();
  return old == s.desktop ? nullptr : old->handle;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  State& s = S();
  Lock lock(s.mutex);
  Window* w = FindLocked(hwnd);
  if (!w || w == s.desktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT: return TopLevelOfLocked(w)->handle;
    case GA_ROOTOWNER: {
      Window* r = TopLevelOfLocked(w);
      while (r->owner) r = r->owner;
      return r->handle;
    }
    default: return nullptr;
  }
}

HWND WINAPI GetWindow(HWND hwnd, UINT cmd) {
  State& s = S();
  Lock lock(s.mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  auto siblingsOf = [&](Window* x) -> std::vector<Window*>* { return x->parent ? &x->parent->children : nullptr; };
  switch (cmd) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_OWNER: return w->owner ? w->owner->handle : nullptr;
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
      auto* sib = siblingsOf(w);
      if (!sib || sib->empty()) return nullptr;
      return cmd == GW_HWNDFIRST ? sib->front()->handle : sib->back()->handle;
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      auto* sib = siblingsOf(w);
      if (!sib) return nullptr;
      auto it = std::find(sib->begin(), sib->end(), w);
      if (it == sib->end()) return nullptr;
      if (cmd == GW_HWNDNEXT) return (it + 1) == sib->end() ? nullptr : (*(it + 1))->handle;
      return it == sib->begin() ? nullptr : (*(it - 1))->handle;
    }
    case GW_ENABLEDPOPUP:
      for (Window* top : s.desktop->children)
        if (top->owner == w && (top->style & WS_VISIBLE) && !(top->style & WS_DISABLED)) return top->handle;
      return nullptr;
    default: return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND hwnd) {
  if (!hwnd) hwnd = GetDesktopWindow();
  return GetWindow(hwnd, GW_CHILD);
}

HWND WINAPI GetDesktopWindow(void) { return S().desktop->handle; }

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Lock lock(S().mutex);
  Window* w = FindLocked(dialog);
  if (!w) return nullptr;
  for (Window* c : w->children)
    if (LOWORD(c->id) == LOWORD(id) && int(c->id) == id) return c->handle;
  for (Window* c : w->children)
    if (LOWORD(c->id) == LOWORD(id)) return c->handle;
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  return w && (w->style & WS_CHILD) ? int(w->id) : 0;
}

namespace {
void CollectDescendants(Window* w, std::vector<HWND>& out) {
  for (Window* c : w->children) {
    out.push_back(c->handle);
    CollectDescendants(c, out);
  }
}
BOOL EnumList(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : list) {
    if (!IsWindow(h)) continue;
    if (!proc(h, lParam)) return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    Lock lock(S().mutex);
    Window* w = parent ? FindLocked(parent) : S().desktop;
    if (!w) return FALSE;
    CollectDescendants(w, list);
  }
  EnumList(list, proc, lParam);
  return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    Lock lock(S().mutex);
    for (Window* w : S().desktop->children) list.push_back(w->handle);
  }
  return EnumList(list, proc, lParam);
}

BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    Lock lock(S().mutex);
    for (Window* w : S().desktop->children)
      if (w->threadId == threadId) list.push_back(w->handle);
  }
  return EnumList(list, proc, lParam);
}

static bool MatchesClassAndTitle(const Window* w, LPCSTR className, LPCSTR title) {
  if (className) {
    if (IS_INTRESOURCE(className)) {
      if (!w->cls || w->cls->atom != ATOM(reinterpret_cast<uintptr_t>(className))) return false;
    } else if (!w->cls || strcasecmp(w->cls->name.c_str(), className) != 0) {
      return false;
    }
  }
  if (title && w->text != title) return false;
  return true;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  return FindWindowExA(nullptr, nullptr, className, windowName);
}

HWND WINAPI FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  Lock lock(S().mutex);
  Window* p = parent ? FindLocked(parent) : S().desktop;
  if (!p) return nullptr;
  bool started = childAfter == nullptr;
  for (Window* c : p->children) {
    if (!started) {
      started = c->handle == childAfter;
      continue;
    }
    if (MatchesClassAndTitle(c, className, windowName)) return c->handle;
  }
  return nullptr;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return 0;
  if (processId) *processId = DWORD(getpid());
  return w->threadId;
}

// ---- Window data ------------------------------------------------------------

static bool ReadExtra(const Window* w, int index, size_t size, LONG_PTR* out) {
  if (index < 0 || size_t(index) + size > w->extra.size()) return false;
  if (size == sizeof(LONG_PTR)) {
    std::memcpy(out, w->extra.data() + index, size);
  } else {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    *out = v;
  }
  return true;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  Lock lock(S().mutex);
  Window* w = FindOrFailLocked(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      if (w->style & WS_CHILD) return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : nullptr);
      return reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    default: {
      LONG_PTR v = 0;
      if (!ReadExtra(w, index, sizeof(LONG_PTR), &v)) SetLastError(ERROR_INVALID_INDEX);
      return v;
    }
  }
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT || index == GWLP_USERDATA) {
    // Pointer-sized values do not fit; the 64-bit platform refuses them too.
    if (index != GWLP_USERDATA) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
  }
  if (index >= 0) {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    LONG_PTR v = 0;
    if (!w || !ReadExtra(w, index, sizeof(LONG), &v)) SetLastError(ERROR_INVALID_INDEX);
    return LONG(v);
  }
  return LONG(GetWindowLongPtrA(hwnd, index));
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  State& s = S();
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    struct {
      DWORD oldStyle, newStyle;
    } styles{0, 0};
    {
      Lock lock(s.mutex);
      Window* w = FindLocked(hwnd);
      if (!w) return 0;
      styles.oldStyle = index == GWL_STYLE ? w->style : w->exStyle;
    }
    styles.newStyle = DWORD(value);
    SendMessageA(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&styles));
    {
      Lock lock(s.mutex);
      Window* w = FindLocked(hwnd);
      if (!w) return 0;
      if (index == GWL_STYLE) {
        // Visibility changes through ShowWindow, not through the style.
        w->style = (styles.newStyle & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
      } else {
        w->exStyle = styles.newStyle;
      }
      w->frameDirty = true;
      RefreshPaintCountLocked(w);
      NoteDesktopChanged();
    }
    SendMessageA(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&styles));
    return LONG_PTR(LONG(styles.oldStyle));
  }
  Lock lock(s.mutex);
  Window* w = FindOrFailLocked(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT: {
      old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
      if (!(w->style & WS_CHILD)) w->owner = TopLevelOfLocked(FindLocked(reinterpret_cast<HWND>(value)));
      return old;
    }
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    default:
      if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      std::memcpy(&old, w->extra.data() + index, sizeof old);
      std::memcpy(w->extra.data() + index, &value, sizeof value);
      return old;
  }
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index >= 0) {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || size_t(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  return LONG(SetWindowLongPtrA(hwnd, index, value));
}

static std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string k(name);
  for (char& c : k) c = char(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

BOOL WINAPI SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  if (!name) return FALSE;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  const std::string key = PropKey(name);
  for (auto& p : w->props)
    if (p.first == key) {
      p.second = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE WINAPI GetPropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  const std::string key = PropKey(name);
  for (auto& p : w->props)
    if (p.first == key) return p.second;
  return nullptr;
}

HANDLE WINAPI RemovePropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  const std::string key = PropKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->first == key) {
      HANDLE h = it->second;
      w->props.erase(it);
      return h;
    }
  return nullptr;
}

int WINAPI InternalGetWindowText(HWND hwnd, LPSTR text, int size) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w || !text || size <= 0) return 0;
  const int n = std::min<int>(int(w->text.size()), size - 1);
  std::memcpy(text, w->text.data(), size_t(n));
  text[n] = 0;
  return n;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  bool sameThread = false;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) {
      text[0] = 0;
      return 0;
    }
    sameThread = w->threadId == CurrentThreadId();
  }
  // Another thread's window answers from its stored text, so a busy owner
  // thread cannot block the caller.
  if (!sameThread) return InternalGetWindowText(hwnd, text, size);
  text[0] = 0;
  return int(SendMessageA(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
  bool sameThread = false;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return 0;
    sameThread = w->threadId == CurrentThreadId();
    if (!sameThread) return int(w->text.size());
  }
  return int(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

HMENU WINAPI GetMenu(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL WINAPI SetMenu(HWND hwnd, HMENU menu) {
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    w->menu = menu;
  }
  // The client area shrinks or grows by the menu bar.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}
