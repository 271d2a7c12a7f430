#include "classlib/window_dc.h"

ktCWindowDC::~ktCWindowDC() {
  if (dc_) ReleaseDC(window_, dc_);
}
