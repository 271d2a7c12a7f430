// The "Static" class: texts, frames, rectangles, etched lines, icons and bitmaps.
#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

// Draws a static control according to the type number in its window style: text, filled or framed
// rectangles, etched lines, a picture, or whatever the parent draws for the owner-drawn type.
// StaticProc creates a StaticState in WM_NCCREATE, and the later messages share it until
// WM_NCDESTROY. WM_CREATE may load a picture named by the window text, and STM_SETIMAGE or
// STM_SETICON can replace it. Paint records whether the background brush was hollow, and the
// messages that change the look pass that flag to Redraw.
struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  bool ownsImage = false;  // a bitmap loaded from the resources by name
  bool hollow = false;
};

// The type is a number in the low bits, not a set of flags, so it must be masked and compared
// whole. SS_ICON is 3, which a bit test would take for SS_CENTER (1) and SS_RIGHT (2) together.
DWORD TypeOf(DWORD style) { return style & SS_TYPEMASK; }

bool IsText(DWORD type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

UINT TextFormat(DWORD style) {
  UINT f = 0;
  switch (TypeOf(style)) {
    case SS_CENTER: f = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: f = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: f = DT_SINGLELINE | DT_LEFT; break;
    case SS_LEFTNOWORDWRAP: f = DT_LEFT | DT_EXPANDTABS; break;
    default: f = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
  }
  if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
  // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so word wrapping has to go. The
  // ellipsis styles below force a single line in the same way.
  if (style & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_WORD_ELLIPSIS; break;
    default: break;
  }
  return f;
}

void DrawImage(HDC dc, RECT rc, DWORD style, HANDLE image) {
  if (!image) return;
  if (TypeOf(style) == SS_ICON) {
    const int size = GetSystemMetrics(SM_CXICON);
    int x = rc.left, y = rc.top;
    if (style & SS_CENTERIMAGE) {
      // In a box from 0 to 100 a 32 pixel icon starts at (0 + 100 - 32) / 2 = 34. A picture larger
      // than the box gets a start before its edge and is cut evenly on both sides.
      x = (rc.left + rc.right - size) / 2;
      y = (rc.top + rc.bottom - size) / 2;
    }
    DrawIconEx(dc, x, y, static_cast<HICON>(image), size, size, 0, nullptr, DI_NORMAL);
    return;
  }
  BITMAP bm{};
  if (!GetObjectA(image, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, image);
  int x = rc.left, y = rc.top;
  if (style & SS_CENTERIMAGE) {
    x = (rc.left + rc.right - bm.bmWidth) / 2;
    y = (rc.top + rc.bottom - bm.bmHeight) / 2;
  }
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  // The bitmap must be selected out before the memory DC goes: a bitmap can't be selected into two
  // DCs at once, and DeleteObject fails on one that is still selected.
  SelectObject(mem, old);
  DeleteDC(mem);
}

void Paint(HWND hwnd, StaticState* s) {
  PaintScope paint(hwnd, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  const DWORD style = StyleOf(hwnd);
  const DWORD type = TypeOf(style);
  RECT rc = paint.client();
  HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC);
  // Stored before the switch, so the types that return early also leave a current value for the
  // next Redraw.
  s->hollow = IsHollowBrush(brush);
  switch (type) {
    case SS_BLACKRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW)); return;
    case SS_GRAYRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW)); return;
    case SS_GRAYFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT); return;
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_STATIC;
      di.CtlID = UINT(IdOf(hwnd));
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = rc;
      // SendMessage returns only after the parent has drawn, so the structure on the stack and the
      // paint DC stay valid throughout.
      if (HWND parent = NotifyTarget(hwnd)) SendMessageA(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
      return;
    }
    default: break;
  }
  FillBackground(dc, rc, brush);
  // BF_ADJUST shrinks rc to the area inside the edge, so the picture or text below doesn't draw
  // over it.
  if (style & SS_SUNKEN) DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (type == SS_ICON || type == SS_BITMAP) {
    DrawImage(dc, rc, style, s->image);
    return;
  }
  if (!IsText(type)) return;
  const std::string text = WindowText(hwnd);
  if (text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  // This comes after ParentColors, so grey replaces any text colour set on the DC before it.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, text.c_str(), int(text.size()), &rc, TextFormat(style));
}

