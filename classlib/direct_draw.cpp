/*
 * Manages one DirectDraw object with its screens and numbered surfaces, and copies, blends and
 * shows pictures among them. Drawing goes to the first screen's back buffer, and Present or
 * PresentRect then stretches that onto the window. When a screen cannot be built, AddScreen drops
 * DirectDraw and the same calls work on GDI bitmaps, so most operations have a surface path and a
 * bitmap path. The lists own their records; callers name surfaces by id. The full-screen flag is
 * global and is also read when a screen is released.
 */
#include "classlib/direct_draw.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "classlib/bitmap.h"
#include "classlib/dc.h"
#include "classlib/surface_blend.h"
#include "classlib/window.h"

// The constructor sets it before Initialize. ktCDDScreen::Release uses it to decide how the back
// buffer is freed, so it has to keep its value while screens exist.
BYTE g_ddFullScreen = 0;

namespace {

HWND HandleOf(ktCWindow* window) { return window ? window->GetHandle() : nullptr; }

RECT WholeRect(int width, int height) { return {0, 0, width, height}; }

bool KeyedFlags(DWORD flags) { return (flags & kDDKeyedCopyFlags) != 0; }

// The GDI fall-back's copy between two bitmaps, through the key colour when asked.
void FallBackCopy(ktCBitmap* to, const POINT* at, ktCBitmap* from, const RECT& src, bool keyed,
                  COLORREF key) {
  if (keyed)
    to->CopyFromKeyed(at->x, at->y, from->Handle(), &src, key);
  else
    to->CopyFrom(at->x, at->y, from->Handle(), &src);
}

// One end of a copy between the screen's back buffer and the surfaces: the
// DirectDraw surface and the GDI fall-back that stands in when it has none.
struct CopyEnd {
  IDirectDrawSurface7* surface;
  ktCBitmap* fallBack;
};

// The copy the Blt calls share: `source` of `from` (null: `whole`) to `at`
// on `to`, through the surfaces when both ends have one (lost surfaces are
// brought back by `restore`), else through both fall-backs; `keyed` says
// whether the fall-back copy leaves the key colour out.
template <typename Restore>
void CopyBetween(CopyEnd to, const POINT* at, CopyEnd from, const RECT* source, const RECT& whole, DWORD flags,
                 bool keyed, COLORREF key, Restore restore) {
  // A local copy, because BltFast takes a non-const rectangle.
  RECT src = source ? *source : whole;
  if (to.surface && from.surface) {
    // BltFast neither stretches nor clips: the copy has the source's size, and a target rectangle
    // that reaches outside the surface makes the call fail.
    RunDDCall([&] { return to.surface->BltFast(DWORD(at->x), DWORD(at->y), from.surface, &src, flags); }, restore);
    return;
  }
  // Both ends must be of the same kind; a surface on one side and only a bitmap on the other
  // copies nothing.
  if (to.fallBack && from.fallBack) FallBackCopy(to.fallBack, at, from.fallBack, src, keyed, key);
}

}  // namespace

ktCDirectDraw::ktCDirectDraw(ktCWindow* owner, bool fullScreen, bool emulationOnly)
    : owner_(owner), emulationOnly_(emulationOnly ? 1 : 0) {
  // COM has to be running before CoCreateInstance in Initialize, and is shut down only after the
  // DirectDraw object is released.
  CoInitialize(nullptr);
  g_ddFullScreen = fullScreen ? 1 : 0;
  try {
    Initialize();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the same clean-up is done here
    // before the error goes on.
    ReleaseAll();
    CoUninitialize();
    throw;
  }
}

ktCDirectDraw::~ktCDirectDraw() {
  ReleaseAll();
  CoUninitialize();
}

void ktCDirectDraw::Initialize() {
  void* object = nullptr;
  // The return code is not needed: `object` stays null on failure, and that is tested below.
  CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_ALL, IID_IDirectDraw7, &object);
  directDraw_ = static_cast<IDirectDraw7*>(object);
  if (!directDraw_) throw new ktCDirectDrawError(kDDErrorCreate);
  HRESULT hr = E_FAIL;
  if (emulationOnly_) hr = directDraw_->Initialize(reinterpret_cast<GUID*>(DDCREATE_EMULATIONONLY));
  // An object made by CoCreateInstance must be initialised before use. This line serves the normal
  // case, and also the emulation-only case when the attempt above returned E_FAIL.
  if (!emulationOnly_ || hr == E_FAIL) hr = directDraw_->Initialize(nullptr);
  const DWORD level = g_ddFullScreen ? DWORD(DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) : DWORD(DDSCL_NORMAL);
  // Surfaces cannot be created before the cooperative level is set. Exclusive full-screen mode is
  // tied to the owner's window.
  if (FAILED(directDraw_->SetCooperativeLevel(HandleOf(owner_), level)))
    throw new ktCDirectDrawError(kDDErrorCreate);
}

