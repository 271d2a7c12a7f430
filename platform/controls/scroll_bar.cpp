// Scroll bars: the "ScrollBar" control and the window scroll bars of
// WS_HSCROLL/WS_VSCROLL, which share their state, geometry, drawing and the
// modal tracking loop that turns presses into WM_HSCROLL/WM_VSCROLL.
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"
#include "platform/user/user_internal.h"

namespace plat::controls {
namespace {

// For window bars this timer sits on the application's own window, next to its timers. Track
// recognises the id in its loop and consumes the tick, so no window procedure sees it from there.
constexpr UINT_PTR kRepeatTimer = 0x7FFFFF01;
// Delay from the press to the first repeat; each tick in Track then re-arms the same timer with
// the shorter interval.
constexpr UINT kFirstRepeatMs = 200;
constexpr UINT kRepeatMs = 50;
constexpr int kMinThumb = 8;

// SetInfo keeps these consistent: min <= max, page at most max - min + 1, and pos between min and
// MaxPos. Code that writes range, page or position should go through it.
struct ScrollData {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  // Where the thumb is being dragged to. A drag leaves pos alone; the owner moves it by answering
  // the scroll messages.
  int trackPos = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_* bits
  bool tracking = false;
  int pressed = 0;  // the part held down while tracking (Part below), 0 none
};

// Listed in order from the start of the bar to its end. Zero doubles as "nothing pressed" in
// ScrollData.
enum Part { kNone = 0, kArrowBack, kPageBack, kThumb, kPageForward, kArrowForward };

// Scroll bar rectangle and orientation in some coordinate space.
struct Bar {
  RECT rect{};
  bool vertical = true;
};

struct Geometry {
  int arrow = 0;       // arrow button length
  int thumbStart = 0;  // along the bar, from its start
  int thumbLength = 0; // 0: no thumb
};

int Length(const Bar& b) { return b.vertical ? b.rect.bottom - b.rect.top : b.rect.right - b.rect.left; }

// True when there is nothing to scroll: the range is a single value, or the page covers all of it.
// For 0..100, which holds 101 positions, page 101 fits and page 100 does not.
bool RangeFits(const ScrollData& d) {
  return d.max <= d.min || (d.page > 0 && long(d.page) > long(d.max) - long(d.min));
}

// The last position that still shows a full page: 0..100 with page 10 stops at 91, while page 0 or
// 1 reaches 100.
int MaxPos(const ScrollData& d) { return std::max(d.min, d.max - std::max(int(d.page) - 1, 0)); }

// Arrows and a thumb without a page keep the system's sizes along the bar,
// however thick the bar is.
Geometry Measure(const Bar& b, const ScrollData& d, int pos) {
  // Example: length 200, arrows of 17, range 0..99, page 10, pos 45. The track is 166 and the
  // thumb 166 * 10 / 100 = 16, leaving 150 pixels of travel over 90 positions, so the thumb starts
  // at 17 + 75 = 92.
  Geometry g;
  const int len = Length(b);
  // Capping at half the length keeps the two arrows from overlapping in a short bar; at length 20
  // they get at most 10 each.
  g.arrow = std::min(GetSystemMetrics(b.vertical ? SM_CYVSCROLL : SM_CXHSCROLL), len / 2);
  const int track = len - 2 * g.arrow;
  // Leaving thumbLength at 0 is how callers learn there is no thumb: HitPart then reports nothing
  // between the arrows and DrawBar fills a plain track.
  if (RangeFits(d) || track <= 0) return g;
  int thumb = GetSystemMetrics(b.vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (d.page > 0) thumb = int(long(track) * long(d.page) / (long(d.max) - long(d.min) + 1));
  thumb = std::max(thumb, kMinThumb);
  // Raising the thumb to the minimum can make it longer than a short track, in which case it is
  // dropped.
  if (thumb > track) return g;
  g.thumbLength = thumb;
  const int span = MaxPos(d) - d.min;
  g.thumbStart = g.arrow + (span > 0 ? int(long(track - thumb) * long(pos - d.min) / span) : 0);
  return g;
}

// Tests against the committed pos, not trackPos, so the answer follows what the owner has set. The
// point must be in the same coordinate space as the bar.
Part HitPart(const Bar& b, const ScrollData& d, POINT p) {
  if (!PtInRect(&b.rect, p)) return kNone;
  const Geometry g = Measure(b, d, d.pos);
  const int at = b.vertical ? p.y - b.rect.top : p.x - b.rect.left;
  const int len = Length(b);
  if (at < g.arrow) return kArrowBack;
  if (at >= len - g.arrow) return kArrowForward;
  if (!g.thumbLength) return kNone;
  if (at < g.thumbStart) return kPageBack;
  if (at >= g.thumbStart + g.thumbLength) return kPageForward;
  return kThumb;
}

}  // namespace

// Built once, on the first call, from the system colours of that moment. The callers share the
// handle and must not delete it.
HBRUSH ScrollTrackBrush() {
  static HBRUSH brush = [] {
    const COLORREF a = GetSysColor(COLOR_BTNHIGHLIGHT), b = GetSysColor(COLOR_BTNFACE);
    uint32_t bits[8 * 8];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const COLORREF c = ((x + y) & 1) ? a : b;
        // A COLORREF holds red in its low byte, but a 32-bit bitmap pixel holds blue there, so the
        // channels are swapped.
        bits[y * 8 + x] = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
      }
    HBITMAP bmp = CreateBitmap(8, 8, 1, 32, bits);
    HBRUSH br = CreatePatternBrush(bmp);
    // A pattern brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(bmp);
    return br;
  }();
  return brush;
}

namespace {

// `track`: the brush behind the thumb.
void DrawBar(HDC dc, const Bar& b, const ScrollData& d, bool enabled, HBRUSH track) {
  const bool grey = !enabled || RangeFits(d) || d.disabledArrows == ESB_DISABLE_BOTH;
  // While the thumb is dragged it is drawn at trackPos, so it follows the pointer even if the
  // owner does not update pos until the release.
  const Geometry g = Measure(b, d, d.tracking && d.pressed == kThumb ? d.trackPos : d.pos);
  const RECT& r = b.rect;
  const int len = Length(b);
  // Turns a stretch along the bar into a rectangle across its full thickness, so the rest of the
  // drawing need not care about orientation.
  auto span = [&](int from, int to) {
    return b.vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
  };
  RECT back = span(0, g.arrow), forward = span(len - g.arrow, len);
  const bool backOff = grey || (d.disabledArrows & ESB_DISABLE_LTUP);
  const bool forwardOff = grey || (d.disabledArrows & ESB_DISABLE_RTDN);
  DrawFrameControl(dc, &back, DFC_SCROLL,
                   (b.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (backOff ? DFCS_INACTIVE : 0) |
                       (d.tracking && d.pressed == kArrowBack ? DFCS_PUSHED | DFCS_FLAT : 0));
  DrawFrameControl(dc, &forward, DFC_SCROLL,
                   (b.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (forwardOff ? DFCS_INACTIVE : 0) |
                       (d.tracking && d.pressed == kArrowForward ? DFCS_PUSHED | DFCS_FLAT : 0));
  RECT trackRect = span(g.arrow, len - g.arrow);
  if (trackRect.right <= trackRect.left || trackRect.bottom <= trackRect.top) return;
  if (grey || !g.thumbLength) {
    FillRect(dc, &trackRect, track);
    return;
  }
  // These three pieces tile the track without gap or overlap, so nothing has to be erased first.
  RECT before = span(g.arrow, g.thumbStart), thumb = span(g.thumbStart, g.thumbStart + g.thumbLength),
       after = span(g.thumbStart + g.thumbLength, len - g.arrow);
  const HBRUSH dark = GetSysColorBrush(COLOR_3DDKSHADOW);
  FillRect(dc, &before, d.tracking && d.pressed == kPageBack ? dark : track);
  FillRect(dc, &after, d.tracking && d.pressed == kPageForward ? dark : track);
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// ---- Where the data lives --------------------------------------------------

struct WindowBars {
  ScrollData horz, vert;
};

std::mutex& BarsLock() {
  static std::mutex m;
  return m;
}
// Allocated once and not freed, so static destruction at exit cannot remove the map while windows
// still use it.
std::map<HWND, WindowBars>& Bars() {
  static auto* m = new std::map<HWND, WindowBars>;
  return *m;
}

struct ControlState {
  ScrollData data;
};

// A longer class name is cut to 15 characters by the buffer and still cannot match.
bool IsScrollBarControl(HWND hwnd) {
  char cls[16] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  return lstrcmpiA(cls, "ScrollBar") == 0;
}

// Runs `fn` on the data of one bar; false when the window has none.
template <class Fn>
bool WithData(HWND hwnd, int bar, Fn&& fn) {
  if (!IsWindow(hwnd)) return false;
  if (bar == SB_CTL) {
    // Keeps StateOf from reading another class's window state as a ControlState.
    if (!IsScrollBarControl(hwnd)) return false;
    ControlState* s = StateOf<ControlState>(hwnd);
    if (!s) return false;
    fn(s->data);
    return true;
  }
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  // The lock is held while `fn` runs and is not recursive. `fn` must not send messages, redraw or
  // reach WithData again for a window bar, or the thread would deadlock.
  std::lock_guard<std::mutex> guard(BarsLock());
  // Creates a default entry (0..100, no page) on first use, even for a mere query; WM_NCDESTROY
  // removes it.
  WindowBars& w = Bars()[hwnd];
  fn(bar == SB_HORZ ? w.horz : w.vert);
  return true;
}

// Copies the data so that measuring, drawing and sending can run without the lock. If the bar has
// no data, the defaults come back.
ScrollData Snapshot(HWND hwnd, int bar) {
  ScrollData copy;
  WithData(hwnd, bar, [&](ScrollData& d) { copy = d; });
  return copy;
}

// The window bar's rectangle in window coordinates; empty when the style has no such bar.
Bar WindowBarRect(HWND hwnd, int bar) {
  Bar b;
  b.vertical = bar == SB_VERT;
  user::Lock lock(user::S().mutex);
  user::Window* w = user::FindLocked(hwnd);
  if (!w) return b;
  const user::FrameMetrics f = user::FrameMetricsFor(w->style, w->exStyle, false);
  RECT client = w->client;
  // Moves the client rectangle to window coordinates. The bars lie just outside it: with a client
  // right edge at 196 and a bar 16 wide, the vertical bar covers 196 to 212.
  OffsetRect(&client, -w->rect.left, -w->rect.top);
  const bool left = w->exStyle & WS_EX_LEFTSCROLLBAR;
  if (bar == SB_VERT && f.vscroll)
    b.rect = left ? RECT{client.left - f.vscroll, client.top, client.left, client.bottom}
                  : RECT{client.right, client.top, client.right + f.vscroll, client.bottom};
  if (bar == SB_HORZ && f.hscroll) b.rect = RECT{client.left, client.bottom, client.right, client.bottom + f.hscroll};
  return b;
}

// Unlike WindowBarRect this yields client coordinates, the space in which the control paints;
// ToBarSpace makes the same distinction.
Bar ControlBar(HWND hwnd) {
  Bar b;
  GetClientRect(hwnd, &b.rect);
  b.vertical = StyleOf(hwnd) & SBS_VERT;
  return b;
}

void RedrawBar(HWND hwnd, int bar) {
  if (bar == SB_CTL) {
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  // Window bars belong to the non-client area, so the frame has to be invalidated. Both bars are
  // redrawn whichever one is passed.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// ---- Tracking ------------------------------------------------------------------

void SendScroll(HWND hwnd, int bar, int code, int pos) {
  HWND target = hwnd;
  LPARAM ctl = 0;
  bool vertical = bar == SB_VERT;
  // A control reports to its parent and passes its own handle; a window bar reports to its own
  // window with a null handle.
  if (bar == SB_CTL) {
    target = GetParent(hwnd);
    ctl = reinterpret_cast<LPARAM>(hwnd);
    vertical = StyleOf(hwnd) & SBS_VERT;
    if (!target) return;
  }
  // The message has 16 bits for the position: 70000 arrives as 65535 and a negative value as 0.
  // Owners with larger ranges read the full value through SIF_TRACKPOS.
  SendMessageA(target, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, std::clamp(pos, 0, 0xFFFF)), ctl);
}

// The horizontal codes SB_LINELEFT, SB_PAGELEFT and so on have the same values, so one table
// serves both orientations. The thumb has no repeat code and gives -1.
int PartCode(int part) {
  switch (part) {
    case kArrowBack: return SB_LINEUP;
    case kArrowForward: return SB_LINEDOWN;
    case kPageBack: return SB_PAGEUP;
    case kPageForward: return SB_PAGEDOWN;
    default: return -1;
  }
}

// Converts a point into the bar's coordinate space (window or client coordinates).
POINT ToBarSpace(HWND hwnd, int bar, POINT screen) {
  POINT p = screen;
  if (bar == SB_CTL) {
    ScreenToClient(hwnd, &p);
    return p;
  }
  RECT wr;
  GetWindowRect(hwnd, &wr);
  return POINT{p.x - wr.left, p.y - wr.top};
}

Bar BarOf(HWND hwnd, int bar) { return bar == SB_CTL ? ControlBar(hwnd) : WindowBarRect(hwnd, bar); }

// Runs its own message loop from the press until the button is released, the capture is lost, the
// window is gone or the thread quits. `screen` is in screen coordinates for both kinds of bar.
void Track(HWND hwnd, int bar, POINT screen) {
  const Bar b = BarOf(hwnd, bar);
  ScrollData d = Snapshot(hwnd, bar);
  if (!IsWindowEnabled(hwnd) || RangeFits(d) || d.disabledArrows == ESB_DISABLE_BOTH) return;
  const POINT start = ToBarSpace(hwnd, bar, screen);
  const int part = HitPart(b, d, start);
  if (part == kNone) return;
  if ((part == kArrowBack && (d.disabledArrows & ESB_DISABLE_LTUP)) ||
      (part == kArrowForward && (d.disabledArrows & ESB_DISABLE_RTDN)))
    return;
  const Geometry g0 = Measure(b, d, d.pos);
  // Distance from the thumb's start to the pointer. Subtracting it during the drag keeps the thumb
  // from jumping to the pointer on the first move.
  const int grabOffset = (b.vertical ? start.y - b.rect.top : start.x - b.rect.left) - g0.thumbStart;
  // Recorded before the redraw, so that the part is painted as pressed.
  WithData(hwnd, bar, [&](ScrollData& s) {
    s.tracking = true;
    s.pressed = part;
    s.trackPos = s.pos;
  });
  if (bar == SB_CTL) SetFocus(hwnd);
  RedrawBar(hwnd, bar);
  // Capture brings in moves outside the bar; losing it is also how other code cancels the
  // tracking.
  SetCapture(hwnd);
  bool inside = true;
  if (part != kThumb) {
    // The first step happens on the press itself, so a quick click scrolls once without waiting
    // for the timer.
    SendScroll(hwnd, bar, PartCode(part), 0);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  int lastTrack = d.pos;
  MSG m;
  for (;;) {
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // This loop has swallowed WM_QUIT, so it is posted again with its exit code for the outer
      // message loop.
      PostQuitMessage(int(m.wParam));
      break;
    }
    // Checked on each message because a scroll handler or dispatched message may have taken the
    // capture or destroyed the window.
    if (GetCapture() != hwnd || !IsWindow(hwnd)) break;
    const bool mouse = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                       (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK);
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      // Read afresh, since the owner normally moves pos in answer to the previous scroll message.
      d = Snapshot(hwnd, bar);
      // Paging stops once the thumb has reached the pointer.
      const int now = HitPart(BarOf(hwnd, bar), d, ToBarSpace(hwnd, bar, m.pt));
      if (inside && (part == kArrowBack || part == kArrowForward || now == part)) SendScroll(hwnd, bar, PartCode(part), 0);
      continue;
    }
    // Everything except mouse messages and the repeat timer is dispatched, so painting and the
    // application's timers go on while the button is held.
    if (!mouse) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      continue;
    }
    const POINT p = ToBarSpace(hwnd, bar, m.pt);
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE || m.message == WM_LBUTTONUP ||
        m.message == WM_NCLBUTTONUP) {
      if (part == kThumb) {
        // Range, page and size are read again for each move because the owner may change them in
        // reply to SB_THUMBTRACK.
        d = Snapshot(hwnd, bar);
        const Bar nb = BarOf(hwnd, bar);
        const Geometry g = Measure(nb, d, d.pos);
        const int track = Length(nb) - 2 * g.arrow - g.thumbLength;
        const int at = (nb.vertical ? p.y - nb.rect.top : p.x - nb.rect.left) - grabOffset - g.arrow;
        const int span = MaxPos(d) - d.min;
        // The inverse of Measure, rounded to the nearest position. `track` here is the thumb's
        // travel: with 150 pixels for 90 positions, offset 76 gives (6840 + 75) / 150 = 46, where
        // plain division would give 45.
        int pos = d.min + (track > 0 ? int((long(std::clamp(at, 0, track)) * span + track / 2) / track) : 0);
        pos = std::clamp(pos, d.min, MaxPos(d));
        if (pos != lastTrack) {
          lastTrack = pos;
          // Stored before the message goes out, so that a handler asking for SIF_TRACKPOS gets the
          // new position unclipped.
          WithData(hwnd, bar, [&](ScrollData& s) { s.trackPos = pos; });
          SendScroll(hwnd, bar, SB_THUMBTRACK, pos);
          RedrawBar(hwnd, bar);
        }
      } else {
        // An arrow counts as held only while the pointer is over it. For a page area the whole bar
        // counts, since the thumb moves as paging proceeds and changes which part lies under the
        // pointer.
        const bool nowInside = HitPart(BarOf(hwnd, bar), Snapshot(hwnd, bar), p) == part ||
                               (part != kArrowBack && part != kArrowForward && PtInRect(&b.rect, p));
        if (nowInside != inside) {
          inside = nowInside;
          // Clearing `pressed` paints the part as released while tracking goes on; the local
          // `part` remembers it for when the pointer returns.
          WithData(hwnd, bar, [&](ScrollData& s) { s.pressed = inside ? part : kNone; });
          RedrawBar(hwnd, bar);
        }
      }
      // Left until after the position is handled, so the point of release still counts towards a
      // thumb drag.
      if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
    }
  }
  KillTimer(hwnd, kRepeatTimer);
  // Sent while `tracking` is still set, so SIF_TRACKPOS still answers with the dragged position. A
  // click without movement reports the starting position.
  if (part == kThumb) SendScroll(hwnd, bar, SB_THUMBPOSITION, lastTrack);
  WithData(hwnd, bar, [&](ScrollData& s) {
    s.tracking = false;
    s.pressed = kNone;
  });
  if (GetCapture() == hwnd) ReleaseCapture();
  SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
  RedrawBar(hwnd, bar);
}

// ---- The "ScrollBar" control -------------------------------------------------------

int SetInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw);
BOOL GetInfo(HWND hwnd, int bar, SCROLLINFO* si);

// The state lives from WM_NCCREATE to WM_NCDESTROY; messages outside that span get default
// handling. Range, page and position changes go through SetInfo, which clamps them and decides on
// the redraw.
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    ControlState* s = CreateState<ControlState>(hwnd);
    s->data.max = 100;
    s->data.min = 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ControlState* s = StateOf<ControlState>(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      FreeState<ControlState>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    // DrawBar paints the whole control, so erasing first would just cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintScope paint(hwnd, nullptr);
      if (!paint.dc()) return 0;
      // Only the control asks its parent; a window's own bars never do.
      HBRUSH track = ParentColors(hwnd, paint.dc(), WM_CTLCOLORSCROLLBAR);
      if (!track) track = ScrollTrackBrush();
      DrawBar(paint.dc(), ControlBar(hwnd), s->data, IsWindowEnabled(hwnd), track);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click and
    // must scroll like any other press.
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      Track(hwnd, SB_CTL, p);
      return 0;
    }
    case WM_KEYDOWN: {
      int code = -1;
      const bool vertical = StyleOf(hwnd) & SBS_VERT;
      switch (wParam) {
        // Arrow keys across the bar's direction are ignored, while the paging, Home and End keys
        // work in both orientations.
        case VK_UP: code = vertical ? SB_LINEUP : -1; break;
        case VK_DOWN: code = vertical ? SB_LINEDOWN : -1; break;
        case VK_LEFT: code = vertical ? -1 : SB_LINELEFT; break;
        case VK_RIGHT: code = vertical ? -1 : SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
      }
      if (code >= 0) {
        // A key leaves pos unchanged. The parent gets the same command and closing SB_ENDSCROLL as
        // for a click, and must set the new position itself.
        SendScroll(hwnd, SB_CTL, code, 0);
        SendScroll(hwnd, SB_CTL, SB_ENDSCROLL, 0);
      }
      return 0;
    }
    // Without this a dialog would use the arrow keys to move the focus between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: {
      // Read before SetInfo changes it, since the reply is the previous position while SetInfo
      // returns the new one.
      const int old = s->data.pos;
      SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, int(wParam), 0};
      SetInfo(hwnd, SB_CTL, &si, BOOL(lParam));
      return old;
    }
    case SBM_GETPOS: return s->data.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int old = s->data.pos;
      SCROLLINFO si{sizeof si, SIF_RANGE, int(wParam), int(lParam), 0, 0, 0};
      SetInfo(hwnd, SB_CTL, &si, msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->data.min;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->data.max;
      return 0;
    case SBM_ENABLE_ARROWS: {
      const UINT old = s->data.disabledArrows;
      s->data.disabledArrows = UINT(wParam) & ESB_DISABLE_BOTH;
      InvalidateRect(hwnd, nullptr, FALSE);
      return old != s->data.disabledArrows;
    }
    case SBM_SETSCROLLINFO: return SetInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), BOOL(wParam));
    case SBM_GETSCROLLINFO: return GetInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

int SetInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw) {
  if (!si) return 0;
  int pos = 0;
  bool changed = false;
  bool fits = false;
  // The results are copied out and acted on after WithData returns, because showing or redrawing a
  // bar can lead to painting, which takes BarsLock again through Snapshot.
  if (!WithData(hwnd, bar, [&](ScrollData& d) {
        const ScrollData before = d;
        if (si->fMask & SIF_RANGE) {
          d.min = si->nMin;
          // A maximum below the minimum is raised to it, which makes an empty range that RangeFits
          // reports as fitting.
          d.max = std::max(si->nMin, si->nMax);
        }
        // Range, page and position are applied in this order because each is limited by the one
        // before. For 0..99, a page of 500 becomes 100.
        if (si->fMask & SIF_PAGE) d.page = UINT(std::min<long>(long(si->nPage), long(d.max) - long(d.min) + 1));
        if (si->fMask & SIF_POS) d.pos = si->nPos;
        // Runs even without SIF_POS, so a smaller range or larger page pulls the position along:
        // with 0..99 and page 10, position 95 becomes 90.
        d.pos = std::clamp(d.pos, d.min, MaxPos(d));
        changed = before.min != d.min || before.max != d.max || before.page != d.page || before.pos != d.pos;
        pos = d.pos;
        fits = RangeFits(d);
      }))
    return 0;
  // A window's own bar is shown while its range needs it; a page that covers
  // the range hides it, or leaves it shown disabled when asked to.
  if (bar != SB_CTL && (si->fMask & (SIF_RANGE | SIF_PAGE))) {
    const bool show = !fits || (si->fMask & SIF_DISABLENOSCROLL);
    const DWORD styleBit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // Showing or hiding changes the frame, which ShowScrollBar has recalculated, so the ordinary
    // redraw is skipped.
    if (bool(StyleOf(hwnd) & styleBit) != show) {
      ShowScrollBar(hwnd, bar, show);
      return pos;
    }
  }
  if (redraw && changed) RedrawBar(hwnd, bar);
  return pos;
}

