/*
 * Gives the control classes their shared plumbing: registration with room for a state pointer,
 * messages to the parent or owner, and drawing and text helpers. A control's paint code opens a
 * PaintScope, asks ParentColors for a brush and hands it to FillBackground, while code outside
 * WM_PAINT measures through a ControlDC. Both scopes select the font on entry and put the old one
 * back before the DC goes. The text helpers treat positions as byte offsets and step by whole
 * CP932 characters.
 */
#include "platform/controls/control_support.h"

#include <algorithm>

#include "platform/controls/controls_internal.h"

#include "platform/user/user_internal.h"

namespace plat::controls {

// The extra bytes start out as zero, so StateOf yields null until the control's procedure stores
// its state.
void RegisterControlClass(const char* name, WNDPROC proc, UINT classStyle, LPCSTR cursor, HBRUSH background) {
  WNDCLASSA wc{};
  wc.style = classStyle | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kStateBytes;
  wc.hCursor = LoadCursorA(nullptr, cursor);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  user::RegisterSystemClass(wc);
}

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hwnd) { return DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE)); }
int IdOf(HWND hwnd) { return GetDlgCtrlID(hwnd); }

HWND NotifyTarget(HWND hwnd) {
  if (StyleOf(hwnd) & WS_CHILD) return GetParent(hwnd);
  return GetWindow(hwnd, GW_OWNER);
}

void SendCommand(HWND hwnd, int code) {
  HWND target = NotifyTarget(hwnd);
  if (target) SendMessageA(target, WM_COMMAND, MAKEWPARAM(IdOf(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// The header is filled in even when there is no target; the answer is then 0.
LRESULT SendNotify(HWND hwnd, NMHDR* header, int code) {
  HWND target = NotifyTarget(hwnd);
  header->hwndFrom = hwnd;
  header->idFrom = UINT_PTR(IdOf(hwnd));
  header->code = UINT(code);
  if (!target) return 0;
  return SendMessageA(target, WM_NOTIFY, WPARAM(header->idFrom), reinterpret_cast<LPARAM>(header));
}

HFONT DrawingFont(HFONT given) { return given ? given : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HBRUSH ParentColors(HWND hwnd, HDC dc, UINT ctlColorMessage) {
  HWND parent = NotifyTarget(hwnd);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  else
    brush = reinterpret_cast<HBRUSH>(
        DefWindowProcA(hwnd, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  return brush;
}

// A null brush counts as hollow, while a handle that GetObject cannot describe counts as solid and
// is filled with.
bool IsHollowBrush(HBRUSH brush) {
  if (!brush) return true;
  LOGBRUSH lb{};
  if (GetObjectA(brush, sizeof lb, &lb) != sizeof lb) return false;
  return lb.lbStyle == BS_NULL;
}

void FillBackground(HDC dc, const RECT& rect, HBRUSH brush) {
  if (!IsHollowBrush(brush)) FillRect(dc, &rect, brush);
}

void Redraw(HWND hwnd, bool hollow) {
  HWND parent = GetParent(hwnd);
  if (hollow && parent && (StyleOf(hwnd) & WS_CHILD)) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // Two points turn the whole rectangle from screen to parent coordinates; RDW_ALLCHILDREN then
    // repaints the control along with the parent's area.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

int LineHeight(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The fallback keeps the result positive, since callers divide by it.
  return tm.tmHeight > 0 ? int(tm.tmHeight) : 12;
}

int TextWidth(HDC dc, const char* text, int length) {
  if (length <= 0) return 0;
  SIZE s{};
  GetTextExtentPoint32A(dc, text, length, &s);
  return int(s.cx);
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Walks from the start of the text because a trail byte can have a lead byte's value. For the
// bytes 83 83 41 and pos 3 the steps are 0, 2, 3, so the answer is 2.
size_t PrevCharStart(const std::string& text, size_t pos) {
  if (pos == 0) return 0;
  size_t i = 0, last = 0;
  while (i < pos && i < text.size()) {
    last = i;
    i += (IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return last;
}

// A lead byte that ends the text counts as a character of one byte.
size_t NextCharEnd(const std::string& text, size_t pos) {
  if (pos >= text.size()) return text.size();
  return (IsLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? pos + 2 : pos + 1;
}

// With a two-byte character at 0, pos 1 gives 0 and pos 2 stays 2.
size_t AlignToChar(const std::string& text, size_t pos) {
  if (pos >= text.size()) return text.size();
  size_t i = 0;
  while (i < pos) {
    const size_t next = NextCharEnd(text, i);
    if (next > pos) return i;
    i = next;
  }
  return i;
}

PaintScope::PaintScope(HWND hwnd, HFONT font) : hwnd_(hwnd) {
  BeginPaint(hwnd, &ps_);
  GetClientRect(hwnd, &client_);
  if (ps_.hdc) oldFont_ = SelectObject(ps_.hdc, DrawingFont(font));
}

PaintScope::~PaintScope() {
  if (ps_.hdc && oldFont_) SelectObject(ps_.hdc, oldFont_);
  EndPaint(hwnd_, &ps_);
}

ControlDC::ControlDC(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
  if (dc_) oldFont_ = SelectObject(dc_, DrawingFont(font));
}

ControlDC::~ControlDC() {
  if (dc_ && oldFont_) SelectObject(dc_, oldFont_);
  if (dc_) ReleaseDC(hwnd_, dc_);
}

void DrawSunkenFrame(HDC dc, RECT rect) { DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT); }

}  // namespace plat::controls

namespace plat::controls {

std::string WindowText(HWND hwnd) {
  const int n = GetWindowTextLengthA(hwnd);
  // One byte more than the length leaves room for the terminator, which the final resize drops.
  std::string s(size_t(std::max(n, 0)) + 1, '\0');
  const int got = GetWindowTextA(hwnd, s.data(), int(s.size()));
  s.resize(size_t(std::max(got, 0)));
  return s;
}

void SetMouseTransparent(HWND hwnd, bool transparent) { user::SetMouseTransparent(hwnd, transparent); }

}  // namespace plat::controls
