// The skin mesh and its conversion for indexed vertex blending: faces are
// packed into bone groups whose palettes fit the shader's registers, and
// every vertex is written once per group that uses it.
#include "platform/d3dx8/skin_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

const IID IID_ID3DXSkinMesh = {0x8DB06ECC, 0xEBFC, 0x408A, {0x9F, 0x50, 0x2B, 0x97, 0x12, 0x71, 0x0F, 0x4C}};

namespace plat::d3dx8 {
namespace {

constexpr DWORD kNone = 0xFFFFFFFFu;
// Bones a vertex carries in a blended mesh: the four bytes of its last beta.
constexpr size_t kMostInfluences = 4;

// A group of faces of one attribute drawn with one palette (sorted bones).
struct BoneGroup {
  DWORD attribute = 0;
  std::vector<DWORD> palette;
  std::vector<DWORD> faces;
};

size_t NewBones(const std::vector<DWORD>& palette, const std::vector<DWORD>& bones) {
  size_t n = 0;
  for (DWORD b : bones) n += std::binary_search(palette.begin(), palette.end(), b) ? 0 : 1;
  return n;
}

}  // namespace

SkinMesh::SkinMesh(Mesh* mesh, DWORD bones) : mesh_(mesh), bones_(bones) {}

SkinMesh::~SkinMesh() { mesh_->Release(); }

HRESULT SkinMesh::QueryInterface(REFIID iid, void** out) { return AnswerQuery(iid, out, {&IID_ID3DXSkinMesh}); }

HRESULT SkinMesh::GetOriginalMesh(LPD3DXMESH* mesh) {
  if (!mesh) return D3DERR_INVALIDCALL;
  mesh_->AddRef();
  *mesh = mesh_;
  return D3D_OK;
}

HRESULT SkinMesh::SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const FLOAT* weights) {
  if (bone >= bones_.size() || (count > 0 && (!vertices || !weights))) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i < count; ++i)
    if (vertices[i] >= mesh_->GetNumVertices() || !std::isfinite(weights[i])) return D3DERR_INVALIDCALL;
  bones_[bone].vertices.assign(vertices, vertices + count);
  bones_[bone].weights.assign(weights, weights + count);
  return D3D_OK;
}

DWORD SkinMesh::GetNumBoneInfluences(DWORD bone) {
  return bone < bones_.size() ? DWORD(bones_[bone].vertices.size()) : 0;
}

