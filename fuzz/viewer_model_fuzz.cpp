// The weapon book's model reader on arbitrary .x bytes: a file is read into
// the renderer or refused with a result, the model it had staying; a model
// that is read is animated at several times and drawn, never reading or
// writing out of bounds.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/scratch_folder.h"
#include "game/state/master/data_path.h"
#include "weaponbook/skin_mesh.h"
#include "windows.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Scene {
  IDirect3DDevice8* device = nullptr;
  D3DCAPS8 caps{};
  NRXWBCSkinMesh renderer;
};

// One window, device and renderer for the whole run.
Scene* MakeScene() {
  auto* scene = new Scene;
  SetProgramFolder(fuzz_support::ScratchFolder());
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ViewerModelFuzzWindow";
  RegisterClassA(&wc);
  HWND window =
      CreateWindowExA(0, "ViewerModelFuzzWindow", "", WS_POPUP, 0, 0, 360, 150, nullptr, nullptr, nullptr, nullptr);
  IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
  if (!window || !d3d) return scene;
  D3DPRESENT_PARAMETERS p = {};
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.hDeviceWindow = window;
  p.Windowed = TRUE;
  p.EnableAutoDepthStencil = TRUE;
  p.AutoDepthStencilFormat = D3DFMT_D16;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                    &scene->device);
  d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &scene->caps);
  if (scene->device) scene->renderer.Init(0, scene->device, scene->caps);
  return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene* scene = MakeScene();
  if (!scene->device) return 0;
  const std::string path = fuzz_support::ScratchFolder() + "/model.x";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  NRXWBCModel* before = scene->renderer.Model();
  if (FAILED(scene->renderer.Load(path.c_str()))) {
    Check(scene->renderer.Model() == before);
    return 0;
  }
  NRXWBCModel* model = scene->renderer.Model();
  Check(model != nullptr);
  Check(scene->renderer.CameraRadius() > 0.0f);
  for (DWORD t : {0u, 17u, 1000u, 123457u}) {
    scene->renderer.Update(t);
    scene->device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    scene->device->BeginScene();
    scene->renderer.Draw();
    scene->device->EndScene();
  }
  return 0;
}