// An icon or bitmap static names its picture by its text ("#104" for a
// number, as dialog templates give it): loaded from the creating module, and
// the control takes the picture's size unless told to centre or stretch it.
void LoadNamedImage(HWND hwnd, StaticState* s, const CREATESTRUCTA* cs) {
  const DWORD type = TypeOf(cs->style);
  if ((type != SS_ICON && type != SS_BITMAP) || !cs->lpszName || !*cs->lpszName) return;
  int width = 0, height = 0;
  if (type == SS_ICON) {
    // LoadIcon and LoadCursor return shared handles, which must not be destroyed, so ownsImage
    // stays false on this branch. A cursor handle can be drawn as an icon, which makes the
    // fallback work.
    HICON icon = LoadIconA(cs->hInstance, cs->lpszName);
    if (!icon) icon = LoadCursorA(cs->hInstance, cs->lpszName);
    if (!icon) return;
    s->image = icon;
    width = GetSystemMetrics(SM_CXICON);
    height = GetSystemMetrics(SM_CYICON);
  } else {
    HBITMAP bitmap = LoadBitmapA(cs->hInstance, cs->lpszName);
    if (!bitmap) return;
    s->image = bitmap;
    // LoadBitmap creates a new object for the caller, so it must be deleted once: on replacement
    // or in WM_NCDESTROY.
    s->ownsImage = true;
    BITMAP bm{};
    GetObjectA(bitmap, sizeof bm, &bm);
    width = bm.bmWidth;
    height = bm.bmHeight;
  }
  // A 48 by 16 bitmap makes the window 48 by 16. SWP_NOMOVE makes the zero position ignored.
  if (!(cs->style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)))
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    CreateState<StaticState>(hwnd);
    SetMouseTransparent(hwnd, !(reinterpret_cast<CREATESTRUCTA*>(lParam)->style & SS_NOTIFY));
  }
  StaticState* s = StateOf<StaticState>(hwnd);
  // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when there is no
  // state yet.
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_CREATE: LoadNamedImage(hwnd, s, reinterpret_cast<CREATESTRUCTA*>(lParam)); return 0;
    case WM_NCDESTROY:
      if (s->ownsImage) DeleteObject(s->image);
      FreeState<StaticState>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Redraw(hwnd, s->hollow);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      // The default handler stores the new text first; Paint reads the text back from the window,
      // so redrawing earlier could show the old one.
      const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      Redraw(hwnd, s->hollow);
      return r;
    }
    case WM_ENABLE:
      Redraw(hwnd, s->hollow);
      if (style & SS_NOTIFY) SendCommand(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_STYLECHANGED: SetMouseTransparent(hwnd, !(style & SS_NOTIFY)); return 0;
    // Reports the erase as done, because Paint fills the background itself with the brush from
    // ParentColors.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_LBUTTONDOWN:
      if (style & SS_NOTIFY) SendCommand(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style & SS_NOTIFY) SendCommand(hwnd, STN_DBLCLK);
      return 0;
    case STM_GETICON:
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = s->image;
      // The caller owns what it sets and gets the old picture back; one the
      // control loaded itself goes now.
      if (s->ownsImage) {
        DeleteObject(old);
        old = nullptr;
        s->ownsImage = false;
      }
      // STM_SETICON carries the handle in wParam; STM_SETIMAGE has the image type there and the
      // handle in lParam.
      s->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : LPARAM(lParam));
      Redraw(hwnd, s->hollow);
      // Null when the control deleted its own bitmap, so the caller never receives a dead handle
      // to free.
      return reinterpret_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and STN_DBLCLK would never be sent.
void RegisterStaticClass() { RegisterControlClass("Static", StaticProc, CS_DBLCLKS); }

}  // namespace plat::controls
