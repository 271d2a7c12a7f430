// One frame of the weapon-book viewer's model window on the software
// device: the textured background quad and a 2,000-triangle textured model
// through the two-bone skinning shader, or a 2,000-triangle, 28-bone model
// made by the skin mesh's indexed blending and drawn by bone groups through
// the four-bone shader, at 360 x 150, beside the floor of clearing the
// colour and depth buffers and copying the frame to the window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "d3d8.h"
#include "d3dx8.h"
#include "platform/testing/d3d8_blended_draw.h"
#include "platform/testing/d3d8_skinned_tube.h"
#include "windows.h"

namespace {

// Each benchmark builds a Scene of its own, times Frame with one Model value and, where a model is
// drawn, takes a checksum after the loop. The constructor makes the window, device, textures,
// buffers, tube, shader and constants in that order and sets ok last, so an early return leaves a
// scene that the benchmarks skip and the destructor can still take apart. As scenes are not
// shared, the palettes uploaded for the tube cannot disturb the constants the sphere relies on.
constexpr int kW = 360, kH = 150;

// The layout must match the declaration in Scene(): position at byte 0, weight at 12, bones at 16,
// normal at 20 and texture coordinates at 32. The 40 bytes are also the stride given to
// SetStreamSource.
struct SkinVertex {
  float x, y, z, weight;
  DWORD bones;
  float nx, ny, nz, u, v;
};

// Laid out as D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 demands, 28 bytes in this order.
// Positions are already in pixels, so no matrix touches them.
struct QuadVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

// Owns the window and the COM objects below. Their pointers start as null, which is how the
// destructor tells what was made before an early return.
struct Scene {
  HWND window = nullptr;
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  IDirect3DTexture8* background = nullptr;
  IDirect3DTexture8* skin = nullptr;
  IDirect3DVertexBuffer8* quad = nullptr;
  IDirect3DVertexBuffer8* mesh = nullptr;
  IDirect3DIndexBuffer8* indices = nullptr;
  DWORD shader = 0;
  UINT vertices = 0, triangles = 0;
  ID3DXSkinMesh* tubeSkin = nullptr;
  ID3DXMesh* tubeMesh = nullptr;
  ID3DXBuffer* tubeTable = nullptr;
  DWORD skinning[4] = {};
  plat::d3d8::testing::BlendedDraw tube;
  bool ok = false;

