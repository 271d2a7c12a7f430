// The end screen's drawing object: one 640 × 520 screen on the window with
// its back buffer, and the pictures and work surfaces of the later pages.
#pragma once
#include "classlib/direct_draw.h"

class NRXCEndBackground : public ktCDirectDraw {
 public:
  static constexpr int kWidth = 640, kHeight = 520;
  // Surfaces.
  static constexpr int kBackdrop = 0, kWorkA = 1, kWorkB = 2, kClosing = 4, kPrevious = 7, kParadeStrip = 10;

  explicit NRXCEndBackground(ktCWindow* window);
  ~NRXCEndBackground() override;

  // The back buffer over 640 × 520: the previous screen × (16 - a) / 16 +
  // the backdrop × a / 16 (a clamped to 0-16), then shown. A surface that
  // stays busy or lost leaves the buffer as it was.
  void Blend(int a);
};
