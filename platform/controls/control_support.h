// What every control class of the layer shares: its state object in the
// window's extra bytes, its font, the colours its parent gives it, the
// notifications it sends and double-byte aware text stepping.
#pragma once
#include <string>

#include "windows.h"

namespace plat::controls {

// Every control class keeps one pointer to its state in its extra bytes.
constexpr int kStateOffset = 0;
constexpr int kStateBytes = int(sizeof(void*));

template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, kStateOffset));
}
template <class T>
T* CreateState(HWND hwnd) {
  T* s = new T;
  SetWindowLongPtrA(hwnd, kStateOffset, reinterpret_cast<LONG_PTR>(s));
  return s;
}
template <class T>
void FreeState(HWND hwnd) {
  delete StateOf<T>(hwnd);
  SetWindowLongPtrA(hwnd, kStateOffset, 0);
}
// The state for the message in hand: made at WM_NCCREATE, null before it.
template <class T>
T* StateForMessage(HWND hwnd, UINT msg) {
  return msg == WM_NCCREATE ? CreateState<T>(hwnd) : StateOf<T>(hwnd);
}

// What the common controls' procedures begin with: their state (made at
// WM_NCCREATE, freed at WM_NCDESTROY), no background erasing, their font,
// and, with `repaintOnChange`, a repaint on size, enable and focus changes
// (the state's `focus` following the focus). Null when the message has been
// answered here, the answer in *answer.
template <class T>
T* ControlPrologue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* answer, bool repaintOnChange = false) {
  T* s = StateForMessage<T>(hwnd, msg);
  *answer = 0;
  if (!s || msg == WM_NCDESTROY) {
    if (s) FreeState<T>(hwnd);
    *answer = DefWindowProcA(hwnd, msg, wParam, lParam);
    return nullptr;
  }
  switch (msg) {
    case WM_ERASEBKGND: *answer = 1; return nullptr;
    case WM_GETFONT:
      if constexpr (requires { s->font; }) {
        *answer = reinterpret_cast<LRESULT>(s->font);
        return nullptr;
      }
      return s;
    case WM_SIZE:
    case WM_ENABLE:
      if (!repaintOnChange) return s;
      InvalidateRect(hwnd, nullptr, TRUE);
      return nullptr;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (!repaintOnChange) return s;
      if constexpr (requires { s->focus; }) s->focus = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      return nullptr;
    default: return s;
  }
}

// The window procedure of a control whose state is a T: the prologue above,
// then `handle` with the state for every message it leaves.
template <class T, LRESULT (*handle)(HWND, UINT, WPARAM, LPARAM, T*), bool repaintOnChange = false>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  T* s = ControlPrologue<T>(hwnd, msg, wParam, lParam, &answer, repaintOnChange);
  return s ? handle(hwnd, msg, wParam, lParam, s) : answer;
}

// Registers one of the layer's control classes (found with any instance).
void RegisterControlClass(const char* name, WNDPROC proc, UINT classStyle, LPCSTR cursor = IDC_ARROW,
                          HBRUSH background = nullptr);

DWORD StyleOf(HWND hwnd);
DWORD ExStyleOf(HWND hwnd);
int IdOf(HWND hwnd);
// The window that gets the control's notifications (its parent, or owner for pop-ups).
HWND NotifyTarget(HWND hwnd);
// WM_COMMAND with the control's id and a notification code.
void SendCommand(HWND hwnd, int code);
// WM_NOTIFY with the header filled in; the parent's answer.
LRESULT SendNotify(HWND hwnd, NMHDR* header, int code);

// The font a control draws with: the one it was given, else the dialog font.
HFONT DrawingFont(HFONT given);

// Asks the parent for the control's colours with a WM_CTLCOLOR* message and
// sets them in the DC; the brush to fill the background with (maybe hollow).
HBRUSH ParentColors(HWND hwnd, HDC dc, UINT ctlColorMessage);
bool IsHollowBrush(HBRUSH brush);
// Fills unless the brush is hollow (the parent's picture stays under the control).
void FillBackground(HDC dc, const RECT& rect, HBRUSH brush);
// Repaints the control; with a hollow background the parent's area under it
// is repainted first so that old pixels do not show through.
void Redraw(HWND hwnd, bool hollow);

// Height of a line of text in the DC's font.
int LineHeight(HDC dc);
int TextWidth(HDC dc, const char* text, int length);

// CP932: where the character before `pos` starts, where the one at `pos` ends.
bool IsLead(unsigned char c);
size_t PrevCharStart(const std::string& text, size_t pos);
size_t NextCharEnd(const std::string& text, size_t pos);
// Moves `pos` back to a character boundary.
size_t AlignToChar(const std::string& text, size_t pos);

// BeginPaint with the control's font selected; EndPaint in the destructor.
class PaintScope {
 public:
  PaintScope(HWND hwnd, HFONT font);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return ps_.hdc; }
  RECT client() const { return client_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HGDIOBJ oldFont_ = nullptr;
  RECT client_{};
};

// A DC of the control with its font selected, released in the destructor.
class ControlDC {
 public:
  ControlDC(HWND hwnd, HFONT font);
  ~ControlDC();
  ControlDC(const ControlDC&) = delete;
  ControlDC& operator=(const ControlDC&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ oldFont_ = nullptr;
};

// Draws a sunken 3-D frame (edit and list box borders drawn by the client).
void DrawSunkenFrame(HDC dc, RECT rect);

}  // namespace plat::controls
