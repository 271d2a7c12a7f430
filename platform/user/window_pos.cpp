// Position, size, z-order, show state, placement, coordinates and regions.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/user_internal.h"

namespace plat::user {
namespace {

// Internal WINDOWPOS flags of the platform: the client area kept its size or place.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void CollectOwnedLocked(Window* w, std::vector<Window*>& out) {
  for (Window* o : S().desktop->children)
    if (o->owner == w && std::find(out.begin(), out.end(), o) == out.end()) {
      out.push_back(o);
      CollectOwnedLocked(o, out);
    }
}

// Moves `w` (a top-level window with everything it owns, owned ones kept
// above it) or a child window in its siblings' z-order.
void ZOrderLocked(Window* w, HWND after) {
  auto& list = w->parent->children;
  if (!IsTopLevel(w)) {
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    size_t index = 0;
    if (after == HWND_BOTTOM) {
      index = list.size();
    } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
      auto it = std::find_if(list.begin(), list.end(), [&](Window* o) { return o->handle == after; });
      index = it == list.end() ? 0 : size_t(it - list.begin()) + 1;
    }
    list.insert(list.begin() + long(index), w);
    return;
  }
  Window* afterW = nullptr;
  if (after == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
  } else if (after == HWND_NOTOPMOST || after == HWND_BOTTOM) {
    w->exStyle &= ~DWORD(WS_EX_TOPMOST);
  } else if (after != HWND_TOP) {
    afterW = FindLocked(after);
    if (afterW && afterW->parent == w->parent && afterW != w) {
      if (afterW->exStyle & WS_EX_TOPMOST)
        w->exStyle |= WS_EX_TOPMOST;
      else
        w->exStyle &= ~DWORD(WS_EX_TOPMOST);
    } else {
      afterW = nullptr;
    }
  }
  std::vector<Window*> owned;
  CollectOwnedLocked(w, owned);
  // The group in its current top-to-bottom order, the window itself last.
  std::vector<Window*> group;
  for (Window* o : list)
    if (std::find(owned.begin(), owned.end(), o) != owned.end()) group.push_back(o);
  group.push_back(w);
  const bool topmost = w->exStyle & WS_EX_TOPMOST;
  for (Window* o : group) {
    if (topmost)
      o->exStyle |= WS_EX_TOPMOST;
    else if (o != w && !(o->exStyle & WS_EX_TOPMOST))
      o->exStyle &= ~DWORD(WS_EX_TOPMOST);
  }
  if (afterW && std::find(group.begin(), group.end(), afterW) != group.end()) afterW = nullptr;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](Window* o) { return std::find(group.begin(), group.end(), o) != group.end(); }),
             list.end());
  const size_t topmostCount =
      size_t(std::count_if(list.begin(), list.end(), [](Window* o) { return o->exStyle & WS_EX_TOPMOST; }));
  size_t index;
  if (after == HWND_BOTTOM) {
    index = list.size();
  } else if (afterW) {
    index = size_t(std::find(list.begin(), list.end(), afterW) - list.begin()) + 1;
  } else {
    index = topmost ? 0 : topmostCount;
  }
  if (topmost)
    index = std::min(index, topmostCount);
  else
    index = std::max(index, topmostCount);
  // Never below the owner.
  if (w->owner) {
    auto it = std::find(list.begin(), list.end(), w->owner);
    if (it != list.end()) index = std::min(index, size_t(it - list.begin()));
  }
  list.insert(list.begin() + long(index), group.begin(), group.end());
}

RECT IconicRectLocked(Window* w) {
  State& s = S();
  const int width = 160;
  const int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
  // Minimised windows line up along the bottom of the desktop.
  std::vector<RECT> taken;
  for (Window* o : s.desktop->children)
    if (o != w && (o->style & WS_MINIMIZE)) taken.push_back(o->rect);
  for (int slot = 0;; ++slot) {
    const int perRow = std::max(1, DesktopWidth() / width);
    const int x = (slot % perRow) * width;
    const int y = DesktopHeight() - height * (1 + slot / perRow);
    RECT r{x, y, x + width, y + height};
    bool free = true;
    for (const RECT& t : taken)
      if (t.left == r.left && t.top == r.top) free = false;
    if (free || slot > 64) return r;
  }
}

void DefaultMinMax(const Window* w, MINMAXINFO* mmi) {
  const FrameMetrics f = FrameMetricsFor(w->style, w->exStyle, w->menu != nullptr);
  const RECT wa = S().workArea;
  mmi->ptMaxSize = POINT{Width(wa) + 2 * f.border, Height(wa) + 2 * f.border};
  mmi->ptMaxPosition = POINT{wa.left - f.border, wa.top - f.border};
  mmi->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

}  // namespace

