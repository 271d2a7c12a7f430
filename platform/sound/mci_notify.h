// The one way MCI completion notices reach a window.
#pragma once
#include <vector>

#include "platform/testing/sound_testing.h"
#include "win/mmsystem.h"

namespace plat::sound {
// Posts MM_MCINOTIFY (wParam = the outcome, lParam = the device) to the window.
// Call without the mixer lock.
void PostMciNotify(HWND window, WPARAM outcome, MCIDEVICEID device);
// While recording, every notice is also kept for the tests to take.
void RecordMciNotices(bool on);
std::vector<testing::MciNotice> TakeRecordedMciNotices();
}  // namespace plat::sound
