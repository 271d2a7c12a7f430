/*
 * Looks up side names and colours and recolours single RGB values. The name table is indexed by
 * side but the colour table by side + 1, with the same grey at both ends for nobody and the
 * civilians. Both recolouring functions work in place, take the channel extremes before writing
 * anything, and leave a colour alone when the extremes are equal.
 */
#include "game/state/sides/side_colors.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const kSideColorNames[] = {"BLUE",   "RED",  "GREEN",  "YELLOW",  "PURPLE",
                                       "CYAN",   "ORANGE", "MAGENTA", "民間人"};

// The high byte 2 is what the Windows PALETTERGB macro sets: GDI then matches the colour against
// the logical palette.
constexpr COLORREF Palette(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }

const COLORREF kSideColors[10] = {
    Palette(198, 198, 198), Palette(0, 80, 240),  Palette(224, 0, 0),   Palette(0, 160, 80),
    Palette(200, 160, 0),   Palette(160, 0, 200), Palette(0, 200, 240), Palette(240, 144, 0),
    Palette(240, 48, 160),  Palette(198, 198, 198),
};

// Hue scale: 256 steps per sector of the colour circle.
constexpr int kSector = 256;
constexpr int kHueSteps = 6 * kSector;

}  // namespace

const char* SideColorName(int side) {
  if (side < 0 || side >= int(std::size(kSideColorNames))) return nullptr;
  return kSideColorNames[side];
}

const COLORREF* SideColor(int i) {
  if (i < 0 || i >= int(std::size(kSideColors))) i = 0;
  return &kSideColors[i];
}

// Works on a circle of 1536 steps. Pure red turned by 120 degrees goes from 0 to 512, falls in
// sector 2 and comes out pure green.
void HueShiftColor(int degrees, int* red, int* green, int* blue) {
  const int r = *red, g = *green, b = *blue;
  const int mx = std::max({r, g, b});
  const int mn = std::min({r, g, b});
  const int d = mx - mn;
  if (d <= 0) return;
  const int s = d * 255 / mx;
  int h;
  if (r == mx) {
    h = (g - b) * 255 / d;
    if (b > g) h += kHueSteps;
  } else if (g == mx) {
    h = (b - r) * 255 / d + 2 * kSector;
  } else {
    h = (r - g) * 255 / d + 4 * kSector;
  }
  if (h < 0) h += kHueSteps;
  h += degrees * kHueSteps / 360;
  // One subtraction is enough for 0-359 degrees, since both terms stay below 1536.
  if (h >= kHueSteps) h -= kHueSteps;

  int c1, c2, c3;
  switch (h / kSector) {
    case 0: c1 = 255, c2 = h, c3 = 0; break;
    case 1: c1 = 2 * kSector - h, c2 = 255, c3 = 0; break;
    case 2: c1 = 0, c2 = 255, c3 = h - 2 * kSector; break;
    case 3: c1 = 0, c2 = 4 * kSector - h, c3 = 255; break;
    case 4: c1 = h - 4 * kSector, c2 = 0, c3 = 255; break;
    default: c1 = 255, c2 = 0, c3 = kHueSteps - h; break;
  }
  // The falling ramps start at 256, as with h = 256 in sector 1, one above the channel maximum.
  c1 = std::clamp(c1, 0, 255);
  c2 = std::clamp(c2, 0, 255);
  c3 = std::clamp(c3, 0, 255);
  const double v = 255 - s;
  auto channel = [&](int c) { return int(mx * (c + (255 - c) * v / 255.0) / 255.0); };
  *red = channel(c1);
  *green = channel(c2);
  *blue = channel(c3);
}

void TintColor(int amount, int* red, int* green, int* blue) {
  const int mx = std::max({*red, *green, *blue});
  const int mn = std::min({*red, *green, *blue});
  if (mx - mn <= 0) return;
  // With amount 255 the colour (200, 100, 0) gives f = 160 and becomes (125, 62, 0).
  const int f = mx * 80 / 100;
  auto channel = [&](int c) { return f * (c + (255 - c) * (255 - amount) / 255) / 255; };
  *red = channel(*red);
  *green = channel(*green);
  *blue = channel(*blue);
}
