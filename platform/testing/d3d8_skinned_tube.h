// A skinned test model for the D3DX tests and the device benchmark: a tube
// along x with a chain of bones inside it, each vertex weighted to its
// nearest bones, like a limb or a tail. Header only, so that the benchmark
// uses it without the test hooks.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "d3dx8.h"

namespace plat::d3d8::testing {

struct SkinnedTube {
  struct Vertex {
    D3DXVECTOR3 position, normal;
    float u, v;
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per face
  std::vector<DWORD> attributes;  // one per face
  std::vector<float> boneX;       // where each bone's joint rests on the axis
  std::vector<std::vector<DWORD>> boneVertices;
  std::vector<std::vector<float>> boneWeights;

  static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  DWORD Faces() const { return DWORD(indices.size() / 3); }
};

// rings x segments around, 2 * segments * (rings - 1) faces; each vertex is
// moved by its `influences` nearest bones (weights by nearness, summing to
// one); faces take attribute (ring / 8) % materials.
inline SkinnedTube MakeSkinnedTube(int rings, int segments, int bones, int influences, int materials) {
  SkinnedTube t;
  const float length = 8.0f, radius = 0.6f;
  for (int b = 0; b < bones; ++b) t.boneX.push_back(-length / 2 + length * (float(b) + 0.5f) / float(bones));
  t.boneVertices.resize(size_t(bones));
  t.boneWeights.resize(size_t(bones));
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * D3DX_PI * float(s) / float(segments);
      const float x = -length / 2 + length * float(r) / float(rings - 1);
      // A slight waist, so that the silhouette shows the bending.
      const float rr = radius * (0.8f + 0.2f * std::cos(x * 1.3f));
      t.vertices.push_back({D3DXVECTOR3(x, rr * std::cos(a), rr * std::sin(a)),
                            D3DXVECTOR3(0, std::cos(a), std::sin(a)), float(s) / float(segments),
                            float(r) / float(rings - 1)});
      const DWORD v = DWORD(t.vertices.size() - 1);
      std::vector<std::pair<float, int>> near;
      for (int b = 0; b < bones; ++b) near.push_back({std::fabs(t.boneX[size_t(b)] - x) + 0.001f * float(b), b});
      std::sort(near.begin(), near.end());
      const int n = std::min(influences, bones);
      float sum = 0;
      for (int k = 0; k < n; ++k) sum += 1.0f / (near[size_t(k)].first + 0.05f);
      for (int k = 0; k < n; ++k) {
        const int b = near[size_t(k)].second;
        t.boneVertices[size_t(b)].push_back(v);
        t.boneWeights[size_t(b)].push_back(1.0f / (near[size_t(k)].first + 0.05f) / sum);
      }
    }
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = uint32_t(r * segments + s), b = uint32_t(r * segments + (s + 1) % segments);
      const uint32_t c = a + uint32_t(segments), d = b + uint32_t(segments);
      for (uint32_t i : {a, b, c, b, d, c}) t.indices.push_back(i);  // clockwise from outside
      const DWORD attribute = DWORD((r / 8) % std::max(1, materials));
      t.attributes.push_back(attribute);
      t.attributes.push_back(attribute);
    }
  return t;
}

// The tube as a skin mesh of the device.
inline HRESULT MakeTubeSkinMesh(const SkinnedTube& t, IDirect3DDevice8* device, DWORD options, ID3DXSkinMesh** out) {
  const HRESULT made = D3DXCreateSkinMeshFVF(t.Faces(), DWORD(t.vertices.size()), DWORD(t.boneX.size()), options,
                                             SkinnedTube::kFvf, device, out);
  if (FAILED(made)) return made;
  ID3DXSkinMesh* m = *out;
  BYTE* bytes = nullptr;
  m->LockVertexBuffer(0, &bytes);
  for (size_t i = 0; i < t.vertices.size(); ++i) {
    const SkinnedTube::Vertex& v = t.vertices[i];
    const float record[8] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.u, v.v};
    std::copy(record, record + 8, reinterpret_cast<float*>(bytes) + i * 8);
  }
  m->UnlockVertexBuffer();
  m->LockIndexBuffer(0, &bytes);
  const bool wide = (options & D3DXMESH_32BIT) != 0;
  for (size_t i = 0; i < t.indices.size(); ++i) {
    if (wide) {
      reinterpret_cast<uint32_t*>(bytes)[i] = t.indices[i];
    } else {
      reinterpret_cast<uint16_t*>(bytes)[i] = uint16_t(t.indices[i]);
    }
  }
  m->UnlockIndexBuffer();
  DWORD* attributes = nullptr;
  m->LockAttributeBuffer(0, &attributes);
  std::copy(t.attributes.begin(), t.attributes.end(), attributes);
  m->UnlockAttributeBuffer();
  for (size_t b = 0; b < t.boneX.size(); ++b) {
    const HRESULT set = m->SetBoneInfluence(DWORD(b), DWORD(t.boneVertices[b].size()), t.boneVertices[b].data(),
                                            t.boneWeights[b].data());
    if (FAILED(set)) return set;
  }
  return D3D_OK;
}

// The skinning matrix of each bone (its offset times its place) when every
// joint of the chain turns by its (yaw, pitch, roll).
inline std::vector<D3DXMATRIX> TubeBoneMatrices(const SkinnedTube& t, const std::vector<D3DXVECTOR3>& turns) {
  std::vector<D3DXMATRIX> out;
  D3DXMATRIX parent;
  D3DXMatrixIdentity(&parent);
  float previous = 0;
  for (size_t b = 0; b < t.boneX.size(); ++b) {
    D3DXMATRIX turn, step, place, offset, skin;
    const D3DXVECTOR3 a = b < turns.size() ? turns[b] : D3DXVECTOR3(0, 0, 0);
    D3DXMatrixRotationYawPitchRoll(&turn, a.x, a.y, a.z);
    D3DXMatrixTranslation(&step, t.boneX[b] - previous, 0, 0);
    place = turn * step * parent;
    D3DXMatrixTranslation(&offset, -t.boneX[b], 0, 0);
    skin = offset * place;
    out.push_back(skin);
    parent = place;
    previous = t.boneX[b];
  }
  return out;
}

}  // namespace plat::d3d8::testing
