// The software device as the weapon-book viewer uses it: creation with its
// fallbacks, a frame presented into the window, the shader and fixed-function
// paths agreeing, lost devices and Reset, and calls it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "d3d8.h"
#include "d3dx8.h"
#include "testing.h"
#include "tests/platform/d3d8/device_fixture.h"
#include "platform/testing/d3d8_skinning_programs.h"

namespace {

namespace dt = plat::d3d8::testing;
using plat::d3d8::FaultOp;

using d3dtest::kH;
using d3dtest::kW;

// Two frames of the window compared by colour: the first pixel that
// differs as "x,y", or "" when every pixel is the same.
std::string FirstColourDifference(const plat::Surface& a, const plat::Surface& b) {
  if (a.pixels.size() != b.pixels.size()) return "size";
  // The top byte is masked off, so frames that differ only there count as equal. The position is
  // worked out with kW, so it is right only for frames kW pixels wide: index 2 * kW + 3 reads as
  // "3,2".
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if ((a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF)) return std::to_string(i % kW) + "," + std::to_string(i / kW);
  return "";
}

// The pixels of a frame whose colour (without alpha) `counts` takes.
template <class Pred>
int CountColours(const plat::Surface& frame, Pred counts) {
  // The predicate receives plain 0x00RRGGBB values, so it can compare with a literal such as
  // 0xFF0000 without caring what the frame holds in the top byte.
  return static_cast<int>(
      std::count_if(frame.pixels.begin(), frame.pixels.end(), [&](uint32_t p) { return counts(p & 0xFFFFFF); }));
}

// Laid out in the order kQuadFvf fixes: position with rhw (16 bytes), diffuse colour (4), one
// texture coordinate pair (8). That makes 28 bytes, and sizeof is passed as the stride, so a field
// added or moved here must be matched in the flags.
struct QuadVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The 16-byte vertex of kColourFvf. It has no normal, so the tests that want its colour unchanged
// on the screen draw with lighting off.
struct ColourVertex {
  float x, y, z;
  DWORD colour;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// The blended mesh's vertex for one bone: position, bone bytes, normal, uv.
struct SkinVertex {
  // These 36 bytes must match skinning::Declaration(1), the declaration it is drawn with. There is
  // no weight field, unlike the two-bone vertex of the sphere test.
  float x, y, z;
  DWORD bones;
  float nx, ny, nz;
  float u, v;
};

class DeviceTest : public d3dtest::DeviceFixture {
 protected:
  // Makes a one-level managed texture and fills it from argb, which holds w * h values of
  // 0xAARRGGBB row by row from the top. Only D3DFMT_R5G6B5 is converted; any other format gets the
  // four bytes as they are, so it must be a 32-bit one laid out like A8R8G8B8. device_ must exist
  // already, and the caller releases the texture.
  IDirect3DTexture8* MakeTexture(int w, int h, D3DFORMAT format, const std::vector<uint32_t>& argb) {
    IDirect3DTexture8* t = nullptr;
    // The checks here are EXPECT and not ASSERT because a fatal assertion of GoogleTest returns
    // without a value, which a function returning a pointer cannot do.
    EXPECT_EQ(device_->CreateTexture(UINT(w), UINT(h), 1, 0, format, D3DPOOL_MANAGED, &t), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < h; ++y) {
      // Rows are stepped by Pitch, which is in bytes and may be larger than the texels of one row
      // need.
      auto* row = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
      for (int x = 0; x < w; ++x) {
        const uint32_t c = argb[size_t(y) * w + x];
        if (format == D3DFMT_R5G6B5) {
          // Keeps the top five bits of red, six of green and five of blue. For 0xFF808080 these
          // are 16, 32 and 16, which pack to 0x8410.
          const uint16_t v = uint16_t(((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31));
          std::memcpy(row + x * 2, &v, 2);
        } else {
          std::memcpy(row + x * 4, &c, 4);
        }
      }
    }
    EXPECT_EQ(t->UnlockRect(0), D3D_OK);
    return t;
  }
};

TEST_F(DeviceTest, AdapterReportsTheDesktopModeAndVertexShaders) {
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION - 1), nullptr);
  // The injected failure makes a call with the right version fail, so this null comes from another
  // cause than the version mismatch before it. The checks that follow use the fixture's own d3d_.
  dt::InjectResult(FaultOp::Create, E_FAIL);
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
  D3DDISPLAYMODE mode;
  ASSERT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(mode.Width, UINT(GetSystemMetrics(SM_CXSCREEN)));
  dt::InjectResult(FaultOp::GetAdapterDisplayMode, D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3DERR_NOTAVAILABLE);
  D3DCAPS8 caps;
  ASSERT_EQ(d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
  // D3DVS_VERSION puts the major number above the minor one in the same word, so a plain >= orders
  // versions correctly.
  EXPECT_GE(caps.VertexShaderVersion, DWORD(D3DVS_VERSION(1, 1)));
  // Registers therefore run from c0 to c95, the limit RefusesCallsOutsideTheirResources probes
  // with register 95.
  EXPECT_EQ(caps.MaxVertexShaderConst, 96u);
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                    D3DFMT_D24S8),
            D3D_OK);
  // The same question with a colour format: only the last argument differs from the accepted call,
  // so the refusal is about the format not being a depth-stencil one.
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                    D3DFMT_A8R8G8B8),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
}

