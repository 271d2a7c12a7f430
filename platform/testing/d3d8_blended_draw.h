// Drawing a blended mesh as the weapon-book viewer draws one: the four
// skinning shaders, and per bone group its palette in c9 + 3j, its
// material's colours and texture, one indexed draw. Header only, for the
// D3DX tests and the device benchmark.
#pragma once
#include <string>
#include <vector>

#include "d3dx8.h"
#include "platform/testing/d3d8_skinning_programs.h"

namespace plat::d3d8::testing {

// Shaders for one to four bones a vertex; false when one cannot be made.
inline bool MakeSkinningShaders(IDirect3DDevice8* device, DWORD shaders[4]) {
  for (int n = 1; n <= 4; ++n) {
    const std::string text = skinning::Program(n);
    ID3DXBuffer* code = nullptr;
    if (D3DXAssembleShader(text.data(), UINT(text.size()), 0, nullptr, &code, nullptr) != D3D_OK) return false;
    const std::vector<DWORD> declaration = skinning::Declaration(n);
    const HRESULT made = device->CreateVertexShader(declaration.data(),
                                                    static_cast<const DWORD*>(code->GetBufferPointer()),
                                                    &shaders[n - 1], 0);
    code->Release();
    if (made != D3D_OK) return false;
  }
  return true;
}

struct BlendedDraw {
  ID3DXMesh* mesh = nullptr;
  const D3DXBONECOMBINATION* groups = nullptr;
  DWORD groupCount = 0, influences = 1, palette = 0;
  // Per bone: its offset times its frame's place times the view.
  std::vector<D3DXMATRIX> bones;
  // Per attribute of the source mesh.
  std::vector<D3DMATERIAL8> materials;
  std::vector<IDirect3DTexture8*> textures;
};

// The projection in c2-c5 and, in c1, the direction toward the light in
// view space (unit length).
inline void SetSkinningScene(IDirect3DDevice8* device, const D3DXMATRIX& projection, const D3DXVECTOR3& toLight) {
  D3DXMATRIX transposed;
  D3DXMatrixTranspose(&transposed, &projection);
  device->SetVertexShaderConstant(2, &transposed, 4);
  const float light[4] = {toLight.x, toLight.y, toLight.z, 0};
  device->SetVertexShaderConstant(1, light, 1);
}

inline HRESULT DrawBlended(IDirect3DDevice8* device, const DWORD shaders[4], const BlendedDraw& d) {
  IDirect3DVertexBuffer8* vertices = nullptr;
  IDirect3DIndexBuffer8* indices = nullptr;
  d.mesh->GetVertexBuffer(&vertices);
  d.mesh->GetIndexBuffer(&indices);
  device->SetStreamSource(0, vertices, D3DXGetFVFVertexSize(d.mesh->GetFVF()));
  device->SetIndices(indices, 0);
  device->SetVertexShader(shaders[d.influences - 1]);
  HRESULT result = D3D_OK;
  for (DWORD g = 0; g < d.groupCount && result == D3D_OK; ++g) {
    const D3DXBONECOMBINATION& group = d.groups[g];
    for (DWORD j = 0; j < d.palette; ++j) {
      if (group.BoneId[j] == 0xFFFFFFFFu) continue;
      D3DXMATRIX t;
      D3DXMatrixTranspose(&t, &d.bones[group.BoneId[j]]);
      device->SetVertexShaderConstant(9 + 3 * j, &t, 3);
    }
    const D3DMATERIAL8& m = d.materials[group.AttribId];
    const float c0[4] = {1, m.Power, 0, 765.01f};
    const float c7[4] = {m.Emissive.r + 0.25f * m.Ambient.r, m.Emissive.g + 0.25f * m.Ambient.g,
                         m.Emissive.b + 0.25f * m.Ambient.b, m.Ambient.a + m.Emissive.a};
    device->SetVertexShaderConstant(0, c0, 1);
    device->SetVertexShaderConstant(7, c7, 1);
    device->SetVertexShaderConstant(8, &m.Diffuse, 1);
    device->SetTexture(0, group.AttribId < d.textures.size() ? d.textures[group.AttribId] : nullptr);
    result = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, group.VertexStart, group.VertexCount,
                                          group.FaceStart * 3, group.FaceCount);
  }
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, nullptr, 0);
  device->SetIndices(nullptr, 0);
  vertices->Release();
  indices->Release();
  return result;
}

}  // namespace plat::d3d8::testing
