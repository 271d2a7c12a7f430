// Test hooks of the Direct3D 8 subset: forced results, lost devices and the
// adapter's vertex shader version.
#pragma once
#include "win/d3d8.h"

namespace plat::d3d8 {

enum class FaultOp : int {
  Create,  // Direct3DCreate8 gives null
  GetAdapterDisplayMode,
  CheckDeviceFormat,
  CreateDevice,  // filter: behaviour flags that must all be present
  CreateTexture,
  CreateVertexBuffer,
  CreateIndexBuffer,
  CreateVertexShader,
  SetLight,
  LightEnable,
  Present,  // D3DERR_DEVICELOST also loses the device
  Reset,
  Count
};

namespace testing {

// The next `times` calls of `op` whose filter includes `filter` answer
// `result` without doing anything.
void InjectResult(FaultOp op, HRESULT result, int times = 1, DWORD filter = 0);
void ClearInjections();
// How often `op` was called since the last reset, injected calls included.
int CallCount(FaultOp op);
void ResetCallCounts();

// Every live device is lost, as on a display change: Present and
// TestCooperativeLevel give D3DERR_DEVICELOST until the next Reset.
void LoseDevices();
int LiveDeviceCount();

// The vertex shader version the adapter reports (D3DVS_VERSION(1, 1) unless set).
void SetVertexShaderVersion(DWORD version);

}  // namespace testing
}  // namespace plat::d3d8
