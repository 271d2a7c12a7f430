// One numbered picture surface of a DirectDraw manager: a DirectDraw
// off-screen surface, or in the GDI fall-back a bitmap.
#pragma once
#include <string>

#include "ddraw.h"
#include "windows.h"

class ktCBitmap;

class ktCDDSurface {
 public:
  ktCDDSurface() = default;
  ~ktCDDSurface();
  ktCDDSurface(const ktCDDSurface&) = delete;
  ktCDDSurface& operator=(const ktCDDSurface&) = delete;

  void Restore();
  void Reload();
  void SetColorKey(COLORREF key);
  HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc);
  void Unlock();
  void Release();

  std::string fileName;
  IDirectDrawSurface7* surface = nullptr;
  ktCBitmap* fallBackBitmap = nullptr;
  COLORREF keyColour = 0;
  // Whether the surface has a key colour at all: black (0) is a key too.
  bool keyed = false;
  int id = 0;
  int width = 0, height = 0;
  int archiveEntry = -1;  // FLINK entry that refills the surface; -1 none
  int state = 0;          // 0 blank, 1 loaded, 2 loaded with a key colour
  int ownerValues[3] = {0, 0, 0};
};

// Frees a bitmap the records own: its handle, then the object.
void DeleteDDBitmap(ktCBitmap*& bitmap);

// Copies the rectangle (x, y, width, height) of `bitmap` over the whole
// surface, stretched; a width or height of 0 stands for the bitmap's own.
void CopyBitmapToSurface(IDirectDrawSurface7* surface, HBITMAP bitmap, int x, int y, int width, int height);
// The surface's pixel value for a colour; (DWORD)-1 when it cannot be locked.
DWORD MatchSurfaceColor(IDirectDrawSurface7* surface, COLORREF colour);
