// "tooltips_class32": a pop-up that shows a tool's text after the mouse has
// rested on it. The tools' windows pass their mouse messages on through
// TTM_RELAYEVENT or, with TTF_SUBCLASS, through a procedure put in front of theirs.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"
#include "platform/core/never_destroyed.h"

namespace plat::controls {
namespace {

// Both timers belong to the tip window. Setting one again under the same id replaces the running
// one, so there is at most one pending show and one pending pop.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Milliseconds. The other default delays are derived from it: 5000 before a tip goes away and 100
// before the next one shows.
constexpr int kDefaultInitial = 500;
constexpr int kPadding = 3;
constexpr int kCursorGap = 20;

// A tool is identified by the pair hwnd and id. With TTF_IDISHWND the id is itself a window
// handle, and that whole window is the tool's area.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  // In client coordinates of hwnd; hit testing reads it just for tools without TTF_IDISHWND.
  RECT rect{};
  std::string text;
  // The text is asked of hwnd each time it is needed, and the stored text stays empty.
  bool callback = false;
  LPARAM lParam = 0;
};

// hover and shown are indices into tools, so whatever removes a tool has to correct both.
struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  int initial = kDefaultInitial;
  int autopop = kDefaultInitial * 10;
  int reshow = kDefaultInitial / 5;
  // Zero or less means one line of any length; a positive value is the width in pixels at which
  // text wraps.
  int maxWidth = -1;
  COLORREF back = 0;
  COLORREF text = 0;
  // While false, Paint reads the system colours afresh each time and ignores back and text.
  bool customColors = false;
  int hover = -1;   // tool under the mouse
  int shown = -1;   // tool whose tip is up
  // Copy taken when the tip comes up, so that a repaint does not have to ask a callback tool for
  // its text again.
  std::string shownText;
  HFONT font = nullptr;
};

// Windows whose procedure a tooltip put itself in front of.
struct Subclass {
  WNDPROC previous = nullptr;
  std::vector<HWND> tips;
};
// Guards the Subclasses map. RelayProc lets go of it before it sends messages, because their
// handlers can come back here and the mutex is not recursive.
std::mutex& SubclassLock() {
  static std::mutex m;
  return m;
}
std::map<HWND, Subclass>& Subclasses() {
  static NeverDestroyed<std::map<HWND, Subclass>> m;
  return m.get();
}

// The window a tool stands for: its own window when the id is a handle, otherwise the one that
// holds its rectangle.
HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

bool SameTool(const Tool& t, HWND hwnd, UINT_PTR id) { return t.hwnd == hwnd && t.id == id; }

// Returns -1 for a null info as well as for an unknown tool, so a caller that got an index may
// read info without checking it again.
int FindTool(const TipState* s, const TOOLINFOA* info) {
  if (!info) return -1;
  for (size_t i = 0; i < s->tools.size(); ++i)
    if (SameTool(s->tools[i], info->hwnd, info->uId)) return int(i);
  return -1;
}

// Runs in front of a tool window's own procedure: it shows mouse messages to each tip listed for
// the window, then hands every message on to the previous procedure.
LRESULT CALLBACK RelayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = nullptr;
  std::vector<HWND> tips;
  {
    std::lock_guard<std::mutex> guard(SubclassLock());
    auto it = Subclasses().find(hwnd);
    if (it == Subclasses().end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Work on copies from here on: relaying can add tools or destroy tips, which changes the map
    // and the list.
    previous = it->second.previous;
    tips = it->second.tips;
    // The last message a window gets. Windows may reuse the handle, and a leftover entry would
    // make SubclassTool take the new window for one already hooked.
    if (msg == WM_NCDESTROY) Subclasses().erase(it);
  }
  // WM_MOUSELEAVE lies outside the WM_MOUSEFIRST to WM_MOUSELAST range and has to be named
  // separately.
  if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE) {
    MSG m{hwnd, msg, wParam, lParam, 0, {}};
    GetCursorPos(&m.pt);
    for (HWND tip : tips)
      if (IsWindow(tip)) SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  if (msg == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
}

// Hooks a window once, however many tools and tips it has; a further tip just joins the list. A
// second hook would record RelayProc as its own predecessor and the call chain would never end.
void SubclassTool(HWND tip, HWND window) {
  if (!window) return;
  std::lock_guard<std::mutex> guard(SubclassLock());
  auto it = Subclasses().find(window);
  if (it != Subclasses().end()) {
    if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
      it->second.tips.push_back(tip);
    return;
  }
  Subclass sc;
  sc.tips.push_back(tip);
  // The lock is held from the swap until the entry is stored, so a message that reaches RelayProc
  // on another thread waits for the entry instead of missing it.
  sc.previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RelayProc)));
  Subclasses()[window] = sc;
}

