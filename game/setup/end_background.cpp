/*
 * Sets up a black 640 × 520 screen with its pictures and work surfaces, copies pieces between them
 * and blends two surfaces into a third or into the back buffer. Pictures that must show what lies
 * under them are loaded with magenta as their transparent colour. Loads and copies catch their
 * ktCError here, so a failure costs a piece of the page and does not reach the caller. BlendArea
 * only fills its destination; showing the result takes a Present, which Blend does itself.
 */
#include "game/setup/end_background.h"

#include <algorithm>
#include <string>

#include "classlib/dd_screen.h"
#include "classlib/dd_surface.h"
#include "classlib/error.h"
#include "classlib/surface_blend.h"
#include "game/state/master/data_path.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// One locked rectangle of a surface while a blend reads or writes it.
struct LockedArea {
  IDirectDrawSurface7* surface = nullptr;
  RECT rect{};
  DDSURFACEDESC2 desc{};
  // Lets Give run on each area after a partly failed try, as it unlocks only what Take really
  // locked. There is no destructor, so every way out after a Take has to call Give.
  bool held = false;
  HRESULT Take() {
    // DirectDraw needs dwSize filled in before Lock, and a retry must not start with the values of
    // the last try.
    desc = {};
    desc.dwSize = sizeof desc;
    RECT r = rect;
    const HRESULT hr = surface->Lock(&r, &desc, 0, nullptr);
    held = SUCCEEDED(hr);
    return hr;
  }
  void Give() {
    if (held) surface->Unlock(nullptr);
    held = false;
  }
};

}  // namespace

NRXCEndBackground::NRXCEndBackground(ktCWindow* window) : ktCDirectDraw(window, false, false) {
  AddScreen(window, 0, kWidth, kHeight, -1, -1);
  if (HDC dc = GetScreenDC(0)) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseScreenDC(0, dc);
  }
  LoadPicture("end1_bg1.bmp", kBackdrop, false);
  LoadPicture("end.bmp", kClosing, true);
  LoadPicture("end_roll.bmp", kRoll, true);
  CreateSurface(kPrevious, kWidth, kHeight);
  CreateSurface(kWorkA, 320, 120);
  CreateSurface(kWorkB, 320, 120);
  CreateSurface(kParadeStrip, kStripWidth, kStripHeight);
}

NRXCEndBackground::~NRXCEndBackground() {
  // The list also names the evaluation page's four surfaces, which the constructor does not
  // create.
  for (int id : {kParadeStrip, kBackdrop, kWorkA, kWorkB, kRoll, kClosing, kPrevious, kEvaluationPage, kEmblemWork,
                 kEvaluationHead, kEmblems})
    DeleteSurface(id);
}

bool NRXCEndBackground::LoadPicture(const char* name, int id, bool keyed) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  try {
    if (keyed)
      LoadKeyedSurface(path.c_str(), id, kMagenta);
    else
      LoadSurface(path.c_str(), id);
    return FindSurface(id) >= 0;
  } catch (ktCError* e) {
    // A missing picture leaves its part of the pages black.
    ktCError::Take(e);
    // Empties the id, so that later copies find no surface there instead of one without its
    // picture.
    DeleteSurface(id);
    return false;
  }
}

void NRXCEndBackground::ToScreen(int x, int y, int id, const RECT& source, bool keyed) {
  const POINT at{x, y};
  try {
    BltToScreen(0, &at, id, &source, keyed ? kDDKeyedCopyFlags : 0);
  } catch (ktCError* e) {
    // A copy that fails now is made again by the next frame.
    ktCError::Take(e);
  }
}

void NRXCEndBackground::ToSurface(int destination, int x, int y, int id, const RECT& source, bool keyed) {
  const POINT at{x, y};
  try {
    BltSurfaceToSurface(destination, &at, id, &source, keyed ? kDDKeyedCopyFlags : 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

void NRXCEndBackground::ScreenToSurface(int id, int x, int y, const RECT& source) {
  const POINT at{x, y};
  try {
    BltScreenToSurface(0, &at, id, &source, 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

bool NRXCEndBackground::BlendArea(int destination, const RECT& d, int one, const RECT& r1, int two, const RECT& r2,
                                  int weight) {
  weight = std::clamp(weight, 0, 16);
  lastTries_ = 0;
  ktCDDSurface* first = SurfaceById(one);
  ktCDDSurface* second = SurfaceById(two);
  ktCDDSurface* target = destination == kBackBuffer ? nullptr : SurfaceById(destination);
  ktCDDScreen* screen = FirstScreen();
  // A null target stands for the back buffer as well as for a missing surface, so the destination
  // is tested too. Past this line a null target can only mean the back buffer.
  if (!first || !second || (destination != kBackBuffer && !target) || (!target && !screen)) return false;
  IDirectDrawSurface7* out = target ? target->surface : screen->backBuffer;
  if (!first->surface || !second->surface || !out) {
    // The GDI fall-back has nothing that can be busy.
    BlendSurfaces(destination, &d, one, &r1, two, &r2, weight, false);
    return true;
  }
  LockedArea areas[3] = {{out, d}, {first->surface, r1}, {second->surface, r2}};
  for (int tries = 1; tries <= kBlendTries; ++tries) {
    lastTries_ = tries;
    HRESULT failed = DD_OK;
    // The blend needs all three locks at once. The first failure ends the round, and the areas
    // already locked are given back before the next try.
    for (LockedArea& a : areas) {
      failed = a.Take();
      if (FAILED(failed)) break;
    }
    if (SUCCEEDED(failed)) {
      DDPIXELFORMAT format = {};
      format.dwSize = sizeof format;
      // The format is read from the first source alone and used for all three surfaces, so they
      // have to share one pixel format.
      const bool known = SUCCEEDED(first->surface->GetPixelFormat(&format));
      const ktSBlendRows rows{static_cast<BYTE*>(areas[0].desc.lpSurface),
                              areas[0].desc.lPitch,
                              static_cast<const BYTE*>(areas[1].desc.lpSurface),
                              areas[1].desc.lPitch,
                              static_cast<const BYTE*>(areas[2].desc.lpSurface),
                              areas[2].desc.lPitch,
                              int(std::min({d.bottom - d.top, r1.bottom - r1.top, r2.bottom - r2.top})),
                              int(std::min({d.right - d.left, r1.right - r1.left, r2.right - r2.left}))};
      if (known && rows.rows > 0 && rows.columns > 0) BlendPixelRows(rows, format, weight, false);
      for (LockedArea& a : areas) a.Give();
      return known;
    }
    for (LockedArea& a : areas) a.Give();
    if (failed == DDERR_SURFACELOST) {
      // A lost surface comes back empty; the next tick draws it again.
      for (LockedArea& a : areas) a.surface->Restore();
      continue;
    }
    // Only a busy or still drawing surface is worth asking again, and that happens at once,
    // without a wait. Lost surfaces use up tries from the same kBlendTries.
    if (failed != DDERR_SURFACEBUSY && failed != DDERR_WASSTILLDRAWING) return false;
  }
  return false;
}

void NRXCEndBackground::Blend(int a) {
  const RECT all{0, 0, kWidth, kHeight};
  // Without a finished blend nothing is presented, so the frame already on the window stays. For a
  // = 4, a channel of 200 over a backdrop of 40 becomes 150 + 10 = 160.
  if (!BlendArea(kBackBuffer, all, kPrevious, all, kBackdrop, all, a)) return;
  try {
    Present(0);
  } catch (ktCError* e) {
    // Shown at the next paint.
    ktCError::Take(e);
  }
}
