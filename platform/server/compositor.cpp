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
  for (int y = dst.top; y < dst.bottom; ++y)
    std::memcpy(to.Row(y) + dst.left, from.Row(fromY + (y - dst.top)) + fromX, size_t(width) * sizeof(uint32_t));
}

}  // namespace

void Composite(Surface& out) {
  std::vector<Layer> layers;
  {
    user::Lock lock(user::S().mutex);
    const auto& tops = user::S().desktop->children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      const user::Window* w = *it;
      if ((w->style & WS_VISIBLE) && w->surface) layers.push_back(Layer{w->surface, w->rect, w->shape});
    }
  }
  const int width = Width(), height = Height();
  if (out.width != width || out.height != height) out.Resize(width, height);
  {
    SharedSurfacePtr desktop = DesktopSurface();
    std::lock_guard<std::mutex> guard(desktop->lock);
    std::memcpy(out.pixels.data(), desktop->surface.pixels.data(), out.pixels.size() * sizeof(uint32_t));
  }
  const RECT screen{0, 0, width, height};
  for (const Layer& layer : layers) {
    std::lock_guard<std::mutex> guard(layer.surface->lock);
    const Surface& src = layer.surface->surface;
    // The store may lag a resize by a moment; only what both have is shown.
    RECT r{layer.rect.left, layer.rect.top, layer.rect.left + std::min<LONG>(src.width, layer.rect.right - layer.rect.left),
           layer.rect.top + std::min<LONG>(src.height, layer.rect.bottom - layer.rect.top)};
    RECT visible;
    if (!IntersectRect(&visible, &r, &screen)) continue;
    if (!layer.shape) {
      CopyRect(src, visible.left - r.left, visible.top - r.top, out, visible);
      continue;
    }
    RECT inWindow = visible;
    OffsetRect(&inWindow, -r.left, -r.top);
    layer.shape->ForEachRectIn(inWindow, [&](const RECT& part) {
      RECT dst = part;
      OffsetRect(&dst, r.left, r.top);
      CopyRect(src, part.left, part.top, out, dst);
    });
  }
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
