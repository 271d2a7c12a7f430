/*
 * Builds, restores and frees the surfaces that a ktCDirectDraw draws into and shows. Create takes
 * one of three paths: a flipping chain for full screen, a primary surface with a separate back
 * buffer and clipper for a window, or a plain bitmap when there is no DirectDraw object. Lock and
 * Unlock give direct access to the back buffer and do not serve the bitmap. A failure in Create is
 * thrown with the members made so far still set, and Release, which the destructor calls, frees
 * them.
 */
#include "classlib/dd_screen.h"

#include <cstring>

#include "classlib/bitmap.h"
#include "classlib/dc.h"
#include "classlib/gdi_object.h"
#include "classlib/direct_draw.h"
#include "classlib/window.h"

namespace {

// The error is thrown as a pointer, so a handler has to catch a pointer type, as
// ktCDirectDraw::AddScreen does.
[[noreturn]] void ScreenFailed() { throw new ktCDirectDrawError(kDDErrorScreen); }

void Check(HRESULT hr) {
  if (FAILED(hr)) ScreenFailed();
}

template <typename T>
void ReleaseCom(T*& p) {
  if (p) p->Release();
  // Clearing the pointer lets Release run again, as it does when the destructor follows an
  // explicit call.
  p = nullptr;
}

IDirectDrawSurface7* CreateBackBuffer(IDirectDraw7* dd, int width, int height, DWORD memory) {
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
  desc.dwWidth = DWORD(width);
  desc.dwHeight = DWORD(height);
  IDirectDrawSurface7* surface = nullptr;
  // Failure comes back as null instead of an exception, so that Create can try again with another
  // kind of memory.
  if (FAILED(dd->CreateSurface(&desc, &surface, nullptr))) return nullptr;
  return surface;
}

}  // namespace

ktCDDScreen::~ktCDDScreen() { Release(); }

void ktCDDScreen::Create(IDirectDraw7* dd, bool fullScreen, ktCWindow* owner, int screenId, int w, int h, int backW,
                         int backH) {
  HWND hwnd = owner ? owner->GetHandle() : nullptr;
  if (dd && fullScreen) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    Check(dd->CreateSurface(&desc, &primary, nullptr));
    DDSCAPS2 caps = {};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // The back buffer is the one attached to the flipping chain; backW and backH have no effect on
    // this path.
    Check(primary->GetAttachedSurface(&caps, &backBuffer));
  } else if (dd) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    Check(dd->CreateSurface(&desc, &primary, nullptr));
    // -1 means the screen's own size: with w = 640, a backW of -1 gives 640 and a backW of 800
    // gives 800.
    const int bw = backW == -1 ? w : backW;
    const int bh = backH == -1 ? h : backH;
    // Video memory first; system memory when the card has no room.
    backBuffer = CreateBackBuffer(dd, bw, bh, 0);
    if (!backBuffer) backBuffer = CreateBackBuffer(dd, bw, bh, DDSCAPS_SYSTEMMEMORY);
    if (!backBuffer) ScreenFailed();
    Check(dd->CreateClipper(0, &clipper, nullptr));
    // The clipper keeps copies to the primary surface, which covers the whole desktop, inside the
    // visible part of this window.
    Check(clipper->SetHWnd(0, hwnd));
    Check(primary->SetClipper(clipper));
  }
  if (dd && ktCDC::PaletteMode() && ktCDC::Palette()) {
    PALETTEENTRY entries[256] = {};
    GetPaletteEntries(static_cast<HPALETTE>(ktCDC::Palette()->Handle()), 0, 256, entries);
    Check(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr));
    Check(primary->SetPalette(palette));
  }
  if (!dd) {
    HDC windowDC = GetDC(hwnd);
    fallBackBitmap = new ktCBitmap();
    // Made compatible with the window's context, not a memory context, so that the bitmap gets the
    // display's colour format.
    fallBackBitmap->CreateCompatible(windowDC, w, h);
    ReleaseDC(hwnd, windowDC);
  }
  window = owner;
  width = w;
  height = h;
  id = screenId;
  screenRect = {0, 0, 0, 0};
  if (hwnd) GetClientRect(hwnd, &screenRect);
  // DirectDraw addresses the primary surface in desktop coordinates, while the GDI path draws
  // through the window's own context and keeps client coordinates. A 640 x 480 client area whose
  // corner is at (100, 50) becomes {100, 50, 740, 530}.
  if (dd && hwnd) {
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    screenRect.left += origin.x, screenRect.right += origin.x;
    screenRect.top += origin.y, screenRect.bottom += origin.y;
  }
}

void ktCDDScreen::Release() {
  ReleaseCom(palette);
  ReleaseCom(clipper);
  // A flipping chain's back buffer goes with its primary surface.
  if (g_ddFullScreen && primary) backBuffer = nullptr;
  ReleaseCom(backBuffer);
  ReleaseCom(primary);
  DeleteDDBitmap(fallBackBitmap);
}

void ktCDDScreen::Restore() {
  // The primary surface is restored before the back buffer; one that was not created is skipped.
  for (IDirectDrawSurface7* s : {primary, backBuffer}) {
    if (!s) continue;
    HRESULT hr;
    do {
      hr = s->Restore();
    } while (hr == DDERR_WASSTILLDRAWING);
    if (FAILED(hr)) throw new ktCDirectDrawError(kDDErrorRestoreScreen);
  }
}

HRESULT ktCDDScreen::Lock(const RECT* rect, DDSURFACEDESC2* desc) {
  if (!backBuffer) return E_FAIL;
  DDPIXELFORMAT format = {};
  format.dwSize = sizeof format;
  HRESULT hr;
  do {
    hr = backBuffer->GetPixelFormat(&format);
  } while (hr == DDERR_WASSTILLDRAWING);
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  // The API takes a non-const rectangle, hence the copy; a null `rect` locks the whole back
  // buffer.
  RECT r = rect ? *rect : RECT{};
  do {
    hr = backBuffer->Lock(rect ? &r : nullptr, desc, 0, nullptr);
  } while (hr == DDERR_WASSTILLDRAWING);
  return hr;
}

void ktCDDScreen::Unlock() {
  if (backBuffer) backBuffer->Unlock(nullptr);
}
