// The device side of the renderer: its state, light and projection, the
// background picture behind every model, the four skinning shaders and the
// drawing of the frames.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "weaponbook/book_data.h"
#include "weaponbook/skin_mesh.h"
#include "weaponbook/viewer_constants.h"

namespace {

constexpr const char* kBackgroundFile = "info_heiki2.bmp";
// XYZRHW marks vertices already in window pixels, so the quad skips the world, view and projection
// transforms and lighting.
constexpr DWORD kQuadFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The shaders read a bone's slot as its byte times this: three registers a
// bone, and a little over 765 so that the address register's truncation
// never lands one below.
constexpr float kSlotScale = 765.01f;
// The registers below 9 are taken: c0 constants, c1 light, c2-c5 projection, c7 and c8 material
// colours. Slot j starts at 9 + 3 * j, so slot 5 begins at c24, and a palette of 28 ends at c92,
// inside the 96 registers vs.1.1 guarantees. The shader text repeats the 9 as a literal, so both
// must change together.
constexpr DWORD kPaletteRegister = 9;

// The flexible vertex format fixes the order of position, diffuse and texture coordinates, so
// these fields must stay in step with kQuadFormat. The size is also the stride Draw passes.
struct QuadVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 28);

// The skinning program for n bones a vertex. Inputs: v0 position, v1 the
// first n - 1 weights, v2 the bone bytes, v3 normal, v4 texture coordinates.
std::string SkinningProgram(int n) {
  static const char* kSlot[] = {"x", "y", "z", "w"};
  static const char* kWeight[] = {"v1.x", "v1.y", "v1.z"};
  std::string p = "vs.1.1\n";
  // The colour's bytes come back as blue, green, red, alpha.
  p += "mul r1, v2.zyxw, c0.wwww\n";
  // The last weight is not stored in the vertex; it is one minus the others, held in r3.w. With
  // weights 0.5, 0.3 and 0.1 for four bones it comes to 0.1. The dp3 against c0.xxx, which is all
  // ones, adds three weights in one instruction.
  if (n == 2) p += "add r3.w, c0.x, -v1.x\n";
  if (n == 3) p += "add r3.w, v1.x, v1.y\nadd r3.w, c0.x, -r3.w\n";
  if (n == 4) p += "dp3 r3.w, v1.xyz, c0.xxx\nadd r3.w, c0.x, -r3.w\n";
  // vs.1.1 has a single address register, so it is loaded again for each bone before its matrix is
  // read. The position goes through m4x3 to pick up the translation, the normal through m3x3 to be
  // turned only.
  for (int b = 0; b < n; ++b) {
    p += std::string("mov a0.x, r1.") + kSlot[b] + "\n";
    // One bone needs no weighting, so the results go straight into r0 and r2, the registers the
    // lighting part below reads.
    if (n == 1) {
      p += "m4x3 r0.xyz, v0, c[a0.x + 9]\n";
      p += "m3x3 r2.xyz, v3, c[a0.x + 9]\n";
      break;
    }
    const std::string weight = b < n - 1 ? kWeight[b] : "r3.w";
    p += "m4x3 r4.xyz, v0, c[a0.x + 9]\n";
    p += "m3x3 r5.xyz, v3, c[a0.x + 9]\n";
    // The first bone writes the sums with mul; later ones add to them with mad, so r0 and r2 need
    // no clearing.
    if (b == 0) {
      p += "mul r0.xyz, r4.xyz, " + weight + "\n";
      p += "mul r2.xyz, r5.xyz, " + weight + "\n";
    } else {
      p += "mad r0.xyz, r4.xyz, " + weight + ", r0.xyz\n";
      p += "mad r2.xyz, r5.xyz, " + weight + ", r2.xyz\n";
    }
  }
  // Only xyz was summed above, and the projection needs w = 1. The palette matrices already
  // contain the view, so c2 holds the projection alone.
  p += "mov r0.w, c0.x\n";
  p += "m4x4 oPos, r0, c2\n";
  // A blend of turned normals can be shorter than one, so it is scaled back to unit length before
  // the light is applied.
  p += "dp3 r2.w, r2.xyz, r2.xyz\n";
  p += "rsq r2.w, r2.w\n";
  p += "mul r2.xyz, r2.xyz, r2.w\n";
  p += "dp3 r3.x, r2.xyz, c1.xyz\n";
  // Surfaces turned away from the light get zero instead of a negative amount. The colour is then
  // diffuse times that amount plus the ambient term of c7, capped at one.
  p += "max r3.x, r3.x, c0.z\n";
  p += "mad r4, r3.x, c8, c7\n";
  p += "min oD0, r4, c0.x\n";
  p += "mov oD1, c0.z\n";
  p += "mov oT0.xy, v4.xy\n";
  return p;
}

