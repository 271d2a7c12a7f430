// Pictures written row by row into a DC's target: the DirectDraw primary's
// way to a window, which would otherwise build the frame once as a DIB and
// copy it again through the blit path.
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"

namespace plat::gdi {

bool WritePictureRows(HDC dc, int x, int y, int width, int height, RowFill fill, void* context) {
  auto d = FindDC(dc);
  if (!d || !fill || width <= 0 || height <= 0) return false;
  DrawTarget t(*d);
  if (!t.valid()) return true;
  if (t.view().bpp != 32) return false;
  const int left = t.X(x), top = t.Y(y);
  const RECT area{left, top, left + width, top + height};
  t.ForEachVisible(area, [&](const RECT& part) {
    for (int row = part.top; row < part.bottom; ++row) {
      auto* out = reinterpret_cast<uint32_t*>(t.view().bits + ptrdiff_t(row) * t.view().pitch) + part.left;
      fill(context, out, part.left - left, row - top, part.right - part.left);
    }
  });
  return true;
}

}  // namespace plat::gdi
