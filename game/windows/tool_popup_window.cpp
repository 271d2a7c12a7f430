/*
 * Takes a tool window from creation to closing. Create makes the window tiny, moves it to a
 * default spot in screen coordinates, lets a stored placement override that, and only then shows
 * it, without taking the focus. Closing is a request posted to the parent, so the object is not
 * destroyed inside its own message handler. On WM_DESTROY the placement is saved under the class
 * name, the same key Create restores from, so each class name has one remembered place.
 */
#include "game/windows/tool_popup_window.h"

#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/controls/picture_window_support.h"
#include "game/state/state_constants.h"

namespace {

constexpr UINT kRefresh = nrxc::kMsgWindowRefresh;
constexpr UINT kReload = nrxc::kMsgWindowReload;

}  // namespace

NRXCToolPopupWindow::NRXCToolPopupWindow(const char* name, ktCWindow* owner, const char* caption, UINT closeRequest,
                                         int defaultWidth, int defaultHeight)
    : ktCWindow(name, owner, 0),
      closeRequest_(closeRequest),
      defaultWidth_(defaultWidth),
      defaultHeight_(defaultHeight) {
  style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  exStyle = WS_EX_TOOLWINDOW;
  title = caption;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

NRXCToolPopupWindow::~NRXCToolPopupWindow() = default;

bool NRXCToolPopupWindow::Create() {
  x = 0;
  y = 0;
  width = 40;
  height = 40;
  if (!ktCWindow::Create()) return false;
  // Beside the info panel at the left (or the scroll bar at the right).
  POINT corner{GetSystemMetrics(SM_CXVSCROLL), 0};
  if (ktCProfile("Environment", "LeftInfoPanel").ReadInt(1) == 1) corner.x = nrxc::kInfoPanelWidth;
  // The corner is in the parent's client coordinates up to here; a pop-up is positioned in screen
  // coordinates.
  if (parent && parent->GetHandle()) ClientToScreen(parent->GetHandle(), &corner);
  SetWindowPos(handle, nullptr, corner.x, corner.y, defaultWidth_, defaultHeight_, SWP_NOZORDER | SWP_NOACTIVATE);
  // This comes after the default position, so that a stored one wins, and before the window is
  // shown, so that it does not jump.
  RestorePlacement(className.c_str(), 1, 1);
  ShowWindow(handle, SW_SHOWNOACTIVATE);
  UpdateWindow(handle);
  return true;
}

void NRXCToolPopupWindow::RequestClose() {
  // The main window holds the object: it destroys it and clears its slot.
  // A companion without a request of its own only hides.
  if (closeRequest_ && parent && parent->GetHandle())
    PostMessageA(parent->GetHandle(), closeRequest_, 0, 0);
  else
    ShowWindow(handle, SW_HIDE);
}

void NRXCToolPopupWindow::Paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

int NRXCToolPopupWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
    case WM_RBUTTONUP:
      RequestClose();
      msg->result = 0;
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      RECT client;
      GetClientRect(handle, &client);
      Paint(dc, client);
      EndPaint(handle, &ps);
      return 1;
    }
    case kRefresh:
    case kReload:
      ++refreshes_;
      // No background erase is asked for, because the base Paint fills the whole client area
      // itself.
      InvalidateRect(handle, nullptr, FALSE);
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case WM_DESTROY:
      SavePlacement(className.c_str());
      return 0;
    default:
      return 0;
  }
}
