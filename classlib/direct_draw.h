// The manager around one DirectDraw object: a window's screen and its
// numbered picture surfaces, with a GDI fall-back that does every job the
// same way when DirectDraw cannot set the screen up.
#pragma once
#include <vector>

#include "classlib/dd_screen.h"
#include "classlib/dd_surface.h"
#include "classlib/direct_draw_error.h"
#include "ddraw.h"
#include "windows.h"

class ktCWindow;

// BltFast flags that ask the fall-back for a keyed copy.
inline constexpr DWORD kDDKeyedCopyFlags = DDBLTFAST_SRCCOLORKEY | DDBLT_KEYSRC;

class ktCDirectDraw {
 public:
  ktCDirectDraw(ktCWindow* owner, bool fullScreen, bool emulationOnly);
  virtual ~ktCDirectDraw();
  ktCDirectDraw(const ktCDirectDraw&) = delete;
  ktCDirectDraw& operator=(const ktCDirectDraw&) = delete;

  virtual std::vector<ktCDDScreen*>* GetScreens() { return &screens_; }

  void Initialize();
  void ReleaseAll();
  void Shutdown() { ReleaseAll(); }

  // Screens.
  void AddScreen(ktCWindow* window, int id, int width, int height, int backWidth, int backHeight);
  void Present(int screen);
  void PresentRect(int screen, const RECT* source);
  int* GetScreenSize(int screen, int out[2]);
  HDC GetScreenDC(int screen);
  void ReleaseScreenDC(int screen, HDC dc);
  void MoveScreen(int x, int y);
  void ResizeScreen(int width, int height);

  // Surfaces.
  void CreateSurface(int id, int width, int height);
  void CreateKeyedSurface(int id, int width, int height, COLORREF key);
  void LoadSurface(const char* path, int id, int a = 0, int b = 0, int c = 0);
  void LoadKeyedSurface(const char* path, int id, COLORREF key, int a = 0, int b = 0, int c = 0);
  void DeleteSurface(int id);
  int FindSurface(int id) const;
  int* GetSurfaceSize(int id, int out[2]);
  void BltToScreen(int screen, const POINT* at, int id, const RECT* source, DWORD flags);
  void BltSurfaceToSurface(int destinationId, const POINT* at, int sourceId, const RECT* source, DWORD flags);
  void BltScreenToSurface(int screen, const POINT* at, int id, const RECT* source, DWORD flags);
  void DrawToScreen(int screen, const POINT* at, int id, const RECT* source, DWORD flags) {
    BltToScreen(screen, at, id, source, flags);
  }
  void DrawToSurface(int destinationId, const POINT* at, int sourceId, const RECT* source, DWORD flags) {
    BltSurfaceToSurface(destinationId, at, sourceId, source, flags);
  }
  HDC GetSurfaceDC(int id);
  void ReleaseSurfaceDC(int id, HDC dc);
  void BlendSurfaces(int destinationId, const RECT* destination, int source1Id, const RECT* rect1, int source2Id,
                     const RECT* rect2, int weight, bool scanLines);

  // True while DirectDraw draws; false in the GDI fall-back.
  bool UsesDirectDraw() const { return directDraw_ != nullptr; }
  ktCDDSurface* SurfaceById(int id) const;
  ktCDDScreen* FirstScreen() const { return screens_.empty() ? nullptr : screens_[0]; }

 private:
  ktCDDSurface* NewSurface(int id, int width, int height);
  IDirectDrawSurface7* MakeOffscreen(int width, int height);
  void LoadInto(ktCDDSurface* record, const char* path);
  void BlendFallBack(ktCBitmap* destination, const RECT& d, ktCBitmap* one, const RECT& r1, ktCBitmap* two,
                     const RECT& r2, int weight, bool scanLines);

  IDirectDraw7* directDraw_ = nullptr;
  std::vector<ktCDDScreen*> screens_;
  std::vector<ktCDDSurface*> surfaces_;
  ktCWindow* owner_ = nullptr;
  BYTE emulationOnly_ = 0;
};

// Set by every manager's constructor; read by screen creation and release.
extern BYTE g_ddFullScreen;

// Runs a DirectDraw call under the library's result rule: DD_OK ends it,
// DDERR_SURFACEBUSY skips it (false), DDERR_WASSTILLDRAWING repeats it,
// DDERR_SURFACELOST runs `restore` and repeats it; anything else throws
// ktCDirectDrawError 7.
template <typename Call, typename Restore>
bool RunDDCall(Call call, Restore restore) {
  // A driver that never stops answering "still drawing" or "lost" must not
  // hang the game: after this many tries the call counts as failed.
  constexpr int kMaxTries = 10000;
  for (int tries = 0; tries < kMaxTries; ++tries) {
    HRESULT hr = call();
    if (hr == DD_OK) return true;
    if (hr == DDERR_SURFACEBUSY) return false;
    if (hr == DDERR_WASSTILLDRAWING) continue;
    if (hr == DDERR_SURFACELOST) {
      restore();
      continue;
    }
    break;
  }
  throw new ktCDirectDrawError(kDDErrorCall);
}
