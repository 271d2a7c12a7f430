/*
 * Copies the pixels behind a GDI bitmap or device context into a surface of its own, which the PNG
 * helpers then save; an unknown handle gives an empty surface.
 */
#include "platform/testing/gdi_testing.h"

#include "platform/gdi/bitmap_internal.h"

namespace plat::testing {

Surface BitmapPixels(HBITMAP bitmap) {
  auto b = gdi::FindBitmap(bitmap);
  if (!b) return Surface();
  Surface out(b->width, b->height);
  gdi::PixelView v = b->View();
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) out.Row(y)[x] = v.ToRgb(v.GetRaw(x, y));
  return out;
}

Surface DCPixels(HDC dc) {
  auto d = gdi::FindDC(dc);
  if (!d) return Surface();
  // A memory DC draws into its selected bitmap, so that is read instead.
  if (d->memory()) return BitmapPixels(static_cast<HBITMAP>(d->state.bitmapHandle));
  if (!d->surface) return Surface();
  std::lock_guard<std::mutex> guard(d->surface->lock);
  // The copy is complete before the guard releases the lock.
  return d->surface->surface;
}

bool SaveBitmapPng(HBITMAP bitmap, const std::string& path) { return SavePng(BitmapPixels(bitmap), path); }
bool SaveDCPng(HDC dc, const std::string& path) { return SavePng(DCPixels(dc), path); }

}  // namespace plat::testing
