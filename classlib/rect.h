// A Win32 RECT with the library's three adjustments.
#pragma once
#include "windows.h"

struct ktCRect : RECT {
  ktCRect() : RECT{0, 0, 0, 0} {}
  ktCRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  explicit ktCRect(const RECT& r) : RECT(r) {}

  // Shrinks every side by n (grows for negative n).
  void Deflate(int n) {
    left += n;
    top += n;
    right -= n;
    bottom -= n;
  }
  void OffsetX(int n) {
    left += n;
    right += n;
  }
  void OffsetY(int n) {
    top += n;
    bottom += n;
  }
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
};
