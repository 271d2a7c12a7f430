// A window's device context (GetDC) owned for one drawing job outside
// painting; with a null window, the screen's.
#pragma once
#include "classlib/dc.h"

class ktCWindowDC : public ktCDC {
 public:
  ktCWindowDC(HDC dc, HWND window) : ktCDC(dc), window_(window) {}
  ~ktCWindowDC() override;

 protected:
  HWND window_;
};