// The viewer tries hardware, then mixed, then software processing: with
// hardware refused, the mixed device is the one made, sized to the window.
TEST_F(DeviceTest, CreationFallsBackThroughTheBehaviours) {
  // The failure is tied to one call and to the hardware behaviour flag, so the mixed attempt that
  // follows goes through.
  dt::InjectResult(FaultOp::CreateDevice, D3DERR_NOTAVAILABLE, 1, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  params_ = Parameters();
  const DWORD order[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                         D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  // Stays 0 if every behaviour is refused; the assertion after the loop then ends the test before
  // device_ is used.
  DWORD made = 0;
  for (DWORD behaviour : order) {
    if (d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, behaviour, &params_, &device_) == D3D_OK) {
      made = behaviour;
      break;
    }
  }
  ASSERT_EQ(made, DWORD(D3DCREATE_MIXED_VERTEXPROCESSING));
  // The refused hardware call counts as well as the mixed one that succeeded. This has to be read
  // before the CreateDevice call further down, which would change the number.
  EXPECT_EQ(dt::CallCount(FaultOp::CreateDevice), 2);
  IDirect3DSurface8* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(back->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Width, UINT(kW));
  EXPECT_EQ(desc.Height, UINT(kH));
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
  // GetBackBuffer hands out a reference of its own, so it is given back here and not left to the
  // device.
  back->Release();
  // Software processing may be switched only on a mixed device.
  EXPECT_EQ(device_->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, TRUE), D3D_OK);
  // Two kinds of processing at once are refused.
  IDirect3DDevice8* second = nullptr;
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_,
                               D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params_,
                               &second),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(second, nullptr);
}

// A hardware device whose adapter lacks vertex shader 1.1 refuses 1.1
// shaders; a mixed device takes them for software processing.
TEST_F(DeviceTest, ShadersAboveTheAdapterNeedSoftwareProcessing) {
  // One step below the version 1.1 the skinning program is written for, so whether the shader is
  // accepted depends only on the kind of device made below.
  dt::SetVertexShaderVersion(D3DVS_VERSION(1, 0));
  const std::string text = skinning::Program(2);
  ID3DXBuffer* code = nullptr;
  ASSERT_EQ(D3DXAssembleShader(text.data(), UINT(text.size()), 0, nullptr, &code, nullptr), D3D_OK);
  const std::vector<DWORD> decl = skinning::Declaration(2);
  const auto* function = static_cast<const DWORD*>(code->GetBufferPointer());
  DWORD handle = 0;
  MakeDevice(true, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  EXPECT_EQ(device_->CreateVertexShader(decl.data(), function, &handle, 0), D3DERR_INVALIDCALL);
  // The software-processing usage does not help on a hardware device: it asks for something the
  // device was not created to do.
  EXPECT_EQ(device_->CreateVertexShader(decl.data(), function, &handle, D3DUSAGE_SOFTWAREPROCESSING),
            D3DERR_INVALIDCALL);
  // device_ is the single pointer both devices go through, so the hardware one is released before
  // MakeDevice is called again.
  device_->Release();
  MakeDevice(true, D3DCREATE_MIXED_VERTEXPROCESSING);
  ASSERT_EQ(device_->CreateVertexShader(decl.data(), function, &handle, D3DUSAGE_SOFTWAREPROCESSING), D3D_OK);
  // SetVertexShader takes an FVF code or a shader handle in the same DWORD. Bit 0 is reserved in
  // FVF codes, so a handle with it set can be told apart.
  EXPECT_EQ(handle & 1, 1u);  // never taken for an FVF
  EXPECT_EQ(device_->SetVertexShader(handle), D3D_OK);
  // The shader is deleted while it is the current one; afterwards its handle must be unknown to
  // SetVertexShader.
  EXPECT_EQ(device_->DeleteVertexShader(handle), D3D_OK);
  EXPECT_EQ(device_->SetVertexShader(handle), D3DERR_INVALIDCALL);
  code->Release();
}

// Constants in the declaration are loaded when the shader is set; a shader
// colours what it draws from them.
TEST_F(DeviceTest, DeclarationConstantsLoadWithTheShader) {
  MakeDevice(false);
  // The position goes through untouched and the colour is c5 alone, so what appears on the screen
  // shows directly what was loaded into that register. The length passed below leaves out the
  // terminating zero.
  const char text[] = "vs.1.1\nmov oPos, v0\nmov oD0, c5\n";
  ID3DXBuffer* code = nullptr;
  ASSERT_EQ(D3DXAssembleShader(text, sizeof text - 1, 0, nullptr, &code, nullptr), D3D_OK);
  const float green[4] = {0, 1, 0, 1};
  // D3DVSD_CONST(5, 1) announces that the data of one register, four DWORDs, follows in the token
  // stream. The loop must therefore append exactly four values before the end token, which gives
  // eight tokens in all.
  std::vector<DWORD> decl = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT4), D3DVSD_CONST(5, 1)};
  for (float f : green) {
    DWORD d;
    // Copies the bits and does not convert the number: 1.0f must arrive as 0x3F800000, not as the
    // integer 1.
    std::memcpy(&d, &f, 4);
    decl.push_back(d);
  }
  decl.push_back(D3DVSD_END());
  DWORD handle = 0;
  ASSERT_EQ(device_->CreateVertexShader(decl.data(), static_cast<const DWORD*>(code->GetBufferPointer()), &handle, 0),
            D3D_OK);
  code->Release();
  // Read once between creation and SetVertexShader, to show that creating the shader leaves c5
  // alone, and once after it, when all four components must match bit for bit.
  float c5[4] = {};
  device_->GetVertexShaderConstant(5, c5, 1);
  EXPECT_EQ(c5[1], 0.0f);
  ASSERT_EQ(device_->SetVertexShader(handle), D3D_OK);
  device_->GetVertexShaderConstant(5, c5, 1);
  EXPECT_EQ(std::memcmp(c5, green, sizeof green), 0);
  // Clip-space positions straight from the stream: the whole window.
  const float quad[4][4] = {{-1, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {1, -1, 0.5f, 1}};
  device_->BeginScene();
  // With w at 1 the stream's positions are already normalised device coordinates, and z at 0.5
  // lies inside the 0 to 1 depth range. The first triangle runs top left, top right, bottom left,
  // which is clockwise, so the default culling keeps it.
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
  device_->EndScene();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  // Opposite corners of the window, one in each triangle of the strip, so losing either triangle
  // fails a check.
  EXPECT_EQ(WindowPixel(0, 0), 0x00FF00u);
  EXPECT_EQ(WindowPixel(kW - 1, kH - 1), 0x00FF00u);
  device_->SetVertexShader(D3DFVF_XYZ);
  device_->DeleteVertexShader(handle);
}

