// The D3DX mesh: buffers, locks, the attribute table, drawing a subset,
// clones in other vertex formats and adjacency.
#include "platform/d3dx8/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

// Builds triangle meshes on a Direct3D 8 device and answers the D3DX calls on them.
// D3DXCreateMeshFVF goes through Mesh::Create, which checks the request and makes a vertex and an
// index buffer; the attribute of each face stays in a vector in memory. Callers fill the three
// through locks, then OptimizeInplace sorts the faces by attribute and builds table_, which
// DrawSubset draws from. Locking the attributes empties the table, so DrawSubset scans the faces
// until a table is set again. AdjacencyOf and ConvertVertex do the work behind GenerateAdjacency
// and CloneMeshFVF.
const IID IID_ID3DXBaseMesh = {0x2A835771, 0xBF4D, 0x43F4, {0x8E, 0x14, 0x82, 0xA8, 0x09, 0xF1, 0x7D, 0x8A}};
const IID IID_ID3DXMesh = {0xCCAE5C3B, 0x4DD1, 0x4D0F, {0x99, 0x7E, 0x46, 0x84, 0xCA, 0x64, 0x55, 0x7F}};

namespace plat::d3dx8 {
namespace {

// Stands for "no face" in adjacency data, and for "no vertex seen yet" while OptimizeInplace
// builds a range.
constexpr DWORD kNone = 0xFFFFFFFFu;

// The system memory bit wins when both bits are set. The caller passes the vertex or the index
// buffer's own bits.
D3DPOOL PoolOf(DWORD options, DWORD systemBit, DWORD managedBit) {
  if (options & systemBit) return D3DPOOL_SYSTEMMEM;
  if (options & managedBit) return D3DPOOL_MANAGED;
  return D3DPOOL_DEFAULT;
}

DWORD UsageOf(DWORD options, DWORD writeOnlyBit, DWORD dynamicBit, DWORD softwareBit) {
  DWORD usage = 0;
  if (options & writeOnlyBit) usage |= D3DUSAGE_WRITEONLY;
  if (options & dynamicBit) usage |= D3DUSAGE_DYNAMIC;
  if (options & softwareBit) usage |= D3DUSAGE_SOFTWAREPROCESSING;
  if (options & D3DXMESH_DONOTCLIP) usage |= D3DUSAGE_DONOTCLIP;
  if (options & D3DXMESH_POINTS) usage |= D3DUSAGE_POINTS;
  if (options & D3DXMESH_RTPATCHES) usage |= D3DUSAGE_RTPATCHES;
  if (options & D3DXMESH_NPATCHES) usage |= D3DUSAGE_NPATCHES;
  return usage;
}

// A negative count would turn into a huge size_t, so callers clamp theirs first.
void CopyBytes(uint8_t* to, const uint8_t* from, int bytes) { std::memcpy(to, from, size_t(bytes)); }

}  // namespace

LPD3DXBUFFER NewBuffer(size_t size) {
  LPD3DXBUFFER b = nullptr;
  if (FAILED(D3DXCreateBuffer(DWORD(size), &b))) return nullptr;
  return b;
}

// For triangles (0,1,2) and (2,1,3), edge 1-2 is corner 1 of face 0 and corner 0 of face 1, stored
// as 1 and 3. So adjacency[1] = 3 / 3 = 1 and adjacency[3] = 1 / 3 = 0, and the other four entries
// stay kNone.
std::vector<DWORD> AdjacencyOf(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& pointReps) {
  const size_t faces = indices.size() / 3;
  std::vector<DWORD> adjacency(faces * 3, kNone);
  // A vertex past the end of pointReps stands for itself, so an empty list compares plain indices.
  auto rep = [&](uint32_t v) { return v < pointReps.size() ? pointReps[v] : v; };
  // Each undirected edge to the face corners that have it.
  std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edges;
  for (size_t f = 0; f < faces; ++f)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = rep(indices[f * 3 + size_t(k)]), b = rep(indices[f * 3 + size_t((k + 1) % 3)]);
      // An edge whose two ends share a representative has no length and gets no neighbour.
      if (a == b) continue;
      // Neighbours may run along their shared edge in opposite directions; ordering the two ends
      // gives both the same key.
      edges[{std::min(a, b), std::max(a, b)}].push_back(uint32_t(f * 3 + size_t(k)));
    }
  for (const auto& [edge, corners] : edges) {
    // Pairs in the order the faces come: a third face on an edge stays alone.
    for (size_t i = 0; i + 1 < corners.size(); i += 2) {
      adjacency[corners[i]] = corners[i + 1] / 3;
      adjacency[corners[i + 1]] = corners[i] / 3;
    }
  }
  return adjacency;
}