void ResizeSurfaceLocked(Window* w) {
  if (!w->surface) return;
  const int width = std::max(0, Width(w->rect)), height = std::max(0, Height(w->rect));
  std::lock_guard<std::mutex> sl(w->surface->lock);
  Surface& old = w->surface->surface;
  if (old.width == width && old.height == height) return;
  Surface fresh(width, height, SysPixel(COLOR_BTNFACE));
  const int cw = std::min(width, old.width), ch = std::min(height, old.height);
  for (int y = 0; y < ch; ++y) std::copy(old.Row(y), old.Row(y) + cw, fresh.Row(y));
  old = std::move(fresh);
}

// Fills the defaults the default window procedure answers WM_GETMINMAXINFO with.
void FillDefaultMinMax(HWND hwnd, MINMAXINFO* mmi) {
  Lock lock(S().mutex);
  if (Window* w = FindLocked(hwnd)) DefaultMinMax(w, mmi);
}

// Min/max tracking sizes after the window's own answer.
MINMAXINFO QueryMinMax(HWND hwnd) {
  MINMAXINFO mmi{};
  FillDefaultMinMax(hwnd, &mmi);
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

}  // namespace plat::user

using namespace plat::user;

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  State& s = S();
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags & ~(kNoClientSize | kNoClientMove)};
  {
    Lock lock(s.mutex);
    Window* w = FindOrFailLocked(hwnd, false);
    if (!w) return FALSE;
    if (wp.flags & SWP_NOMOVE) {
      wp.x = w->rect.left;
      wp.y = w->rect.top;
    }
    if (wp.flags & SWP_NOSIZE) {
      wp.cx = Width(w->rect);
      wp.cy = Height(w->rect);
    }
    const bool visible = w->style & WS_VISIBLE;
    if ((wp.flags & SWP_SHOWWINDOW) && visible) wp.flags &= ~UINT(SWP_SHOWWINDOW);
    if ((wp.flags & SWP_HIDEWINDOW) && !visible) wp.flags &= ~UINT(SWP_HIDEWINDOW);
    if (!(wp.flags & SWP_NOZORDER) && insertAfter == hwnd) wp.flags |= SWP_NOZORDER;
  }
  if (!(wp.flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;

  Lock lock(s.mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  const RECT oldRect = w->rect, oldClient = w->client;
  RECT newRect = oldRect;
  if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&newRect, wp.x - oldRect.left, wp.y - oldRect.top);
  if (!(wp.flags & SWP_NOSIZE)) {
    newRect.right = newRect.left + wp.cx;
    newRect.bottom = newRect.top + wp.cy;
  }
  const bool sized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  RECT newClient = oldClient;
  OffsetRect(&newClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params{{newRect, oldRect, oldClient}, &wp};
    lock.unlock();
    SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    lock.lock();
    if (!(w = FindLocked(hwnd))) return FALSE;
    newClient = params.rgrc[0];
    if (newClient.right < newClient.left) newClient.right = newClient.left;
    if (newClient.bottom < newClient.top) newClient.bottom = newClient.top;
  }
  if (Width(newClient) == Width(oldClient) && Height(newClient) == Height(oldClient)) wp.flags |= kNoClientSize;
  if (newClient.left == oldClient.left && newClient.top == oldClient.top) wp.flags |= kNoClientMove;

  const bool wasVisible = IsVisibleLocked(w);
  const bool topLevel = IsTopLevel(w);
  Window* parent = w->parent;
  w->rect = newRect;
  w->client = newClient;
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = newRect;
  if (w->surface && sized) ResizeSurfaceLocked(w);
  bool zChanged = false;
  if (!(wp.flags & SWP_NOZORDER)) {
    auto before = parent->children;
    ZOrderLocked(w, wp.hwndInsertAfter);
    zChanged = before != parent->children;
  }
  bool shown = false, hidden = false;
  if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
    w->style |= WS_VISIBLE;
    shown = true;
  }
  if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
    w->style &= ~DWORD(WS_VISIBLE);
    hidden = true;
  }
  const bool nowVisible = IsVisibleLocked(w);
  if (!(wp.flags & SWP_NOREDRAW) || shown || hidden) {
    if (!topLevel) {
      if (wasVisible && (moved || sized || hidden || zChanged)) InvalidateParentAreaLocked(parent, oldRect);
      if (nowVisible && (shown || moved || sized || zChanged || (wp.flags & SWP_FRAMECHANGED)))
        InvalidateLocked(w, nullptr, true, true, true);
    } else {
      if (shown) {
        InvalidateLocked(w, nullptr, true, true, true);
      } else if (sized || (wp.flags & (SWP_FRAMECHANGED | kNoClientSize)) != kNoClientSize) {
        const UINT cs = w->cls ? w->cls->style : 0;
        const bool clientSized = !(wp.flags & kNoClientSize);
        if ((wp.flags & SWP_FRAMECHANGED) ||
            (clientSized && (cs & (CS_HREDRAW | CS_VREDRAW))) || !(wp.flags & kNoClientMove)) {
          InvalidateLocked(w, nullptr, true, true, true);
        } else if (clientSized) {
          // Only what the bigger client area newly shows.
          Region grown(RECT{0, 0, Width(newClient), Height(newClient)});
          grown.SubtractWith(Region(RECT{0, 0, Width(oldClient), Height(oldClient)}));
          InvalidateLocked(w, &grown, true, true, false);
          w->frameDirty = true;
          RefreshPaintCountLocked(w);
        }
      }
      if (sized || moved) w->frameDirty = true, RefreshPaintCountLocked(w);
    }
  }
  if (topLevel || shown || hidden || moved || sized) NoteDesktopChanged();
  // The active window stays where this call put it (HWND_BOTTOM included):
  // activating it again would raise it and report a second position change.
  const bool alreadyActive = w->queue && w->queue->inputState->active == hwnd;
  const bool activate = topLevel && nowVisible && !(wp.flags & SWP_NOACTIVATE) && w->threadId == CurrentThreadId() &&
                        !(w->style & (WS_MINIMIZE | WS_DISABLED)) && !(w->exStyle & WS_EX_NOACTIVATE) &&
                        !alreadyActive;
  if (hidden && topLevel) ActivateAnotherLocked(lock, w);
  if (hidden) {
    // A hidden window gives up the focus and capture inside it.
    InputState& in = *(w->queue ? w->queue->inputState : std::make_shared<InputState>());
    Window* f = FindLocked(in.focus);
    if (f && (f == w || IsDescendantLocked(w, f)) && !topLevel) {
      in.focus = nullptr;
      lock.unlock();
      SendMessageA(f->handle, WM_KILLFOCUS, 0, 0);
      lock.lock();
    }
  }
  if (activate) {
    if ((w = FindLocked(hwnd))) ActivateLocked(lock, w, WA_ACTIVE, true);
  }
  lock.unlock();
  if (shown && nowVisible && !(wp.flags & SWP_DEFERERASE)) EraseShownTree(hwnd);
  wp.x = newRect.left;
  wp.y = newRect.top;
  wp.cx = Width(newRect);
  wp.cy = Height(newRect);
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT(SWP_NOREDRAW)));
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

