#include "classlib/paint_dc.h"

ktCPaintDC::ktCPaintDC(HWND window) : window_(window) { Attach(BeginPaint(window, &paint_)); }

ktCPaintDC::~ktCPaintDC() { EndPaint(window_, &paint_); }
