/*
 * Keeps a small option window and its companion together while either may close first. Place
 * positions it, clicks raise the companion, and ToggleOption changes an option, saves it and then
 * posts a refresh, so the companion redraws from the new value. Every use of the companion checks
 * both the pointer and its handle, because WM_DESTROY clears the link.
 */
#include "game/windows/companion_window.h"

#include <vector>

#include "classlib/profile.h"

NRXCCompanionWindow::NRXCCompanionWindow(const char* className, ktCWindow* parentWindow, ktCWindow* companionWindow)
    : ktCWindow(className, parentWindow, 0), companion(companionWindow) {
  style = WS_POPUP | WS_DLGFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  exStyle = WS_EX_TOOLWINDOW;
  windowClass.hbrBackground = GetSysColorBrush(COLOR_MENU);
  x = 0, y = 0, width = 40, height = 40;
}

void NRXCCompanionWindow::SizeClient(int w, int h) {
  RECT frame{0, 0, w, h};
  // The frame is computed from the same style and exStyle members the constructor sets; a change
  // to one of them alters the outer size.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NRXCCompanionWindow::ToggleOption(int id, uint32_t bits, int32_t& option, const char* key, UINT refresh) {
  uint32_t value = uint32_t(option);
  if (IsDlgButtonChecked(handle, id) == BST_CHECKED)
    value |= bits;
  else
    value &= ~bits;
  option = int32_t(value);
  ktCProfile("Environment", key).WriteInt(option);
  if (companion && companion->handle) PostMessageA(companion->handle, refresh, 0, 0);
}

void NRXCCompanionWindow::Place() {
  if (!handle || !companion || !companion->handle) return;
  RECT outer, frame;
  GetWindowRect(companion->handle, &outer);
  POINT origin{0, 0};
  ClientToScreen(companion->handle, &origin);
  GetWindowRect(handle, &frame);
  MoveInWorkArea(outer.right, origin.y, frame.right - frame.left, frame.bottom - frame.top, 1, 1);
  // A second call because the first sets the position and this one only the Z order;
  // SWP_NOACTIVATE keeps the focus where it is.
  SetWindowPos(handle, companion->handle, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void NRXCCompanionWindow::RaiseCompanion() {
  if (companion && companion->handle) SetWindowPos(companion->handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

int NRXCCompanionWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_LBUTTONDOWN:
      RaiseCompanion();
      return 0;
    case WM_PARENTNOTIFY:
      // A click on a child check box does not arrive as WM_LBUTTONDOWN here; Windows reports it to
      // the parent through this message.
      if (LOWORD(msg->wParam) == WM_LBUTTONDOWN) RaiseCompanion();
      return 1;
    case WM_DESTROY: {
      // The two windows may go in either order: neither keeps a pointer to
      // the one that has gone.
      LeaveCompanion();
      companion = nullptr;
      std::vector<HWND> children;
      // The handles are collected first, since destroying a child changes the chain being walked.
      GetChildWindows(children);
      for (HWND c : children) DestroyWindow(c);
      return 0;
    }
    default: return 0;
  }
}
