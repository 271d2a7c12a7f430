/*
 * Sets up, places, limits and tears down a sizeable list window that the caller owns. Create has
 * to come first, because it measures ncWidth and ncHeight, which PlaceSaved, Limit and SnapToRows
 * add to client sizes to get window sizes. The two static functions use no measured state and work
 * on the window they are given.
 */
#include "game/windows/list_window_frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/profile.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/windows/weapon_capability_pages.h"

bool NRXCListWindowFrame::Create(ktCWindow& window, const char* title) {
  window.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  window.exStyle = WS_EX_TOOLWINDOW;
  window.title = title;
  window.windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  window.x = 0, window.y = 0, window.width = 40, window.height = 40;
  if (!window.Create()) return false;
  SetWindowTextA(window.handle, title);
  // Growing an empty client rectangle leaves the frame alone; left and top turn negative, so the
  // differences cover both sides.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, window.style, FALSE, window.exStyle);
  ncWidth = frame.right - frame.left, ncHeight = frame.bottom - frame.top;
  return true;
}

void NRXCListWindowFrame::PlaceSaved(ktCWindow& window, const char* className, const NRXCGame* game, int w,
                                     int h) const {
  POINT origin{game && game->environment.leftInfoPanel ? 216 : GetSystemMetrics(SM_CXVSCROLL), 0};
  if (window.parent && window.parent->handle) ClientToScreen(window.parent->handle, &origin);
  auto key = [&](const char* suffix, int fallback) {
    return ktCProfile("WindowInfo", (std::string(className) + suffix).c_str()).ReadInt(fallback);
  };
  const int left = key("WindowPosLeft", origin.x), top = key("WindowPosTop", origin.y);
  // These fallbacks build on the left and top just read, so a missing right or bottom key still
  // gives the default size.
  const int right = key("WindowPosRight", left + ncWidth + w), bottom = key("WindowPosBottom", top + ncHeight + h);
  window.MoveInWorkArea(left, top, right - left, bottom - top, 0, 1);
}

void NRXCListWindowFrame::Limit(MINMAXINFO* info, int clientWidth, int fixed, int rowHeight, int maxRows,
                                bool minAtFixed) const {
  const int w = ncWidth + clientWidth, base = ncHeight + fixed;
  info->ptMaxSize.x = info->ptMinTrackSize.x = info->ptMaxTrackSize.x = w;
  if (maxRows >= 0) info->ptMaxSize.y = info->ptMaxTrackSize.y = base + rowHeight * maxRows;
  if (minAtFixed) info->ptMinTrackSize.y = base;
}

int NRXCListWindowFrame::AnswerCommonMessage(ktCWindow& window, ktCMessage* msg, UINT closeRequest) {
  ktCWindow* parent = window.parent;
  auto close = [&] {
    if (parent && parent->handle) PostMessageA(parent->handle, closeRequest, 0, 0);
  };
  auto raise = [&] { SetWindowPos(window.handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); };
  switch (msg->message) {
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      close();
      return 1;
    case WM_PARENTNOTIFY:
      // Clicks on child windows reach this window only as notifications, so they are answered here
      // as well.
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) close();
      if (LOWORD(msg->wParam) == WM_LBUTTONDOWN) raise();
      return 0;
    case WM_LBUTTONDOWN:
      raise();
      return 0;
    default:
      return -1;
  }
}

void NRXCListWindowFrame::SnapToRows(RECT* rect, int edge, int fixed, int rowHeight) const {
  const int base = ncHeight + fixed;
  // With a base of 50 and rows of 16, a dragged height of 135 gives (135 - 50) / 16 = 5 rows,
  // hence 130. rowHeight must not be 0.
  const int rows = std::max(0, (int(rect->bottom - rect->top) - base) / rowHeight);
  info_page::SizeToHeight(rect, edge, base + rowHeight * rows);
}

void NRXCListWindowFrame::DestroyOwnChildren(ktCWindow& window) {
  // The handles are gathered before the first is destroyed. IsWindow then skips one that has
  // already gone, and GetParent leaves deeper descendants to their own parents.
  std::vector<HWND> children;
  window.GetChildWindows(children);
  for (HWND c : children)
    if (IsWindow(c) && GetParent(c) == window.handle) DestroyWindow(c);
}