// One frame as the viewer draws it: the cleared target, the background
// picture on the screen-aligned quad, and a lit, z-buffered model.
TEST_F(DeviceTest, FramePresentsIntoTheWindow) {
  MakeDevice();
  // Red grows with x and green with y while blue stays 0x40, so each region has its own colour and
  // a flipped or shifted picture fails the pixel checks below.
  std::vector<uint32_t> picture(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      picture[size_t(y) * kW + x] = 0xFF000000u | uint32_t(x * 255 / kW) << 16 | uint32_t(y * 255 / kH) << 8 | 0x40;
  IDirect3DTexture8* background = MakeTexture(kW, kH, D3DFMT_A8R8G8B8, picture);
  IDirect3DVertexBuffer8* quad = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, kQuadFvf, D3DPOOL_DEFAULT, &quad), D3D_OK);
  // XYZRHW positions are already in pixels, so the transforms set below do not move this quad. It
  // spans kW by kH pixels while u and v run from 0 to 1, so a step of one pixel is a step of one
  // texel.
  const QuadVertex corners[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {kW, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                 {0, kH, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                 {kW, kH, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  BYTE* bytes = nullptr;
  ASSERT_EQ(quad->Lock(0, sizeof corners, &bytes, 0), D3D_OK);
  std::memcpy(bytes, corners, sizeof corners);
  quad->Unlock();

  D3DXMATRIX projection, view, world;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kW) / kH, 0.1f, 100.0f);
  // Moves the world four units along +z, in front of a left-handed eye at the origin and well
  // between the planes at 0.1 and 100.
  D3DXMatrixTranslation(&view, 0, 0, 4);
  D3DXMatrixRotationYawPitchRoll(&world, 0.6f, 0.4f, 0);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  device_->SetTransform(D3DTS_VIEW, &view);
  device_->SetTransform(D3DTS_WORLD, &world);
  // Zeroed first, so every field not named here is 0. The direction is the way the light travels:
  // +z is away from the viewer, so the sides turned towards the eye are the lit ones.
  D3DLIGHT8 light = {};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Ambient = {0.25f, 0.25f, 0.25f, 1};
  light.Direction = {0, 0, 1};
  ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
  ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
  D3DMATERIAL8 material = {};
  // Falls from red to blue, while the ambient part adds the same to each channel. Wherever the
  // light reaches the cube this gives r > g > b, which the checks at the end rely on.
  material.Diffuse = {0.9f, 0.6f, 0.2f, 1};
  material.Ambient = {1, 1, 1, 1};
  device_->SetMaterial(&material);

  // A cube: 6 faces, 12 triangles, normals per face.
  struct LitVertex {
    float x, y, z, nx, ny, nz;
  };
  std::vector<LitVertex> cube;
  const float s = 0.8f;
  const float faces[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  for (const auto& n : faces) {
    // Two axes across the face, ordered so the face winds clockwise seen from outside.
    float a[3] = {n[1] != 0 ? 1.0f : 0.0f, n[1] == 0 ? 1.0f : 0.0f, 0};
    // For the two z faces a becomes the x axis. Faces along x keep a = (0, 1, 0) and faces along y
    // a = (1, 0, 0), so a is a unit vector perpendicular to the normal in each case.
    if (n[2] != 0) a[0] = 1, a[1] = 0;
    // The cross product of n and a, the second unit axis of the face. For n = (0, 0, -1) and a =
    // (1, 0, 0) it is (0, -1, 0).
    float b[3] = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]};
    auto corner = [&](float i, float j) {
      // Starts at the face centre, s along the normal, and goes s along each axis by the signs i
      // and j. On the face n = (0, 0, -1), corner(-1, -1) is (-0.8, 0.8, -0.8).
      return LitVertex{s * (n[0] + i * a[0] + j * b[0]), s * (n[1] + i * a[1] + j * b[1]),
                       s * (n[2] + i * a[2] + j * b[2]), n[0], n[1], n[2]};
    };
    const LitVertex q[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    // Two triangles sharing the diagonal from corner 0 to corner 2. Corners are repeated and not
    // indexed, giving 6 vertices per face and 36 in all, each with its face's own normal.
    for (int k : {0, 2, 1, 0, 3, 2}) cube.push_back(q[k]);
  }

  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF506EBF, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // With ZENABLE off the quad neither tests nor writes depth. Its z is 0.5, while a cube point 4
  // units away has a depth of about 0.976, so a written quad depth would hide the whole cube.
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device_->SetTexture(0, background);
  device_->SetVertexShader(kQuadFvf);
  device_->SetStreamSource(0, quad, sizeof(QuadVertex));
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // The cube's vertices have no texture coordinates, so the picture is taken off stage 0 to keep
  // it from tinting the cube.
  device_->SetTexture(0, nullptr);
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  // Both sides of every triangle are drawn, so the depth buffer alone decides that the near faces
  // cover the far ones.
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(cube.size() / 3), cube.data(), sizeof(LitVertex)),
            D3D_OK);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  Screenshot("d3d8_frame.png");

  // The background: one texel per pixel (point sampling is not set, so the
  // default point filter shows the texel itself) in a corner the cube leaves.
  EXPECT_EQ(WindowPixel(5, 5), picture[5 * kW + 5] & 0xFFFFFF);
  EXPECT_EQ(WindowPixel(350, 140), picture[140 * kW + 350] & 0xFFFFFF);
  // The cube in the middle: lit orange, brighter than its ambient alone.
  const uint32_t centre = WindowPixel(kW / 2, kH / 2);
  // The centre pixel lies on the cube. The ambient light alone would give a red of about 63, so
  // more than that means the directional light has reached the surface.
  const int r = int(centre >> 16), g = int((centre >> 8) & 255), b = int(centre & 255);
  EXPECT_GT(r, g);
  EXPECT_GT(g, b);
  EXPECT_GT(r, int(0.25f * 255));
  // The default pool's quad and the texture go before the device.
  quad->Release();
  background->Release();
}

