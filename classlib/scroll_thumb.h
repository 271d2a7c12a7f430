// The thumb of the library's scroll control: a child window the mouse drags.
#pragma once
#include "classlib/window.h"

class ktCDC;
class ktCScrollControl;

class ktCScrollThumb : public ktCWindow {
 public:
  ktCScrollThumb(ktCScrollControl* control, int x, int y, int width, int height, int orientation);
  ~ktCScrollThumb() override = default;

  int OnMessage(ktCMessage* msg) override;
  // Fills the thumb black; subclasses draw a picture.
  virtual void Paint(ktCDC& dc);

  int lastCoordinate = 0;  // screen coordinate along the orientation during a drag
  int orientation = 0;     // 1 horizontal

 private:
  ktCScrollControl* control_;
};
