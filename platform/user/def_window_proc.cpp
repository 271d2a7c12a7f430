// The default window procedure and its modal move/size loop.
#include <algorithm>
#include <cstring>

#include "platform/user/user_internal.h"

namespace plat::user {

LRESULT EraseBackground(HWND hwnd, HDC dc);
void FillDefaultMinMax(HWND hwnd, MINMAXINFO* mmi);
MINMAXINFO QueryMinMax(HWND hwnd);
extern int g_pressedButtonHit;
extern HWND g_pressedButtonWindow;

namespace {

constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

std::vector<DefProcExtension>& Extensions() {
  static std::vector<DefProcExtension> list;
  return list;
}
std::mutex g_extensionsLock;

POINT PointFromLParam(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

void RepaintFrameNow(HWND hwnd) {
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    w->frameDirty = false;
    RefreshPaintCountLocked(w);
  }
  SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

// Holds a caption button down until the mouse goes up; the command runs when
// it goes up over the button.
bool TrackCaptionButton(HWND hwnd, int hit) {
  RECT button{};
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || !CaptionButtonEnabled(w, hit)) return false;
    button = CaptionButtonRect(w, hit);
  }
  auto inside = [&](POINT screen) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT p{screen.x - wr.left, screen.y - wr.top};
    return PtInRect(&button, p) != FALSE;
  };
  g_pressedButtonWindow = hwnd;
  g_pressedButtonHit = hit;
  RepaintFrameNow(hwnd);
  SetCapture(hwnd);
  bool over = true;
  MSG m;
  for (;;) {
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(int(m.wParam));
      over = false;
      break;
    }
    if (GetCapture() != hwnd) {
      over = false;
      break;
    }
    if (m.message == WM_MOUSEMOVE) {
      const bool now = inside(m.pt);
      if (now != over) {
        over = now;
        g_pressedButtonHit = over ? hit : 0;
        RepaintFrameNow(hwnd);
      }
      continue;
    }
    if (m.message == WM_LBUTTONUP) {
      over = inside(m.pt);
      break;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  g_pressedButtonWindow = nullptr;
  g_pressedButtonHit = 0;
  if (IsWindow(hwnd)) RepaintFrameNow(hwnd);
  return over;
}

LRESULT DefaultSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  HWND parent = nullptr;
  HCURSOR classCursor = nullptr;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return FALSE;
    if ((w->style & WS_CHILD) && w->parent) parent = w->parent->handle;
    if (w->cls) classCursor = w->cls->cursor;
  }
  if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  const int hit = short(LOWORD(lParam));
  LPCSTR id = nullptr;
  switch (hit) {
    case HTCLIENT:
      if (classCursor) {
        SetCursor(classCursor);
        return TRUE;
      }
      return FALSE;
    case HTLEFT:
    case HTRIGHT: id = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: id = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
    default: id = IDC_ARROW; break;
  }
  SetCursor(LoadCursorA(nullptr, id));
  return FALSE;
}

}  // namespace

void AddDefWindowProcExtension(DefProcExtension ext) {
  std::lock_guard<std::mutex> guard(g_extensionsLock);
  Extensions().push_back(ext);
}