// A textured sphere whose halves hang on two bones, drawn by the two-bone
// skinning shader over the cleared target: lit where it faces the light,
// the upper half turned by its bone.
TEST_F(DeviceTest, SkinnedSphereThroughTheTwoBoneShader) {
  MakeDevice();
  struct Vertex {
    // The two-bone layout, matching skinning::Declaration(2): a weight sits between the position
    // and the bone bytes, which makes 40 bytes against the 36 of SkinVertex.
    float x, y, z, weight;
    DWORD bones;
    float nx, ny, nz, u, v;
  };
  // Both vertex loops run to and including the limit, giving 17 * 25 = 425 vertices. The last
  // column repeats the positions of the first with u = 4 in place of 0, so the texture does not
  // run backwards across the seam.
  const int stacks = 16, slices = 24;
  std::vector<Vertex> vertices;
  for (int i = 0; i <= stacks; ++i)
    for (int j = 0; j <= slices; ++j) {
      const float theta = D3DX_PI * float(i) / stacks, phi = 2 * D3DX_PI * float(j) / slices;
      // theta goes from the top pole (y = 1) to the bottom one (y = -1). The radius is 1, so the
      // position also serves as the normal.
      const float x = std::sin(theta) * std::cos(phi), y = std::cos(theta), z = std::sin(theta) * std::sin(phi);
      // Bone 0 (byte 0) below, bone 1 (byte 1) above, blended across the middle.
      vertices.push_back({x, y, z, std::clamp(0.5f - y, 0.0f, 1.0f), 0x00000100u, x, y, z, float(j) / slices * 4,
                          float(i) / stacks * 2});
    }
  std::vector<uint16_t> indices;
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      // a and b are neighbours on one ring, c and d the vertices below them. A ring has slices + 1
      // = 25 vertices, so c is a + 25; the largest index is 424 and fits 16 bits.
      const uint16_t a = uint16_t(i * (slices + 1) + j), b = uint16_t(a + 1), c = uint16_t(a + slices + 1),
                     d = uint16_t(c + 1);
      for (uint16_t k : {a, b, c, b, d, c}) indices.push_back(k);
    }
  std::vector<uint32_t> checker(64);
  // Column plus row decides the colour: texel 0 has an even sum and is blue-grey, while texels 1
  // and 8 have a sum of 1 and are white.
  for (int k = 0; k < 64; ++k) checker[k] = ((k % 8 + k / 8) & 1) ? 0xFFFFFFFF : 0xFF4060A0;
  IDirect3DTexture8* texture = MakeTexture(8, 8, D3DFMT_A8R8G8B8, checker);

  const std::string text = skinning::Program(2);
  ID3DXBuffer* code = nullptr;
  ASSERT_EQ(D3DXAssembleShader(text.data(), UINT(text.size()), 0, nullptr, &code, nullptr), D3D_OK);
  const std::vector<DWORD> decl = skinning::Declaration(2);
  DWORD shader = 0;
  ASSERT_EQ(device_->CreateVertexShader(decl.data(), static_cast<const DWORD*>(code->GetBufferPointer()), &shader, 0),
            D3D_OK);
  // The code buffer is no longer needed once the shader exists; the drawing below happens after it
  // is gone.
  code->Release();
  D3DXMATRIX projection, transposed, view, bone0, bone1, turn;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kW) / kH, 0.05f, 50.0f);
  // D3DX matrices are laid out for row vectors. Transposing puts each column into one constant
  // register, the form in which a register can be dotted with a position.
  D3DXMatrixTranspose(&transposed, &projection);
  D3DXMatrixTranslation(&view, 0, 0, 3.0f);
  D3DXMatrixRotationYawPitchRoll(&turn, 0.0f, 0.0f, 0.5f);
  // Turns first, in model space, and then moves the result away from the eye. The product uses the
  // untransposed view, so both bones are transposed only after it; transposing earlier would
  // reverse the order of the two steps.
  D3DXMatrixMultiply(&bone1, &turn, &view);
  D3DXMatrixTranspose(&bone0, &view);
  D3DXMatrixTranspose(&bone1, &bone1);
  const float c0[4] = {1, 8, 0, 765.01f}, c7[4] = {0.25f, 0.25f, 0.25f, 1}, c8[4] = {1, 1, 1, 1};
  // The light comes from the upper left, in front.
  D3DXVECTOR3 toLight(-0.6f, 0.5f, -0.62f);
  // Made unit length for the diffuse dot product. It points towards the light, the opposite sense
  // to the Direction of a D3DLIGHT8.
  D3DXVec3Normalize(&toLight, &toLight);
  const float c1[4] = {toLight.x, toLight.y, toLight.z, 0};
  device_->SetVertexShaderConstant(0, c0, 1);
  device_->SetVertexShaderConstant(1, c1, 1);
  // Counts are in registers of four floats: the projection fills c2 to c5, and the bones fill c9
  // to c11 and c12 to c14. Three registers hold a bone because the fourth column of such a matrix
  // is always 0, 0, 0, 1.
  device_->SetVertexShaderConstant(2, &transposed, 4);
  device_->SetVertexShaderConstant(7, c7, 1);
  device_->SetVertexShaderConstant(8, c8, 1);
  device_->SetVertexShaderConstant(9, &bone0, 3);
  device_->SetVertexShaderConstant(12, &bone1, 3);

  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF506EBF, 1.0f, 0);
  device_->BeginScene();
  device_->SetTexture(0, texture);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device_->SetVertexShader(shader);
  ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(vertices.size()), UINT(indices.size() / 3),
                                            indices.data(), D3DFMT_INDEX16, vertices.data(), sizeof(Vertex)),
            D3D_OK);
  device_->EndScene();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  Screenshot("d3d8_skinned_sphere.png");
  // The corner still has the clear colour and the centre does not, so the sphere is in view
  // without filling the window.
  EXPECT_EQ(WindowPixel(5, 5), 0x506EBFu);
  EXPECT_NE(WindowPixel(kW / 2, kH / 2), 0x506EBFu);
  // Adds the three channels, 0 to 765, so that points on differently coloured checker squares can
  // be compared by one number.
  auto brightness = [](uint32_t c) { return int(c >> 16) + int((c >> 8) & 255) + int(c & 255); };
  // Lit side against the side turned away (the ambient quarter only).
  EXPECT_GT(brightness(WindowPixel(kW / 2 - 25, kH / 2 - 20)), brightness(WindowPixel(kW / 2 + 30, kH / 2 + 30)));
  // Texture and shader are taken off the device before they are released and deleted, so neither
  // is still in use at that moment.
  device_->SetTexture(0, nullptr);
  device_->SetVertexShader(D3DFVF_XYZ);
  device_->DeleteVertexShader(shader);
  texture->Release();
}

