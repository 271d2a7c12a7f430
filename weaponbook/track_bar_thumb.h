// The trackbar's thumb: a 10 × 24 picture cut from "info_btn.bmp" that the
// mouse drags along its track.
#pragma once
#include "classlib/bitmap.h"
#include "classlib/window.h"

class NRXWBCTrackBar;

class NRXWBCTrackBarThumb : public ktCWindow {
 public:
  // Creates the thumb window in the track at (x, y). A picture that cannot
  // be loaded leaves the thumb painting nothing; it still drags.
  NRXWBCTrackBarThumb(NRXWBCTrackBar* track, int x, int y);
  ~NRXWBCTrackBarThumb() override;

  int OnMessage(ktCMessage* msg) override;
  virtual void Paint(HDC dc);

  bool HasPicture() const { return picture_.Handle() != nullptr; }

 private:
  NRXWBCTrackBar* track_;
  ktCBitmap picture_;
};