// Screens and surfaces go before the DirectDraw object that made them. The lists are emptied and
// the pointer cleared, so a second call does nothing; AddScreen relies on this when it calls it in
// mid-life and the destructor follows later.
void ktCDirectDraw::ReleaseAll() {
  for (ktCDDScreen* screen : screens_) delete screen;
  screens_.clear();
  for (ktCDDSurface* surface : surfaces_) delete surface;
  surfaces_.clear();
  if (directDraw_) {
    // Leaves exclusive mode before the object goes.
    if (g_ddFullScreen) directDraw_->SetCooperativeLevel(HandleOf(owner_), DDSCL_NORMAL);
    directDraw_->Release();
    directDraw_ = nullptr;
  }
}

void ktCDirectDraw::AddScreen(ktCWindow* window, int id, int width, int height, int backWidth, int backHeight) {
  auto screen = std::make_unique<ktCDDScreen>();
  try {
    screen->Create(directDraw_, g_ddFullScreen, window, id, width, height, backWidth, backHeight);
  } catch (ktCError* error) {
    // The fall-back takes over silently: DirectDraw goes, GDI draws.
    ktCError::Take(error);
    // The half-built screen is freed while its DirectDraw object still exists. ReleaseAll then
    // also deletes the surfaces made earlier, whose ids are no longer found; surfaces created from
    // here on are bitmaps.
    screen.reset();
    ReleaseAll();
    screen = std::make_unique<ktCDDScreen>();
    // A null DirectDraw object selects the bitmap path. An exception from this second attempt
    // reaches the caller.
    screen->Create(nullptr, false, window, id, width, height, backWidth, backHeight);
  }
  screens_.push_back(screen.release());
}

// Shows the whole screen area. The number is passed on, but PresentRect works on the first screen
// whatever it is.
void ktCDirectDraw::Present(int screen) {
  ktCDDScreen* s = FirstScreen();
  if (!s) return;
  RECT source = WholeRect(s->width, s->height);
  PresentRect(screen, &source);
}

void ktCDirectDraw::PresentRect(int, const RECT* source) {
  ktCDDScreen* s = FirstScreen();
  if (!s) return;
  // In desktop coordinates with DirectDraw and in client coordinates without, which is what the
  // matching copy below expects.
  RECT dest = s->screenRect;
  RECT src = source ? *source : WholeRect(s->width, s->height);
  // A minimised window has no area to show anything in.
  if (dest.right <= dest.left || dest.bottom <= dest.top) return;
  if (s->primary && s->backBuffer) {
    // Blt scales when the sizes differ: a 640 x 480 source on a 1280 x 960 screenRect is doubled.
    RunDDCall([&] { return s->primary->Blt(&dest, s->backBuffer, &src, 0, nullptr); }, [&] { s->Restore(); });
    return;
  }
  if (!s->fallBackBitmap) return;
  HWND hwnd = HandleOf(s->window);
  HDC windowDC = GetDC(hwnd);
  if (!windowDC) return;
  // The wrapper does not own the context, so it is released by hand after the copy.
  ktCDC dc(windowDC);
  dc.StretchBitmap(&dest, s->fallBackBitmap->Handle(), &src);
  ReleaseDC(hwnd, windowDC);
}

// Without a screen `out` keeps the caller's values, so set it beforehand; the returned pointer is
// the same array.
int* ktCDirectDraw::GetScreenSize(int, int out[2]) {
  if (ktCDDScreen* s = FirstScreen()) {
    out[0] = s->width;
    out[1] = s->height;
  }
  return out;
}