void Minimize(HWND hwnd, bool activate) {
  RECT iconic{};
  bool wasActive = false;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    if (!(w->style & WS_MINIMIZE)) {
      w->restoreToMaximized = w->style & WS_MAXIMIZE;
      if (!(w->style & WS_MAXIMIZE)) w->normalRect = w->rect;
      w->style |= WS_MINIMIZE;
      w->style &= ~DWORD(WS_MAXIMIZE);
    }
    iconic = IsTopLevel(w) ? IconicRectLocked(w) : RECT{0, 0, 160, GetSystemMetrics(SM_CYCAPTION) + 8};
    wasActive = w->queue && w->queue->inputState->active == hwnd;
  }
  if (!IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
  SetWindowPos(hwnd, nullptr, iconic.left, iconic.top, iconic.right - iconic.left, iconic.bottom - iconic.top,
               SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return;
  if (wasActive || activate) ActivateAnotherLocked(lock, w);
}

void Maximize(HWND hwnd, bool activate) {
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    w->style |= WS_MAXIMIZE;
    w->style &= ~DWORD(WS_MINIMIZE);
  }
  const MINMAXINFO mmi = QueryMinMax(hwnd);
  if (!IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
  SetWindowPos(hwnd, HWND_TOP, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | (activate ? 0u : UINT(SWP_NOACTIVATE)));
}

void Restore(HWND hwnd, bool activate) {
  RECT normal{};
  bool toMax = false;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    const bool wasMin = w->style & WS_MINIMIZE;
    toMax = wasMin && w->restoreToMaximized;
    normal = w->normalRect;
    if (wasMin) {
      lock.unlock();
      if (!SendMessageA(hwnd, WM_QUERYOPEN, 0, 0)) return;
      lock.lock();
      if (!(w = FindLocked(hwnd))) return;
    }
    if (!toMax) w->style &= ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
  }
  if (toMax) {
    Maximize(hwnd, activate);
    return;
  }
  if (!IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
  SetWindowPos(hwnd, HWND_TOP, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | (activate ? 0u : UINT(SWP_NOACTIVATE)));
}

}  // namespace

BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
  bool wasVisible, minimized, maximized, child;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || w == S().desktop) return FALSE;
    wasVisible = w->style & WS_VISIBLE;
    minimized = w->style & WS_MINIMIZE;
    maximized = w->style & WS_MAXIMIZE;
    child = w->style & WS_CHILD;
  }
  auto show = [&](bool activate) {
    if (wasVisible && !activate) return;
    if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    UINT flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
    if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    if (child) flags |= SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
  };
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      if (!minimized || !wasVisible) Minimize(hwnd, cmd != SW_SHOWMINIMIZED);
      break;
    case SW_MAXIMIZE:
      if (!maximized || !wasVisible)
        Maximize(hwnd, true);
      else
        show(true);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      if (minimized || maximized)
        Restore(hwnd, true);
      else
        show(true);
      break;
    case SW_SHOWNOACTIVATE:
      if (minimized || maximized)
        Restore(hwnd, false);
      else
        show(false);
      break;
    case SW_SHOW: show(true); break;
    case SW_SHOWNA: show(false); break;
    default: return wasVisible;
  }
  return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  return w && IsVisibleLocked(w);
}

BOOL WINAPI IsIconic(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL WINAPI OpenIcon(HWND hwnd) {
  if (!IsIconic(hwnd)) return FALSE;
  ShowWindow(hwnd, SW_RESTORE);
  return TRUE;
}

BOOL WINAPI CloseWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  ShowWindow(hwnd, SW_MINIMIZE);
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  Lock lock(S().mutex);
  Window* w = FindOrFailLocked(hwnd);
  if (!w) return FALSE;
  *rect = WindowRectOnScreenLocked(w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  Lock lock(S().mutex);
  Window* w = FindOrFailLocked(hwnd);
  if (!w) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = w->restoreToMaximized && (w->style & WS_MINIMIZE) ? WPF_RESTORETOMAXIMIZED : 0;
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = (w->style & WS_MINIMIZE) ? POINT{w->rect.left, w->rect.top} : POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  bool restored = false;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return FALSE;
    w->normalRect = placement->rcNormalPosition;
    w->restoreToMaximized = placement->flags & WPF_RESTORETOMAXIMIZED;
    restored = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
  }
  const RECT& r = placement->rcNormalPosition;
  if (restored || placement->showCmd == SW_SHOWNORMAL || placement->showCmd == SW_RESTORE)
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  switch (placement->showCmd) {
    case SW_HIDE:
      ShowWindow(hwnd, SW_HIDE);
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      ShowWindow(hwnd, placement->showCmd);
      break;
    case SW_SHOWMAXIMIZED:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      break;
    default:
      if (!restored) {
        Lock lock(S().mutex);
        if (Window* w = FindLocked(hwnd)) w->restoreToMaximized = false;
      }
      ShowWindow(hwnd, placement->showCmd);
      break;
  }
  return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  const FrameMetrics f = FrameMetricsFor(style, exStyle, menu && !(style & WS_CHILD));
  rect->left -= f.border + f.edge;
  rect->right += f.border + f.edge;
  rect->top -= f.border + f.caption + f.menu + f.edge;
  rect->bottom += f.border + f.edge;
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT pt) {
  if (!pt) return FALSE;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  const POINT o = ClientOriginOnScreenLocked(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT pt) {
  if (!pt) return FALSE;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  const POINT o = ClientOriginOnScreenLocked(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Lock lock(S().mutex);
  Window* f = from ? FindLocked(from) : S().desktop;
  Window* t = to ? FindLocked(to) : S().desktop;
  if (!f || !t) return 0;
  const POINT a = ClientOriginOnScreenLocked(f), b = ClientOriginOnScreenLocked(t);
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(WORD(dx), WORD(dy));
}

int WINAPI SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  std::shared_ptr<const Region> shape;
  if (region) {
    Region* r = plat::gdi::RegionFromHandle(region);
    if (!r) return 0;
    shape = std::make_shared<const Region>(*r);
  }
  HRGN old = nullptr;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return 0;
    old = w->shapeHandle;
    // The window owns the region handle from now on.
    w->shapeHandle = region;
    w->shape = shape;
    if (!IsTopLevel(w) && IsVisibleLocked(w)) InvalidateParentAreaLocked(w->parent, w->rect);
    if (redraw) InvalidateLocked(w, nullptr, true, true, true);
    NoteDesktopChanged();
  }
  if (old && old != region) DeleteObject(old);
  return 1;
}

int WINAPI GetWindowRgn(HWND hwnd, HRGN region) {
  Region* out = plat::gdi::RegionFromHandle(region);
  if (!out) return ERROR;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w || !w->shape) return ERROR;
  *out = *w->shape;
  return out->IsEmpty() ? NULLREGION : out->IsRect() ? SIMPLEREGION : COMPLEXREGION;
}
