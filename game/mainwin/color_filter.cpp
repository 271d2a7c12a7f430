#include "game/mainwin/color_filter.h"

#include "classlib/dib.h"
#include "game/state/sides/side_colors.h"

namespace {

// Recoloured entries never go darker than this on every channel, so a
// coloured picture keeps its shapes against black.
constexpr int kDarkFloor = 32;

bool IsMagentaKey(const RGBQUAD& e) { return e.rgbRed == 255 && e.rgbGreen == 0 && e.rgbBlue == 255; }

void Store(RGBQUAD* e, int r, int g, int b, bool floor) {
  if (floor && r < kDarkFloor && g < kDarkFloor && b < kDarkFloor) r = g = b = kDarkFloor;
  e->rgbRed = BYTE(r);
  e->rgbGreen = BYTE(g);
  e->rgbBlue = BYTE(b);
}

}  // namespace

void NRXCColorFilter::FilterEntry(RGBQUAD* e) const {
  int r = e->rgbRed, g = e->rgbGreen, b = e->rgbBlue;
  switch (mode_) {
    case kGreysToColor:
      if (r > 0 && r == g && g == b) {
        const int v = r;
        Store(e, red_ * v / 255, green_ * v / 255, blue_ * v / 255, true);
      }
      break;
    case kColorsToColor:
      if (!(r == g && g == b)) {
        const int v = b;
        Store(e, red_ * v / 255, green_ * v / 255, blue_ * v / 255, true);
      }
      break;
    case kHueRotate:
      if (r || g || b) {
        HueShiftColor(red_, &r, &g, &b);
        Store(e, r, g, b, true);
      }
      break;
    case kHueRotateKeyed:
      if (!IsMagentaKey(*e)) {
        HueShiftColor(red_, &r, &g, &b);
        Store(e, r, g, b, false);
      }
      break;
    case kTintKeyed:
      if (!IsMagentaKey(*e)) {
        TintColor(green_, &r, &g, &b);
        Store(e, r, g, b, false);
      }
      break;
    default:
      break;
  }
}

void NRXCColorFilter::FilterDib(BITMAPINFO* dib) {
  if (!dib) return;
  const int n = DibColorCount(&dib->bmiHeader);
  // The library hands over 40-byte headers only (core files are widened
  // when read), so the entries are RGBQUADs.
  if (n == 0 || dib->bmiHeader.biSize != sizeof(BITMAPINFOHEADER)) return;
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib) + dib->bmiHeader.biSize);
  for (int i = 0; i < n; ++i) FilterEntry(&table[i]);
}