// Returns a context on the back buffer, or a memory context holding the fall-back bitmap. Both
// must go back through ReleaseScreenDC, and null is a normal answer, for instance while the
// surface is busy.
HDC ktCDirectDraw::GetScreenDC(int) {
  ktCDDScreen* s = FirstScreen();
  if (!s) return nullptr;
  if (s->backBuffer) {
    HDC dc = nullptr;
    // The limit keeps a surface that stays busy drawing or lost from blocking the program. Those
    // two states are tried again; another error, or running out of tries, ends in the exception
    // below.
    for (int tries = 0; tries < 10000; ++tries) {
      HRESULT hr = s->backBuffer->GetDC(&dc);
      if (hr == DD_OK) return dc;
      if (hr == DDERR_SURFACEBUSY || hr == DDERR_CANTCREATEDC) return nullptr;
      if (hr == DDERR_WASSTILLDRAWING) continue;
      if (hr == DDERR_SURFACELOST) {
        s->Restore();
        continue;
      }
      break;
    }
    throw new ktCDirectDrawError(kDDErrorCall);
  }
  if (!s->fallBackBitmap) return nullptr;
  HWND hwnd = HandleOf(s->window);
  HDC windowDC = GetDC(hwnd);
  // The window's context serves only as the model for the memory context and can be released at
  // once.
  HDC memory = CreateCompatibleDC(windowDC);
  ReleaseDC(hwnd, windowDC);
  if (!memory) return nullptr;
  // There is one slot for the object selected before, so a fall-back context has to be released
  // before the next one is requested.
  s->savedObject = SelectObject(memory, s->fallBackBitmap->Handle());
  return memory;
}

void ktCDirectDraw::ReleaseScreenDC(int, HDC dc) {
  ktCDDScreen* s = FirstScreen();
  if (!dc || !s) return;
  if (s->backBuffer) {
    RunDDCall([&] { return s->backBuffer->ReleaseDC(dc); }, [&] { s->Restore(); });
    return;
  }
  // The bitmap has to be deselected before the context is deleted, or it could not be selected
  // into the next one.
  SelectObject(dc, s->savedObject);
  s->savedObject = nullptr;
  DeleteDC(dc);
}

void ktCDirectDraw::MoveScreen(int x, int y) {
  ktCDDScreen* s = FirstScreen();
  if (!s) return;
  // Moving keeps the size: {100, 50, 740, 530} moved to (0, 0) becomes {0, 0, 640, 480}.
  const LONG width = s->screenRect.right - s->screenRect.left, height = s->screenRect.bottom - s->screenRect.top;
  s->screenRect = {x, y, x + width, y + height};
}

void ktCDirectDraw::ResizeScreen(int width, int height) {
  ktCDDScreen* s = FirstScreen();
  if (!s) return;
  // Only the target rectangle changes. The back buffer and the screen's width and height stay, so
  // the picture is stretched to the new size from now on.
  s->screenRect.right = s->screenRect.left + width;
  s->screenRect.bottom = s->screenRect.top + height;
}

// Surfaces.

ktCDDSurface* ktCDirectDraw::SurfaceById(int id) const {
  int index = FindSurface(id);
  return index < 0 ? nullptr : surfaces_[size_t(index)];
}

// A linear search in order of creation; of two surfaces with the same id the older one is found.
int ktCDirectDraw::FindSurface(int id) const {
  for (size_t i = 0; i < surfaces_.size(); ++i)
    if (surfaces_[i]->id == id) return int(i);
  return -1;
}

IDirectDrawSurface7* ktCDirectDraw::MakeOffscreen(int width, int height) {
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = DWORD(width);
  desc.dwHeight = DWORD(height);
  IDirectDrawSurface7* surface = nullptr;
  // One more try with the same description before giving up.
  for (int attempt = 0; attempt < 2; ++attempt) {
    surface = nullptr;
    if (SUCCEEDED(directDraw_->CreateSurface(&desc, &surface, nullptr)) && surface) return surface;
  }
  // Failure is thrown, so callers can use the result without a null test.
  throw new ktCDirectDrawError(kDDErrorSurface);
}

// Makes a blank record in whichever form is in use and adds it to the list. The list owns it; the
// returned pointer is valid until the surface is deleted.
ktCDDSurface* ktCDirectDraw::NewSurface(int id, int width, int height) {
  auto record = std::make_unique<ktCDDSurface>();
  record->id = id;
  record->width = width;
  record->height = height;
  if (directDraw_) {
    record->surface = MakeOffscreen(width, height);
  } else {
    // Without a screen the handle is null, and GetDC then gives the context of the whole display,
    // which is enough to choose the colour format.
    HWND hwnd = FirstScreen() ? HandleOf(FirstScreen()->window) : nullptr;
    HDC windowDC = GetDC(hwnd);
    record->fallBackBitmap = new ktCBitmap();
    record->fallBackBitmap->CreateCompatible(windowDC, width, height);
    ReleaseDC(hwnd, windowDC);
  }
  // The record is let go only after push_back has succeeded, so a failing insertion still frees
  // it.
  surfaces_.push_back(record.get());
  return record.release();
}