// Takes a dying tip out of every list. The hooks stay in place, and with an empty list RelayProc
// simply passes messages on.
void ForgetTip(HWND tip) {
  std::lock_guard<std::mutex> guard(SubclassLock());
  for (auto& [window, sc] : Subclasses()) sc.tips.erase(std::remove(sc.tips.begin(), sc.tips.end(), tip), sc.tips.end());
}

// Gives the stored text, or asks the tool's window through TTN_GETDISPINFOA. The structure starts
// zeroed, so a window that does not answer yields an empty string and Show then puts nothing up.
std::string TextOf(HWND tip, TipState* s, int index) {
  Tool& t = s->tools[size_t(index)];
  if (!t.callback) return t.text;
  NMTTDISPINFOA info{};
  info.lParam = t.lParam;
  info.uFlags = t.flags;
  info.hdr.hwndFrom = tip;
  info.hdr.idFrom = t.id;
  info.hdr.code = UINT(TTN_GETDISPINFOA);
  if (t.hwnd) SendMessageA(t.hwnd, WM_NOTIFY, WPARAM(t.id), reinterpret_cast<LPARAM>(&info));
  // The handler may answer with a pointer to its own string or by filling szText. A resource id or
  // the callback marker is no usable pointer, so those fall through to szText.
  if (info.lpszText && !IS_INTRESOURCE(info.lpszText) && info.lpszText != LPSTR_TEXTCALLBACKA) return info.lpszText;
  // A handler may have filled the buffer to its last byte, so the end is forced before it is read
  // as a string.
  info.szText[sizeof info.szText - 1] = 0;
  return info.szText;
}

// The tool under a screen point of a window's message, or -1.
int ToolAt(const TipState* s, HWND window, POINT screen) {
  // Tools are tried in the order they were added, and the first match wins where areas overlap.
  for (size_t i = 0; i < s->tools.size(); ++i) {
    const Tool& t = s->tools[i];
    if (t.flags & TTF_IDISHWND) {
      HWND w = ToolWindow(t);
      RECT r;
      if (!IsWindow(w) || !IsWindowVisible(w) || !GetWindowRect(w, &r)) continue;
      // Messages from windows inside the tool's window count too, so a tool made of several child
      // windows acts as one area.
      if ((window == w || IsChild(w, window)) && PtInRect(&r, screen)) return int(i);
      continue;
    }
    if (t.hwnd != window) continue;
    // The rectangle is in client coordinates, so the point is converted first. PtInRect leaves out
    // the right and bottom edges: a rectangle from 0 to 10 takes 0 to 9.
    POINT p = screen;
    ScreenToClient(t.hwnd, &p);
    if (PtInRect(&t.rect, p)) return int(i);
  }
  return -1;
}

void NotifyTool(HWND tip, const Tool& t, int code) {
  NMHDR h{tip, t.id, UINT(code)};
  if (t.hwnd) SendMessageA(t.hwnd, WM_NOTIFY, WPARAM(t.id), reinterpret_cast<LPARAM>(&h));
}

// Safe to call with nothing shown: it then just stops the pop timer. shown is cleared before any
// message goes out, so a nested call finds nothing left to do and TTN_POP is sent once per tip.
void Hide(HWND tip, TipState* s) {
  KillTimer(tip, kPopTimer);
  if (s->shown < 0) return;
  const int was = s->shown;
  s->shown = -1;
  ShowWindow(tip, SW_HIDE);
  if (was < int(s->tools.size())) NotifyTool(tip, s->tools[size_t(was)], int(TTN_POP));
}