// The same triangle through the one-bone skinning shader (identity bone, the
// projection in c2-c5) and through the fixed pipeline covers the same pixels.
TEST_F(DeviceTest, ShaderAndFixedFunctionDrawTheSameTriangles) {
  MakeDevice();
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kW) / kH, 0.05f, 50.0f);
  // The corners are at three different distances, so the perspective division has to agree between
  // the two paths as well as the projection itself.
  const float tri[3][3] = {{-1.3f, -0.7f, 3.0f}, {0.2f, 1.1f, 5.0f}, {1.7f, -0.9f, 2.5f}};
  // Draws one complete frame by the chosen path and returns the window's pixels after Present.
  // Each call clears colour and depth first, so the second frame cannot inherit anything visible
  // from the first.
  auto render = [&](bool shader) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Without lighting the fixed path shows the vertex colour as it is, pure red, to be matched by
    // the red put into c7 on the shader path.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    if (shader) {
      const std::string text = skinning::Program(1);
      ID3DXBuffer* code = nullptr;
      EXPECT_EQ(D3DXAssembleShader(text.data(), UINT(text.size()), 0, nullptr, &code, nullptr), D3D_OK);
      const std::vector<DWORD> decl = skinning::Declaration(1);
      DWORD handle = 0;
      EXPECT_EQ(device_->CreateVertexShader(decl.data(), static_cast<const DWORD*>(code->GetBufferPointer()), &handle, 0),
                D3D_OK);
      code->Release();
      D3DXMATRIX transposed;
      D3DXMatrixTranspose(&transposed, &projection);
      const float c0[4] = {1, 8, 0, 765.01f}, c1[4] = {0, 0, 1, 0}, c7[4] = {1, 0, 0, 1}, c8[4] = {0, 0, 0, 0};
      // The first three rows of an identity matrix, one per register. The identity is its own
      // transpose, so none is needed here.
      const float bone[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
      device_->SetVertexShaderConstant(0, c0, 1);
      device_->SetVertexShaderConstant(1, c1, 1);
      device_->SetVertexShaderConstant(2, &transposed, 4);
      device_->SetVertexShaderConstant(7, c7, 1);
      device_->SetVertexShaderConstant(8, c8, 1);
      device_->SetVertexShaderConstant(9, bone, 3);
      device_->SetVertexShader(handle);
      SkinVertex v[3];
      // Bone bytes of 0 select the matrix loaded at c9, and the normal points back at the viewer.
      for (int i = 0; i < 3; ++i) v[i] = {tri[i][0], tri[i][1], tri[i][2], 0, 0, 0, -1, 0, 0};
      EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(SkinVertex)), D3D_OK);
      device_->SetVertexShader(kColourFvf);
      device_->DeleteVertexShader(handle);
    } else {
      // Only the projection is set. World and view keep their identity defaults, which matches the
      // identity bone of the other path.
      device_->SetTransform(D3DTS_PROJECTION, &projection);
      device_->SetVertexShader(kColourFvf);
      ColourVertex v[3];
      for (int i = 0; i < 3; ++i) v[i] = {tri[i][0], tri[i][1], tri[i][2], 0xFFFF0000};
      EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColourVertex)), D3D_OK);
    }
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    return plat::testing::WindowPixels(window_);
  };
  const plat::Surface fixed = render(false);
  const plat::Surface shaded = render(true);
  ASSERT_EQ(FirstColourDifference(fixed, shaded), "");
  // Two empty frames would also compare equal, so a minimum of red pixels proves that the triangle
  // was really drawn.
  EXPECT_GT(CountColours(fixed, [](uint32_t c) { return c == 0xFF0000; }), 2000);
}

