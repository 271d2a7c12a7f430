// Direct3D 8's side of platform/testing.h.
#include "platform/testing/d3d8_testing.h"

#include <algorithm>
#include <iterator>

#include "d3d8/d3d8_objects.h"
#include "d3d8/device.h"

namespace plat::d3d8::testing {

void InjectResult(FaultOp op, HRESULT result, int times, DWORD filter) {
  std::lock_guard hold(HookLock());
  // A count of zero or less queues nothing, so it cannot be used to cancel an earlier injection.
  if (times > 0) Hooks().injections.push_back({op, result, times, filter});
}

void ClearInjections() {
  std::lock_guard hold(HookLock());
  // Drops the pending results only; the call counts stay.
  Hooks().injections.clear();
}

int CallCount(FaultOp op) {
  std::lock_guard hold(HookLock());
  // The enum value is the index into the counters.
  return Hooks().calls[int(op)];
}

void ResetCallCounts() {
  std::lock_guard hold(HookLock());
  std::fill(std::begin(Hooks().calls), std::end(Hooks().calls), 0);
}

void LoseDevices() {
  std::lock_guard hold(HookLock());
  // Lose runs with the hook lock held, which keeps the other hooks here out during the walk.
  for (Device* d : Hooks().devices) d->Lose();
}

int LiveDeviceCount() {
  std::lock_guard hold(HookLock());
  return int(Hooks().devices.size());
}

void SetVertexShaderVersion(DWORD version) {
  std::lock_guard hold(HookLock());
  Hooks().vertexShaderVersion = version;
}

}  // namespace plat::d3d8::testing