void ConvertVertex(const d3d8::FvfLayout& from, const uint8_t* source, const d3d8::FvfLayout& to, uint8_t* target) {
  std::memset(target, 0, size_t(to.stride));
  CopyBytes(target, source, from.pretransformed && to.pretransformed ? 16 : 12);
  // With lastBetaIndices the last beta holds packed blend indices, not a weight, so it is left out
  // of the count and copied separately.
  const int fromWeights = from.betas - (from.lastBetaIndices ? 1 : 0);
  const int toWeights = to.betas - (to.lastBetaIndices ? 1 : 0);
  // From 4 betas ending in indices to 3 betas ending in indices, the weights are 3 and 2, so 8
  // bytes are copied. The indices then move from offset 12 + 12 = 24 to 12 + 8 = 20.
  CopyBytes(target + 12, source + 12, 4 * std::max(0, std::min(fromWeights, toWeights)));
  if (from.lastBetaIndices && to.lastBetaIndices) CopyBytes(target + 12 + 4 * toWeights, source + 12 + 4 * fromWeights, 4);
  // A negative offset marks a part the format lacks; the target's bytes then keep the zeros set
  // above.
  auto part = [&](int a, int b, int bytes) {
    if (a >= 0 && b >= 0) CopyBytes(target + b, source + a, bytes);
  };
  part(from.normal, to.normal, 12);
  part(from.pointSize, to.pointSize, 4);
  part(from.diffuse, to.diffuse, 4);
  part(from.specular, to.specular, 4);
  // Set sizes count floats, so a 3-float set going into a 2-float one copies 8 bytes and drops the
  // third.
  for (int i = 0; i < std::min(from.texCoordSets, to.texCoordSets); ++i)
    part(from.texCoord[i], to.texCoord[i], 4 * std::min(from.texCoordSize[i], to.texCoordSize[i]));
}

Mesh::Mesh(IDirect3DDevice8* device, DWORD faces, DWORD vertices, DWORD options, DWORD fvf,
           const d3d8::FvfLayout& layout)
    : device_(device), faces_(faces), vertices_(vertices), options_(options), fvf_(fvf), layout_(layout),
      attributes_(faces, 0) {
  device_->AddRef();
}

// Either buffer may still be null here, since Create releases a mesh whose MakeBuffers failed
// halfway.
Mesh::~Mesh() {
  if (vertexBuffer_) vertexBuffer_->Release();
  if (indexBuffer_) indexBuffer_->Release();
  device_->Release();
}

// Sizes are checked before anything is allocated, in 64 bits so that large counts can't wrap past
// the limit. Each face counts as 12 bytes, three 32-bit indices, even in a 16-bit mesh. On failure
// *out stays null.
HRESULT Mesh::Create(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice8* device, Mesh** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  d3d8::FvfLayout layout;
  if (!device || faces == 0 || vertices == 0 || !d3d8::DecodeFvf(fvf, &layout)) return D3DERR_INVALIDCALL;
  // 16-bit indices reach 0 to 65535, so 65536 vertices still pass and 65537 need D3DXMESH_32BIT.
  if (!(options & D3DXMESH_32BIT) && vertices > 0x10000) return D3DERR_INVALIDCALL;
  // Keep the buffers within what the device makes.
  if (uint64_t(vertices) * uint64_t(layout.stride) > (256u << 20) || uint64_t(faces) * 12 > (256u << 20))
    return D3DERR_INVALIDCALL;
  auto* mesh = new Mesh(device, faces, vertices, options & 0x00FFFFFF, fvf, layout);
  if (HRESULT hr = mesh->MakeBuffers(); FAILED(hr)) {
    mesh->Release();
    return hr;
  }
  *out = mesh;
  return D3D_OK;
}

