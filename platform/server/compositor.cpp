// Puts the desktop together from the windows' backing stores.
#include <algorithm>
#include <cstring>

#include "platform/server/window_server.h"
#include "platform/user/user_internal.h"

namespace plat::server {
namespace {

struct Layer {
  SharedSurfacePtr surface;
  RECT rect;
  std::shared_ptr<const gdi::Region> shape;
};

void CopyRect(const Surface& from, int fromX, int fromY, Surface& to, const RECT& dst) {
  const int width = dst.right - dst.left;
  // Whole rows of two surfaces of one width are one block: a single copy,
  // which also avoids the slow row copies between badly aligned stores.
  if (width == from.width && width == to.width) {
    std::memcpy(to.Row(dst.top), from.Row(fromY), size_t(width) * size_t(dst.bottom - dst.top) * sizeof(uint32_t));
    return;
  }
  for (int y = dst.top; y < dst.bottom; ++y)
    std::memcpy(to.Row(y) + dst.left, from.Row(fromY + (y - dst.top)) + fromX, size_t(width) * sizeof(uint32_t));
}

}  // namespace

// Windows are opaque: each layer shows only what no layer above it covers,
// and the desktop only what no window covers, so a frame under a maximised
// window costs one copy of it.
void Composite(Surface& out) {
  std::vector<Layer> layers;  // top first
  {
    user::Lock lock(user::S().mutex);
    for (const user::Window* w : user::S().desktop->children)
      if ((w->style & WS_VISIBLE) && w->surface) layers.push_back(Layer{w->surface, w->rect, w->shape});
  }
  const int width = Width(), height = Height();
  if (out.width != width || out.height != height) out.Resize(width, height);
  const RECT screen{0, 0, width, height};
  gdi::Region covered;
  for (const Layer& layer : layers) {
    std::lock_guard<std::mutex> guard(layer.surface->lock);
    const Surface& src = layer.surface->surface;
    // The store may lag a resize by a moment; only what both have is shown.
    RECT r{layer.rect.left, layer.rect.top, layer.rect.left + std::min<LONG>(src.width, layer.rect.right - layer.rect.left),
           layer.rect.top + std::min<LONG>(src.height, layer.rect.bottom - layer.rect.top)};
    RECT visible;
    if (!IntersectRect(&visible, &r, &screen)) continue;
    gdi::Region area(visible);
    if (layer.shape) {
      gdi::Region shape = *layer.shape;
      shape.Offset(r.left, r.top);
      area.IntersectWith(shape);
    }
    const gdi::Region shown = covered.IsEmpty() ? area : area.Subtract(covered);
    shown.ForEachRect([&](const RECT& part) { CopyRect(src, part.left - r.left, part.top - r.top, out, part); });
    covered.UnionWith(area);
  }
  SharedSurfacePtr desktop = DesktopSurface();
  std::lock_guard<std::mutex> guard(desktop->lock);
  const Surface& back = desktop->surface;
  gdi::Region(screen).Subtract(covered).ForEachRect([&](const RECT& part) {
    RECT inBack;
    const RECT bounds{0, 0, back.width, back.height};
    if (IntersectRect(&inBack, &part, &bounds)) CopyRect(back, inBack.left, inBack.top, out, inBack);
  });
}

bool CaptureWindow(HWND hwnd, Surface& out) {
  SharedSurfacePtr surface;
  RECT area{};
  {
    user::Lock lock(user::S().mutex);
    user::Window* w = user::FindLocked(hwnd);
    user::Window* top = user::TopLevelOfLocked(w);
    if (!w || !top || !top->surface) return false;
    surface = top->surface;
    const POINT off = user::WindowOffsetInTopLocked(w);
    area = RECT{off.x, off.y, off.x + (w->rect.right - w->rect.left), off.y + (w->rect.bottom - w->rect.top)};
  }
  std::lock_guard<std::mutex> guard(surface->lock);
  const Surface& src = surface->surface;
  RECT clipped;
  const RECT bounds{0, 0, src.width, src.height};
  if (!IntersectRect(&clipped, &area, &bounds)) {
    out.Resize(0, 0);
    return true;
  }
  out.Resize(area.right - area.left, area.bottom - area.top);
  RECT dst = clipped;
  OffsetRect(&dst, -area.left, -area.top);
  CopyRect(src, clipped.left, clipped.top, out, dst);
  return true;
}

}  // namespace plat::server
