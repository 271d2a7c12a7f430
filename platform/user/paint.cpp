// Update regions: invalidation, validation and the visible parts of windows.
#include <algorithm>
#include <optional>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/user_internal.h"

namespace plat::user {
namespace {

RECT ClientBounds(const Window* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// The window's rectangle (or its client part) in its top-level window's coordinates.
RECT RectInTopLocked(const Window* w, bool client) {
  const POINT off = WindowOffsetInTopLocked(w);
  RECT r = client ? RECT{w->client.left - w->rect.left, w->client.top - w->rect.top, w->client.right - w->rect.left,
                         w->client.bottom - w->rect.top}
                  : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  OffsetRect(&r, off.x, off.y);
  return r;
}

Region ShapeInTopLocked(const Window* w) {
  Region r = *w->shape;
  const POINT off = WindowOffsetInTopLocked(w);
  r.Offset(off.x, off.y);
  return r;
}

Region WindowAreaInTopLocked(const Window* w) {
  Region r(RectInTopLocked(w, false));
  if (w->shape) r.IntersectWith(ShapeInTopLocked(w));
  return r;
}

}  // namespace

void RefreshPaintCountLocked(Window* w) {
  const bool needs = w->queue && !w->destroying && IsVisibleLocked(w) &&
                     (!w->update.IsEmpty() || w->frameDirty || w->internalPaint);
  if (needs == w->paintCounted) return;
  w->paintCounted = needs;
  w->queue->paintCount += needs ? 1 : -1;
  if (needs) WakeLocked(*w->queue);
}

void InvalidateLocked(Window* w, const Region* clientRegion, bool erase, bool children, bool frame) {
  if (!w || w == S().desktop) {
    NoteDesktopChanged();
    return;
  }
  if (!IsVisibleLocked(w)) return;
  const RECT bounds = ClientBounds(w);
  Region r = clientRegion ? clientRegion->Intersect(bounds) : Region(bounds);
  if (!r.IsEmpty()) {
    w->update.UnionWith(r);
    if (erase) w->erase = true;
  }
  if (frame) w->frameDirty = true;
  RefreshPaintCountLocked(w);
  if (children) {
    for (Window* c : w->children) {
      if (!(c->style & WS_VISIBLE)) continue;
      Region part = r.Intersect(c->rect);
      if (part.IsEmpty()) continue;
      const bool touchesFrame = !Region(c->rect).Subtract(Region(c->client)).Intersect(part).IsEmpty();
      part.Offset(-c->client.left, -c->client.top);
      InvalidateLocked(c, &part, erase, true, touchesFrame || (frame && !clientRegion));
    }
  }
  NoteDesktopChanged();
}

void InvalidateParentAreaLocked(Window* parent, const RECT& rectInParentClient) {
  if (!parent || parent == S().desktop) {
    NoteDesktopChanged();
    return;
  }
  Region r(rectInParentClient);
  InvalidateLocked(parent, &r, true, true, false);
}

Region VisibleRegionLocked(const Window* w, bool wholeWindow, bool clipChildren) {
  const Window* top = TopLevelOfLocked(const_cast<Window*>(w));
  if (!top) return Region();
  Region r(RectInTopLocked(w, !wholeWindow));
  if (w->shape) r.IntersectWith(ShapeInTopLocked(w));
  for (const Window* c = w; c != top; c = c->parent) {
    const Window* p = c->parent;
    r.IntersectWith(RectInTopLocked(p, true));
    if (p->shape) r.IntersectWith(ShapeInTopLocked(p));
    if (c->style & WS_CLIPSIBLINGS) {
      for (const Window* sib : p->children) {
        if (sib == c) break;
        if (sib->style & WS_VISIBLE) r.SubtractWith(WindowAreaInTopLocked(sib));
      }
    }
    if (r.IsEmpty()) return r;
  }
  if (clipChildren)
    for (const Window* c : w->children)
      if (c->style & WS_VISIBLE) r.SubtractWith(WindowAreaInTopLocked(c));
  return r;
}

}  // namespace plat::user

using namespace plat::user;

namespace {

bool InvalidateArea(HWND hwnd, const Region* region, BOOL erase) {
  State& s = S();
  Lock lock(s.mutex);
  if (!hwnd) {
    for (Window* top : s.desktop->children) InvalidateLocked(top, nullptr, erase, true, true);
    NoteDesktopChanged();
    return true;
  }
  Window* w = FindOrFailLocked(hwnd);
  if (!w) return false;
  InvalidateLocked(w, region, erase, !(w->style & WS_CLIPCHILDREN), false);
  return true;
}

bool ValidateArea(HWND hwnd, const Region* region) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return false;
  if (region)
    w->update.SubtractWith(*region);
  else
    w->update.Clear();
  if (w->update.IsEmpty()) {
    w->erase = false;
    w->eraseLeft = false;
    w->internalPaint = false;
  }
  RefreshPaintCountLocked(w);
  return true;
}

void UpdateTree(HWND hwnd) {
  bool frame = false, paint = false;
  std::vector<HWND> kids;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || !IsVisibleLocked(w)) return;
    frame = w->frameDirty;
    paint = !w->update.IsEmpty() || w->internalPaint;
    if (frame) {
      w->frameDirty = false;
      RefreshPaintCountLocked(w);
    }
    for (Window* c : w->children) kids.push_back(c->handle);
  }
  if (frame) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  if (paint) SendMessageA(hwnd, WM_PAINT, 0, 0);
  for (HWND c : kids) UpdateTree(c);
}

}  // namespace

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (rect) {
    Region r(*rect);
    return InvalidateArea(hwnd, &r, erase);
  }
  return InvalidateArea(hwnd, nullptr, erase);
}

BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!region) return InvalidateArea(hwnd, nullptr, erase);
  Region* r = plat::gdi::RegionFromHandle(region);
  if (!r) return FALSE;
  Region copy = *r;
  return InvalidateArea(hwnd, &copy, erase);
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
  if (rect) {
    Region r(*rect);
    return ValidateArea(hwnd, &r);
  }
  return ValidateArea(hwnd, nullptr);
}

BOOL WINAPI ValidateRgn(HWND hwnd, HRGN region) {
  if (!region) return ValidateArea(hwnd, nullptr);
  Region* r = plat::gdi::RegionFromHandle(region);
  if (!r) return FALSE;
  Region copy = *r;
  return ValidateArea(hwnd, &copy);
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  UpdateTree(hwnd);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  State& s = S();
  std::optional<Region> area;
  if (region) {
    if (Region* r = plat::gdi::RegionFromHandle(region)) area = *r;
  } else if (rect) {
    area = Region(*rect);
  }
  std::vector<HWND> update;
  {
    Lock lock(s.mutex);
    std::vector<Window*> targets;
    if (!hwnd) {
      targets = s.desktop->children;
    } else if (Window* w = FindLocked(hwnd)) {
      targets.push_back(w);
    } else {
      return FALSE;
    }
    for (Window* w : targets) {
      const bool children =
          (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
      if (flags & RDW_INVALIDATE) {
        InvalidateLocked(w, area ? &*area : nullptr, flags & RDW_ERASE, children, flags & RDW_FRAME);
        if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
      }
      if (flags & RDW_VALIDATE) {
        if (area)
          w->update.SubtractWith(*area);
        else
          w->update.Clear();
        if (flags & RDW_NOFRAME) w->frameDirty = false;
        if (flags & RDW_NOERASE) w->erase = false;
        if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
      }
      RefreshPaintCountLocked(w);
      update.push_back(w->handle);
    }
    NoteDesktopChanged();
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
    for (HWND h : update) UpdateTree(h);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  const RECT box = w->update.IsEmpty() ? RECT{0, 0, 0, 0} : w->update.Box();
  if (rect) *rect = box;
  return !w->update.IsEmpty();
}

int WINAPI GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  Region* out = plat::gdi::RegionFromHandle(region);
  if (!out) return ERROR;
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return ERROR;
  *out = w->update;
  return out->IsEmpty() ? NULLREGION : out->IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

BOOL WINAPI LockWindowUpdate(HWND) { return TRUE; }
