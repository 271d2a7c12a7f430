// Small helpers of the GDI tests: memory DCs with a bitmap selected, and
// pixel access as COLORREF.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/gdi_testing.h"
#include "windows.h"

namespace gdi_test {

// A memory DC with a new bitmap selected; everything freed on destruction.
struct MemDC {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  MemDC(HBITMAP b) : dc(CreateCompatibleDC(nullptr)), bitmap(b) { old = SelectObject(dc, bitmap); }
  static MemDC Color(int w, int h, COLORREF fill = 0) {
    MemDC m(CreateBitmap(w, h, 1, 32, nullptr));
    m.Fill(fill);
    return m;
  }
  static MemDC Mono(int w, int h) { return MemDC(CreateBitmap(w, h, 1, 1, nullptr)); }
  MemDC(MemDC&& o) noexcept : dc(o.dc), bitmap(o.bitmap), old(o.old) { o.dc = nullptr; }
  ~MemDC() {
    if (!dc) return;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  void Fill(COLORREF c) {
    BITMAP bm;
    GetObjectA(bitmap, sizeof(bm), &bm);
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, bm.bmWidth, bm.bmHeight};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  // One character per pixel of a row, from a legend of colours.
  std::string Row(int y, int w, const std::vector<std::pair<COLORREF, char>>& legend) const {
    std::string s;
    for (int x = 0; x < w; ++x) {
      char c = '?';
      for (auto& [color, ch] : legend)
        if (At(x, y) == color) c = ch;
      s += c;
    }
    return s;
  }
};

inline std::string PngPath(const std::string& name) { return std::string(WG_BINARY_DIR) + "/" + name + ".png"; }

}  // namespace gdi_test
