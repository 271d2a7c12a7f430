// "msctls_trackbar32": a slider with a channel, tick marks and a thumb that
// the mouse drags and the keys step; its position changes are reported to
// the parent as WM_HSCROLL or WM_VSCROLL with TB_ codes.
#include <algorithm>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

constexpr UINT_PTR kRepeatTimer = 0x7FFFFF02;
// Milliseconds: a longer wait before the first repeat, so a short click on the channel pages once.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;
// Odd, so the thumb has a middle pixel with five on either side.
constexpr int kThumbWidth = 11;
constexpr int kDefaultThumbLength = 21;
constexpr int kChannelMargin = 8;
constexpr int kTickLength = 3;

// min <= pos <= max holds between messages; every change of position or range clamps to keep it
// so.
struct TrackState {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  // A fifth of the default range, the same share a range change computes.
  int page = 20;
  int ticFreq = 1;
  // Ticks set one by one, in order of arrival and possibly repeated; TickPositions sorts them and
  // drops duplicates.
  std::vector<int> tics;
  int selStart = 0;
  int selEnd = 0;
  int thumbLength = kDefaultThumbLength;
  bool focus = false;
  bool dragging = false;
  // Distance from the thumb's centre to the point where it was grabbed, so the thumb does not jump
  // under the pointer.
  int dragOffset = 0;
  int pagingCode = -1;  // TB_PAGEUP/TB_PAGEDOWN while the channel is held
  bool keyed = false;   // a key moved the thumb; its release ends the track
  bool hollow = false;
};

bool Vertical(HWND hwnd) { return StyleOf(hwnd) & TBS_VERT; }

// Along the slider: where the channel starts and how long it is.
void Span(HWND hwnd, int* start, int* length) {
  // The margin and half a thumb are kept free at both ends: a 226-pixel control starts its span at
  // 13 with a length of 200. The length never falls below 1 because OffsetToPos divides by it.
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int total = Vertical(hwnd) ? rc.bottom : rc.right;
  *start = kChannelMargin + kThumbWidth / 2;
  *length = std::max(1, total - 2 * *start);
}

// Across the slider: where the thumb sits.
int ThumbTop(HWND hwnd, const TrackState* s) {
  // With ticks above, the thumb moves down from 8 to 13, which leaves the tick marks the rows from
  // 8 to 10.
  const DWORD style = StyleOf(hwnd);
  int top = 8;
  if ((style & TBS_TOP) || (style & TBS_BOTH)) top += kTickLength + 2;
  (void)s;
  return top;
}

// Maps a position to the pixel of the thumb's centre. With a span from 13 of length 200 and a
// range of 0 to 100, position 25 lands at 13 + 50 = 63. An empty range counts as 1 to avoid
// dividing by zero.
int PosToOffset(HWND hwnd, const TrackState* s, int pos) {
  int start = 0, length = 0;
  Span(hwnd, &start, &length);
  const int range = std::max(1, s->max - s->min);
  return start + int(long(pos - s->min) * length / range);
}

// The inverse of PosToOffset, used while dragging.
int OffsetToPos(HWND hwnd, const TrackState* s, int offset) {
  int start = 0, length = 0;
  Span(hwnd, &start, &length);
  const int range = s->max - s->min;
  // Half the length, with the sign of the distance, rounds to the nearest position, since integer
  // division cuts toward zero. With a span from 13 of length 200 and a range of 0 to 100, offset
  // 64 gives (5100 + 100) / 200 = 26.
  const int pos = s->min + int((long(offset - start) * range + (offset >= start ? length / 2 : -length / 2)) / length);
  // The pointer may be dragged far past either end; the thumb then stays at that end.
  return std::clamp(pos, s->min, s->max);
}

// Lets the geometry be written once in terms of along and across; a vertical slider swaps the axes
// here.
RECT Oriented(HWND hwnd, int along0, int along1, int across0, int across1) {
  return Vertical(hwnd) ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
}

RECT ThumbRect(HWND hwnd, const TrackState* s) {
  const int c = PosToOffset(hwnd, s, s->pos);
  const int top = ThumbTop(hwnd, s);
  // A centre at 63 gives the edges 58 and 69, the second one exclusive.
  return Oriented(hwnd, c - kThumbWidth / 2, c - kThumbWidth / 2 + kThumbWidth, top, top + s->thumbLength);
}

