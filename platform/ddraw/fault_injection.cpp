// Test hooks: injected results, call counts, lost surfaces and the display.
#include <algorithm>
#include <utility>

#include "ddraw/ddraw_objects.h"

namespace plat::ddraw {

namespace {

struct Injection {
  FaultOp op;
  HRESULT result;
  int times;
  DWORD caps;
};

struct State {
  std::vector<Injection> injections;
  int calls[int(FaultOp::Count)] = {};
  std::vector<Surface*> surfaces;
  int displayBits = 32;
  int displayWidth = 0, displayHeight = 0;
  bool recordWrites = false;
  std::vector<testing::PrimaryWrite> writes;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

HRESULT InjectedResult(FaultOp op, Surface* surface, DWORD caps) {
  std::lock_guard hold(ObjectLock());
  auto& list = S().injections;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->op != op || (caps & it->caps) != it->caps) continue;
    HRESULT result = it->result;
    if (--it->times <= 0) list.erase(it);
    if (result == DDERR_SURFACELOST && surface) surface->MarkLost();
    return result;
  }
  return DD_OK;
}

void CountCall(FaultOp op) {
  std::lock_guard hold(ObjectLock());
  ++S().calls[int(op)];
}

void TrackSurface(Surface* s) {
  std::lock_guard hold(ObjectLock());
  S().surfaces.push_back(s);
}

void UntrackSurface(Surface* s) {
  std::lock_guard hold(ObjectLock());
  auto& v = S().surfaces;
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

std::vector<Surface*> LiveSurfaces() {
  std::lock_guard hold(ObjectLock());
  return S().surfaces;
}

DisplayMode CurrentDisplay() {
  std::lock_guard hold(ObjectLock());
  DisplayMode mode;
  mode.format = PixelFormat::ForDisplay(S().displayBits);
  if (S().displayWidth > 0) {
    mode.width = S().displayWidth;
    mode.height = S().displayHeight;
  } else {
    DesktopSize(&mode.width, &mode.height);
  }
  return mode;
}

bool RecordWrite(HWND window, const RECT& screenDest, const PictureRows& picture) {
  std::lock_guard hold(ObjectLock());
  if (!S().recordWrites) return false;
  testing::PrimaryWrite w{window, screenDest, {}};
  const int width = screenDest.right - screenDest.left, height = screenDest.bottom - screenDest.top;
  w.pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) picture.fill(picture.context, w.pixels.data() + size_t(y) * size_t(width), 0, y, width);
  S().writes.push_back(std::move(w));
  return true;
}

namespace testing {

void InjectResult(FaultOp op, HRESULT result, int times, DWORD capsFilter) {
  std::lock_guard hold(ObjectLock());
  if (times > 0) S().injections.push_back({op, result, times, capsFilter});
}

void ClearInjections() {
  std::lock_guard hold(ObjectLock());
  S().injections.clear();
}

int CallCount(FaultOp op) {
  std::lock_guard hold(ObjectLock());
  return S().calls[int(op)];
}

void ResetCallCounts() {
  std::lock_guard hold(ObjectLock());
  std::fill(std::begin(S().calls), std::end(S().calls), 0);
}

void LoseAllSurfaces() {
  std::lock_guard hold(ObjectLock());
  for (Surface* s : S().surfaces) s->MarkLost();
}

void LoseSurface(IDirectDrawSurface7* surface) {
  std::lock_guard hold(ObjectLock());
  for (Surface* s : S().surfaces)
    if (static_cast<IDirectDrawSurface7*>(s) == surface) s->MarkLost();
}

int LiveSurfaceCount() {
  std::lock_guard hold(ObjectLock());
  return int(S().surfaces.size());
}

void SetDisplayFormat(int bitsPerPixel) {
  std::lock_guard hold(ObjectLock());
  S().displayBits = bitsPerPixel;
}

void SetDisplaySize(int width, int height) {
  std::lock_guard hold(ObjectLock());
  S().displayWidth = width;
  S().displayHeight = height;
}

void ResetDisplay() {
  std::lock_guard hold(ObjectLock());
  S().displayBits = 32;
  S().displayWidth = S().displayHeight = 0;
}

void RecordPrimaryWrites(bool on) {
  std::lock_guard hold(ObjectLock());
  S().recordWrites = on;
  if (!on) S().writes.clear();
}

std::vector<PrimaryWrite> TakePrimaryWrites() {
  std::lock_guard hold(ObjectLock());
  return std::exchange(S().writes, {});
}

}  // namespace testing
}  // namespace plat::ddraw
