#include "classlib/scroll_thumb.h"

#include "classlib/dc.h"
#include "classlib/scroll_control.h"

namespace {
constexpr char kThumbClass[] = "KTCSCROLL_CONTROL_THUMB";
}

ktCScrollThumb::ktCScrollThumb(ktCScrollControl* control, int thumbX, int thumbY, int thumbWidth, int thumbHeight,
                               int thumbOrientation)
    : ktCWindow(kThumbClass, control, 0), orientation(thumbOrientation), control_(control) {
  style = WS_CHILD | WS_VISIBLE;
  x = thumbX;
  y = thumbY;
  width = thumbWidth;
  height = thumbHeight;
  Create();
}

void ktCScrollThumb::Paint(ktCDC& dc) {
  RECT r;
  GetClientRect(handle, &r);
  dc.FillRect(r.left, r.top, r.right, r.bottom, RGB(0, 0, 0));
}

int ktCScrollThumb::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_LBUTTONDOWN: {
      SetCapture(handle);
      POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
      ClientToScreen(handle, &p);
      lastCoordinate = orientation == 1 ? p.x : p.y;
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (GetCapture() != handle || !(msg->wParam & MK_LBUTTON)) return 0;
      POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
      ClientToScreen(handle, &p);
      const int now = orientation == 1 ? p.x : p.y;
      const int delta = now - lastCoordinate;
      lastCoordinate = now;
      if (delta && control_) control_->DragThumb(delta);
      return 0;
    }
    case WM_LBUTTONUP:
      if (GetCapture() == handle) ReleaseCapture();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(handle, &ps);
      ktCDC dc(hdc);
      Paint(dc);
      EndPaint(handle, &ps);
      msg->result = 0;
      return 1;
    }
    case WM_ERASEBKGND: {
      RECT update;
      if (!GetUpdateRect(handle, &update, FALSE)) InvalidateRect(handle, nullptr, FALSE);
      HDC hdc = GetDC(handle);
      ktCDC dc(hdc);
      Paint(dc);
      ReleaseDC(handle, hdc);
      msg->result = 1;
      return 1;
    }
    default: return 0;
  }
}
