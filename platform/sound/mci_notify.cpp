/*
 * Posts completion notices to windows and, while recording is on, keeps a copy of each in a list
 * that the tests drain; one lock guards the flag and the list.
 */
#include "platform/sound/mci_notify.h"

#include <mutex>
#include <vector>

#include "platform/testing/sound_testing.h"
#include "windows.h"

namespace plat::sound {
namespace {
std::mutex g_lock;
bool g_recording = false;
std::vector<testing::MciNotice> g_notices;
}  // namespace

void PostMciNotify(HWND window, WPARAM outcome, MCIDEVICEID device) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_recording) g_notices.push_back({window, static_cast<unsigned>(outcome), device});
  }
  // Posted after the lock is released. A null window gets no message, though its notice is still
  // recorded.
  if (window) PostMessageA(window, MM_MCINOTIFY, outcome, static_cast<LPARAM>(device));
}

void RecordMciNotices(bool on) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_recording = on;
  g_notices.clear();
}

std::vector<testing::MciNotice> TakeRecordedMciNotices() {
  std::lock_guard<std::mutex> hold(g_lock);
  std::vector<testing::MciNotice> out;
  out.swap(g_notices);
  return out;
}

}  // namespace plat::sound
