// Test hooks of the DirectDraw subset: forced results, lost surfaces, the
// display's format, and what the primary surface showed.
#pragma once
#include <cstdint>
#include <vector>

#include "win/ddraw.h"

namespace plat::ddraw {

enum class FaultOp : int {
  Create,  // DirectDrawCreate(Ex) and CoCreateInstance of the DirectDraw class
  Initialize,
  SetCooperativeLevel,
  CreateSurface,
  CreateClipper,
  SetHWnd,
  SetClipper,
  CreatePalette,
  SetPalette,
  Blt,
  BltFast,
  Lock,
  GetDC,
  Restore,
  GetPixelFormat,
  GetSurfaceDesc,
  SetColorKey,
  Count
};

namespace testing {

// The next `times` calls of `op` on surfaces whose caps include `capsFilter`
// (CreateSurface: the caps asked for; Blt and BltFast: the destination's)
// answer `result` without doing anything. DDERR_SURFACELOST also marks the
// surface lost until it is restored.
void InjectResult(FaultOp op, HRESULT result, int times = 1, DWORD capsFilter = 0);
void ClearInjections();
// How often `op` was called since the last reset, injected calls included.
int CallCount(FaultOp op);
void ResetCallCounts();

// What a display mode change does: every surface (or one) is lost and its
// contents are gone until it is restored and refilled.
void LoseAllSurfaces();
void LoseSurface(IDirectDrawSurface7* surface);
int LiveSurfaceCount();

// Format of the display and of surfaces created without a format: 8, 15
// (5-5-5), 16 (5-6-5), 24 or 32 bits. Sizes default to the desktop's.
void SetDisplayFormat(int bitsPerPixel);
void SetDisplaySize(int width, int height);
void ResetDisplay();

// Where the primary's pixels go when no window system takes them: each
// write is recorded with the window and desktop rectangle.
struct PrimaryWrite {
  HWND window;
  RECT screenRect;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows of the rectangle's width
};
void RecordPrimaryWrites(bool on);
std::vector<PrimaryWrite> TakePrimaryWrites();

}  // namespace testing
}  // namespace plat::ddraw
