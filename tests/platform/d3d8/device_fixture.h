// A 360 x 150 window (the viewer's model window) with the software device
// made on it as the viewer makes it, for the device's and D3DX's tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "d3d8.h"
#include "testing.h"

namespace d3dtest {

constexpr int kW = 360, kH = 150;

// SetUp makes only the window and the Direct3D object; a test calls MakeDevice itself when it
// wants a device, and TearDown copes with either case.
class DeviceFixture : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "D3DTestWindow";
    // The result is not checked, since the class may still be registered from an earlier test; the
    // window assertion below covers a real failure.
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "D3DTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(window_);
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_TRUE(d3d_);
  }
  void TearDown() override {
    if (device_) {
      // The count must reach zero, so a test has to release whatever still holds a reference to
      // the device before it ends.
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (d3d_) d3d_->Release();
    DestroyWindow(window_);
    // These settings outlive the fixture object, so they are put back for the next test.
    plat::d3d8::testing::ClearInjections();
    plat::d3d8::testing::SetVertexShaderVersion(D3DVS_VERSION(1, 1));
    EXPECT_EQ(plat::d3d8::testing::LiveDeviceCount(), 0);
  }

  // The viewer's present parameters: the window's size, the display's
  // format, a 24-bit depth buffer when there is one.
  D3DPRESENT_PARAMETERS Parameters(bool depth = true) {
    D3DDISPLAYMODE mode;
    EXPECT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    // Width and height stay zero, so a windowed device takes them from the window: 360 by 150.
    D3DPRESENT_PARAMETERS p = {};
    p.BackBufferFormat = mode.Format;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window_;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = depth;
    p.AutoDepthStencilFormat =
        d3d_->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, D3DUSAGE_DEPTHSTENCIL,
                                D3DRTYPE_SURFACE, D3DFMT_D24S8) == D3D_OK
            ? D3DFMT_D24S8
            : D3DFMT_D16;
    return p;
  }

  void MakeDevice(bool depth = true, DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
    params_ = Parameters(depth);
    // CreateDevice may write the values it settled on back into params_, so tests can read them
    // there.
    ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, behaviour, &params_, &device_), D3D_OK);
  }

  uint32_t WindowPixel(int x, int y) {
    const plat::Surface s = plat::testing::WindowPixels(window_);
    // Drops the top byte, so results compare with plain 0xRRGGBB values.
    return s.Row(y)[x] & 0xFFFFFF;
  }

  std::string Screenshot(const char* name) {
    const auto dir = std::filesystem::path(WG_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    EXPECT_TRUE(plat::testing::SaveWindowPng(window_, path));
    return path;
  }

  HWND window_ = nullptr;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  D3DPRESENT_PARAMETERS params_ = {};
};

}  // namespace d3dtest
