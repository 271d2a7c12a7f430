// System metrics, system parameters and the rectangle helpers.
#include <algorithm>

#include "platform/server/window_server.h"
#include "platform/user/user_internal.h"

namespace plat::user {

int DesktopWidth() { return plat::server::Width(); }
int DesktopHeight() { return plat::server::Height(); }
void NoteDesktopChanged() { plat::server::NoteChanged(); }

}  // namespace plat::user

using namespace plat::user;

int WINAPI GetSystemMetrics(int index) {
  const int w = DesktopWidth(), h = DesktopHeight();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return w;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return h;
    case SM_CXFULLSCREEN: return w;
    case SM_CYFULLSCREEN: return h - 19;
    case SM_CXMAXIMIZED: return w + 8;
    case SM_CYMAXIMIZED: return h + 8;
    case SM_CXMAXTRACK: return w + 12;
    case SM_CYMAXTRACK: return h + 12;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU:
    case SM_CYMENUSIZE:
    case SM_CXMENUSIZE: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return 12;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_DBCSENABLED:
    case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_SWAPBUTTON: return 0;
    default: return 0;
  }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, PVOID data, UINT) {
  State& s = S();
  switch (action) {
    case SPI_GETWORKAREA: {
      if (!data) return FALSE;
      Lock lock(s.mutex);
      *static_cast<RECT*>(data) = s.workArea;
      return TRUE;
    }
    case SPI_SETWORKAREA: {
      if (!data) return FALSE;
      const RECT r = *static_cast<const RECT*>(data);
      if (r.left < 0 || r.top < 0 || r.right > DesktopWidth() || r.bottom > DesktopHeight() || r.left >= r.right ||
          r.top >= r.bottom)
        return FALSE;
      Lock lock(s.mutex);
      s.workArea = r;
      return TRUE;
    }
    case SPI_GETKEYBOARDDELAY:
      if (!data) return FALSE;
      *static_cast<int*>(data) = s.keyboardDelay;
      return TRUE;
    case SPI_SETKEYBOARDDELAY:
      if (param > 3) return FALSE;
      s.keyboardDelay = int(param);
      return TRUE;
    case SPI_GETKEYBOARDSPEED:
      if (!data) return FALSE;
      *static_cast<DWORD*>(data) = s.keyboardSpeed;
      return TRUE;
    case SPI_SETKEYBOARDSPEED:
      s.keyboardSpeed = std::min<DWORD>(param, 31);
      return TRUE;
    case SPI_GETSCREENSAVEACTIVE:
      if (!data) return FALSE;
      *static_cast<BOOL*>(data) = s.screenSaverActive;
      return TRUE;
    case SPI_SETSCREENSAVEACTIVE: {
      {
        Lock lock(s.mutex);
        s.screenSaverActive = param ? TRUE : FALSE;
      }
      plat::server::SetScreenSaverEnabled(param != 0);
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* r) { return !r || r->left >= r->right || r->top >= r->bottom; }

BOOL WINAPI PtInRect(const RECT* r, POINT pt) {
  return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    if (IsRectEmpty(b)) {
      *dst = RECT{0, 0, 0, 0};
      return FALSE;
    }
    *dst = *b;
    return TRUE;
  }
  if (IsRectEmpty(b)) {
    *dst = *a;
    return TRUE;
  }
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT inter;
  if (IntersectRect(&inter, a, b)) {
    // Only a cut along a whole side leaves a rectangle.
    if (inter.top == a->top && inter.bottom == a->bottom) {
      if (inter.left == a->left) r.left = inter.right;
      else if (inter.right == a->right) r.right = inter.left;
    } else if (inter.left == a->left && inter.right == a->right) {
      if (inter.top == a->top) r.top = inter.bottom;
      else if (inter.bottom == a->bottom) r.bottom = inter.top;
    }
  }
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