// Used both for measuring in Show and for drawing in Paint; the two must agree or the text would
// not fit its window.
UINT TextFormat(const TipState* s, HWND tip) {
  UINT f = DT_LEFT | DT_NOPREFIX;
  if (!(StyleOf(tip) & TTS_NOPREFIX)) f &= ~DT_NOPREFIX;
  f |= s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
  return f | DT_EXPANDTABS;
}

// Gets the text, measures it, places the window near the pointer and starts the pop timer. An
// empty text leaves everything as it was.
void Show(HWND tip, TipState* s, int index) {
  if (index < 0 || index >= int(s->tools.size())) return;
  const std::string text = TextOf(tip, s, index);
  if (text.empty()) return;
  // Without TTS_ALWAYSTIP only the active window's tools show tips.
  if (!(StyleOf(tip) & TTS_ALWAYSTIP)) {
    HWND root = GetAncestor(ToolWindow(s->tools[size_t(index)]), GA_ROOT);
    if (root && GetActiveWindow() != root) return;
  }
  s->shown = index;
  s->shownText = text;
  SetWindowTextA(tip, text.c_str());
  // DT_CALCRECT draws nothing and shrinks this rectangle to the text. The 10000 is just ample room
  // for a single line.
  RECT r{0, 0, s->maxWidth > 0 ? s->maxWidth : 10000, 0};
  {
    ControlDC dc(tip, s->font);
    DrawTextA(dc.dc(), text.c_str(), int(text.size()), &r, TextFormat(s, tip) | DT_CALCRECT);
  }
  // Padding goes on both sides and the width gets two pixels more: text of 100 by 13 makes a
  // window of 108 by 19.
  const int w = r.right - r.left + 2 * kPadding + 2, h = r.bottom - r.top + 2 * kPadding;
  POINT at;
  GetCursorPos(&at);
  int x = at.x, y = at.y + kCursorGap;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Too far right, the tip slides left to the screen edge; too low, it flips above the pointer.
  // With a height of 19 on a 1080-line screen, a pointer at 1070 gives 1070 - 19 - 2 = 1049.
  if (x + w > sw) x = std::max(0, sw - w);
  if (y + h > sh) y = std::max(0, at.y - h - 2);
  NotifyTool(tip, s->tools[size_t(index)], int(TTN_SHOW));
  // SWP_NOACTIVATE leaves the user's window active while the tip comes up on top of it.
  SetWindowPos(tip, HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(tip, nullptr, TRUE);
  KillTimer(tip, kPopTimer);
  SetTimer(tip, kPopTimer, UINT(std::max(1, s->autopop)), nullptr);
}

// Turns mouse messages into tip changes. Buttons and leaving cancel everything; a move matters
// just when it reaches another tool.
void Relay(HWND tip, TipState* s, const MSG* m) {
  if (!m || !s->active) return;
  switch (m->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      KillTimer(tip, kShowTimer);
      Hide(tip, s);
      s->hover = -1;
      return;
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
      // The message carries client coordinates of its own window, while ToolAt expects a screen
      // point.
      ClientToScreen(m->hwnd, &p);
      const int tool = ToolAt(s, m->hwnd, p);
      // Moves within one tool do not restart the delay. They also do not bring a tip back after
      // its pop timer hid it, since hover still names the tool.
      if (tool == s->hover) return;
      // Has to be read before Hide clears shown. Passing from a visible tip to a neighbouring tool
      // uses the short delay, 100 ms by default instead of 500.
      const bool wasShowing = s->shown >= 0;
      Hide(tip, s);
      s->hover = tool;
      KillTimer(tip, kShowTimer);
      if (tool >= 0) SetTimer(tip, kShowTimer, UINT(std::max(1, wasShowing ? s->reshow : s->initial)), nullptr);
      return;
    }
    case WM_MOUSELEAVE:
      KillTimer(tip, kShowTimer);
      Hide(tip, s);
      s->hover = -1;
      return;
    default: return;
  }
}

