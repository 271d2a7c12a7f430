// A picture whose colour table is recoloured while it is loaded, so that one
// picture drawn in neutral tones serves every side colour.
#pragma once
#include "classlib/bitmap.h"

class NRXCColorFilter : public ktCBitmap {
 public:
  // Modes: 0 greys to the colour, 1 colours to the colour, 2 hue rotation by
  // `red` degrees, 3 the same keeping the magenta key, 4 tint by `green`
  // keeping the magenta key; any other mode changes nothing.
  enum Mode { kGreysToColor = 0, kColorsToColor = 1, kHueRotate = 2, kHueRotateKeyed = 3, kTintKeyed = 4 };

  NRXCColorFilter(int red, int green, int blue, int mode) : red_(red), green_(green), blue_(blue), mode_(mode) {}

  // Recolours the colour-table entries; true-colour pictures have none and
  // pass unchanged.
  void FilterDib(BITMAPINFO* dib) override;

  // One colour-table entry as the filter changes it.
  void FilterEntry(RGBQUAD* entry) const;

 private:
  int red_;
  int green_;
  int blue_;
  int mode_;
};