void RunMoveSizeLoop(HWND hwnd, int hit, POINT start) {
  RECT orig;
  HWND parent = nullptr;
  bool maximized = false;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    orig = WindowRectOnScreenLocked(w);
    if ((w->style & WS_CHILD) && w->parent) parent = w->parent->handle;
    maximized = w->style & WS_MAXIMIZE;
  }
  const bool moving = hit == HTCAPTION;
  if (maximized) return;
  const MINMAXINFO mmi = QueryMinMax(hwnd);
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(hwnd);
  auto apply = [&](RECT r, bool size) {
    POINT tl{r.left, r.top};
    if (parent) ScreenToClient(parent, &tl);
    SetWindowPos(hwnd, nullptr, tl.x, tl.y, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (size ? 0u : UINT(SWP_NOSIZE)));
  };
  int edge = 0;
  switch (hit) {
    case HTLEFT: edge = WMSZ_LEFT; break;
    case HTRIGHT: edge = WMSZ_RIGHT; break;
    case HTTOP: edge = WMSZ_TOP; break;
    case HTTOPLEFT: edge = WMSZ_TOPLEFT; break;
    case HTTOPRIGHT: edge = WMSZ_TOPRIGHT; break;
    case HTBOTTOM: edge = WMSZ_BOTTOM; break;
    case HTBOTTOMLEFT: edge = WMSZ_BOTTOMLEFT; break;
    case HTBOTTOMRIGHT: edge = WMSZ_BOTTOMRIGHT; break;
    default: break;
  }
  const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  MSG m;
  for (;;) {
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(int(m.wParam));
      break;
    }
    if (GetCapture() != hwnd || !IsWindow(hwnd)) break;
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      const int dx = m.pt.x - start.x, dy = m.pt.y - start.y;
      RECT r = orig;
      if (moving) {
        OffsetRect(&r, dx, dy);
        SendMessageA(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        apply(r, false);
      } else if (edge) {
        if (left) r.left = std::clamp<LONG>(orig.left + dx, orig.right - mmi.ptMaxTrackSize.x, orig.right - mmi.ptMinTrackSize.x);
        if (right) r.right = std::clamp<LONG>(orig.right + dx, orig.left + mmi.ptMinTrackSize.x, orig.left + mmi.ptMaxTrackSize.x);
        if (top) r.top = std::clamp<LONG>(orig.top + dy, orig.bottom - mmi.ptMaxTrackSize.y, orig.bottom - mmi.ptMinTrackSize.y);
        if (bottom) r.bottom = std::clamp<LONG>(orig.bottom + dy, orig.top + mmi.ptMinTrackSize.y, orig.top + mmi.ptMaxTrackSize.y);
        SendMessageA(hwnd, WM_SIZING, WPARAM(edge), reinterpret_cast<LPARAM>(&r));
        apply(r, true);
      }
      if (m.message == WM_LBUTTONUP) break;
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      apply(orig, !moving);
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) break;
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace plat::user