void Paint(HWND tip, TipState* s) {
  PaintScope paint(tip, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  RECT rc = paint.client();
  const HBRUSH back = CreateSolidBrush(s->customColors ? s->back : GetSysColor(COLOR_INFOBK));
  FillRect(dc, &rc, back);
  DeleteObject(back);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, s->customColors ? s->text : GetSysColor(COLOR_INFOTEXT));
  InflateRect(&rc, -kPadding, -kPadding);
  rc.left += 1;
  DrawTextA(dc, s->shownText.c_str(), int(s->shownText.size()), &rc, TextFormat(s, tip));
}

void FillInfo(const Tool& t, TOOLINFOA* out) {
  out->uFlags = t.flags;
  out->hwnd = t.hwnd;
  out->uId = t.id;
  out->rect = t.rect;
  out->lParam = t.lParam;
  if (out->lpszText && !t.callback) std::strcpy(out->lpszText, t.text.c_str());
}

void SetFromInfo(Tool& t, const TOOLINFOA* in, bool text) {
  t.flags = in->uFlags;
  t.hwnd = in->hwnd;
  t.id = in->uId;
  t.rect = in->rect;
  // Callers may pass a shorter structure that ends before lParam; cbSize tells whether the field
  // is there to be read.
  if (in->cbSize >= offsetof(TOOLINFOA, lParam) + sizeof(LPARAM)) t.lParam = in->lParam;
  if (!text) return;
  // The marker is a special pointer value, so it is compared and never read as a string. Null and
  // resource ids leave the text empty.
  t.callback = in->lpszText == LPSTR_TEXTCALLBACKA;
  t.text = (!t.callback && in->lpszText && !IS_INTRESOURCE(in->lpszText)) ? in->lpszText : "";
}