RECT ChannelRect(HWND hwnd, const TrackState* s) {
  int start = 0, length = 0;
  Span(hwnd, &start, &length);
  const int mid = ThumbTop(hwnd, s) + s->thumbLength / 2;
  const int thick = (StyleOf(hwnd) & TBS_ENABLESELRANGE) ? 6 : 4;
  // The channel reaches half a thumb past the span at both ends, so a thumb at min or max lines up
  // exactly with the channel's end.
  return Oriented(hwnd, start - kThumbWidth / 2, start + length + kThumbWidth / 2 + 1, mid - thick / 2, mid - thick / 2 + thick);
}

// Builds the sorted list of ticks without duplicates, including both ends. A range of 0 to 10 with
// a frequency of 5 and own ticks at 5 and 7 gives 0, 5, 7, 10.
std::vector<int> TickPositions(HWND hwnd, const TrackState* s) {
  std::vector<int> out;
  const DWORD style = StyleOf(hwnd);
  if (style & TBS_NOTICKS) return out;
  out.push_back(s->min);
  if (style & TBS_AUTOTICKS) {
    // A step of zero would keep the loop below from ending.
    const int freq = std::max(1, s->ticFreq);
    for (int p = s->min + freq; p < s->max; p += freq) out.push_back(p);
  }
  for (int t : s->tics)
    if (t > s->min && t < s->max) out.push_back(t);
  out.push_back(s->max);
  // std::unique drops just neighbouring duplicates, so the sort has to come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The position travels in the upper 16 bits of wParam, so it is limited to 0 to 65535: -5 arrives
// as 0. A parent with a wider range has to ask with TBM_GETPOS.
void Notify(HWND hwnd, int code, int pos) {
  HWND parent = NotifyTarget(hwnd);
  if (!parent) return;
  SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, std::clamp(pos, 0, 0xFFFF)),
               reinterpret_cast<LPARAM>(hwnd));
}

