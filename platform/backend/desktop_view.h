// How the desktop is sized for a display and shown in the backend's window:
// 1:1 wherever it fits, and otherwise scaled down by averaging every source
// pixel it covers, so that thin strokes of text stay (fainter) rather than
// vanish as they do when rows and columns are dropped.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/surface.h"

namespace plat::backend {

struct DesktopSize {
  int width = 0;
  int height = 0;
};

// The programs need at least this much room.
constexpr DesktopSize kSmallestDesktop{800, 600};
// The desktop without a display to measure, and with WG_DESKTOP_SIZE unset.
constexpr DesktopSize kDefaultDesktop{1280, 960};

// WG_DESKTOP_SIZE="<width>x<height>": false when unset, unreadable or outside
// the sizes the layer accepts.
bool ParseDesktopSetting(const char* setting, DesktopSize* out);

// The desktop for a display whose usable area (less the window's frame) is
// `usable`: the setting where it is given, else that area, never below the
// smallest desktop; without a display (a zero area), the default.
DesktopSize ChooseDesktopSize(const char* setting, DesktopSize usable);

// Where the desktop is shown in a window `outW` x `outH`: centred at 1:1 when
// it fits, else scaled down to fit, keeping its shape.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  bool Scaled(const DesktopSize& desktop) const { return width != desktop.width || height != desktop.height; }
};
Placement PlaceDesktop(DesktopSize desktop, int outW, int outH);

// A point of the window at the desktop's coordinates (clamped to it).
void WindowToDesktop(const Placement& p, DesktopSize desktop, int x, int y, int* dx, int* dy);

// `src` reduced to `width` x `height` (each no larger than the source's) by
// area averaging: every output pixel is the mean of the source area it
// covers, weighted by how much of each source pixel falls inside it.
void ScaleDownByArea(const Surface& src, int width, int height, std::vector<uint32_t>& out);

}  // namespace plat::backend
