#include "weaponbook/track_bar_thumb.h"

#include <string>

#include "classlib/dc.h"
#include "classlib/error.h"
#include "weaponbook/book_data.h"
#include "weaponbook/track_bar.h"
#include "weaponbook/viewer_constants.h"

using namespace nrxwb;

NRXWBCTrackBarThumb::NRXWBCTrackBarThumb(NRXWBCTrackBar* track, int thumbX, int thumbY)
    : ktCWindow(kTrackBarThumbClass, track, 0), track_(track) {
  std::string path;
  NRXWBCBookData::MakePath(path, "info_btn.bmp", kPathBitmap);
  try {
    picture_.LoadFilePart(path.c_str(), kThumbPicture, 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    picture_.Delete();
  }
  style = WS_CHILD | WS_VISIBLE;
  x = thumbX;
  y = thumbY;
  width = kThumbPicture.right - kThumbPicture.left;
  height = kThumbPicture.bottom - kThumbPicture.top;
  Create();
}

NRXWBCTrackBarThumb::~NRXWBCTrackBarThumb() { picture_.Delete(); }

void NRXWBCTrackBarThumb::Paint(HDC dc) {
  if (!picture_.Handle()) return;
  const RECT whole{0, 0, kThumbPicture.right - kThumbPicture.left, kThumbPicture.bottom - kThumbPicture.top};
  ktCDC(dc).DrawBitmap(0, 0, picture_.Handle(), &whole);
}

int NRXWBCTrackBarThumb::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_LBUTTONDOWN:
      SetCapture(handle);
      return 0;
    case WM_MOUSEMOVE: {
      if (GetCapture() != handle || !(msg->wParam & MK_LBUTTON) || !track_) return 0;
      POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
      ClientToScreen(handle, &p);
      track_->Drag(p.x);
      return 0;
    }
    case WM_LBUTTONUP:
      // The drag ends only for the thumb that held the mouse.
      if (GetCapture() != handle) return 0;
      ReleaseCapture();
      if (track_) track_->EndDrag();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      Paint(dc);
      EndPaint(handle, &ps);
      return 1;
    }
    case WM_ERASEBKGND: {
      RECT update{};
      if (!GetUpdateRect(handle, &update, FALSE) || IsRectEmpty(&update)) InvalidateRect(handle, nullptr, FALSE);
      HDC dc = GetDC(handle);
      Paint(dc);
      ReleaseDC(handle, dc);
      msg->result = 1;
      return 1;
    }
    default:
      return 0;
  }
}
