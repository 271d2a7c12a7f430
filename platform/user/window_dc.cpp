// Device contexts of windows: drawing goes straight into the top-level
// window's backing store, clipped to what of the window is visible, so any
// thread may draw without waiting on the window's owner thread.
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/gdi/gdi_internal.h"
#include "platform/server/window_server.h"
#include "platform/user/user_internal.h"
#include "platform/core/never_destroyed.h"

namespace plat::user {
namespace {

std::mutex g_dcLock;
std::unordered_map<HDC, HWND>& DcWindows() {
  static NeverDestroyed<std::unordered_map<HDC, HWND>> map;
  return map.get();
}

HDC Remember(HDC dc, HWND hwnd) {
  if (dc) {
    std::lock_guard<std::mutex> guard(g_dcLock);
    DcWindows()[dc] = hwnd;
  }
  return dc;
}

// A DC on the window (client area, or the whole window) clipped to its
// visible part, further limited to `limit` (in the DC's own coordinates).
HDC MakeWindowDCLocked(Window* w, bool wholeWindow, bool clipChildren, const Region* limit) {
  if (w == S().desktop) {
    Region clip(RECT{0, 0, DesktopWidth(), DesktopHeight()});
    for (Window* top : S().desktop->children)
      if (top->style & WS_VISIBLE) {
        Region area(top->rect);
        if (top->shape) {
          Region sh = *top->shape;
          sh.Offset(top->rect.left, top->rect.top);
          area.IntersectWith(sh);
        }
        clip.SubtractWith(area);
      }
    if (limit) clip.IntersectWith(*limit);
    return plat::gdi::CreateSurfaceDC(plat::server::DesktopSurface(), POINT{0, 0}, &clip, w->handle);
  }
  Window* top = TopLevelOfLocked(w);
  if (!top || !top->surface) return nullptr;
  const POINT off = WindowOffsetInTopLocked(w);
  const POINT origin = wholeWindow ? off
                                   : POINT{off.x + w->client.left - w->rect.left, off.y + w->client.top - w->rect.top};
  Region clip = VisibleRegionLocked(w, wholeWindow, clipChildren);
  if (limit) {
    Region l = *limit;
    l.Offset(origin.x, origin.y);
    clip.IntersectWith(l);
  }
  return plat::gdi::CreateSurfaceDC(top->surface, origin, &clip, w->handle);
}

}  // namespace

// The default window procedure's WM_ERASEBKGND: the class brush over the DC's clip.
LRESULT EraseBackground(HWND hwnd, HDC dc) {
  HBRUSH brush = nullptr;
  RECT client{};
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || !w->cls) return 0;
    brush = w->cls->background;
    client = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  }
  if (!brush || !dc) return 0;
  // A class brush may be a system colour index plus one.
  if (reinterpret_cast<uintptr_t>(brush) <= 31) brush = GetSysColorBrush(int(reinterpret_cast<uintptr_t>(brush)) - 1);
  FillRect(dc, &client, brush);
  return 1;
}

void EraseShownTree(HWND hwnd) {
  // Parents before their children, so that a parent that does not clip its
  // children never erases over a child erased before it.
  std::vector<HWND> order;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || !IsVisibleLocked(w)) return;
    const DWORD thread = CurrentThreadId();
    std::function<void(Window*)> walk = [&](Window* x) {
      if (!(x->style & WS_VISIBLE)) return;
      if (x->threadId == thread) order.push_back(x->handle);
      for (Window* c : x->children) walk(c);
    };
    walk(w);
  }
  for (HWND h : order) {
    bool frame = false;
    {
      Lock lock(S().mutex);
      Window* w = FindLocked(h);
      if (!w || !IsVisibleLocked(w)) continue;
      frame = w->frameDirty;
      w->frameDirty = false;
      RefreshPaintCountLocked(w);
    }
    if (frame) SendMessageA(h, WM_NCPAINT, 1, 0);
    HDC dc = nullptr;
    {
      Lock lock(S().mutex);
      Window* w = FindLocked(h);
      if (!w || !IsVisibleLocked(w) || !w->erase || w->update.IsEmpty()) continue;
      const Region update = w->update;
      w->erase = false;
      dc = Remember(MakeWindowDCLocked(w, false, w->style & WS_CLIPCHILDREN, &update), h);
    }
    if (!dc) continue;
    const bool erased = SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    ReleaseDC(h, dc);
    if (!erased) {
      Lock lock(S().mutex);
      if (Window* w = FindLocked(h)) w->eraseLeft = true;
    }
  }
}

HDC WindowFrameDC(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  return Remember(MakeWindowDCLocked(w, true, false, nullptr), hwnd);
}

}  // namespace plat::user

using namespace plat::user;

HDC WINAPI GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  std::optional<Region> limit;
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    if (Region* r = plat::gdi::RegionFromHandle(clip)) limit = *r;
  }
  Lock lock(S().mutex);
  Window* w = hwnd ? FindLocked(hwnd) : S().desktop;
  if (!w) return nullptr;
  const bool whole = flags & DCX_WINDOW;
  const bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
  if (limit && (flags & DCX_EXCLUDERGN)) {
    const RECT box = whole ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}
                           : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    limit = Region(box).Subtract(*limit);
  }
  return Remember(MakeWindowDCLocked(w, whole, clipChildren, limit ? &*limit : nullptr), w->handle);
}

HDC WINAPI GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }

HDC WINAPI GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

int WINAPI ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  {
    std::lock_guard<std::mutex> guard(g_dcLock);
    if (!DcWindows().erase(dc)) return 0;
  }
  plat::gdi::DeleteSurfaceDC(dc);
  NoteDesktopChanged();
  return 1;
}

HWND WINAPI WindowFromDC(HDC dc) {
  std::lock_guard<std::mutex> guard(g_dcLock);
  auto it = DcWindows().find(dc);
  return it == DcWindows().end() ? nullptr : it->second;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  if (!paint) return nullptr;
  *paint = PAINTSTRUCT{};
  bool frame = false;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return nullptr;
    frame = w->frameDirty;
    w->frameDirty = false;
    RefreshPaintCountLocked(w);
  }
  if (frame) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  HDC dc;
  bool erase, eraseLeft;
  RECT box{};
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return nullptr;
    Region update = w->update;
    erase = w->erase;
    eraseLeft = w->eraseLeft && !erase;
    w->update.Clear();
    w->erase = false;
    w->eraseLeft = false;
    w->internalPaint = false;
    RefreshPaintCountLocked(w);
    if (!update.IsEmpty()) box = update.Box();
    dc = Remember(MakeWindowDCLocked(w, false, w->style & WS_CLIPCHILDREN, &update), hwnd);
  }
  paint->hdc = dc;
  paint->rcPaint = box;
  paint->fErase = eraseLeft ? TRUE : FALSE;
  if (erase && dc) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

namespace plat::user {

// The caption's title in the system's proportional Gothic face, bold.
void DrawCaptionText(HWND hwnd, const RECT& rect, bool active, bool small) {
  static HFONT normal = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0,
                                    VARIABLE_PITCH | FF_SWISS, "ＭＳ Ｐゴシック");
  static HFONT tool = CreateFontA(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0,
                                  VARIABLE_PITCH | FF_SWISS, "ＭＳ Ｐゴシック");
  std::string text;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    text = w->text;
  }
  HDC dc = WindowFrameDC(hwnd);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, small ? tool : normal);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT r = rect;
  r.left += 4;
  DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
}

}  // namespace plat::user