// Clamps and repaints but tells the parent nothing; callers send the code that fits the action. An
// unchanged position causes no repaint.
void SetPos(HWND hwnd, TrackState* s, int pos) {
  pos = std::clamp(pos, s->min, s->max);
  if (pos == s->pos) return;
  s->pos = pos;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Draws from back to front: background, channel, selection, ticks, then the thumb over them.
void Paint(HWND hwnd, TrackState* s) {
  PaintScope paint(hwnd, nullptr);
  HDC dc = paint.dc();
  if (!dc) return;
  const DWORD style = StyleOf(hwnd);
  const RECT rc = paint.client();
  HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC);
  s->hollow = IsHollowBrush(brush);
  FillBackground(dc, rc, brush);
  RECT channel = ChannelRect(hwnd, s);
  // BF_ADJUST shrinks the rectangle to the inside of the edge, so the selection bar below does not
  // cover the border.
  DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if ((style & TBS_ENABLESELRANGE) && s->selEnd > s->selStart) {
    RECT sel = channel;
    const int a = PosToOffset(hwnd, s, s->selStart), b = PosToOffset(hwnd, s, s->selEnd);
    if (Vertical(hwnd)) sel.top = a, sel.bottom = b;
    else sel.left = a, sel.right = b;
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  const HBRUSH tickBrush = GetSysColorBrush(COLOR_BTNTEXT);
  const int thumbTop = ThumbTop(hwnd, s);
  const bool ticksBelow = !(style & TBS_TOP) || (style & TBS_BOTH);
  const bool ticksAbove = (style & TBS_TOP) || (style & TBS_BOTH);
  for (int p : TickPositions(hwnd, s)) {
    const int o = PosToOffset(hwnd, s, p);
    if (ticksBelow) {
      const int y = thumbTop + s->thumbLength + 2;
      RECT t = Oriented(hwnd, o, o + 1, y, y + kTickLength);
      FillRect(dc, &t, tickBrush);
    }
    if (ticksAbove) {
      const int y = thumbTop - 2 - kTickLength;
      RECT t = Oriented(hwnd, o, o + 1, y, y + kTickLength);
      FillRect(dc, &t, tickBrush);
    }
  }
  if (style & TBS_NOTHUMB) return;
  RECT thumb = ThumbRect(hwnd, s);
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
  if (s->dragging) {
    RECT inner = thumb;
    InflateRect(&inner, -2, -2);
    FillRect(dc, &inner, GetSysColorBrush(COLOR_3DLIGHT));
  }
  if (s->focus) {
    RECT f = rc;
    DrawFocusRect(dc, &f);
  }
}

// Shared by the keys and by paging. The parent is told even when the thumb already stands at the
// end, and it gets the clamped position: 95 plus a page of 20 reports 100.
void Step(HWND hwnd, TrackState* s, int code) {
  int pos = s->pos;
  switch (code) {
    case TB_LINEUP: pos -= s->line; break;
    case TB_LINEDOWN: pos += s->line; break;
    case TB_PAGEUP: pos -= s->page; break;
    case TB_PAGEDOWN: pos += s->page; break;
    case TB_TOP: pos = s->min; break;
    case TB_BOTTOM: pos = s->max; break;
    default: return;
  }
  SetPos(hwnd, s, pos);
  Notify(hwnd, code, s->pos);
}

// The GET_ macros keep the sign, which matters while the mouse is captured: left of or above the
// window the coordinates are negative.
int AlongOf(HWND hwnd, LPARAM lParam) { return Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }

// Dragging, paging and keys each run as a track: changes are reported while it lasts, and
// TB_ENDTRACK closes it.
LRESULT TrackMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, TrackState* s) {
  const DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_DESTROY: KillTimer(hwnd, kRepeatTimer); return 0;
    // Without this a dialog would use the arrow keys to move the focus between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT thumb = ThumbRect(hwnd, s);
      // Keeps moves and the button release coming here when the pointer leaves the window.
      SetCapture(hwnd);
      if (PtInRect(&thumb, p) && !(style & TBS_NOTHUMB)) {
        s->dragging = true;
        s->dragOffset = AlongOf(hwnd, lParam) - PosToOffset(hwnd, s, s->pos);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      }
      // Beside the thumb: a page toward the pointer, repeated while held.
      s->pagingCode = AlongOf(hwnd, lParam) < PosToOffset(hwnd, s, s->pos) ? TB_PAGEUP : TB_PAGEDOWN;
      Step(hwnd, s, s->pagingCode);
      SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wParam != kRepeatTimer) return DefWindowProcA(hwnd, msg, wParam, lParam);
      // The button is up or another window took the capture, so the repeat ends here.
      if (s->pagingCode < 0 || GetCapture() != hwnd) {
        KillTimer(hwnd, kRepeatTimer);
        return 0;
      }
      {
        // A timer message carries no mouse position, so the pointer is looked up and brought into
        // client coordinates.
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        const int along = Vertical(hwnd) ? p.y : p.x;
        const int thumb = PosToOffset(hwnd, s, s->pos);
        // Paging stops once the thumb reaches the pointer.
        const bool toward = s->pagingCode == TB_PAGEUP ? along < thumb - kThumbWidth / 2
                                                       : along > thumb + kThumbWidth / 2;
        if (toward) Step(hwnd, s, s->pagingCode);
      }
      // The same id replaces the first, longer delay by the short one. The timer goes on even when
      // the thumb has arrived, so moving the pointer further along resumes the paging.
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      return 0;
    case WM_MOUSEMOVE:
      if (s->dragging && GetCapture() == hwnd) {
        const int pos = OffsetToPos(hwnd, s, AlongOf(hwnd, lParam) - s->dragOffset);
        // Many moves fall on the same position; the parent hears just of real changes.
        if (pos != s->pos) {
          SetPos(hwnd, s, pos);
          Notify(hwnd, TB_THUMBTRACK, s->pos);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      // Remembered and cleared before the capture is released: ReleaseCapture sends
      // WM_CAPTURECHANGED straight back here, and the cleared flags make that call return without
      // a second TB_ENDTRACK.
      const bool wasDragging = s->dragging, wasPaging = s->pagingCode >= 0;
      if (!wasDragging && !wasPaging) return 0;
      s->dragging = false;
      s->pagingCode = -1;
      KillTimer(hwnd, kRepeatTimer);
      if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, TRUE);
      // The final position comes first, then the end of the track; paging sends just the latter.
      if (wasDragging) Notify(hwnd, TB_THUMBPOSITION, s->pos);
      Notify(hwnd, TB_ENDTRACK, 0);
      return 0;
    }
    case WM_KEYDOWN: {
      int code = -1;
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: code = TB_LINEUP; break;
        case VK_RIGHT:
        case VK_DOWN: code = TB_LINEDOWN; break;
        case VK_PRIOR: code = TB_PAGEUP; break;
        case VK_NEXT: code = TB_PAGEDOWN; break;
        case VK_HOME: code = TB_TOP; break;
        case VK_END: code = TB_BOTTOM; break;
        default: return 0;
      }
      // A held key repeats WM_KEYDOWN and steps each time, but its release sends a single
      // TB_ENDTRACK.
      s->keyed = true;
      Step(hwnd, s, code);
      return 0;
    }
    case WM_KEYUP:
      if (s->keyed) {
        s->keyed = false;
        Notify(hwnd, TB_ENDTRACK, 0);
      }
      return 0;
    case TBM_GETPOS: return s->pos;
    case TBM_SETPOS: {
      const int old = s->pos;
      // A position set by the program is clamped like any other but not reported to the parent;
      // wParam decides whether it is repainted.
      s->pos = std::clamp(int(lParam), s->min, s->max);
      if (wParam && old != s->pos) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case TBM_GETRANGEMIN: return s->min;
    case TBM_GETRANGEMAX: return s->max;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      if (msg == TBM_SETRANGE) {
        // TBM_SETRANGE packs both ends as signed 16-bit halves; the two single messages take a
        // full 32-bit value.
        s->min = int(short(LOWORD(lParam)));
        s->max = int(short(HIWORD(lParam)));
      } else if (msg == TBM_SETRANGEMIN) {
        s->min = int(lParam);
      } else {
        s->max = int(lParam);
      }
      // std::clamp requires its lower bound not to exceed the upper one, so reversed ends are
      // exchanged before anything uses them.
      if (s->max < s->min) std::swap(s->min, s->max);
      // Each range change sets the page to a fifth of the range again, 10 for 0 to 50, and
      // replaces a size set earlier with TBM_SETPAGESIZE.
      s->page = std::max(1, (s->max - s->min) / 5);
      s->pos = std::clamp(s->pos, s->min, s->max);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETTICFREQ:
      s->ticFreq = std::max(1, int(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETTIC:
      if (int(lParam) < s->min || int(lParam) > s->max) return FALSE;
      s->tics.push_back(int(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TBM_CLEARTICS:
      s->tics.clear();
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    // The count includes the two ends, unlike the indices TBM_GETTIC takes.
    case TBM_GETNUMTICS: return (style & TBS_NOTICKS) ? 0 : LRESULT(TickPositions(hwnd, s).size());
    case TBM_GETTIC: {
      // The ticks between the ends, in order.
      const std::vector<int> ticks = TickPositions(hwnd, s);
      // Index 0 means the first tick after min, hence the one added. With ticks 0, 5, 7, 10, index
      // 1 gives 7 and index 2 gives -1.
      const int i = int(wParam) + 1;
      if (i <= 0 || i >= int(ticks.size()) - 1) return -1;
      return ticks[size_t(i)];
    }
    case TBM_GETTICPOS: {
      const std::vector<int> ticks = TickPositions(hwnd, s);
      const int i = int(wParam) + 1;
      if (i <= 0 || i >= int(ticks.size()) - 1) return -1;
      // Same numbering as TBM_GETTIC, but the answer is the pixel along the slider.
      return PosToOffset(hwnd, s, ticks[size_t(i)]);
    }
    case TBM_SETPAGESIZE: {
      const int old = s->page;
      s->page = int(lParam);
      return old;
    }
    case TBM_GETPAGESIZE: return s->page;
    case TBM_SETLINESIZE: {
      const int old = s->line;
      s->line = int(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return s->line;
    case TBM_SETSEL:
      // Signed 16-bit halves, stored as given; Paint draws a selection just when its end is
      // greater than its start.
      s->selStart = int(short(LOWORD(lParam)));
      s->selEnd = int(short(HIWORD(lParam)));
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETSELSTART: s->selStart = int(lParam); if (wParam) InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TBM_SETSELEND: s->selEnd = int(lParam); if (wParam) InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TBM_GETSELSTART: return s->selStart;
    case TBM_GETSELEND: return s->selEnd;
    case TBM_CLEARSEL:
      s->selStart = s->selEnd = 0;
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(hwnd, s);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelRect(hwnd, s);
      return 0;
    case TBM_SETTHUMBLENGTH:
      // The length changes just with TBS_FIXEDLENGTH, and never to less than 4 pixels.
      if (style & TBS_FIXEDLENGTH) s->thumbLength = std::max(4, int(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETTHUMBLENGTH: return s->thumbLength;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterTrackBarClass() {
  RegisterControlClass(TRACKBAR_CLASSA, ControlProc<TrackState, TrackMessage, true>, CS_DBLCLKS);
}

}  // namespace plat::controls
