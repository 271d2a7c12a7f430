// The device context of one WM_PAINT, from BeginPaint to EndPaint.
#pragma once
#include "classlib/dc.h"

class ktCPaintDC : public ktCDC {
 public:
  // Calls BeginPaint; the destructor calls EndPaint.
  explicit ktCPaintDC(HWND window);
  // Takes a context the caller got from BeginPaint with `paint`.
  ktCPaintDC(HDC dc, HWND window, const PAINTSTRUCT& paint) : ktCDC(dc), window_(window), paint_(paint) {}
  ~ktCPaintDC() override;

  const PAINTSTRUCT& Paint() const { return paint_; }

 protected:
  HWND window_;
  PAINTSTRUCT paint_{};
};
