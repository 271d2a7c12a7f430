// The primary surface's way to the screen: whatever is blitted to it lands in
// the client area of its clipper's window through that window's DC, which
// the window system clips to the window's visible part and composites.
#include <cstring>

#include "ddraw/ddraw_objects.h"
#include "windows.h"

namespace plat::ddraw {

void DesktopSize(int* width, int* height) {
  *width = GetSystemMetrics(SM_CXSCREEN);
  *height = GetSystemMetrics(SM_CYSCREEN);
  if (*width <= 0 || *height <= 0) *width = 1280, *height = 960;
}

bool WriteToWindow(HWND window, const RECT& screenDest, const uint32_t* pixels, int pitchPixels) {
  // Without a window the primary is the whole desktop, which belongs to the
  // window system; nothing is drawn there.
  if (!window || !IsWindow(window)) return false;
  POINT origin = {screenDest.left, screenDest.top};
  ScreenToClient(window, &origin);
  const int width = screenDest.right - screenDest.left, height = screenDest.bottom - screenDest.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pitchPixels;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(window);
  if (!dc) return false;
  SetDIBitsToDevice(dc, origin.x, origin.y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), pixels, &info,
                    DIB_RGB_COLORS);
  ReleaseDC(window, dc);
  return true;
}

}  // namespace plat::ddraw