// Fills in just the fields named in fMask and leaves the rest of the caller's structure as it was.
BOOL GetInfo(HWND hwnd, int bar, SCROLLINFO* si) {
  if (!si) return FALSE;
  return WithData(hwnd, bar, [&](ScrollData& d) {
    if (si->fMask & SIF_RANGE) {
      si->nMin = d.min;
      si->nMax = d.max;
    }
    if (si->fMask & SIF_PAGE) si->nPage = d.page;
    if (si->fMask & SIF_POS) si->nPos = d.pos;
    // Outside a drag the track position is simply the current one.
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = d.tracking ? d.trackPos : d.pos;
  });
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass("ScrollBar", ScrollBarProc, CS_DBLCLKS); }

void PaintWindowScrollBars(HWND hwnd) {
  const DWORD style = StyleOf(hwnd);
  if (!(style & (WS_HSCROLL | WS_VSCROLL))) return;
  // The window DC has its origin at the window's top left corner, matching the coordinates of
  // WindowBarRect.
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  const bool enabled = IsWindowEnabled(hwnd);
  for (int bar : {SB_HORZ, SB_VERT}) {
    const Bar b = WindowBarRect(hwnd, bar);
    if (b.rect.right > b.rect.left && b.rect.bottom > b.rect.top)
      DrawBar(dc, b, Snapshot(hwnd, bar), enabled, ScrollTrackBrush());
  }
  if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
    const Bar h = WindowBarRect(hwnd, SB_HORZ), v = WindowBarRect(hwnd, SB_VERT);
    // Each bar spans just the client area, so where both exist a square is left between them that
    // neither paints.
    RECT corner{v.rect.left, h.rect.top, v.rect.right, h.rect.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(hwnd, dc);
}

// Reached from ControlsDefWindowProc as default handling. It returns true once a press on a bar
// has been tracked to its end; for other messages default processing continues.
bool WindowScrollBarMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wParam != HTVSCROLL && wParam != HTHSCROLL) return false;
      // Non-client mouse messages already carry screen coordinates, so no conversion is needed,
      // unlike in ScrollBarProc.
      Track(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      *result = 0;
      return true;
    case WM_NCDESTROY: {
      std::lock_guard<std::mutex> guard(BarsLock());
      // Without this a later window given the same handle would inherit the old range and
      // position.
      Bars().erase(hwnd);
      return false;
    }
    default: return false;
  }
}

}  // namespace plat::controls