HRESULT Mesh::MakeBuffers() {
  const DWORD o = options_;
  HRESULT hr = device_->CreateVertexBuffer(
      vertices_ * UINT(layout_.stride),
      UsageOf(o, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC, D3DXMESH_VB_SOFTWAREPROCESSING), fvf_,
      PoolOf(o, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED), &vertexBuffer_);
  if (FAILED(hr)) return hr;
  const bool wide = (o & D3DXMESH_32BIT) != 0;
  // Ten faces take 60 bytes with 16-bit indices and 120 with 32-bit ones.
  return device_->CreateIndexBuffer(faces_ * 3 * (wide ? 4 : 2),
                                    UsageOf(o, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC,
                                            D3DXMESH_IB_SOFTWAREPROCESSING),
                                    wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                    PoolOf(o, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED), &indexBuffer_);
}

HRESULT Mesh::QueryInterface(REFIID iid, void** out) {
  return AnswerQuery(iid, out, {&IID_ID3DXBaseMesh, &IID_ID3DXMesh});
}

uint8_t* Mesh::Vertices() {
  BYTE* p = nullptr;
  vertexBuffer_->Lock(0, 0, &p, 0);
  vertexBuffer_->Unlock();
  return p;
}

std::vector<uint32_t> Mesh::Indices() {
  BYTE* p = nullptr;
  indexBuffer_->Lock(0, 0, &p, D3DLOCK_READONLY);
  std::vector<uint32_t> out(size_t(faces_) * 3);
  for (size_t i = 0; i < out.size(); ++i) {
    if (options_ & D3DXMESH_32BIT) {
      std::memcpy(&out[i], p + 4 * i, 4);
    } else {
      uint16_t v;
      std::memcpy(&v, p + 2 * i, 2);
      out[i] = v;
    }
  }
  indexBuffer_->Unlock();
  return out;
}

// Entries beyond the mesh's corners are ignored; a shorter list leaves the remaining indices as
// they were.
void Mesh::SetIndices(const std::vector<uint32_t>& indices) {
  BYTE* p = nullptr;
  indexBuffer_->Lock(0, 0, &p, 0);
  for (size_t i = 0; i < indices.size() && i < size_t(faces_) * 3; ++i) {
    if (options_ & D3DXMESH_32BIT) {
      std::memcpy(p + 4 * i, &indices[i], 4);
    } else {
      // The narrowing loses nothing for indices below vertices_, because Create caps a 16-bit mesh
      // at 65536 vertices.
      const uint16_t v = uint16_t(indices[i]);
      std::memcpy(p + 2 * i, &v, 2);
    }
  }
  indexBuffer_->Unlock();
}

HRESULT Mesh::DrawSubset(DWORD attribId) {
  // Direct3D 8 takes an FVF code in place of a shader handle and then uses the fixed vertex
  // pipeline.
  device_->SetVertexShader(fvf_);
  device_->SetStreamSource(0, vertexBuffer_, UINT(layout_.stride));
  device_->SetIndices(indexBuffer_, 0);
  if (!table_.empty()) {
    for (const D3DXATTRIBUTERANGE& r : table_)
      if (r.AttribId == attribId && r.FaceCount > 0)
        return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, r.VertexStart, r.VertexCount, r.FaceStart * 3,
                                             r.FaceCount);
    // An attribute with no faces draws nothing and still counts as success.
    return D3D_OK;
  }
  // Without a table: every run of faces of the attribute.
  for (DWORD f = 0; f < faces_;) {
    if (attributes_[f] != attribId) {
      ++f;
      continue;
    }
    DWORD end = f;
    while (end < faces_ && attributes_[end] == attribId) ++end;
    // With attributes 0, 1, 1, 0 and attribId 1, f is 1 and end is 3: two faces are drawn from
    // index 3. The vertex range spans the whole mesh because no narrower one is known here.
    if (HRESULT hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertices_, f * 3, end - f); FAILED(hr))
      return hr;
    f = end;
  }
  return D3D_OK;
}

