// The drawing target of a DirectDraw manager: a primary surface with a back
// buffer on a window, or in the GDI fall-back a bitmap of the same size.
#pragma once
#include "ddraw.h"
#include "windows.h"

class ktCWindow;
class ktCBitmap;

class ktCDDScreen {
 public:
  ktCDDScreen() = default;
  ~ktCDDScreen();
  ktCDDScreen(const ktCDDScreen&) = delete;
  ktCDDScreen& operator=(const ktCDDScreen&) = delete;

  // Builds the screen with `dd`, or the GDI fall-back when `dd` is null.
  // Throws ktCDirectDrawError 2 when a DirectDraw step fails.
  void Create(IDirectDraw7* dd, bool fullScreen, ktCWindow* window, int id, int width, int height, int backWidth,
              int backHeight);
  void Release();
  void Restore();
  HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc);
  void Unlock();

  ktCWindow* window = nullptr;
  IDirectDrawSurface7* primary = nullptr;
  IDirectDrawSurface7* backBuffer = nullptr;
  IDirectDrawClipper* clipper = nullptr;
  IDirectDrawPalette* palette = nullptr;
  int width = 0, height = 0;
  int id = 0;
  ktCBitmap* fallBackBitmap = nullptr;
  HGDIOBJ savedObject = nullptr;
  RECT screenRect = {};
};
