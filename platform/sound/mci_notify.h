// The one way MCI completion notices reach a window.
#pragma once
#include "win/mmsystem.h"

namespace plat::sound {
// Posts MM_MCINOTIFY (wParam = the outcome, lParam = the device) to the window.
// Call without the mixer lock.
void PostMciNotify(HWND window, WPARAM outcome, MCIDEVICEID device);
}  // namespace plat::sound