HRESULT Mesh::GetDeclaration(DWORD declaration[MAX_FVF_DECL_SIZE]) { return D3DXDeclaratorFromFVF(fvf_, declaration); }

HRESULT Mesh::GetDevice(LPDIRECT3DDEVICE8* device) {
  if (!device) return D3DERR_INVALIDCALL;
  // The caller gets its own reference and must release it, as with the two buffer getters.
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

HRESULT Mesh::CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE8 device, LPD3DXMESH* clone) {
  if (!clone) return D3DERR_INVALIDCALL;
  *clone = nullptr;
  Mesh* copy = nullptr;
  if (HRESULT hr = Create(faces_, vertices_, options, fvf, device, &copy); FAILED(hr)) return hr;
  const uint8_t* from = Vertices();
  uint8_t* to = copy->Vertices();
  for (DWORD v = 0; v < vertices_; ++v)
    ConvertVertex(layout_, from + size_t(v) * size_t(layout_.stride), copy->layout_,
                  to + size_t(v) * size_t(copy->layout_.stride));
  // Going through 32-bit values lets the clone have another index size than this mesh.
  copy->SetIndices(Indices());
  copy->attributes_ = attributes_;
  // The table still holds for the clone, since faces and vertices keep their order.
  copy->table_ = table_;
  *clone = copy;
  return D3D_OK;
}

HRESULT Mesh::GetVertexBuffer(LPDIRECT3DVERTEXBUFFER8* buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  vertexBuffer_->AddRef();
  *buffer = vertexBuffer_;
  return D3D_OK;
}

HRESULT Mesh::GetIndexBuffer(LPDIRECT3DINDEXBUFFER8* buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  indexBuffer_->AddRef();
  *buffer = indexBuffer_;
  return D3D_OK;
}

HRESULT Mesh::LockVertexBuffer(DWORD flags, BYTE** data) { return vertexBuffer_->Lock(0, 0, data, flags); }
HRESULT Mesh::UnlockVertexBuffer() { return vertexBuffer_->Unlock(); }
HRESULT Mesh::LockIndexBuffer(DWORD flags, BYTE** data) { return indexBuffer_->Lock(0, 0, data, flags); }
HRESULT Mesh::UnlockIndexBuffer() { return indexBuffer_->Unlock(); }

// The flags are ignored, so even a read-only lock drops the table. Locks are counted, and each
// needs its own unlock before OptimizeInplace will run.
HRESULT Mesh::LockAttributeBuffer(DWORD, DWORD** data) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = attributes_.data();
  ++attributeLocks_;
  // A changed attribute may no longer match the sorted table.
  table_.clear();
  return D3D_OK;
}

HRESULT Mesh::UnlockAttributeBuffer() {
  if (attributeLocks_ == 0) return D3DERR_INVALIDCALL;
  --attributeLocks_;
  return D3D_OK;
}

// A null table asks for the count alone. With room for 2 and 5 ranges present, 2 are written and
// *size becomes 5.
HRESULT Mesh::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) {
  if (!size) return D3DERR_INVALIDCALL;
  // With a table, *size is its room: no more entries than that are written.
  if (table) std::copy_n(table_.begin(), std::min<size_t>(*size, table_.size()), table);
  *size = DWORD(table_.size());
  return D3D_OK;
}