void ktCDirectDraw::CreateSurface(int id, int width, int height) { NewSurface(id, width, height); }

void ktCDirectDraw::CreateKeyedSurface(int id, int width, int height, COLORREF key) {
  ktCDDSurface* record = NewSurface(id, width, height);
  // The key is kept in the record as well as in the surface: the GDI copies read it from here, and
  // SetColorKey does nothing without a surface.
  record->keyColour = key;
  record->keyed = true;
  record->SetColorKey(key);
}

void ktCDirectDraw::LoadInto(ktCDDSurface* record, const char* path) {
  ktCBitmap* loaded = new ktCBitmap();
  // The deleter frees the bitmap's handle along with the object, also when one of the steps below
  // throws.
  std::unique_ptr<ktCBitmap, void (*)(ktCBitmap*)> picture(loaded, [](ktCBitmap* b) { DeleteDDBitmap(b); });
  picture->LoadFile(path, 0);
  int size[2] = {0, 0};
  picture->GetSize(size);
  // The size comes from the picture, so the copy to the new surface is one to one.
  record->width = size[0];
  record->height = size[1];
  if (directDraw_) {
    record->surface = MakeOffscreen(size[0], size[1]);
    CopyBitmapToSurface(record->surface, picture->Handle(), 0, 0, 0, 0);
  } else {
    // The bitmap itself becomes the record's picture; release keeps the deleter away from it.
    record->fallBackBitmap = picture.release();
  }
  // The path is what ktCDDSurface::Reload reads again after a lost surface is restored.
  record->fileName = path;
  record->state = 1;
}

void ktCDirectDraw::LoadSurface(const char* path, int id, int a, int b, int c) {
  auto record = std::make_unique<ktCDDSurface>();
  record->id = id;
  record->ownerValues[0] = a, record->ownerValues[1] = b, record->ownerValues[2] = c;
  // The record joins the list only after loading, so a picture that fails to load leaves no entry.
  LoadInto(record.get(), path);
  surfaces_.push_back(record.release());
}

void ktCDirectDraw::LoadKeyedSurface(const char* path, int id, COLORREF key, int a, int b, int c) {
  auto record = std::make_unique<ktCDDSurface>();
  record->id = id;
  record->ownerValues[0] = a, record->ownerValues[1] = b, record->ownerValues[2] = c;
  LoadInto(record.get(), path);
  record->state = 2;
  record->keyColour = key;
  record->keyed = true;
  // LoadInto has to come first, because the key is matched against the pixels of an existing
  // surface. The record joins the list last, so a failure here leaves none behind.
  record->SetColorKey(key);
  surfaces_.push_back(record.release());
}

void ktCDirectDraw::DeleteSurface(int id) {
  int index = FindSurface(id);
  if (index < 0) return;
  // The record is freed first, as the list holds plain pointers and erase would only drop the
  // entry.
  delete surfaces_[size_t(index)];
  surfaces_.erase(surfaces_.begin() + index);
}

int* ktCDirectDraw::GetSurfaceSize(int id, int out[2]) {
  if (ktCDDSurface* s = SurfaceById(id)) {
    out[0] = s->width;
    out[1] = s->height;
  }
  return out;
}

void ktCDirectDraw::BltToScreen(int, const POINT* at, int id, const RECT* source, DWORD flags) {
  ktCDDScreen* screen = FirstScreen();
  ktCDDSurface* s = SurfaceById(id);
  if (!screen || !s || !at) return;
  // `flags` goes unchanged to BltFast. The bitmap path leaves the key colour out only when the
  // flags ask for a keyed copy and the surface has a key, so a keyed request on an unkeyed surface
  // copies everything.
  CopyBetween({screen->backBuffer, screen->fallBackBitmap}, at, {s->surface, s->fallBackBitmap}, source,
              WholeRect(s->width, s->height), flags, KeyedFlags(flags) && s->keyed, s->keyColour, [&] {
                screen->Restore();
                s->Restore();
              });
}

