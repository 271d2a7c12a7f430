// What the tests' hooks set (injected results, the display) and read (call
// counts, live surfaces, primary writes); platform/testing sets them.
#include <algorithm>
#include <utility>

#include "ddraw/ddraw_objects.h"
#include "platform/core/never_destroyed.h"

namespace plat::ddraw {

HookState& Hooks() {
  static NeverDestroyed<HookState> state;
  return state.get();
}

// The list is searched in order and only the first match answers, so an earlier injection hides a
// later one for the same operation. Every bit in its caps must be present in the caller's caps; an
// injection with caps 0 matches any surface. With times 2 it answers two calls and is erased on
// the second.
HRESULT InjectedResult(FaultOp op, Surface* surface, DWORD caps) {
  std::lock_guard hold(ObjectLock());
  auto& list = Hooks().injections;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->op != op || (caps & it->caps) != it->caps) continue;
    // Copied out first, because the erase below invalidates the iterator.
    HRESULT result = it->result;
    if (--it->times <= 0) list.erase(it);
    if (result == DDERR_SURFACELOST && surface) surface->MarkLost();
    return result;
  }
  return DD_OK;
}

void CountCall(FaultOp op) {
  std::lock_guard hold(ObjectLock());
  ++Hooks().calls[int(op)];
}

// Only the bare pointer is kept, with no reference taken, so the surface must be untracked before
// its memory goes.
void TrackSurface(Surface* s) {
  std::lock_guard hold(ObjectLock());
  Hooks().surfaces.push_back(s);
}

void UntrackSurface(Surface* s) {
  std::lock_guard hold(ObjectLock());
  auto& v = Hooks().surfaces;
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

std::vector<Surface*> LiveSurfaces() {
  std::lock_guard hold(ObjectLock());
  return Hooks().surfaces;
}

DisplayMode CurrentDisplay() {
  std::lock_guard hold(ObjectLock());
  DisplayMode mode;
  mode.format = PixelFormat::ForDisplay(Hooks().displayBits);
  if (Hooks().displayWidth > 0) {
    mode.width = Hooks().displayWidth;
    mode.height = Hooks().displayHeight;
  } else {
    DesktopSize(&mode.width, &mode.height);
  }
  return mode;
}

bool RecordWrite(HWND window, const RECT& screenDest, const PictureRows& picture) {
  std::lock_guard hold(ObjectLock());
  // False sends the caller on to the real window; true means the picture was kept here instead.
  if (!Hooks().recordWrites) return false;
  testing::PrimaryWrite w{window, screenDest, {}};
  const int width = screenDest.right - screenDest.left, height = screenDest.bottom - screenDest.top;
  w.pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) picture.fill(picture.context, w.pixels.data() + size_t(y) * size_t(width), 0, y, width);
  Hooks().writes.push_back(std::move(w));
  return true;
}


}  // namespace plat::ddraw