HRESULT Mesh::GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) {
  // Written as a negated comparison so that a NaN epsilon is refused too. The caller's array needs
  // three entries per face.
  if (!adjacency || !(epsilon >= 0)) return D3DERR_INVALIDCALL;
  const uint8_t* v = Vertices();
  auto position = [&](uint32_t i) {
    float p[3];
    std::memcpy(p, v + size_t(i) * size_t(layout_.stride), 12);
    return std::array<float, 3>{p[0], p[1], p[2]};
  };
  // Point representatives: the first vertex, in x order, within epsilon of
  // a vertex on every axis.
  std::vector<uint32_t> order(vertices_), reps(vertices_);
  std::iota(order.begin(), order.end(), 0u);
  // Sorting by x lets the search below stop at the first vertex more than epsilon behind, instead
  // of comparing every pair.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return position(a)[0] < position(b)[0]; });
  std::iota(reps.begin(), reps.end(), 0u);
  for (size_t i = 0; i < order.size(); ++i) {
    const auto p = position(order[i]);
    for (size_t j = i; j-- > 0;) {
      const auto q = position(order[j]);
      if (p[0] - q[0] > epsilon) break;
      if (std::fabs(p[1] - q[1]) <= epsilon && std::fabs(p[2] - q[2]) <= epsilon) {
        // Taking the neighbour's representative lets matches chain: with epsilon 1 and x at 0, 0.9
        // and 1.8 on one line, all three end up with the first vertex, though the outer two are
        // 1.8 apart.
        reps[order[i]] = reps[order[j]];
        break;
      }
    }
  }
  const std::vector<DWORD> out = AdjacencyOf(Indices(), reps);
  std::copy(out.begin(), out.end(), adjacency);
  return D3D_OK;
}

HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                              LPD3DXBUFFER* vertexRemap) {
  // A caller holding the attribute pointer would go on writing in the old face order.
  if (attributeLocks_ > 0) return D3DERR_INVALIDCALL;
  std::vector<DWORD> order(faces_);
  std::iota(order.begin(), order.end(), 0u);
  // The sort is stable, so faces of one attribute keep their relative order: attributes 1, 0, 1, 0
  // give order 1, 3, 0, 2. The cache and strip flags get this same sort and nothing further.
  if (flags & (D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER))
    std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });
  const std::vector<uint32_t> before = Indices();
  std::vector<uint32_t> after(before.size());
  std::vector<DWORD> attributes(faces_), where(faces_);
  for (DWORD f = 0; f < faces_; ++f) {
    // order maps a new place to the old face; where is its inverse, needed to renumber neighbours.
    for (int k = 0; k < 3; ++k) after[f * 3 + DWORD(k)] = before[order[f] * 3 + DWORD(k)];
    attributes[f] = attributes_[order[f]];
    where[order[f]] = f;
  }
  SetIndices(after);
  attributes_ = attributes;
  table_.clear();
  for (DWORD f = 0; f < faces_; ++f) {
    if (table_.empty() || table_.back().AttribId != attributes_[f]) table_.push_back({attributes_[f], f, 0, kNone, 0});
    D3DXATTRIBUTERANGE& r = table_.back();
    ++r.FaceCount;
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = after[f * 3 + DWORD(k)];
      // The old end must be worked out before VertexStart moves. Vertices 5, 9, 3 give start 5
      // count 1, then start 5 count 5, then start 3 count 7.
      const DWORD last = r.VertexStart == kNone ? v : std::max(r.VertexStart + r.VertexCount - 1, DWORD(v));
      r.VertexStart = r.VertexStart == kNone ? v : std::min(r.VertexStart, DWORD(v));
      r.VertexCount = last - r.VertexStart + 1;
    }
  }
  if (adjacencyOut) {
    std::vector<DWORD> adjacency(size_t(faces_) * 3, kNone);
    if (adjacencyIn)
      for (DWORD f = 0; f < faces_; ++f)
        for (int k = 0; k < 3; ++k) {
          // The row is found by the old face, and the neighbour in it is an old number too, hence
          // the lookup in where. Without adjacencyIn the output is all kNone.
          const DWORD n = adjacencyIn[order[f] * 3 + DWORD(k)];
          adjacency[f * 3 + DWORD(k)] = n < faces_ ? where[n] : kNone;
        }
    std::copy(adjacency.begin(), adjacency.end(), adjacencyOut);
  }
  // Entry f names the old face that now sits at f.
  if (faceRemap) std::copy(order.begin(), order.end(), faceRemap);
  if (vertexRemap) {
    // The vertices keep their places.
    *vertexRemap = NewBuffer(size_t(vertices_) * 4);
    if (!*vertexRemap) return E_OUTOFMEMORY;
    auto* map = static_cast<DWORD*>((*vertexRemap)->GetBufferPointer());
    std::iota(map, map + vertices_, 0u);
  }
  return D3D_OK;
}

}  // namespace plat::d3dx8

