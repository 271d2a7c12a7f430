// What the rest of the platform layer (the window system, DirectDraw) reaches
// of GDI: regions, the handle table and device contexts on shared surfaces.
#pragma once
#include <memory>

#include "platform/core/surface.h"
#include "platform/gdi/region.h"
#include "windows.h"

namespace plat::gdi {

// Every GDI object lives in one handle table; handles are opaque numbers, so a
// stale handle finds nothing instead of freed memory.
struct GdiObject {
  explicit GdiObject(DWORD t) : type(t) {}
  virtual ~GdiObject() = default;
  const DWORD type;      // OBJ_*
  bool stock = false;    // stock objects ignore DeleteObject
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region region;
};

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
// The object when the handle names one of the given type.
template <class T>
std::shared_ptr<T> FindObjectAs(HGDIOBJ handle, DWORD type) {
  auto object = FindObject(handle);
  if (!object || object->type != type) return nullptr;
  return std::static_pointer_cast<T>(object);
}
// Takes the object out of the table; false when there was none (or it is stock).
bool RemoveObject(HGDIOBJ handle);

// The region behind a region handle; null for anything else. Valid until
// DeleteObject of the handle.
Region* RegionFromHandle(HRGN handle);
// A new region handle holding a copy of `region`.
HRGN CreateRegionHandle(const Region& region);

}  // namespace plat::gdi

namespace plat::gdi {

// A DC drawing into `target` with logical (0, 0) at `origin` (surface
// coordinates), clipped to `clip` (surface coordinates; null: the whole
// surface). SelectClipRgn and friends intersect with that clip. Each drawing
// call holds the surface's lock. `window` is what WindowFromDC reports.
HDC CreateSurfaceDC(SharedSurfacePtr target, POINT origin, const Region* clip, HWND window);
void DeleteSurfaceDC(HDC dc);
void SetSurfaceDCClip(HDC dc, const Region* clip);
// Moves an existing surface DC to a new target or origin (a window whose
// backing store was resized or that moved, kept by a class-own DC).
void SetSurfaceDCTarget(HDC dc, SharedSurfacePtr target, POINT origin);
HWND WindowOfDC(HDC dc);

}  // namespace plat::gdi

namespace plat::gdi {

// Icons made by CreateIconIndirect live in the GDI handle table; the window
// system's DestroyIcon frees them here (false for a handle that is no such icon).
bool DestroyIconObject(HICON icon);
bool IsIconObject(HICON icon);

}  // namespace plat::gdi

namespace plat::gdi {

// Writes a picture of `width` x `height` at logical (x, y) of a DC straight
// into its target through the DC's clip, with no picture-sized copy between:
// `fill(out, pictureX, pictureY, count)` writes `count` 0x00RRGGBB pixels of
// picture row `pictureY` from column `pictureX`. Only DCs on 32-bit targets
// (window and desktop DCs) take it; false for the others.
using RowFill = void (*)(void* context, uint32_t* out, int pictureX, int pictureY, int count);
bool WritePictureRows(HDC dc, int x, int y, int width, int height, RowFill fill, void* context);

}  // namespace plat::gdi
