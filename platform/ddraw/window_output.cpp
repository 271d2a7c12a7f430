// The primary surface's way to the screen: the window system's client areas.
#include "ddraw/ddraw_objects.h"

namespace plat::ddraw {

void DesktopSize(int* width, int* height) {
  *width = 1280;
  *height = 960;
}

bool WriteToWindow(HWND, const RECT&, const uint32_t*, int) { return false; }

}  // namespace plat::ddraw
