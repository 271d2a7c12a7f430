// The end screen's drawing object: one 640 × 520 screen on the window with
// its back buffer, and the pictures and work surfaces of the later pages.
#pragma once
#include "classlib/direct_draw.h"

class NRXCEndBackground : public ktCDirectDraw {
 public:
  static constexpr int kWidth = 640, kHeight = 520;
  // Surfaces: the ending's backdrop, work areas, roll and closing picture;
  // the evaluation page's heading, emblems, page and emblem work area; the
  // previous page for cross-fades and the parade strip.
  static constexpr int kBackdrop = 0, kWorkA = 1, kWorkB = 2, kRoll = 3, kClosing = 4, kEvaluationHead = 5,
                       kEmblems = 6, kPrevious = 7, kEvaluationPage = 8, kEmblemWork = 9, kParadeStrip = 10;
  // The back buffer as a blend's destination.
  static constexpr int kBackBuffer = -1;
  static constexpr int kRollWidth = 480, kRollHeight = 3000;
  static constexpr int kStripWidth = 592, kStripHeight = 800;
  // How often a blend asks again for surfaces that are busy, still drawing
  // or lost before it gives the tick up; no driver can hold a page forever.
  static constexpr int kBlendTries = 64;

  explicit NRXCEndBackground(ktCWindow* window);
  ~NRXCEndBackground() override;

  // The back buffer over 640 × 520: the previous screen × (16 - a) / 16 +
  // the backdrop × a / 16 (a clamped to 0-16), then shown. A surface that
  // stays busy or lost leaves the buffer as it was.
  void Blend(int a);
  // destination = one × (16 - weight) / 16 + two × weight / 16 over the
  // smallest of the three rectangles, per colour channel of the pixel
  // format. False when the surfaces could not be had within kBlendTries.
  bool BlendArea(int destination, const RECT& d, int one, const RECT& r1, int two, const RECT& r2, int weight);
  // Copies, keyed or not; a missing surface draws nothing.
  void ToScreen(int x, int y, int id, const RECT& source, bool keyed);
  void ToSurface(int destination, int x, int y, int id, const RECT& source, bool keyed);
  void ScreenToSurface(int id, int x, int y, const RECT& source);
  // Loads a picture of the bitmap folder into a surface; false (the
  // surface left out) when it is missing or unreadable.
  bool LoadPicture(const char* name, int id, bool keyed);
  // Tries left of the last blend (for the tests of a stuck driver).
  int LastBlendTries() const { return lastTries_; }

 private:
  int lastTries_ = 0;
};