using namespace plat::user;

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    std::vector<DefProcExtension> exts;
    {
      std::lock_guard<std::mutex> guard(g_extensionsLock);
      exts = Extensions();
    }
    for (auto ext : exts) {
      LRESULT r = 0;
      if (ext(hwnd, msg, wParam, lParam, &r)) return r;
    }
  }
  State& s = S();
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      Lock lock(s.mutex);
      if (Window* w = FindLocked(hwnd)) {
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      Lock lock(s.mutex);
      Window* w = FindLocked(hwnd);
      if (!w) return 0;
      if (w->style & WS_MINIMIZE) {
        r->right = r->left;
        r->bottom = r->top;
        return 0;
      }
      const FrameMetrics f = FrameMetricsFor(w->style, w->exStyle, w->menu != nullptr);
      const bool leftBar = w->exStyle & WS_EX_LEFTSCROLLBAR;
      r->left += f.border + f.edge + (leftBar ? f.vscroll : 0);
      r->top += f.border + f.caption + f.menu + f.edge;
      r->right -= f.border + f.edge + (leftBar ? 0 : f.vscroll);
      r->bottom -= f.border + f.edge + f.hscroll;
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCHITTEST: return HitTestFrame(hwnd, PointFromLParam(lParam));
    case WM_NCPAINT: PaintFrame(hwnd); return 0;
    case WM_NCACTIVATE: {
      {
        Lock lock(s.mutex);
        Window* w = FindLocked(hwnd);
        if (!w) return TRUE;
        w->ncActive = wParam != 0;
      }
      RepaintFrameNow(hwnd);
      return TRUE;
    }
    case WM_ERASEBKGND: return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      bool caption = false;
      {
        Lock lock(s.mutex);
        Window* w = FindLocked(hwnd);
        if (!w) return FALSE;
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        caption = (w->style & WS_CAPTION) == WS_CAPTION;
      }
      if (caption) RepaintFrameNow(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      Lock lock(s.mutex);
      Window* w = FindLocked(hwnd);
      if (!w) return 0;
      const size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      std::memcpy(out, w->text.data(), n);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: {
      Lock lock(s.mutex);
      Window* w = FindLocked(hwnd);
      return w ? LRESULT(w->text.size()) : 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_GETMINMAXINFO: return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp || (wp->flags & SWP_NOSIZE)) return 0;
      bool tracked = false;
      {
        Lock lock(s.mutex);
        Window* w = FindLocked(hwnd);
        tracked = w && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)) &&
                  ((w->style & WS_THICKFRAME) || (IsTopLevel(w) && !(w->style & WS_POPUP)));
      }
      if (tracked) {
        const MINMAXINFO mmi = QueryMinMax(hwnd);
        wp->cx = std::clamp<int>(wp->cx, std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x), mmi.ptMaxTrackSize.x);
        wp->cy = std::clamp<int>(wp->cy, std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y), mmi.ptMaxTrackSize.y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      RECT client{};
      DWORD style = 0;
      {
        Lock lock(s.mutex);
        Window* w = FindLocked(hwnd);
        if (!w) return 0;
        client = w->client;
        style = w->style;
      }
      if (!(wp->flags & kNoClientMove)) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
      if (!(wp->flags & kNoClientSize)) {
        const WPARAM type = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageA(hwnd, WM_SIZE, type, MAKELPARAM(client.right - client.left, client.bottom - client.top));
      }
      return 0;
    }
    case WM_MOUSEACTIVATE: {
      HWND parent = nullptr;
      {
        Lock lock(s.mutex);
        Window* w = FindLocked(hwnd);
        if (w && (w->style & WS_CHILD) && w->parent) parent = w->parent->handle;
      }
      if (parent) {
        const LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: return DefaultSetCursor(hwnd, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND focus = GetFocus();
        if (!focus || !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_NCLBUTTONDOWN: {
      const int hit = int(wParam);
      if (hit == HTCAPTION) {
        if (IsIconic(hwnd)) {
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        }
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + WPARAM(hit - HTLEFT + WMSZ_LEFT), lParam);
      } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
        if (TrackCaptionButton(hwnd, hit)) {
          WPARAM cmd = SC_CLOSE;
          if (hit == HTMINBUTTON) cmd = SC_MINIMIZE;
          if (hit == HTMAXBUTTON) cmd = IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
          SendMessageA(hwnd, WM_SYSCOMMAND, cmd, lParam);
        }
      }
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION) {
        DWORD style = DWORD(GetWindowLongA(hwnd, GWL_STYLE));
        if (style & WS_MINIMIZE)
          SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        else if (style & WS_MAXIMIZEBOX)
          SendMessageA(hwnd, WM_SYSCOMMAND, (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      }
      return 0;
    case WM_SYSCOMMAND: {
      const WPARAM cmd = wParam & 0xFFF0;
      switch (cmd) {
        case SC_MOVE:
        case SC_SIZE: {
          int hit = HTCAPTION;
          if (cmd == SC_SIZE) {
            static const int kHits[] = {0, HTLEFT, HTRIGHT, HTTOP, HTTOPLEFT, HTTOPRIGHT, HTBOTTOM, HTBOTTOMLEFT, HTBOTTOMRIGHT};
            const int edge = int(wParam & 0x0F);
            if (edge < 1 || edge > 8) return 0;
            hit = kHits[edge];
          }
          POINT start = PointFromLParam(lParam);
          if (!lParam) GetCursorPos(&start);
          RunMoveSizeLoop(hwnd, hit, start);
          return 0;
        }
        case SC_CLOSE: {
          Lock lock(s.mutex);
          Window* w = FindLocked(hwnd);
          if (!w || (w->cls && (w->cls->style & CS_NOCLOSE))) return 0;
          lock.unlock();
          SendMessageA(hwnd, WM_CLOSE, 0, 0);
          return 0;
        }
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29))) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        SendMessageA(top ? top : hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_RBUTTONUP: {
      POINT p = PointFromLParam(lParam);
      ClientToScreen(hwnd, &p);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL: {
      HWND parent = nullptr;
      {
        Lock lock(s.mutex);
        Window* w = FindLocked(hwnd);
        if (w && (w->style & WS_CHILD) && w->parent) parent = w->parent->handle;
      }
      return parent ? SendMessageA(parent, msg, wParam, lParam) : 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
      Lock lock(s.mutex);
      Window* w = FindLocked(hwnd);
      if (!w) return 0;
      HICON old = w->icon;
      if (msg == WM_SETICON) w->icon = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION: return TRUE;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default: return 0;
  }
}