void ktCDirectDraw::BltSurfaceToSurface(int destinationId, const POINT* at, int sourceId, const RECT* source,
                                        DWORD flags) {
  ktCDDSurface* d = SurfaceById(destinationId);
  ktCDDSurface* s = SurfaceById(sourceId);
  if (!d || !s || !at) return;
  CopyBetween({d->surface, d->fallBackBitmap}, at, {s->surface, s->fallBackBitmap}, source,
              WholeRect(s->width, s->height), flags, KeyedFlags(flags) && s->keyed, s->keyColour, [&] {
                // The screen is restored along with both surfaces, as a change of display mode can
                // lose them together. Restoring a surface also reloads its picture.
                if (ktCDDScreen* screen = FirstScreen()) screen->Restore();
                d->Restore();
                s->Restore();
              });
}

void ktCDirectDraw::BltScreenToSurface(int, const POINT* at, int id, const RECT* source, DWORD flags) {
  ktCDDScreen* screen = FirstScreen();
  ktCDDSurface* s = SurfaceById(id);
  if (!screen || !s || !at) return;
  // Only a keyed surface takes the screen transparently: a plain save area
  // must keep the black of the picture it saves.
  CopyBetween({s->surface, s->fallBackBitmap}, at, {screen->backBuffer, screen->fallBackBitmap}, source,
              WholeRect(screen->width, screen->height), flags, s->keyed, s->keyColour, [&] {
                screen->Restore();
                s->Restore();
              });
}

HDC ktCDirectDraw::GetSurfaceDC(int id) {
  ktCDDSurface* s = SurfaceById(id);
  // There is no bitmap counterpart here: in the GDI fall-back the result is null, and callers must
  // allow for that.
  if (!s || !s->surface) return nullptr;
  HDC dc = nullptr;
  HRESULT hr = s->surface->GetDC(&dc);
  return SUCCEEDED(hr) ? dc : nullptr;
}

void ktCDirectDraw::ReleaseSurfaceDC(int id, HDC dc) {
  ktCDDSurface* s = SurfaceById(id);
  if (!s || !s->surface || !dc) return;
  s->surface->ReleaseDC(dc);
}

// Mixes two surfaces into a third or into the back buffer. It locks all three, takes the smallest
// common size and leaves the arithmetic to BlendPixelRows; records without surfaces go to
// BlendFallBack.
void ktCDirectDraw::BlendSurfaces(int destinationId, const RECT* destination, int source1Id, const RECT* rect1,
                                  int source2Id, const RECT* rect2, int weight, bool scanLines) {
  ktCDDSurface* one = SurfaceById(source1Id);
  ktCDDSurface* two = SurfaceById(source2Id);
  ktCDDScreen* screen = FirstScreen();
  if (!one || !two) return;
  // An id that matches no surface selects the screen as the target.
  ktCDDSurface* dest = SurfaceById(destinationId);
  if (!dest && !screen) return;

  RECT d = destination ? *destination
                       : (dest ? WholeRect(dest->width, dest->height) : WholeRect(screen->width, screen->height));
  RECT r1 = rect1 ? *rect1 : WholeRect(one->width, one->height);
  RECT r2 = rect2 ? *rect2 : WholeRect(two->width, two->height);
  // One source without a surface is enough to take the bitmap path, which itself does nothing if a
  // bitmap is missing.
  if (!one->surface || !two->surface) {
    ktCBitmap* target = dest ? dest->fallBackBitmap : (screen ? screen->fallBackBitmap : nullptr);
    BlendFallBack(target, d, one->fallBackBitmap, r1, two->fallBackBitmap, r2, weight, scanLines);
    return;
  }

  DDSURFACEDESC2 dd = {}, d1 = {}, d2 = {};
  auto lockDest = [&] { return dest ? dest->Lock(&d, &dd) : screen->Lock(&d, &dd); };
  auto unlockDest = [&] { dest ? dest->Unlock() : screen->Unlock(); };
  // The locks are taken in the order target, first source, second source. A failure gives back
  // those already held, since a surface left locked would block later copies.
  if (FAILED(lockDest())) return;
  if (FAILED(one->Lock(&r1, &d1))) {
    unlockDest();
    return;
  }
  if (FAILED(two->Lock(&r2, &d2))) {
    one->Unlock();
    unlockDest();
    return;
  }
  DDPIXELFORMAT format = {};
  format.dwSize = sizeof format;
  HRESULT hr;
  do {
    // The first source's pixel format is applied to all three surfaces.
    hr = one->surface->GetPixelFormat(&format);
  } while (hr == DDERR_WASSTILLDRAWING);
  if (SUCCEEDED(hr)) {
    // Never run past the smallest of the three locked rectangles.
    ktSBlendRows rows{static_cast<BYTE*>(dd.lpSurface), dd.lPitch, static_cast<const BYTE*>(d1.lpSurface), d1.lPitch,
                      static_cast<const BYTE*>(d2.lpSurface), d2.lPitch,
                      int(std::min({d.bottom - d.top, r1.bottom - r1.top, r2.bottom - r2.top})),
                      int(std::min({d.right - d.left, r1.right - r1.left, r2.right - r2.left}))};
    // Empty or reversed rectangles give a count of 0 or less and are skipped. With heights of 100,
    // 80 and 90 the blend covers 80 rows.
    if (rows.rows > 0 && rows.columns > 0) BlendPixelRows(rows, format, weight, scanLines);
  }
  // Reached also when the pixel format could not be read, so the locks are given back either way.
  unlockDest();
  one->Unlock();
  two->Unlock();
}