using plat::d3dx8::Mesh;

HRESULT WINAPI D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                                 LPDIRECT3DDEVICE8 device, LPD3DXMESH* mesh) {
  if (!mesh) return D3DERR_INVALIDCALL;
  Mesh* m = nullptr;
  // m stays null when Create fails, so the caller never sees a half-made mesh.
  const HRESULT hr = Mesh::Create(numFaces, numVertices, options, fvf, device, &m);
  *mesh = m;
  return hr;
}

// An FVF that DecodeFvf refuses gives 0.
UINT WINAPI D3DXGetFVFVertexSize(DWORD fvf) {
  plat::d3d8::FvfLayout layout;
  return plat::d3d8::DecodeFvf(fvf, &layout) ? UINT(layout.stride) : 0;
}

HRESULT WINAPI D3DXDeclaratorFromFVF(DWORD fvf, DWORD declaration[MAX_FVF_DECL_SIZE]) {
  plat::d3d8::FvfLayout l;
  if (!declaration || !plat::d3d8::DecodeFvf(fvf, &l)) return D3DERR_INVALIDCALL;
  int n = 0;
  // Each data token moves the read position within the stream, so tokens must follow the order of
  // the parts in the vertex.
  auto put = [&](DWORD token) { declaration[n++] = token; };
  put(D3DVSD_STREAM(0));
  // Registers as the fixed pipeline numbers them: position 0, weights 1,
  // indices 2, normal 3, point size 4, colours 5 and 6, texture sets from 7.
  put(D3DVSD_REG(0, l.pretransformed ? D3DVSDT_FLOAT4 : D3DVSDT_FLOAT3));
  const int weights = l.betas - (l.lastBetaIndices ? 1 : 0);
  if (weights > 0) put(D3DVSD_REG(1, DWORD(D3DVSDT_FLOAT1 + (std::min(weights, 4) - 1))));
  // One register holds at most four floats. With 5 weights, register 1 takes four and the skip
  // steps over the remaining DWORD, keeping later parts at their right offsets.
  if (weights > 4) put(D3DVSD_SKIP(DWORD(weights - 4)));
  if (l.lastBetaIndices) put(D3DVSD_REG(2, D3DVSDT_UBYTE4));
  if (l.normal >= 0) put(D3DVSD_REG(3, D3DVSDT_FLOAT3));
  if (l.pointSize >= 0) put(D3DVSD_REG(4, D3DVSDT_FLOAT1));
  if (l.diffuse >= 0) put(D3DVSD_REG(5, D3DVSDT_D3DCOLOR));
  if (l.specular >= 0) put(D3DVSD_REG(6, D3DVSDT_D3DCOLOR));
  // The float types are numbered in sequence, so a 2-float set gives D3DVSDT_FLOAT1 + 1, which is
  // D3DVSDT_FLOAT2.
  for (int i = 0; i < l.texCoordSets; ++i) put(D3DVSD_REG(DWORD(7 + i), DWORD(D3DVSDT_FLOAT1 + (l.texCoordSize[i] - 1))));
  put(D3DVSD_END());
  return D3D_OK;
}
