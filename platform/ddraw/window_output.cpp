// The primary surface's way to the screen: whatever is blitted to it lands in
// the client area of its clipper's window through that window's DC, which
// the window system clips to the window's visible part and composites.
#include "ddraw/ddraw_objects.h"
#include "platform/gdi/gdi_internal.h"
#include "windows.h"

namespace plat::ddraw {

void DesktopSize(int* width, int* height) {
  *width = GetSystemMetrics(SM_CXSCREEN);
  *height = GetSystemMetrics(SM_CYSCREEN);
  if (*width <= 0 || *height <= 0) *width = 1280, *height = 960;
}

bool WriteToWindow(HWND window, const RECT& screenDest, const PictureRows& picture) {
  // Without a window the primary is the whole desktop, which belongs to the
  // window system; nothing is drawn there.
  if (!window || !IsWindow(window)) return false;
  POINT origin = {screenDest.left, screenDest.top};
  ScreenToClient(window, &origin);
  HDC dc = GetDC(window);
  if (!dc) return false;
  const bool written = gdi::WritePictureRows(dc, origin.x, origin.y, screenDest.right - screenDest.left,
                                             screenDest.bottom - screenDest.top, picture.fill, picture.context);
  ReleaseDC(window, dc);
  return written;
}

}  // namespace plat::ddraw