HRESULT SkinMesh::GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) {
  if (bone >= bones_.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
  std::copy(bones_[bone].vertices.begin(), bones_[bone].vertices.end(), vertices);
  std::copy(bones_[bone].weights.begin(), bones_[bone].weights.end(), weights);
  return D3D_OK;
}

std::vector<std::vector<SkinMesh::Influence>> SkinMesh::VertexInfluences() const {
  std::vector<std::vector<Influence>> out(mesh_->GetNumVertices());
  for (DWORD b = 0; b < bones_.size(); ++b)
    for (size_t i = 0; i < bones_[b].vertices.size(); ++i) {
      const float w = bones_[b].weights[i];
      if (!(w > 0)) continue;
      auto& list = out[bones_[b].vertices[i]];
      // A bone named twice for one vertex counts once, with both weights.
      auto same = std::find_if(list.begin(), list.end(), [&](const Influence& x) { return x.bone == b; });
      if (same != list.end()) {
        same->weight += w;
      } else {
        list.push_back({b, w});
      }
    }
  for (auto& list : out)
    std::stable_sort(list.begin(), list.end(), [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
  return out;
}

HRESULT SkinMesh::GetMaxVertexInfluences(DWORD* count) {
  if (!count) return D3DERR_INVALIDCALL;
  size_t most = 0;
  for (const auto& list : VertexInfluences()) most = std::max(most, list.size());
  *count = DWORD(most);
  return D3D_OK;
}

HRESULT SkinMesh::GetMaxFaceInfluences(DWORD* count) {
  if (!count) return D3DERR_INVALIDCALL;
  const auto influences = VertexInfluences();
  const std::vector<uint32_t> indices = mesh_->Indices();
  size_t most = 0;
  for (size_t f = 0; f + 2 < indices.size(); f += 3) {
    std::vector<DWORD> bones;
    for (int k = 0; k < 3; ++k)
      if (indices[f + size_t(k)] < influences.size())
        for (const Influence& i : influences[indices[f + size_t(k)]]) bones.push_back(i.bone);
    std::sort(bones.begin(), bones.end());
    most = std::max(most, size_t(std::unique(bones.begin(), bones.end()) - bones.begin()));
  }
  *count = DWORD(most);
  return D3D_OK;
}

HRESULT SkinMesh::ConvertToIndexedBlendedMesh(DWORD options, const DWORD* adjacencyIn, DWORD paletteSize,
                                              DWORD* adjacencyOut, DWORD* faceRemap, LPD3DXBUFFER* vertexRemap,
                                              DWORD* maxVertexInfluences, DWORD* boneCombinationCount,
                                              LPD3DXBUFFER* boneCombinations, LPD3DXMESH* out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  const d3d8::FvfLayout& source = mesh_->Layout();
  if (paletteSize == 0 || bones_.empty() || source.pretransformed) return D3DERR_INVALIDCALL;
  const DWORD faces = mesh_->GetNumFaces();

  // Each vertex keeps its four heaviest bones, their weights scaled to one.
  auto influences = VertexInfluences();
  size_t most = 1;
  for (auto& list : influences) {
    if (list.size() > kMostInfluences) list.resize(kMostInfluences);
    float sum = 0;
    for (const Influence& i : list) sum += i.weight;
    for (Influence& i : list) i.weight /= sum;
    most = std::max(most, list.size());
  }

  const std::vector<uint32_t> indices = mesh_->Indices();
  for (uint32_t v : indices)
    if (v >= influences.size()) return D3DXERR_INVALIDMESH;
  const std::vector<DWORD>& attributes = mesh_->Attributes();
  std::vector<std::vector<DWORD>> faceBones(faces);
  for (DWORD f = 0; f < faces; ++f) {
    auto& bones = faceBones[f];
    for (int k = 0; k < 3; ++k)
      for (const Influence& i : influences[indices[f * 3 + DWORD(k)]]) bones.push_back(i.bone);
    std::sort(bones.begin(), bones.end());
    bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
    if (bones.size() > paletteSize) return D3DXERR_TOOMANYINFLUENCES;
  }

  // Faces by attribute, then by their lowest bone, so that neighbouring
  // parts of a limb meet in one group; each goes to the open group of its
  // attribute that it adds the fewest bones to, or starts a new one.
  std::vector<DWORD> order(faces);
  std::iota(order.begin(), order.end(), 0u);
  auto lowest = [&](DWORD f) { return faceBones[f].empty() ? kNone : faceBones[f].front(); };
  std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) {
    return attributes[a] != attributes[b] ? attributes[a] < attributes[b] : lowest(a) < lowest(b);
  });
  std::vector<BoneGroup> groups;
  size_t firstOfAttribute = 0;
  for (DWORD f : order) {
    if (groups.empty() || groups.back().attribute != attributes[f]) firstOfAttribute = groups.size();
    size_t best = groups.size(), bestAdded = kNone;
    for (size_t g = firstOfAttribute; g < groups.size(); ++g) {
      const size_t added = NewBones(groups[g].palette, faceBones[f]);
      if (groups[g].palette.size() + added <= paletteSize && added < bestAdded) best = g, bestAdded = added;
    }
    if (best == groups.size()) groups.push_back({attributes[f], {}, {}});
    BoneGroup& g = groups[best];
    g.faces.push_back(f);
    std::vector<DWORD> merged;
    std::set_union(g.palette.begin(), g.palette.end(), faceBones[f].begin(), faceBones[f].end(),
                   std::back_inserter(merged));
    g.palette = std::move(merged);
  }

  // Every group's vertices in one run, in the order its faces use them.
  std::vector<DWORD> newFaceSource, newVertexSource, newVertexGroup;
  std::vector<uint32_t> newIndices;
  std::vector<D3DXATTRIBUTERANGE> table;
  for (size_t g = 0; g < groups.size(); ++g) {
    std::sort(groups[g].faces.begin(), groups[g].faces.end());
    D3DXATTRIBUTERANGE range = {DWORD(g), DWORD(newFaceSource.size()), DWORD(groups[g].faces.size()),
                                DWORD(newVertexSource.size()), 0};
    std::map<uint32_t, uint32_t> local;
    for (DWORD f : groups[g].faces) {
      newFaceSource.push_back(f);
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = indices[f * 3 + DWORD(k)];
        auto [it, fresh] = local.emplace(v, uint32_t(newVertexSource.size()));
        if (fresh) newVertexSource.push_back(v), newVertexGroup.push_back(DWORD(g));
        newIndices.push_back(it->second);
      }
    }
    range.VertexCount = DWORD(newVertexSource.size()) - range.VertexStart;
    table.push_back(range);
  }

  const DWORD fvf = (mesh_->GetFVF() & ~DWORD(D3DFVF_POSITION_MASK | D3DFVF_LASTBETA_UBYTE4)) |
                    DWORD(D3DFVF_XYZB1 + 2 * (most - 1)) | D3DFVF_LASTBETA_UBYTE4;
  DWORD meshOptions = options & 0x00FFFFFF;
  if (newVertexSource.size() > 0x10000) meshOptions |= D3DXMESH_32BIT;
  Mesh* blended = nullptr;
  IDirect3DDevice8* device = mesh_->Device();
  if (HRESULT hr = Mesh::Create(faces, DWORD(newVertexSource.size()), meshOptions, fvf, device, &blended); FAILED(hr))
    return hr;

  const d3d8::FvfLayout& target = blended->Layout();
  const uint8_t* from = mesh_->Vertices();
  uint8_t* to = blended->Vertices();
  const size_t weightCount = most - 1;
  for (size_t n = 0; n < newVertexSource.size(); ++n) {
    uint8_t* v = to + n * size_t(target.stride);
    ConvertVertex(source, from + size_t(newVertexSource[n]) * size_t(source.stride), target, v);
    const auto& list = influences[newVertexSource[n]];
    const auto& palette = groups[newVertexGroup[n]].palette;
    for (size_t k = 0; k < weightCount; ++k) {
      const float w = k < list.size() ? list[k].weight : 0.0f;
      std::memcpy(v + 12 + 4 * k, &w, 4);
    }
    // A vertex no bone moves follows the group's first bone.
    uint8_t slots[4] = {};
    for (size_t k = 0; k < list.size(); ++k)
      slots[k] = uint8_t(std::lower_bound(palette.begin(), palette.end(), list[k].bone) - palette.begin());
    std::memcpy(v + 12 + 4 * weightCount, slots, 4);
  }
  blended->SetIndices(newIndices);
  for (const D3DXATTRIBUTERANGE& r : table)
    std::fill_n(blended->Attributes().begin() + r.FaceStart, r.FaceCount, r.AttribId);
  blended->SetAttributeTable(table);

  if (boneCombinations) {
    const size_t head = groups.size() * sizeof(D3DXBONECOMBINATION);
    *boneCombinations = NewBuffer(head + groups.size() * paletteSize * sizeof(DWORD));
    if (!*boneCombinations) {
      blended->Release();
      return E_OUTOFMEMORY;
    }
    auto* bytes = static_cast<uint8_t*>((*boneCombinations)->GetBufferPointer());
    auto* entries = reinterpret_cast<D3DXBONECOMBINATION*>(bytes);
    auto* ids = reinterpret_cast<DWORD*>(bytes + head);
    for (size_t g = 0; g < groups.size(); ++g) {
      const D3DXATTRIBUTERANGE& r = table[g];
      DWORD* slots = ids + g * paletteSize;
      std::fill_n(slots, paletteSize, kNone);
      std::copy(groups[g].palette.begin(), groups[g].palette.end(), slots);
      entries[g] = {groups[g].attribute, r.FaceStart, r.FaceCount, r.VertexStart, r.VertexCount, slots};
    }
  }
  if (boneCombinationCount) *boneCombinationCount = DWORD(groups.size());
  if (maxVertexInfluences) *maxVertexInfluences = DWORD(most);
  if (faceRemap) std::copy(newFaceSource.begin(), newFaceSource.end(), faceRemap);
  if (vertexRemap) {
    *vertexRemap = NewBuffer(newVertexSource.size() * sizeof(DWORD));
    if (*vertexRemap)
      std::copy(newVertexSource.begin(), newVertexSource.end(), static_cast<DWORD*>((*vertexRemap)->GetBufferPointer()));
  }
  if (adjacencyOut) {
    std::vector<DWORD> where(faces);
    for (size_t f = 0; f < newFaceSource.size(); ++f) where[newFaceSource[f]] = DWORD(f);
    std::vector<DWORD> adjacency;
    if (adjacencyIn) {
      adjacency.assign(size_t(faces) * 3, kNone);
      for (size_t f = 0; f < newFaceSource.size(); ++f)
        for (size_t k = 0; k < 3; ++k) {
          const DWORD n = adjacencyIn[newFaceSource[f] * 3 + k];
          if (n < faces) adjacency[f * 3 + k] = where[n];
        }
    } else {
      std::vector<uint32_t> reps(newVertexSource.begin(), newVertexSource.end());
      adjacency = AdjacencyOf(newIndices, reps);
    }
    std::copy(adjacency.begin(), adjacency.end(), adjacencyOut);
  }
  *out = blended;
  return D3D_OK;
}

}  // namespace plat::d3dx8

HRESULT WINAPI D3DXCreateSkinMeshFVF(DWORD numFaces, DWORD numVertices, DWORD numBones, DWORD options, DWORD fvf,
                                     LPDIRECT3DDEVICE8 device, LPD3DXSKINMESH* mesh) {
  if (!mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  plat::d3dx8::Mesh* m = nullptr;
  if (HRESULT hr = plat::d3dx8::Mesh::Create(numFaces, numVertices, options, fvf, device, &m); FAILED(hr)) return hr;
  *mesh = new plat::d3dx8::SkinMesh(m, numBones);
  return D3D_OK;
}