using namespace plat::controls;

int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  // Going through a message makes the control's own thread change its state, which WithData does
  // not lock for controls.
  if (bar == SB_CTL) return int(SendMessageA(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)));
  return SetInfo(hwnd, bar, info, redraw);
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (bar == SB_CTL) return BOOL(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  return GetInfo(hwnd, bar, info);
}

// SetScrollInfo returns the new position, so the old one is fetched first. A result of 0 can mean
// either failure or a previous position of 0.
int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &old)) return 0;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old.nPos;
}

int WINAPI GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  // Checked here because SetScrollInfo returns a position, which cannot signal failure.
  if (!IsWindow(hwnd)) return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return BOOL(SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (!(bar == SB_BOTH || int(bar) == b)) continue;
    WithData(hwnd, b, [&](ScrollData& d) {
      // `arrows` replaces the old mask as a whole, so passing 0 enables both arrows again. The
      // result is false when no bar changed.
      changed |= d.disabledArrows != (arrows & ESB_DISABLE_BOTH);
      d.disabledArrows = arrows & ESB_DISABLE_BOTH;
    });
  }
  // One call covers both bars, since RedrawBar repaints the whole frame.
  if (changed) RedrawBar(hwnd, SB_VERT);
  return changed;
}

BOOL WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  DWORD bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  const DWORD style = StyleOf(hwnd);
  const DWORD next = show ? (style | bits) : (style & ~bits);
  // Stops here if the bar is already in the wanted state, sparing a frame recalculation.
  if (next == style) return TRUE;
  SetWindowLongA(hwnd, GWL_STYLE, LONG(next));
  // SWP_FRAMECHANGED has the window recompute its client area; changing the style bit alone would
  // leave no room for the bar, or a gap where it was.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}
