// What the end screen's pages share for drawing into its back buffer.
#pragma once
#include "classlib/error.h"
#include "game/setup/end_background.h"

namespace end_drawing {

// The back buffer's (or a surface's) DC for as long as it lives; null
// without a screen or while the surface cannot be drawn.
class SurfaceDC {
 public:
  explicit SurfaceDC(NRXCEndBackground* dd, int surface = NRXCEndBackground::kBackBuffer) : dd_(dd), id_(surface) {
    if (!dd_) return;
    try {
      dc_ = id_ == NRXCEndBackground::kBackBuffer ? dd_->GetScreenDC(0) : dd_->GetSurfaceDC(id_);
    } catch (ktCError* e) {
      // A buffer that cannot be drawn now leaves the page as it was.
      ktCError::Take(e);
    }
  }
  ~SurfaceDC() {
    if (!dc_) return;
    if (id_ == NRXCEndBackground::kBackBuffer)
      dd_->ReleaseScreenDC(0, dc_);
    else
      dd_->ReleaseSurfaceDC(id_, dc_);
  }
  SurfaceDC(const SurfaceDC&) = delete;
  SurfaceDC& operator=(const SurfaceDC&) = delete;
  HDC dc() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  NRXCEndBackground* dd_;
  int id_;
  HDC dc_ = nullptr;
};

inline void FillBlack(HDC dc, int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
// The game's fonts the pages write with.
inline constexpr int kFigureFont = 2;  // 16 pixels

}  // namespace end_drawing