// The elements must follow the vertex layout of the blended mesh byte for byte, as they are read
// from one stream in this order. Weights take n - 1 floats: none for one bone, FLOAT1 for two,
// FLOAT3 for four, which makes a four-bone vertex 12 + 12 + 4 + 12 + 8 = 48 bytes.
std::vector<DWORD> SkinningDeclaration(int n) {
  std::vector<DWORD> d = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3)};
  if (n > 1) d.push_back(D3DVSD_REG(1, static_cast<DWORD>(D3DVSDT_FLOAT1 + (n - 2))));
  d.push_back(D3DVSD_REG(2, D3DVSDT_D3DCOLOR));
  d.push_back(D3DVSD_REG(3, D3DVSDT_FLOAT3));
  d.push_back(D3DVSD_REG(4, D3DVSDT_FLOAT2));
  d.push_back(D3DVSD_END());
  return d;
}

}  // namespace

std::string NRXWBCSkinMesh::ShaderProgram(int bones) { return SkinningProgram(bones); }
std::vector<DWORD> NRXWBCSkinMesh::ShaderDeclaration(int bones) { return SkinningDeclaration(bones); }

// A failure of the quad or of a shader ends the set-up with an error, while a missing background
// picture is tolerated. What was made before an error stays in the members until Release.
HRESULT NRXWBCSkinMesh::Init(DWORD startTime, IDirect3DDevice8* device, const D3DCAPS8& caps) {
  startTime_ = startTime;
  device_ = device;
  if (!device_) return E_FAIL;
  IDirect3DSurface8* back = nullptr;
  if (SUCCEEDED(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
    back->GetDesc(&backBuffer_);
    back->Release();
  }
  caps_ = caps;

  if (FAILED(MakeQuad())) return E_FAIL;

  std::string path;
  NRXWBCBookData::MakePath(path, kBackgroundFile, nrxwb::kPathBitmap);
  const DWORD filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR;
  // The managed pool keeps the picture across a device reset, so ReleaseDefaultPool can leave it
  // alone.
  if (FAILED(D3DXCreateTextureFromFileExA(device_, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter, filter, 0, nullptr, nullptr,
                                          &background_)))
    background_ = nullptr;

  // Without vertex shader 1.1 in hardware the programs are created for software vertex processing.
  const DWORD usage = caps_.VertexShaderVersion < D3DVS_VERSION(1, 1) ? D3DUSAGE_SOFTWAREPROCESSING : 0;
  for (int n = 1; n <= 4; ++n) {
    const std::string text = SkinningProgram(n);
    ID3DXBuffer* code = nullptr;
    if (HRESULT hr = D3DXAssembleShader(text.data(), static_cast<UINT>(text.size()), 0, nullptr, &code, nullptr);
        FAILED(hr))
      return hr;
    const std::vector<DWORD> declaration = SkinningDeclaration(n);
    const HRESULT made = device_->CreateVertexShader(
        declaration.data(), static_cast<const DWORD*>(code->GetBufferPointer()), &shaders_[n - 1], usage);
    code->Release();
    if (FAILED(made)) {
      // Zero means no shader, which is what Release tests before deleting a handle.
      shaders_[n - 1] = 0;
      return made;
    }
  }
  return S_OK;
}

HRESULT NRXWBCSkinMesh::MakeQuad() {
  const float w = static_cast<float>(nrxwb::kModelWidth), h = static_cast<float>(nrxwb::kModelHeight);
  // The corner order is the one a triangle strip needs: top left, top right, bottom left, bottom
  // right.
  const QuadVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                              {w, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                              {0, h, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                              {w, h, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  if (FAILED(device_->CreateVertexBuffer(sizeof quad, 0, kQuadFormat, D3DPOOL_DEFAULT, &quad_)) || !quad_)
    return E_FAIL;
  BYTE* bytes = nullptr;
  if (FAILED(quad_->Lock(0, 0, &bytes, 0)) || !bytes) return E_FAIL;
  std::memcpy(bytes, quad, sizeof quad);
  quad_->Unlock();
  return S_OK;
}

void NRXWBCSkinMesh::ReleaseDefaultPool() {
  if (quad_) quad_->Release();
  quad_ = nullptr;
}

HRESULT NRXWBCSkinMesh::RestoreDefaultPool() {
  if (!device_) return E_FAIL;
  if (!quad_ && FAILED(MakeQuad())) return E_FAIL;
  return SetDeviceState();
}

HRESULT NRXWBCSkinMesh::SetDeviceState() {
  if (!device_) return E_FAIL;
  device_->SetRenderState(D3DRS_DITHERENABLE, TRUE);
  device_->SetRenderState(D3DRS_ZENABLE, TRUE);
  device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  device_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device_->SetRenderState(D3DRS_LIGHTING, TRUE);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  // Lighting takes its colours from the material, not from the vertices.
  device_->SetRenderState(D3DRS_COLORVERTEX, FALSE);
  // The projection depends on the model's radius, so it waits until there is a model.
  if (model_) SetProjection();
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 0};
  light.Ambient = {0.25f, 0.25f, 0.25f, 0};
  // The light shines from the eye into the view, so the side of the model
  // that faces the viewer is the lit one.
  light.Direction = {0, 0, 1};
  if (FAILED(device_->SetLight(0, &light)) || FAILED(device_->LightEnable(0, TRUE))) return E_FAIL;
  // The shader wants the direction towards the light, hence the opposite of light.Direction. It is
  // compared with normals in view space, because each palette matrix ends with the view.
  const float toLight[4] = {0, 0, -1, 0};
  device_->SetVertexShaderConstant(1, toLight, 1);
  return S_OK;
}

// The depth range scales with the model: a radius of 64 gives planes at 1 and 12800. The fixed
// pipeline takes the matrix as it is; the shader's m4x4 takes dot products with whole registers,
// so c2-c5 need it transposed.
void NRXWBCSkinMesh::SetProjection() {
  if (!device_) return;
  const float r = CameraRadius();
  const float aspect = backBuffer_.Height > 0 ? static_cast<float>(backBuffer_.Width) / backBuffer_.Height : 1.0f;
  D3DXMATRIX projection, transposed;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, aspect, r / 64, r * 200);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixTranspose(&transposed, &projection);
  device_->SetVertexShaderConstant(2, &transposed, 4);
}

void NRXWBCSkinMesh::UpdateFrames(NRXWBCFrame* frame, const D3DXMATRIX& parent) {
  for (; frame; frame = frame->nextSibling) {
    // Vectors are rows here, so the frame's own transform acts first, then the parent's, then the
    // offset. The children need this result, so it is computed before the recursion; siblings
    // share the same parent matrix.
    frame->combined = frame->transform * parent * frame->offset;
    UpdateFrames(frame->firstChild, frame->combined);
  }
}

HRESULT NRXWBCSkinMesh::Draw() {
  if (!model_ || !device_) return S_OK;
  // The root's matrices are overwritten on each draw, so the viewer's rotation and offset have to
  // be set through the two members.
  model_->root->transform = worldRotation;
  model_->root->offset = modelOffset;
  device_->SetTransform(D3DTS_VIEW, &view);

  if (quad_) {
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetTexture(0, background_);
    // With the depth test off the quad writes no depth either, so the model always appears over it
    // whatever its distance.
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device_->SetVertexShader(kQuadFormat);
    device_->SetStreamSource(0, quad_, sizeof(QuadVertex));
    device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device_->SetTexture(0, nullptr);
    device_->SetRenderState(D3DRS_ZENABLE, TRUE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  }

  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  UpdateFrames(model_->root, identity);
  DrawFrame(model_->root);
  return S_OK;
}

void NRXWBCSkinMesh::DrawFrame(NRXWBCFrame* frame) {
  // The world matrix serves unskinned meshes; skinned ones carry theirs in the palette. A
  // container that fails does not stop the rest.
  if (frame->meshes) device_->SetTransform(D3DTS_WORLD, &frame->combined);
  for (NRXWBCMeshContainer* c = frame->meshes; c; c = c->next) DrawContainer(*c);
  for (NRXWBCFrame* child = frame->firstChild; child; child = child->nextSibling) DrawFrame(child);
}

HRESULT NRXWBCSkinMesh::DrawContainer(NRXWBCMeshContainer& c) {
  if (!c.skin) {
    if (!c.mesh) return S_OK;
    for (DWORD i = 0; i < c.materialCount; ++i) {
      device_->SetMaterial(&c.materials[i]);
      device_->SetTexture(0, c.textures[i]);
      c.mesh->DrawSubset(i);
    }
    device_->SetTexture(0, nullptr);
    return S_OK;
  }
  // A new container has madeFor at 4, which differs from method_ at 3, so its blended mesh is made
  // at its first draw. This comes before any state is changed, so the early return leaves nothing
  // to undo.
  if (c.madeFor != method_)
    if (HRESULT hr = MakeBlendedMesh(c); FAILED(hr)) return hr;
  if (c.software) device_->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, TRUE);
  IDirect3DVertexBuffer8* vertices = nullptr;
  IDirect3DIndexBuffer8* indices = nullptr;
  c.mesh->GetVertexBuffer(&vertices);
  c.mesh->GetIndexBuffer(&indices);
  device_->SetStreamSource(0, vertices, D3DXGetFVFVertexSize(c.mesh->GetFVF()));
  device_->SetIndices(indices, 0);
  device_->SetVertexShader(shaders_[c.influences - 1]);
  const auto* groups = static_cast<const D3DXBONECOMBINATION*>(c.boneCombinations->GetBufferPointer());
  const DWORD bones = static_cast<DWORD>(c.boneMatrices.size());
  for (DWORD g = 0; g < c.boneGroups; ++g) {
    const D3DXBONECOMBINATION& group = groups[g];
    for (DWORD j = 0; j < c.paletteSize; ++j) {
      const DWORD bone = group.BoneId[j];
      // D3DX marks an unused palette slot with 0xFFFFFFFF. A skipped slot keeps whatever its
      // registers held.
      if (bone == 0xFFFFFFFFu || bone >= bones || !c.boneMatrices[bone]) continue;
      // From right to left the vertex would be seen last by the view: mesh space goes to bone
      // space, then through the bone's matrix, then to the eye. Transposed, the fourth row is 0,
      // 0, 0, 1, so three registers are enough.
      D3DXMATRIX slot = c.boneOffsets[bone] * *c.boneMatrices[bone] * view;
      D3DXMATRIX transposed;
      D3DXMatrixTranspose(&transposed, &slot);
      device_->SetVertexShaderConstant(kPaletteRegister + 3 * j, &transposed, 3);
    }
    // An attribute without a material falls back to the first, so a skinned container needs at
    // least one.
    const DWORD m = group.AttribId < c.materialCount ? group.AttribId : 0;
    const D3DMATERIAL8& material = c.materials[m];
    device_->SetVertexShaderConstant(8, &material.Diffuse, 1);
    // The 0.25 repeats the ambient level of the light in SetDeviceState; keep them equal so
    // skinned and plain meshes match. Emissive 0.1 and ambient 0.4 give 0.2.
    const float ambient[4] = {material.Emissive.r + 0.25f * material.Ambient.r,
                              material.Emissive.g + 0.25f * material.Ambient.g,
                              material.Emissive.b + 0.25f * material.Ambient.b,
                              material.Ambient.a + material.Emissive.a};
    device_->SetVertexShaderConstant(7, ambient, 1);
    // The program reads x as one, z as zero and w as the slot scale.
    const float constants[4] = {1.0f, material.Power, 0.0f, kSlotScale};
    device_->SetVertexShaderConstant(0, constants, 1);
    device_->SetTexture(0, c.textures[m]);
    // FaceStart counts triangles, while the call wants an index position.
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, group.VertexStart, group.VertexCount, group.FaceStart * 3,
                                  group.FaceCount);
  }
  device_->SetTexture(0, nullptr);
  // GetVertexBuffer and GetIndexBuffer each added a reference, returned here.
  if (vertices) vertices->Release();
  if (indices) indices->Release();
  if (c.software) device_->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, FALSE);
  return S_OK;
}

// Each pointer and handle is cleared after its release, so a second call does no harm. The device
// stays: Init took no reference to it.
void NRXWBCSkinMesh::Release() {
  if (model_)
    for (auto& c : model_->containers) c->ReleaseBlended();
  model_.reset();
  if (background_) background_->Release();
  background_ = nullptr;
  if (quad_) quad_->Release();
  quad_ = nullptr;
  if (device_)
    for (DWORD& s : shaders_)
      if (s) device_->DeleteVertexShader(s);
  std::fill(std::begin(shaders_), std::end(shaders_), 0u);
  largestBones_ = 0;
}