// The state lives from WM_NCCREATE to WM_NCDESTROY; messages outside that span find none and get
// the default handling.
LRESULT CALLBACK TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    CreateState<TipState>(hwnd);
    // A tip is always a pop-up above everything, however its creator styled it.
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    if (!(cs->style & WS_CHILD)) {
      SetWindowLongA(hwnd, GWL_STYLE,
                     LONG((cs->style & ~(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX |
                                         WS_VISIBLE)) | WS_POPUP | WS_BORDER));
      SetWindowLongA(hwnd, GWL_EXSTYLE, LONG(cs->dwExStyle | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  TipState* s = StateOf<TipState>(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_DESTROY:
      // Done while the state still exists, so that hooked windows stop relaying to this tip before
      // it is gone.
      ForgetTip(hwnd);
      return 0;
    case WM_NCDESTROY:
      FreeState<TipState>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Lets the mouse through to the window below; otherwise a tip under the pointer would take the
    // moves its tool needs.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Reports the background as done, since Paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_TIMER:
      if (wParam == kShowTimer) {
        // Windows timers repeat, and this one should fire once per hover.
        KillTimer(hwnd, kShowTimer);
        if (s->hover >= 0 && s->active) Show(hwnd, s, s->hover);
      } else if (wParam == kPopTimer) {
        Hide(hwnd, s);
      }
      return 0;
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) {
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, s);
      }
      return 0;
    case TTM_SETDELAYTIME: {
      // The low word is taken as signed, so 0xFFFF arrives as -1, and a negative value restores
      // the default.
      const int ms = int(short(LOWORD(lParam)));
      switch (wParam) {
        case TTDT_AUTOMATIC: {
          // One value sets all three delays in the default proportions: 1000 gives 1000 before
          // showing, 10000 until it pops and 200 between tools.
          const int base = ms < 0 ? kDefaultInitial : ms;
          s->initial = base;
          s->autopop = base * 10;
          s->reshow = base / 5;
          break;
        }
        case TTDT_INITIAL: s->initial = ms < 0 ? kDefaultInitial : ms; break;
        case TTDT_AUTOPOP: s->autopop = ms < 0 ? kDefaultInitial * 10 : ms; break;
        case TTDT_RESHOW: s->reshow = ms < 0 ? kDefaultInitial / 5 : ms; break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      switch (wParam) {
        case TTDT_INITIAL:
        case TTDT_AUTOMATIC: return s->initial;
        case TTDT_AUTOPOP: return s->autopop;
        case TTDT_RESHOW: return s->reshow;
        default: return 0;
      }
    case TTM_ADDTOOLA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      if (!info) return FALSE;
      Tool t;
      SetFromInfo(t, info, true);
      const int existing = FindTool(s, info);
      // Adding a known tool replaces it in its slot, so the indices in hover and shown stay valid.
      if (existing >= 0) s->tools[size_t(existing)] = t;
      else s->tools.push_back(t);
      if (t.flags & TTF_SUBCLASS) SubclassTool(hwnd, ToolWindow(t));
      return TRUE;
    }
    case TTM_DELTOOLA: {
      const int i = FindTool(s, reinterpret_cast<const TOOLINFOA*>(lParam));
      if (i < 0) return 0;
      // Hide comes before the erase because it still needs the tool to send TTN_POP.
      if (s->shown == i) Hide(hwnd, s);
      s->tools.erase(s->tools.begin() + i);
      // The next mouse move looks the tool up afresh.
      s->hover = -1;
      // Later tools move down by one: with tool 3 shown, deleting tool 1 makes it tool 2.
      if (s->shown > i) --s->shown;
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      const int i = FindTool(s, info);
      if (i >= 0) s->tools[size_t(i)].rect = info->rect;
      return 0;
    }
    case TTM_GETTOOLINFOA: {
      auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
      const int i = FindTool(s, info);
      if (i < 0) return FALSE;
      FillInfo(s->tools[size_t(i)], info);
      return TRUE;
    }
    case TTM_SETTOOLINFOA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      const int i = FindTool(s, info);
      if (i >= 0) SetFromInfo(s->tools[size_t(i)], info, true);
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      const int i = FindTool(s, info);
      if (i < 0) return 0;
      Tool& t = s->tools[size_t(i)];
      // Same reading of the text as in SetFromInfo, but the flags, rectangle and lParam stay as
      // they are.
      t.callback = info->lpszText == LPSTR_TEXTCALLBACKA;
      t.text = (!t.callback && info->lpszText && !IS_INTRESOURCE(info->lpszText)) ? info->lpszText : "";
      if (s->shown == i) {
        s->shownText = TextOf(hwnd, s, i);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_GETTEXTA: {
      auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
      const int i = FindTool(s, info);
      if (i < 0 || !info->lpszText) return 0;
      const std::string t = TextOf(hwnd, s, i);
      std::strcpy(info->lpszText, t.c_str());
      return 0;
    }
    case TTM_GETTOOLCOUNT: return LRESULT(s->tools.size());
    case TTM_GETCURRENTTOOLA: {
      if (s->shown < 0) return FALSE;
      if (auto* info = reinterpret_cast<TOOLINFOA*>(lParam)) FillInfo(s->tools[size_t(s->shown)], info);
      return TRUE;
    }
    case TTM_RELAYEVENT: Relay(hwnd, s, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_POP: Hide(hwnd, s); return 0;
    case TTM_UPDATE:
      if (s->shown >= 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      const int old = s->maxWidth;
      s->maxWidth = int(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return s->maxWidth;
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR:
      // The first colour set takes both from the system, so changing just one leaves the other at
      // its usual value.
      if (!s->customColors) {
        s->back = GetSysColor(COLOR_INFOBK);
        s->text = GetSysColor(COLOR_INFOTEXT);
        s->customColors = true;
      }
      (msg == TTM_SETTIPBKCOLOR ? s->back : s->text) = COLORREF(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// CS_SAVEBITS lets Windows keep the screen content under the tip, which can spare the windows
// below a repaint when it hides.
void RegisterToolTipClass() { RegisterControlClass(TOOLTIPS_CLASSA, TipProc, CS_SAVEBITS); }

}  // namespace plat::controls
