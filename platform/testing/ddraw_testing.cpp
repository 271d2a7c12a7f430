// DirectDraw's side of platform/testing.h: injected results, call counts,
// lost surfaces, the display and the primary's writes.
#include "platform/testing/ddraw_testing.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "ddraw/ddraw_objects.h"

namespace plat::ddraw {

namespace testing {

void InjectResult(FaultOp op, HRESULT result, int times, DWORD capsFilter) {
  std::lock_guard hold(ObjectLock());
  // Entries queue up behind those already pending; a count of zero or less adds none.
  if (times > 0) Hooks().injections.push_back({op, result, times, capsFilter});
}

void ClearInjections() {
  std::lock_guard hold(ObjectLock());
  // Surfaces already marked lost stay lost, since only the pending results go.
  Hooks().injections.clear();
}

int CallCount(FaultOp op) {
  std::lock_guard hold(ObjectLock());
  return Hooks().calls[int(op)];
}

void ResetCallCounts() {
  std::lock_guard hold(ObjectLock());
  std::fill(std::begin(Hooks().calls), std::end(Hooks().calls), 0);
}

void LoseAllSurfaces() {
  std::lock_guard hold(ObjectLock());
  for (Surface* s : Hooks().surfaces) s->MarkLost();
}

void LoseSurface(IDirectDrawSurface7* surface) {
  std::lock_guard hold(ObjectLock());
  // The argument is only compared, so a pointer that is not in the list marks nothing. The cast
  // makes both sides the same interface pointer before the comparison.
  for (Surface* s : Hooks().surfaces)
    if (static_cast<IDirectDrawSurface7*>(s) == surface) s->MarkLost();
}

int LiveSurfaceCount() {
  std::lock_guard hold(ObjectLock());
  return int(Hooks().surfaces.size());
}

void SetDisplayFormat(int bitsPerPixel) {
  std::lock_guard hold(ObjectLock());
  Hooks().displayBits = bitsPerPixel;
}

void SetDisplaySize(int width, int height) {
  std::lock_guard hold(ObjectLock());
  Hooks().displayWidth = width;
  Hooks().displayHeight = height;
}

void ResetDisplay() {
  std::lock_guard hold(ObjectLock());
  // Back to 32 bits; a width and height of zero stand for the desktop's own size.
  Hooks().displayBits = 32;
  Hooks().displayWidth = Hooks().displayHeight = 0;
}

void RecordPrimaryWrites(bool on) {
  std::lock_guard hold(ObjectLock());
  Hooks().recordWrites = on;
  // Switching off discards what was recorded, so take the writes first. Switching on keeps earlier
  // ones.
  if (!on) Hooks().writes.clear();
}

std::vector<PrimaryWrite> TakePrimaryWrites() {
  std::lock_guard hold(ObjectLock());
  // The exchange leaves an empty list behind, so each write is handed out once and recording goes
  // on.
  return std::exchange(Hooks().writes, {});
}

}  // namespace testing

}  // namespace plat::ddraw
