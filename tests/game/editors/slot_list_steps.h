// What a person sees and does in the two slot lists: the light text
// pixels drawn in a part of a slot, and a double click on a slot.
#pragma once
#include <chrono>
#include <thread>

#include "testing.h"

namespace slot_steps {

// Light pixels (every channel at least 200) of the desktop inside the box
// (left, top)-(right, bottom) of the slot button's client area: the white
// text, never the dark list nor the blue selection strip.
inline int LightPixels(HWND slot, int left, int top, int right, int bottom) {
  const auto desktop = plat::testing::DesktopPixels();
  POINT origin{0, 0};
  ClientToScreen(slot, &origin);
  int count = 0;
  for (int y = origin.y + top; y < origin.y + bottom; ++y)
    for (int x = origin.x + left; x < origin.x + right; ++x) {
      if (!desktop.Contains(x, y)) continue;
      const uint32_t p = desktop.Row(y)[x];
      if ((p >> 16 & 255) >= 200 && (p >> 8 & 255) >= 200 && (p & 255) >= 200) ++count;
    }
  return count;
}

// Two quick clicks in the middle of the control.
inline void DoubleClick(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  plat::testing::Click(x, y);
  plat::testing::Click(x, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace slot_steps