namespace {

// The pixels of a bitmap as top-down 32-bit rows (0x00RRGGBB).
std::vector<uint32_t> ReadBitmapPixels(HBITMAP bitmap, int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for top-down rows, so pixel (x, y) is at y * width + x. At 32 bits a
  // row needs no padding.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  // GetDIBits requires that the bitmap is not selected into a context at this moment.
  GetDIBits(screen, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

void WriteBitmapPixels(HBITMAP bitmap, int width, int height, const std::vector<uint32_t>& pixels) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // Must describe the same top-down layout as ReadBitmapPixels, or the picture would come back
  // upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  SetDIBits(screen, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
}

// The right and bottom edges are exclusive and may equal the size: {0, 0, 640, 480} fits a 640 x
// 480 bitmap. Empty rectangles are refused.
bool Within(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right && r.top < r.bottom;
}

}  // namespace

// The GDI screen blends the same way on a 32-bit copy of the bitmaps, so the
// fades of the windows that blend still show without DirectDraw.
void ktCDirectDraw::BlendFallBack(ktCBitmap* target, const RECT& d, ktCBitmap* one, const RECT& r1, ktCBitmap* two,
                                  const RECT& r2, int weight, bool scanLines) {
  if (!target || !one || !two) return;
  int sizeT[2] = {}, size1[2] = {}, size2[2] = {};
  target->GetSize(sizeT);
  one->GetSize(size1);
  two->GetSize(size2);
  // The rectangles become raw offsets into the pixel arrays below, so one that reaches outside its
  // bitmap cancels the whole blend instead of being clipped.
  if (!Within(d, sizeT[0], sizeT[1]) || !Within(r1, size1[0], size1[1]) || !Within(r2, size2[0], size2[1])) return;
  // Each bitmap gets its own copy, so the sources keep their original pixels during the blend even
  // when the target is one of them.
  std::vector<uint32_t> pt = ReadBitmapPixels(target->Handle(), sizeT[0], sizeT[1]);
  std::vector<uint32_t> p1 = ReadBitmapPixels(one->Handle(), size1[0], size1[1]);
  std::vector<uint32_t> p2 = ReadBitmapPixels(two->Handle(), size2[0], size2[1]);
  // Describes the 0x00RRGGBB layout of the copies, so that BlendPixelRows can treat them like
  // locked surfaces.
  DDPIXELFORMAT format = {};
  format.dwSize = sizeof format;
  format.dwFlags = DDPF_RGB;
  format.dwRGBBitCount = 32;
  format.dwRBitMask = 0xFF0000;
  format.dwGBitMask = 0xFF00;
  format.dwBBitMask = 0xFF;
  // Each pointer starts at its rectangle's corner and the pitch is a full bitmap row in bytes. For
  // a target 100 pixels wide, top 2 and left 5 give element 205 and a pitch of 400.
  ktSBlendRows rows{reinterpret_cast<BYTE*>(pt.data() + size_t(d.top) * sizeT[0] + d.left), LONG(sizeT[0] * 4),
                    reinterpret_cast<const BYTE*>(p1.data() + size_t(r1.top) * size1[0] + r1.left), LONG(size1[0] * 4),
                    reinterpret_cast<const BYTE*>(p2.data() + size_t(r2.top) * size2[0] + r2.left), LONG(size2[0] * 4),
                    int(std::min({d.bottom - d.top, r1.bottom - r1.top, r2.bottom - r2.top})),
                    int(std::min({d.right - d.left, r1.right - r1.left, r2.right - r2.left}))};
  BlendPixelRows(rows, format, weight, scanLines);
  // The whole target is written back; pixels outside the blended area return with the values read
  // before.
  WriteBitmapPixels(target->Handle(), sizeT[0], sizeT[1], pt);
}