// A draw leaves nothing behind for the next: a small shaded triangle, one
// corner behind the eye, after a large indexed draw of vertices inside and
// outside the clipping planes, gives the pixels it gives on its own.
TEST_F(DeviceTest, ADrawAfterALargerOneGivesWhatItGivesAlone) {
  MakeDevice();
  D3DXMATRIX projection, transposed;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kW) / kH, 0.05f, 50.0f);
  D3DXMatrixTranspose(&transposed, &projection);
  const std::string text = skinning::Program(1);
  ID3DXBuffer* code = nullptr;
  ASSERT_EQ(D3DXAssembleShader(text.data(), UINT(text.size()), 0, nullptr, &code, nullptr), D3D_OK);
  const std::vector<DWORD> decl = skinning::Declaration(1);
  DWORD handle = 0;
  ASSERT_EQ(device_->CreateVertexShader(decl.data(), static_cast<const DWORD*>(code->GetBufferPointer()), &handle, 0),
            D3D_OK);
  code->Release();
  // c7 is a colour other than black, so the check at the end can count every pixel that is not the
  // clear colour.
  const float c0[4] = {1, 8, 0, 765.01f}, c1[4] = {0, 0, 1, 0}, c7[4] = {0.2f, 0.6f, 0.3f, 1}, c8[4] = {0, 0, 0, 0};
  const float bone[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  device_->SetVertexShaderConstant(0, c0, 1);
  device_->SetVertexShaderConstant(1, c1, 1);
  device_->SetVertexShaderConstant(2, &transposed, 4);
  device_->SetVertexShaderConstant(7, c7, 1);
  device_->SetVertexShaderConstant(8, c8, 1);
  device_->SetVertexShaderConstant(9, bone, 3);
  // A grid of 40 x 40 corners reaching from behind the eye to far past the
  // sides, its cells two triangles each.
  std::vector<SkinVertex> grid;
  // x runs from -8 to 7.6, y from -4 to 3.8 and z from -1 to 6.8. Rows 0 to 5 have z of about 0 or
  // less, short of the near plane at 0.05, so the cells between rows 5 and 6 are cut by it.
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j)
      grid.push_back({float(j - 20) * 0.4f, float(i - 20) * 0.2f, -1.0f + 0.2f * float(i), 0, 0, 0, -1, float(j) / 39,
                      float(i) / 39});
  std::vector<uint16_t> cells;
  // The loops stop one short of the edge because each cell reaches to the next row and column: 39
  // * 39 cells, 3042 triangles, with 1599 as the largest index.
  for (int i = 0; i + 1 < 40; ++i)
    for (int j = 0; j + 1 < 40; ++j) {
      const uint16_t a = uint16_t(i * 40 + j), b = uint16_t(a + 1), c = uint16_t(a + 40), d = uint16_t(c + 1);
      for (uint16_t k : {a, b, c, b, d, c}) cells.push_back(k);
    }
  // The second corner has z = -0.5, behind the eye, so the triangle must be clipped at the near
  // plane and its visible part ends in new vertices.
  const SkinVertex small[3] = {{-1.2f, -0.6f, 3.0f, 0, 0, 0, -1, 0, 0},
                               {0.3f, 1.0f, -0.5f, 0, 0, 0, -1, 1, 0},
                               {1.6f, -0.8f, 2.5f, 0, 0, 0, -1, 0, 1}};
  // Draws the small triangle, with the grid before it when large is true, and returns the window's
  // pixels. The shader and its constants are the same in both cases.
  auto frame = [&](bool large) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetVertexShader(handle);
    if (large) {
      EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(grid.size()), UINT(cells.size() / 3),
                                                cells.data(), D3DFMT_INDEX16, grid.data(), sizeof(SkinVertex)),
                D3D_OK);
      // Wipes the colour and depth the grid left, so any remaining difference comes from what the
      // device itself carried over between draws.
      device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, small, sizeof(SkinVertex)), D3D_OK);
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    return plat::testing::WindowPixels(window_);
  };
  // Taken first, while this device has not yet drawn the grid, so it is a true reference for the
  // second frame.
  const plat::Surface alone = frame(false);
  const plat::Surface after = frame(true);
  ASSERT_EQ(FirstColourDifference(alone, after), "");
  EXPECT_GT(CountColours(alone, [](uint32_t c) { return c != 0; }), 1000);
  device_->SetVertexShader(kColourFvf);
  device_->DeleteVertexShader(handle);
}

