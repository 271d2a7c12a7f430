// The skinned-mesh loader on arbitrary .x bytes: every Mesh the reader
// accepts, at any depth of frames, is loaded onto a device and, when it
// loads, blended for small and full palettes and read back. A damaged mesh
// must be refused with a result, never read or written out of bounds.
#include <cstdint>
#include <string>

#include "d3dx8.h"
#include "rmxfguid.h"
#include "rmxftmpl.h"
#include "windows.h"

namespace {

// One window and device for the whole run.
IDirect3DDevice8* Device() {
  // The lambda runs on the first call only and its result is kept even when null, so after a
  // failed setup every later input returns at once instead of trying again.
  static IDirect3DDevice8* device = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "XMeshFuzzWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "XMeshFuzzWindow", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    IDirect3DDevice8* made = nullptr;
    if (!window || !d3d) return made;
    // Zeroed width and height let a windowed device take the back buffer size from the window.
    D3DPRESENT_PARAMETERS p = {};
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &made);
    return made;
  }();
  return device;
}

void Release(IUnknown* u) {
  if (u) u->Release();
}

void LoadMesh(IDirectXFileData* data) {
  ID3DXBuffer *adjacency = nullptr, *materials = nullptr, *names = nullptr, *offsets = nullptr;
  DWORD materialCount = 0;
  ID3DXSkinMesh* skin = nullptr;
  if (D3DXLoadSkinMeshFromXof(data, D3DXMESH_MANAGED, Device(), &adjacency, &materials, &materialCount, &names,
                              &offsets, &skin) != D3D_OK)
    return;
  // Volatile keeps the compiler from dropping the reads below, whose results nothing else uses.
  volatile size_t sum = 0;
  for (DWORD i = 0; i < materialCount; ++i) {
    // The name is null for a material without a texture.
    const char* file = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer())[i].pTextureFilename;
    if (file) sum = sum + std::string(file).size();
  }
  // The buffer starts with one char pointer per bone; building a string reads each name up to its
  // terminator.
  for (DWORD b = 0; b < skin->GetNumBones(); ++b) sum = sum + std::string(static_cast<char**>(names->GetBufferPointer())[b]).size();
  for (DWORD palette : {4u, 28u}) {
    ID3DXMesh* blended = nullptr;
    ID3DXBuffer* table = nullptr;
    DWORD groups = 0, most = 0;
    if (skin->GetNumBones() > 0 &&
        skin->ConvertToIndexedBlendedMesh(D3DXMESH_MANAGED, static_cast<DWORD*>(adjacency->GetBufferPointer()), palette,
                                          nullptr, nullptr, nullptr, &most, &groups, &table, &blended) == D3D_OK) {
      D3DXATTRIBUTERANGE range;
      DWORD entries = 0;
      blended->GetAttributeTable(nullptr, &entries);
      // The range variable holds a single record, so entries is put back to 1 before its address
      // is passed, even when the first call counted more.
      if (entries) blended->GetAttributeTable(&range, &(entries = 1));
      Release(blended);
      Release(table);
    }
  }
  // Adjacency, names and materials are read by the loops above, so they are released only here.
  for (IUnknown* u : {static_cast<IUnknown*>(adjacency), static_cast<IUnknown*>(materials),
                      static_cast<IUnknown*>(names), static_cast<IUnknown*>(offsets), static_cast<IUnknown*>(skin)})
    Release(u);
}

// Meshes at the top and inside frames; references are not followed.
void Walk(IDirectXFileData* data, int depth) {
  const GUID* type = nullptr;
  // The top object has depth 0, so a mesh at depth 16 is still loaded and one at 17 is not; this
  // bounds the recursion on deeply nested input.
  if (data->GetType(&type) != DXFILE_OK || depth > 16) return;
  if (*type == TID_D3DRMMesh) {
    LoadMesh(data);
    return;
  }
  for (;;) {
    IDirectXFileObject* child = nullptr;
    if (data->GetNextObject(&child) != DXFILE_OK) break;
    IDirectXFileData* d = nullptr;
    // A child that is not a data object, such as a reference, fails this query and is skipped.
    // Success adds a reference, so both d and child need a Release.
    if (child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&d)) == S_OK) {
      Walk(d, depth + 1);
      d->Release();
    }
    child->Release();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Device()) return 0;
  IDirectXFile* file = nullptr;
  if (DirectXFileCreate(&file) != DXFILE_OK) return 0;
  file->RegisterTemplates(const_cast<unsigned char*>(D3DRM_XTEMPLATES), D3DRM_XTEMPLATE_BYTES);
  // The load structure takes a non-const pointer, so the input is copied. The copy must outlive
  // the enumeration, which reads from it until objects is released.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  DXFILELOADMEMORY memory{bytes.data(), DWORD(size)};
  IDirectXFileEnumObject* objects = nullptr;
  if (file->CreateEnumObject(&memory, DXFILELOAD_FROMMEMORY, &objects) == DXFILE_OK) {
    for (;;) {
      IDirectXFileData* object = nullptr;
      if (objects->GetNextDataObject(&object) != DXFILE_OK) break;
      Walk(object, 0);
      object->Release();
    }
    objects->Release();
  }
  file->Release();
  return 0;
}