  Scene() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "D3DBenchWindow";
    // The class stays registered after the first Scene, so later calls fail and their windows use
    // the first registration; the result is not tested.
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "D3DBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                             nullptr, nullptr);
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!window || !d3d) return;
    D3DDISPLAYMODE mode;
    d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    D3DPRESENT_PARAMETERS p = {};
    // A windowed device takes the display's format here. The back buffer's size is left at 0,
    // which means the window's client area, kW by kH.
    p.BackBufferFormat = mode.Format;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    // Without this flag the LockRect in Checksum would fail.
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                          &device) != D3D_OK)
      return;
    background = Texture(kW, kH, 7);
    skin = Texture(64, 64, 3);
    MakeQuad();
    MakeMesh();
    // Must follow the creation of skin, whose pointer MakeTube stores in the tube's texture list.
    if (!MakeTube()) return;
    const std::string twoBones = skinning::Program(2);
    ID3DXBuffer* code = nullptr;
    if (D3DXAssembleShader(twoBones.data(), UINT(twoBones.size()), 0, nullptr, &code, nullptr) != D3D_OK) return;
    // The elements are read from stream 0 one after another, so their order gives the offsets into
    // SkinVertex. The first argument of each is the shader's input register, v0 to v4.
    const DWORD decl[] = {D3DVSD_STREAM(0),
                          D3DVSD_REG(0, D3DVSDT_FLOAT3),
                          D3DVSD_REG(1, D3DVSDT_FLOAT1),
                          D3DVSD_REG(2, D3DVSDT_D3DCOLOR),
                          D3DVSD_REG(3, D3DVSDT_FLOAT3),
                          D3DVSD_REG(4, D3DVSDT_FLOAT2),
                          D3DVSD_END()};
    const HRESULT made = device->CreateVertexShader(decl, static_cast<const DWORD*>(code->GetBufferPointer()),
                                                    &shader, 0);
    // The device keeps its own copy of the shader, so the assembled code can go whether or not the
    // creation succeeded.
    code->Release();
    if (made != D3D_OK) return;
    SetConstants();
    ok = true;
  }

  ~Scene() {
    // Resources go before the device that made them, the device before the Direct3D object, and
    // the window last, since the device presents into it.
    for (IUnknown* u : std::initializer_list<IUnknown*>{background, skin, quad, mesh, indices, tubeSkin, tubeMesh,
                                                        tubeTable})
      if (u) u->Release();
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) DestroyWindow(window);
  }

  IDirect3DTexture8* Texture(int w, int h, int seed) {
    IDirect3DTexture8* t = nullptr;
    if (device->CreateTexture(UINT(w), UINT(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t) != D3D_OK) return nullptr;
    D3DLOCKED_RECT locked;
    t->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < h; ++y) {
      // Pitch counts bytes and may be more than w * 4, so the row's start is worked out on a byte
      // pointer before the cast to pixels.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      // Opaque pixels with red running along x, green down y and a fixed blue; red and green wrap
      // at 256. With seed 7, x = 40 and y = 10, red is 280 & 255 = 24 and green is 30, giving
      // 0xFF181E60.
      for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | uint32_t((x * seed) & 255) << 16 | uint32_t((y * 3) & 255) << 8 | 0x60;
    }
    t->UnlockRect(0);
    return t;
  }

  void MakeQuad() {
    // Top left, top right, bottom left, bottom right: the order a triangle strip needs to cover
    // the window with two triangles.
    const QuadVertex corners[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                   {kW, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                   {0, kH, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                   {kW, kH, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    device->CreateVertexBuffer(sizeof corners, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_DEFAULT, &quad);
    BYTE* bytes = nullptr;
    quad->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, corners, sizeof corners);
    quad->Unlock();
  }

  // A sphere of 25 x 40 cells, two triangles each, its halves on two bones.
  void MakeMesh() {
    const int stacks = 25, slices = 40;
    std::vector<SkinVertex> v;
    // Both loops include their end, so the last column repeats the first with u = 1 instead of 0
    // and the texture does not run backwards across the last cells. That makes 26 * 41 = 1066
    // vertices, well within 16-bit indices.
    for (int i = 0; i <= stacks; ++i)
      for (int j = 0; j <= slices; ++j) {
        const float theta = 3.14159265f * float(i) / stacks, phi = 2 * 3.14159265f * float(j) / slices;
        const float x = std::sin(theta) * std::cos(phi), y = std::cos(theta), z = std::sin(theta) * std::sin(phi);
        // The weight follows the height: 1 at the top, 0.5 at the equator and 0 at the bottom, so
        // the influence shifts gradually from one bone to the other.
        const float w = 0.5f + 0.5f * y;
        // The position doubles as the normal because the sphere has radius 1 about the origin. The
        // bone value is read as a D3DCOLOR, which scales bytes to 0..1 and puts red first, so
        // 0x00000100 arrives as (0, 1/255, 0, 0): bone 0, then bone 1.
        v.push_back({x, y, z, w, 0x00000100u, x, y, z, float(j) / slices, float(i) / stacks});
      }
    std::vector<uint16_t> idx;
    for (int i = 0; i < stacks; ++i)
      for (int j = 0; j < slices; ++j) {
        // A row holds slices + 1 = 41 vertices. For i = 1 and j = 2, a = 43, b = 44, c = 84 and d
        // = 85, giving the triangles 43, 44, 84 and 44, 85, 84, both wound the same way for the
        // culling in Frame.
        const uint16_t a = uint16_t(i * (slices + 1) + j), b = uint16_t(a + 1), c = uint16_t(a + slices + 1),
                       d = uint16_t(c + 1);
        for (uint16_t k : {a, b, c, b, d, c}) idx.push_back(k);
      }
    vertices = UINT(v.size());
    triangles = UINT(idx.size() / 3);
    // The vertex format is 0 because the shader's declaration describes the layout.
    device->CreateVertexBuffer(UINT(v.size() * sizeof(SkinVertex)), 0, 0, D3DPOOL_MANAGED, &mesh);
    BYTE* bytes = nullptr;
    mesh->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, v.data(), v.size() * sizeof(SkinVertex));
    mesh->Unlock();
    device->CreateIndexBuffer(UINT(idx.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices);
    indices->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, idx.data(), idx.size() * 2);
    indices->Unlock();
  }

  // The tube of 2,000 faces on 28 bones, four a vertex, bent along its
  // length, blended for palettes of 28.
  bool MakeTube() {
    namespace dt = plat::d3d8::testing;
    const dt::SkinnedTube t = dt::MakeSkinnedTube(51, 20, 28, 4, 1);
    if (dt::MakeTubeSkinMesh(t, device, D3DXMESH_MANAGED, &tubeSkin) != D3D_OK) return false;
    // Fills in the influences per vertex, the number of bone groups, the table of groups and the
    // blended mesh. The null arguments leave out adjacency and the face and vertex remaps.
    if (tubeSkin->ConvertToIndexedBlendedMesh(D3DXMESHOPT_VERTEXCACHE | D3DXMESH_MANAGED, nullptr, 28, nullptr, nullptr,
                                              nullptr, &tube.influences, &tube.groupCount, &tubeTable,
                                              &tubeMesh) != D3D_OK)
      return false;
    if (!dt::MakeSkinningShaders(device, skinning)) return false;
    tube.mesh = tubeMesh;
    // This points into tubeTable's buffer and is no copy, so the table has to live as long as the
    // tube is drawn; the destructor releases it.
    tube.groups = static_cast<const D3DXBONECOMBINATION*>(tubeTable->GetBufferPointer());
    // Must equal the palette size the mesh was converted with above.
    tube.palette = 28;
    D3DMATERIAL8 m = {};
    m.Diffuse = {0.9f, 0.8f, 0.7f, 1};
    m.Ambient = {1, 1, 1, 1};
    m.Power = 8;
    tube.materials = {m};
    tube.textures = {skin};
    std::vector<D3DXVECTOR3> turns;
    // The first component follows a sine along the bones: 0 at bone 0, about 0.117 at bone 3, near
    // 0 again at bone 7, then negative until about bone 14.
    for (int b = 0; b < 28; ++b) turns.push_back({0.12f * std::sin(float(b) * 0.45f), 0.02f, 0.03f});
    D3DXMATRIX view, turn;
    D3DXMatrixRotationYawPitchRoll(&turn, 0.35f, 0.45f, 0);
    D3DXMatrixTranslation(&view, 0, 0, 8.5f);
    // D3DX matrices act on row vectors, so the left factor comes first: the model turns about its
    // own origin and is then moved 8.5 away. The other order would swing it round the eye.
    view = turn * view;
    // The view is folded into each bone's matrix once, so the pose stays fixed and no frame spends
    // time on it.
    for (const D3DXMATRIX& place : dt::TubeBoneMatrices(t, turns)) tube.bones.push_back(place * view);
    return true;
  }

  void SetConstants() {
    D3DXMATRIX projection, transposed, view, bone0, bone1;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kW) / kH, 0.05f, 50.0f);
    // The transpose puts the matrix's columns into constant registers, where a shader's dot
    // products with a row vector need them.
    D3DXMatrixTranspose(&transposed, &projection);
    D3DXMatrixTranslation(&view, 0, 0, 2.6f);
    D3DXMatrixRotationYawPitchRoll(&bone1, 0.5f, 0.3f, 0.1f);
    D3DXMatrixMultiply(&bone1, &bone1, &view);
    // Bone 0 is the bare view and only bone 1 is turned, so the sphere is twisted between the two.
    // The copy must be taken before either matrix is transposed.
    bone0 = view;
    D3DXMatrixTranspose(&bone0, &bone0);
    D3DXMatrixTranspose(&bone1, &bone1);
    const float c0[4] = {1, 8, 0, 765.01f}, c1[4] = {0, 0, 1, 0}, c7[4] = {0.25f, 0.25f, 0.25f, 1},
                c8[4] = {0.9f, 0.8f, 0.7f, 1};
    device->SetVertexShaderConstant(0, c0, 1);
    device->SetVertexShaderConstant(1, c1, 1);
    // Four registers, c2 to c5.
    device->SetVertexShaderConstant(2, &transposed, 4);
    device->SetVertexShaderConstant(7, c7, 1);
    device->SetVertexShaderConstant(8, c8, 1);
    // Three registers a bone are enough: after the transpose the fourth row of such a matrix is 0,
    // 0, 0, 1. Bone 0 takes c9 to c11 and bone 1 takes c12 to c14.
    device->SetVertexShaderConstant(9, &bone0, 3);
    device->SetVertexShaderConstant(12, &bone1, 3);
  }

  enum class Model { None, Sphere, Tube };

  void Frame(Model model) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF506EBF, 1.0f, 0);
    device->BeginScene();
    if (model != Model::None) {
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      // With depth off the quad neither tests nor writes the depth buffer, so it cannot hide the
      // model whatever its z of 0.5. Depth and culling are switched back on below for the model.
      device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
      device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
      device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
      device->SetTexture(0, background);
      // In Direct3D 8 this call takes either a vertex format, for the fixed pipeline as here, or a
      // shader handle, as for the sphere.
      device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
      device->SetStreamSource(0, quad, sizeof(QuadVertex));
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
      device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    if (model == Model::Tube) {
      // Each group uploads its palette and colours as the viewer does.
      plat::d3d8::testing::DrawBlended(device, skinning, tube);
    } else if (model == Model::Sphere) {
      device->SetTexture(0, skin);
      device->SetVertexShader(shader);
      device->SetStreamSource(0, mesh, sizeof(SkinVertex));
      device->SetIndices(indices, 0);
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertices, 0, triangles);
      // Unbinding drops the references the device holds to the scene's texture and buffers; the
      // next frame binds them again.
      device->SetTexture(0, nullptr);
      device->SetStreamSource(0, nullptr, 0);
      device->SetIndices(nullptr, 0);
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }

  // A checksum of the frame's pixels, so that runs of the benchmark show
  // whether the device still draws the same picture.
  double Checksum() {
    // GetBackBuffer adds a reference, which is released below. The result is 0 if there is no back
    // buffer to get, and the unchanged start value if it cannot be locked.
    IDirect3DSurface8* back = nullptr;
    if (device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK) return 0;
    D3DLOCKED_RECT locked;
    uint32_t h = 2166136261u;
    if (back->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      for (int y = 0; y < kH; ++y) {
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
        // An FNV-1a hash over the visible bytes, leaving out any padding the pitch adds. Each
        // byte's position matters, so moved pixels change the result too.
        for (int x = 0; x < kW * 4; ++x) h = (h ^ row[x]) * 16777619u;
      }
      back->UnlockRect();
    }
    back->Release();
    // A double holds every 32-bit value exactly, so the counter loses nothing.
    return double(h);
  }
};

// The floor: clearing both buffers and copying the frame into the window.
void BM_D3DClearAndPresent(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) scene.Frame(Scene::Model::None);
}
BENCHMARK(BM_D3DClearAndPresent)->Unit(benchmark::kMicrosecond);

// The whole frame; the goal is within four times the floor and under 2 ms.
void BM_D3DViewerFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) scene.Frame(Scene::Model::Sphere);
  state.counters["triangles"] = double(scene.triangles);
  // Taken after the loop, so reading the frame back is not timed.
  state.counters["checksum"] = scene.Checksum();
}
BENCHMARK(BM_D3DViewerFrame)->Unit(benchmark::kMicrosecond);

// The viewer's frame with a skinned model of 2,000 triangles on 28 bones
// drawn by its bone groups; the same goal.
void BM_D3DSkinnedModelFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) scene.Frame(Scene::Model::Tube);
  state.counters["triangles"] = double(scene.tube.mesh->GetNumFaces());
  state.counters["groups"] = double(scene.tube.groupCount);
  state.counters["checksum"] = scene.Checksum();
}
BENCHMARK(BM_D3DSkinnedModelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