// A lost device presents nothing until Reset, and Reset waits until the
// default-pool resources are gone.
TEST_F(DeviceTest, LostDeviceResetsOnceDefaultPoolResourcesAreReleased) {
  MakeDevice();
  IDirect3DVertexBuffer8* quad = nullptr;
  // 112 bytes are four QuadVertex of 28 bytes each.
  ASSERT_EQ(device_->CreateVertexBuffer(112, 0, kQuadFvf, D3DPOOL_DEFAULT, &quad), D3D_OK);
  IDirect3DTexture8* managed = nullptr;
  // A level count of 0 asks for the whole mipmap chain: 4x4, 2x2 and 1x1, the three levels checked
  // next.
  ASSERT_EQ(device_->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
  EXPECT_EQ(managed->GetLevelCount(), 3u);
  dt::InjectResult(FaultOp::Present, D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // Nothing is injected for this second call: the first failure has put the device into the lost
  // state, and it stays there.
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // The default-pool buffer is still alive. Nothing but its release happens before the next Reset
  // succeeds, while the managed texture lives through every Reset in this test.
  EXPECT_EQ(device_->Reset(&params_), D3DERR_INVALIDCALL);
  quad->Release();
  EXPECT_EQ(device_->Reset(&params_), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // Reset brings back the default states.
  DWORD lighting = 0;
  device_->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, DWORD(TRUE));
  // Loses the device without a failing Present. The Reset that is then made to fail leaves it lost
  // but usable for another try, which succeeds.
  dt::LoseDevices();
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  dt::InjectResult(FaultOp::Reset, D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Reset(&params_), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Reset(&params_), D3D_OK);
  managed->Release();
}

// Calls that would read or write outside what the caller made are refused,
// and nothing is drawn.
TEST_F(DeviceTest, RefusesCallsOutsideTheirResources) {
  // Made without a depth buffer, which the refused D3DCLEAR_ZBUFFER further down depends on.
  MakeDevice(false);
  IDirect3DVertexBuffer8* vb = nullptr;
  // Room for exactly three vertices, 48 bytes, so one triangle fits and anything more reaches past
  // the end.
  ASSERT_EQ(device_->CreateVertexBuffer(3 * sizeof(ColourVertex), 0, kColourFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
  IDirect3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  BYTE* bytes = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &bytes, 0), D3D_OK);
  // The first triangle is valid. The second names vertex 7, outside the buffer, which lets the
  // indexed draws below fail for one reason at a time.
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 7};
  std::memcpy(bytes, indices, sizeof indices);
  ib->Unlock();
  device_->SetVertexShader(kColourFvf);
  device_->SetStreamSource(0, vb, sizeof(ColourVertex));
  device_->SetIndices(ib, 0);
  // Everything needed for the draw is already set; the same call succeeds once the scene is open.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "outside a scene";
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
  // Starting at vertex 1 needs vertices 1 to 3, but the buffer ends at 2. The next call starts at
  // 0 and needs six vertices.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL) << "past the buffer";
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL) << "past the buffer";
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK);
  // The call declares vertices 0 to 2, which the buffer has, but the second triangle uses 7. The
  // following call declares eight vertices, so the index is within the declared range and the
  // buffer is what falls short.
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 2), D3DERR_INVALIDCALL) << "index 7";
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 0, 2), D3DERR_INVALIDCALL) << "vertex 7";
  // Two triangles from index 3 on need indices 3 to 8, and the buffer holds 0 to 5.
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 3, 2), D3DERR_INVALIDCALL) << "past the indices";
  // Multiplied by the 16-byte stride this count no longer fits 32 bits, so the range check must
  // not rely on a wrapped product.
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0xFFFFFFFFu, 0, 1), D3DERR_INVALIDCALL)
      << "a vertex count no stream holds";
  // The primitive types of Direct3D 8 end at 6, so 9 names none of them.
  EXPECT_EQ(device_->DrawPrimitive(D3DPRIMITIVETYPE(9), 0, 1), D3DERR_INVALIDCALL);
  // The two flags together are 0x006, the code of D3DFVF_XYZB1, a position with one blend weight,
  // and so a valid format.
  EXPECT_EQ(device_->SetVertexShader(D3DFVF_XYZ | D3DFVF_XYZRHW), D3D_OK);  // the position kinds are one field
  EXPECT_EQ(device_->SetVertexShader(D3DFVF_NORMAL), D3DERR_INVALIDCALL) << "no position";
  // Bit 0 is set, so 7 is read as a shader handle, and this test has created no shader.
  EXPECT_EQ(device_->SetVertexShader(7), D3DERR_INVALIDCALL) << "no such shader";
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL) << "no depth buffer";
  // Claims one rectangle but passes no array to read it from.
  EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  const float c[4] = {};
  EXPECT_EQ(device_->SetVertexShaderConstant(95, c, 1), D3D_OK);
  // Register 95 alone was accepted just before; a count of 2 would also write c96, one past the
  // last register.
  EXPECT_EQ(device_->SetVertexShaderConstant(95, c, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetStreamSource(16, vb, 12), D3DERR_INVALIDCALL);
  // The buffer is 48 bytes long. The refused lock must leave it unlocked, which the refused Unlock
  // after it confirms.
  EXPECT_EQ(vb->Lock(0, 100, &bytes, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
  IDirect3DTexture8* t = nullptr;
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
  // The same arguments succeed two lines later, so the failure is the injected one and is used up
  // by a single call.
  dt::InjectResult(FaultOp::CreateTexture, E_OUTOFMEMORY);
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), E_OUTOFMEMORY);
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
  D3DLOCKED_RECT locked;
  // Right and bottom are exclusive: 9 reaches one texel past the 8-texel width, while 8 is a valid
  // bottom.
  const RECT outside = {4, 4, 9, 8};
  EXPECT_EQ(t->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
  // The texture was made with a single level, so level 0 is the only one.
  EXPECT_EQ(t->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
  t->UnlockRect(0);
  IDirect3DSurface8* back = nullptr;
  device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  EXPECT_EQ(back->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL) << "not a lockable back buffer";
  back->Release();
  t->Release();
  vb->Release();
  ib->Release();
}

// Texel formats decode to the colours they hold; a 5-6-5 texture shows its
// bits widened on the screen.
TEST_F(DeviceTest, TexturesOfSixteenBitFormatsDecodeOnTheScreen) {
  MakeDevice(false);
  const std::vector<uint32_t> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
  // The default point filter gives each of the four texels a quarter of the window, so the pixels
  // checked ten in from the corners lie well inside one colour each.
  IDirect3DTexture8* t = MakeTexture(2, 2, D3DFMT_R5G6B5, texels);
  const QuadVertex corners[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {kW, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                 {0, kH, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                 {kW, kH, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  device_->BeginScene();
  device_->SetTexture(0, t);
  device_->SetVertexShader(kQuadFvf);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(QuadVertex)), D3D_OK);
  device_->EndScene();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(WindowPixel(10, 10), 0xFF0000u);
  EXPECT_EQ(WindowPixel(kW - 10, 10), 0x00FF00u);
  EXPECT_EQ(WindowPixel(10, kH - 10), 0x0000FFu);
  // Grey 0x80 is kept as 16 in five bits and 32 in six. Repeating the top bits below gives 128 + 4
  // = 0x84 for red and blue, and 128 + 2 = 0x82 for green.
  EXPECT_EQ(WindowPixel(kW - 10, kH - 10), 0x848284u);  // 0x80 in 5 and 6 bits, widened
  device_->SetTexture(0, nullptr);
  t->Release();
}

// The fixed pipeline's lighting at the middle of a triangle facing the
// viewer: material colours, the global ambient, directional and point lights
// with range, and the vertex colour as the diffuse source.
TEST_F(DeviceTest, FixedFunctionLightingTable) {
  struct Case {
    const char* name;
    D3DLIGHTTYPE type;
    D3DVECTOR direction, position;
    float range;
    bool lighting, vertexColour;
    uint32_t expected;  // 0x00RRGGBB, each channel within one step
  };
  // Ambient gives 0x40 and a full light adds half of 255, about 191.5 together, hence 0xC0. The
  // point light is one unit from the triangle, inside a range of 100 and outside one of 0.5. Red
  // vertex colour as the diffuse source clamps red at 0xFF and leaves the other channels at the
  // ambient 0x40.
  const Case cases[] = {
      {"facing", D3DLIGHT_DIRECTIONAL, {0, 0, 1}, {}, 0, true, false, 0xC0C0C0},
      {"from behind", D3DLIGHT_DIRECTIONAL, {0, 0, -1}, {}, 0, true, false, 0x404040},
      {"point in front", D3DLIGHT_POINT, {}, {0, 0, -1}, 100, true, false, 0xC0C0C0},
      {"point out of range", D3DLIGHT_POINT, {}, {0, 0, -1}, 0.5f, true, false, 0x404040},
      {"vertex colour", D3DLIGHT_DIRECTIONAL, {0, 0, 1}, {}, 0, true, true, 0xFF4040},
      {"unlit", D3DLIGHT_DIRECTIONAL, {0, 0, 1}, {}, 0, false, true, 0xFF0000},
  };
  MakeDevice();
  struct Vertex {
    float x, y, z, nx, ny, nz;
    DWORD colour;
  };
  for (const Case& c : cases) {
    D3DLIGHT8 light = {};
    light.Type = c.type;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = c.direction;
    light.Position = c.position;
    light.Range = c.range;
    // With the other two attenuation terms at 0 the divisor is 1 at any distance, so the point
    // light in range is as strong as the directional one.
    light.Attenuation0 = 1;
    ASSERT_EQ(device_->SetLight(0, &light), D3D_OK) << c.name;
    device_->LightEnable(0, TRUE);
    D3DMATERIAL8 material = {};
    material.Diffuse = {0.5f, 0.5f, 0.5f, 1};
    material.Ambient = {1, 1, 1, 1};
    device_->SetMaterial(&material);
    device_->SetRenderState(D3DRS_AMBIENT, 0x00404040);
    device_->SetRenderState(D3DRS_LIGHTING, c.lighting);
    // Decides whether the source chosen on the next line applies: when it is off, the diffuse
    // colour is the material's 0.5 although the vertices carry red.
    device_->SetRenderState(D3DRS_COLORVERTEX, c.vertexColour);
    device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    D3DXMATRIX projection, view;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kW) / kH, 0.1f, 100.0f);
    // Puts the eye at z = -1 in the world, the same place as the point light, with the triangle
    // one unit in front of it.
    D3DXMatrixTranslation(&view, 0, 0, 1);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    device_->SetTransform(D3DTS_VIEW, &view);
    // Small, so the point light's direction hardly changes over it.
    const Vertex v[3] = {{-0.02f, -0.02f, 0, 0, 0, -1, 0xFFFF0000},
                         {0, 0.03f, 0, 0, 0, -1, 0xFFFF0000},
                         {0.02f, -0.02f, 0, 0, 0, -1, 0xFFFF0000}};
    // Cleared to black, which matches none of the expected colours, so a triangle that is not
    // drawn fails its case.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device_->BeginScene();
    device_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Vertex)), D3D_OK);
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    const uint32_t got = WindowPixel(kW / 2, kH / 2);
    // Goes through blue, green and red. One step of difference is allowed because values such as
    // 191.5 may be rounded either way.
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = int((got >> shift) & 255), b = int((c.expected >> shift) & 255);
      EXPECT_LE(std::abs(a - b), 1) << c.name << ": " << std::hex << got;
    }
  }
}

}  // namespace
