// D3DXLoadSkinMeshFromXof: a .x Mesh object with its normals, texture
// coordinates, vertex colours, materials and skin weights into a skin mesh.
// Every count and index of the file is checked before it sizes or indexes
// anything; damaged data is refused whole.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3dx8/skin_mesh.h"
#include "platform/dxfile/file_model.h"
#include "rmxfguid.h"

// Turns one Mesh object of an X file into a SkinMesh in two stages. ReadMesh and its helpers first
// copy the object and its children into a FileMesh, where everything is still numbered by position
// as in the file. D3DXLoadSkinMeshFromXof then gives positions with several normals extra
// vertices, cuts polygons into triangles, fills a Mesh and wraps it in a SkinMesh. The table
// pointRep links vertices back to positions, and colours, texture coordinates, adjacency and
// weights all go through it. The optional result buffers are made last and given up together if
// one cannot be made.
const GUID DXFILEOBJ_XSkinMeshHeader = {0x3CF169CE, 0xFF7C, 0x44ab, {0x93, 0xC0, 0xF7, 0x8F, 0x62, 0xD1, 0x72, 0xE2}};
const GUID DXFILEOBJ_SkinWeights = {0x6F0D123B, 0xBAD2, 0x4167, {0xA0, 0xD0, 0x80, 0x22, 0x4F, 0x25, 0xFA, 0xBB}};

namespace plat::d3dx8 {
namespace {

// Marks a vertex that has no normal yet. It cannot clash with a real normal index, since Faces
// accepts only indices below a 32-bit count.
constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Releaser {
  void operator()(IUnknown* p) const {
    if (p) p->Release();
  }
};
// Owns one COM reference and releases it at the end of its scope. Building one takes over the
// caller's reference without adding another.
template <class T>
using Held = std::unique_ptr<T, Releaser>;

// The bytes of one member, valid while its object is held.
struct Bytes {
  const uint8_t* data = nullptr;
  size_t size = 0;

  // Copies the bytes because file data need not be aligned for a 32-bit read. There is no bounds
  // check here: the caller must know that at + 4 is within size.
  uint32_t U32(size_t at) const {
    uint32_t v;
    std::memcpy(&v, data + at, 4);
    return v;
  }
  float F32(size_t at) const {
    float v;
    std::memcpy(&v, data + at, 4);
    return v;
  }
};

// Points into the object's own data without copying it. On failure `out` is left as it was.
bool Member(IDirectXFileData* object, const char* name, Bytes* out) {
  DWORD size = 0;
  void* data = nullptr;
  if (object->GetData(name, &size, &data) != DXFILE_OK) return false;
  out->data = static_cast<const uint8_t*>(data);
  out->size = size;
  return true;
}

// A DWORD member.
bool Count(IDirectXFileData* object, const char* name, uint32_t* out) {
  Bytes b;
  // The size is tested before the read, so a shorter member is refused and not read past its end.
  if (!Member(object, name, &b) || b.size != 4) return false;
  *out = b.U32(0);
  return true;
}

// An array member of exactly `count` elements of `width` bytes.
bool Array(IDirectXFileData* object, const char* name, uint32_t count, size_t width, Bytes* out) {
  // The exact match lets callers index up to `count` with no further checks. A count of 0 passes
  // when the member is empty.
  return Member(object, name, out) && out->size == size_t(count) * width;
}

// A text member's data is a pointer to the characters, not the characters themselves. IsTextMember
// must be asked first, or the bytes of some other member would be followed as a pointer. A null
// pointer gives an empty string.
bool Text(IDirectXFileData* object, const char* name, std::string* out) {
  Bytes b;
  if (!dxfile::IsTextMember(object, name) || !Member(object, name, &b) || b.size != sizeof(const char*)) return false;
  const char* text = nullptr;
  std::memcpy(&text, b.data, sizeof text);
  *out = text ? text : "";
  return true;
}

// Treats the bytes as a run of floats and refuses NaN and infinities, which would otherwise spread
// into vertices, weights and matrices.
bool Finite(const Bytes& b) {
  for (size_t at = 0; at + 4 <= b.size; at += 4)
    if (!std::isfinite(b.F32(at))) return false;
  return true;
}

// MeshFace lists: for each face its corner count and that many indices
// below `limit`.
bool Faces(IDirectXFileData* object, const char* name, uint32_t count, uint32_t limit,
           std::vector<std::vector<uint32_t>>* out) {
  Bytes b;
  if (!Member(object, name, &b)) return false;
  size_t at = 0;
  out->clear();
  // Each face takes at least the 4 bytes of its corner count, so the member's size caps the
  // reservation. A huge count in a small member cannot force a huge allocation.
  out->reserve(std::min<size_t>(count, b.size / 4));
  for (uint32_t f = 0; f < count; ++f) {
    if (at + 4 > b.size) return false;
    const uint32_t corners = b.U32(at);
    at += 4;
    // Dividing the bytes that are left avoids the overflow that corners * 4 could cause. The test
    // above keeps `at` within the size, so the subtraction does not wrap.
    if (corners > (b.size - at) / 4) return false;
    std::vector<uint32_t> face(corners);
    for (uint32_t& v : face) {
      v = b.U32(at);
      at += 4;
      if (v >= limit) return false;
    }
    out->push_back(std::move(face));
  }
  // Bytes left over mean that count and data disagree, so the list is refused.
  return at == b.size;
}

// An object whose type cannot be had gives the static `none`, so the returned reference is valid
// either way.
const GUID& TypeOf(IDirectXFileData* object) {
  static const GUID none{};
  const GUID* type = nullptr;
  return object->GetType(&type) == DXFILE_OK && type ? *type : none;
}

// The children of an object that are data, references resolved.
std::vector<Held<IDirectXFileData>> DataChildren(IDirectXFileData* object) {
  std::vector<Held<IDirectXFileData>> out;
  for (;;) {
    IDirectXFileObject* raw = nullptr;
    // GetNextObject moves on by one child per call; a result other than DXFILE_OK ends the list.
    if (object->GetNextObject(&raw) != DXFILE_OK) break;
    Held<IDirectXFileObject> child(raw);
    IDirectXFileData* data = nullptr;
    IDirectXFileDataReference* reference = nullptr;
    // QueryInterface adds a reference of its own, so `out` keeps the data after `child` is
    // released at the end of this pass.
    if (child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&data)) == S_OK) {
      out.emplace_back(data);
    } else if (child->QueryInterface(IID_IDirectXFileDataReference, reinterpret_cast<void**>(&reference)) == S_OK) {
      Held<IDirectXFileDataReference> keep(reference);
      // A reference that does not resolve is left out and does not fail the load.
      if (reference->Resolve(&data) == DXFILE_OK) out.emplace_back(data);
    }
  }
  return out;
}

struct FileMaterial {
  D3DMATERIAL8 material = {};
  bool hasTexture = false;
  std::string texture;
};

// `positions` and `weights` run in parallel. The indices name file positions, not final vertices;
// the loader spreads them over the copies later.
struct FileBone {
  std::string name;
  std::vector<DWORD> positions;
  std::vector<float> weights;
  D3DXMATRIX offset;
};

// What a Mesh object holds, as the file gives it.
struct FileMesh {
  std::vector<D3DXVECTOR3> positions;
  std::vector<std::vector<uint32_t>> faces;
  // A flag and not a test for emptiness, because a block with no entries still counts as present:
  // it adds its field to the vertex format and keeps a second block from being read.
  bool hasNormals = false;
  std::vector<D3DXVECTOR3> normals;
  // Has the same shape as `faces`: normalFaces[f][k] is the normal of corner k of face f.
  std::vector<std::vector<uint32_t>> normalFaces;
  bool hasUvs = false;
  std::vector<std::array<float, 2>> uvs;
  bool hasColours = false;
  std::vector<uint32_t> colours;
  bool hasMaterialList = false;
  std::vector<uint32_t> faceMaterials;
  std::vector<FileMaterial> materials;
  std::vector<FileBone> bones;
};

bool ReadVectors(IDirectXFileData* object, const char* countName, const char* name, std::vector<D3DXVECTOR3>* out) {
  uint32_t n = 0;
  Bytes b;
  if (!Count(object, countName, &n) || !Array(object, name, n, 12, &b) || !Finite(b)) return false;
  out->resize(n);
  // With no vectors both pointers may be null, which memcpy does not allow even for zero bytes.
  if (n) std::memcpy(out->data(), b.data, b.size);
  return true;
}

// With three channels there is no alpha in the data, so it is set to 1. The caller must have
// checked that the bytes are there.
D3DCOLORVALUE Colour(const Bytes& b, size_t at, int channels) {
  return {b.F32(at), b.F32(at + 4), b.F32(at + 8), channels == 4 ? b.F32(at + 12) : 1.0f};
}

bool ReadMaterial(IDirectXFileData* object, FileMaterial* out) {
  Bytes face, power, specular, emissive;
  if (!Array(object, "faceColor", 1, 16, &face) || !Array(object, "power", 1, 4, &power) ||
      !Array(object, "specularColor", 1, 12, &specular) || !Array(object, "emissiveColor", 1, 12, &emissive))
    return false;
  if (!Finite(face) || !Finite(power) || !Finite(specular) || !Finite(emissive)) return false;
  // The file has no ambient colour: it stays black, as callers expect.
  out->material.Diffuse = Colour(face, 0, 4);
  out->material.Power = power.F32(0);
  out->material.Specular = Colour(specular, 0, 3);
  out->material.Emissive = Colour(emissive, 0, 3);
  // The first file name that is not empty wins. An empty one leaves hasTexture false, so a later
  // child can still supply the texture.
  for (const auto& child : DataChildren(object))
    if (TypeOf(child.get()) == TID_D3DRMTextureFilename && !out->hasTexture) {
      if (!Text(child.get(), "filename", &out->texture)) return false;
      out->hasTexture = !out->texture.empty();
    }
  return true;
}

// On success faceMaterials has exactly one entry per face and each index taken from the list is
// below the material count.
bool ReadMaterialList(IDirectXFileData* object, size_t faces, FileMesh* mesh) {
  uint32_t materials = 0, indexes = 0;
  Bytes b;
  if (!Count(object, "nMaterials", &materials) || !Count(object, "nFaceIndexes", &indexes) ||
      !Array(object, "faceIndexes", indexes, 4, &b))
    return false;
  mesh->hasMaterialList = true;
  // Indexes beyond the number of faces are ignored. When the list is too short the loop below
  // fills up: indexes 0, 2 for four faces become 0, 2, 2, 2, and an empty list gives all zeros.
  for (uint32_t i = 0; i < indexes && i < faces; ++i) {
    const uint32_t m = b.U32(4 * size_t(i));
    if (m >= materials) return false;
    mesh->faceMaterials.push_back(m);
  }
  // Faces the list leaves out take its last material.
  while (mesh->faceMaterials.size() < faces) mesh->faceMaterials.push_back(indexes ? mesh->faceMaterials.back() : 0);
  for (const auto& child : DataChildren(object)) {
    // Materials beyond the declared number are skipped; too few make the final comparison fail.
    if (TypeOf(child.get()) != TID_D3DRMMaterial || mesh->materials.size() == materials) continue;
    FileMaterial m;
    if (!ReadMaterial(child.get(), &m)) return false;
    mesh->materials.push_back(m);
  }
  return mesh->materials.size() == materials;
}

// Adds one bone, and only after all its members have passed. The order of these calls becomes the
// bone number, shared by the influences, names and offsets handed out later.
bool ReadSkinWeights(IDirectXFileData* object, size_t positions, FileMesh* mesh) {
  FileBone bone;
  uint32_t n = 0;
  Bytes vertices, weights, offset;
  if (!Text(object, "transformNodeName", &bone.name) || !Count(object, "nWeights", &n) ||
      !Array(object, "vertexIndices", n, 4, &vertices) || !Array(object, "weights", n, 4, &weights) ||
      !Array(object, "matrixOffset", 1, 64, &offset) || !Finite(weights) || !Finite(offset))
    return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t v = vertices.U32(4 * size_t(i));
    if (v >= positions) return false;
    bone.positions.push_back(v);
    bone.weights.push_back(weights.F32(4 * size_t(i)));
  }
  std::memcpy(&bone.offset, offset.data, 64);
  mesh->bones.push_back(std::move(bone));
  return true;
}

// Positions and faces are read before the children, because the children are checked against their
// counts.
bool ReadMesh(IDirectXFileData* object, FileMesh* mesh) {
  uint32_t faces = 0;
  if (!ReadVectors(object, "nVertices", "vertices", &mesh->positions) || !Count(object, "nFaces", &faces) ||
      !Faces(object, "faces", faces, uint32_t(mesh->positions.size()), &mesh->faces))
    return false;
  // Fewer than three corners make no triangle. The test also guarantees that the fan built later
  // has a first corner.
  for (const auto& face : mesh->faces)
    if (face.size() < 3) return false;
  const size_t positions = mesh->positions.size();
  for (const auto& child : DataChildren(object)) {
    IDirectXFileData* c = child.get();
    const GUID& type = TypeOf(c);
    // Of normals, texture coordinates, colours and material lists only the first block counts;
    // later ones are skipped. Skin weights may come many times, one block per bone.
    if (type == TID_D3DRMMeshNormals && !mesh->hasNormals) {
      uint32_t n = 0;
      if (!ReadVectors(c, "nNormals", "normals", &mesh->normals) || !Count(c, "nFaceNormals", &n) ||
          !Faces(c, "faceNormals", n, uint32_t(mesh->normals.size()), &mesh->normalFaces) || n != faces)
        return false;
      // Each face names a normal for each of its corners.
      for (size_t f = 0; f < mesh->faces.size(); ++f)
        if (mesh->normalFaces[f].size() != mesh->faces[f].size()) return false;
      mesh->hasNormals = true;
    } else if (type == TID_D3DRMMeshTextureCoords && !mesh->hasUvs) {
      uint32_t n = 0;
      Bytes b;
      if (!Count(c, "nTextureCoords", &n) || n != positions || !Array(c, "textureCoords", n, 8, &b) || !Finite(b))
        return false;
      mesh->uvs.resize(n);
      if (n) std::memcpy(mesh->uvs.data(), b.data, b.size);
      mesh->hasUvs = true;
    } else if (type == TID_D3DRMMeshVertexColors && !mesh->hasColours) {
      uint32_t n = 0;
      Bytes b;
      // A record is 20 bytes: a vertex index, then red, green, blue and alpha as floats.
      if (!Count(c, "nVertexColors", &n) || !Array(c, "vertexColors", n, 20, &b) || !Finite(b)) return false;
      // Positions the block does not name stay opaque white. If one is named twice, the later
      // record wins.
      mesh->colours.assign(positions, 0xFFFFFFFFu);
      for (uint32_t i = 0; i < n; ++i) {
        const size_t at = 20 * size_t(i);
        const uint32_t v = b.U32(at);
        if (v >= positions) return false;
        auto channel = [&](int k) { return uint32_t(std::lround(std::clamp(b.F32(at + 4 + 4 * size_t(k)), 0.0f, 1.0f) * 255)); };
        // Packs the file's red, green, blue, alpha order as a D3DCOLOR with alpha on top: 1, 0.5,
        // 0, 1 becomes 0xFFFF8000, since 127.5 rounds to 128.
        mesh->colours[v] = channel(3) << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
      }
      mesh->hasColours = true;
    } else if (type == TID_D3DRMMeshMaterialList && !mesh->hasMaterialList) {
      if (!ReadMaterialList(c, mesh->faces.size(), mesh)) return false;
    } else if (type == DXFILEOBJ_XSkinMeshHeader) {
      // The header is only checked for its shape. The number of bones comes from the skin weight
      // blocks actually read.
      Bytes b;
      if (!Array(c, "nBones", 1, 2, &b)) return false;
    } else if (type == DXFILEOBJ_SkinWeights) {
      if (!ReadSkinWeights(c, positions, mesh)) return false;
    }
  }
  return true;
}

// A buffer of `count` records followed by the texts they point to.
template <class Record, class Fill>
LPD3DXBUFFER RecordsWithTexts(size_t count, const std::vector<const std::string*>& texts, Fill fill) {
  // Records and texts share one buffer, so a single Release frees both and the text pointers hold
  // only as long as the buffer. `texts` needs an entry for each record; a null one takes no room
  // and hands `fill` a null pointer.
  size_t bytes = count * sizeof(Record);
  for (const std::string* t : texts) bytes += t ? t->size() + 1 : 0;
  LPD3DXBUFFER buffer = NewBuffer(bytes);
  if (!buffer) return nullptr;
  auto* base = static_cast<uint8_t*>(buffer->GetBufferPointer());
  char* text = reinterpret_cast<char*>(base + count * sizeof(Record));
  for (size_t i = 0; i < count; ++i) {
    char* mine = nullptr;
    if (texts[i]) {
      std::memcpy(text, texts[i]->c_str(), texts[i]->size() + 1);
      mine = text;
      text += texts[i]->size() + 1;
    }
    fill(reinterpret_cast<Record*>(base) + i, i, mine);
  }
  return buffer;
}

}  // namespace
}  // namespace plat::d3dx8

HRESULT WINAPI D3DXLoadSkinMeshFromXof(LPDIRECTXFILEDATA meshData, DWORD options, LPDIRECT3DDEVICE8 device,
                                       LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, DWORD* materialCount,
                                       LPD3DXBUFFER* boneNames, LPD3DXBUFFER* boneOffsets, LPD3DXSKINMESH* out) {
  using namespace plat::d3dx8;
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // Outputs are cleared before the other arguments are checked, so a caller who ignores the error
  // finds nulls and not stale pointers.
  for (LPD3DXBUFFER* b : {adjacency, materials, boneNames, boneOffsets})
    if (b) *b = nullptr;
  if (materialCount) *materialCount = 0;
  if (!meshData || !device) return D3DERR_INVALIDCALL;
  if (TypeOf(meshData) != TID_D3DRMMesh) return D3DXERR_INVALIDDATA;
  FileMesh file;
  if (!ReadMesh(meshData, &file)) return D3DXERR_INVALIDDATA;

  // One vertex per position, and one more for each further normal a
  // position meets; the copies keep their position's index as their point
  // representative, so adjacency and skin weights follow them.
  std::vector<uint32_t> pointRep(file.positions.size());
  std::vector<uint32_t> normalOf(file.positions.size(), kNone);
  for (size_t p = 0; p < pointRep.size(); ++p) pointRep[p] = uint32_t(p);
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> copies;
  // The first normal a position meets claims the position's own vertex; each other normal gets one
  // shared copy. With 8 positions, position 5 meeting normals 2, 7, 2, 7 gives vertices 5, 8, 5,
  // 8.
  auto vertexOf = [&](uint32_t position, uint32_t normal) {
    if (!file.hasNormals) return position;
    if (normalOf[position] == kNone || normalOf[position] == normal) {
      normalOf[position] = normal;
      return position;
    }
    auto [it, fresh] = copies.emplace(std::make_pair(position, normal), uint32_t(pointRep.size()));
    // Both arrays grow together, so that each vertex has a point representative and a normal.
    if (fresh) pointRep.push_back(position), normalOf.push_back(normal);
    return it->second;
  };
  // Polygons as fans from their first corner, in the file's order.
  std::vector<uint32_t> indices;
  std::vector<DWORD> attributes;
  for (size_t f = 0; f < file.faces.size(); ++f) {
    const auto& face = file.faces[f];
    std::vector<uint32_t> corners(face.size());
    for (size_t k = 0; k < face.size(); ++k) corners[k] = vertexOf(face[k], file.hasNormals ? file.normalFaces[f][k] : 0);
    // A face of n corners gives n - 2 triangles: five corners make (0,1,2), (0,2,3), (0,3,4). Each
    // triangle gets its own attribute, so the length of `attributes` is also the mesh's face
    // count.
    for (size_t k = 1; k + 1 < corners.size(); ++k) {
      for (uint32_t v : {corners[0], corners[k], corners[k + 1]}) indices.push_back(v);
      attributes.push_back(file.hasMaterialList ? file.faceMaterials[f] : 0);
    }
  }
  if (indices.empty() || file.positions.empty()) return D3DXERR_LOADEDMESHASNODATA;

  const DWORD fvf = D3DFVF_XYZ | (file.hasNormals ? D3DFVF_NORMAL : 0) | (file.hasColours ? D3DFVF_DIFFUSE : 0) |
                    (file.hasUvs ? D3DFVF_TEX1 : 0);
  const DWORD vertexCount = DWORD(pointRep.size());
  Mesh* mesh = nullptr;
  // 0x10000 vertices still fit 16-bit indices, as the highest is 0xFFFF; one more needs 32-bit
  // ones.
  if (HRESULT hr = Mesh::Create(DWORD(attributes.size()), vertexCount,
                                options | (vertexCount > 0x10000 ? D3DXMESH_32BIT : 0), fvf, device, &mesh);
      FAILED(hr))
    return hr;
  Held<ID3DXMesh> keepMesh(mesh);
  const plat::d3d8::FvfLayout& layout = mesh->Layout();
  uint8_t* vertices = mesh->Vertices();
  for (DWORD v = 0; v < vertexCount; ++v) {
    uint8_t* at = vertices + size_t(v) * size_t(layout.stride);
    const uint32_t p = pointRep[v];
    std::memcpy(at, &file.positions[p], 12);
    // A position that no face uses never got a normal, so there is none to copy.
    if (layout.normal >= 0 && normalOf[v] != kNone) std::memcpy(at + layout.normal, &file.normals[normalOf[v]], 12);
    if (layout.diffuse >= 0) std::memcpy(at + layout.diffuse, &file.colours[p], 4);
    if (layout.texCoordSets > 0) std::memcpy(at + layout.texCoord[0], file.uvs[p].data(), 8);
  }
  mesh->SetIndices(indices);
  mesh->Attributes() = attributes;

  // Skin weights name positions: every copy of one is moved alike.
  std::vector<std::vector<uint32_t>> copiesOf(file.positions.size());
  for (DWORD v = 0; v < vertexCount; ++v) copiesOf[pointRep[v]].push_back(v);
  // The SkinMesh takes over this reference. Without the release both holders would give it back.
  keepMesh.release();
  Held<ID3DXSkinMesh> skin(new SkinMesh(mesh, DWORD(file.bones.size())));
  for (size_t b = 0; b < file.bones.size(); ++b) {
    std::vector<DWORD> vs;
    std::vector<float> ws;
    // A weight of 0.5 on position 5 with copies 5 and 8 becomes 0.5 on each, so the surface does
    // not tear where normals differ.
    for (size_t i = 0; i < file.bones[b].positions.size(); ++i)
      for (uint32_t v : copiesOf[file.bones[b].positions[i]]) vs.push_back(v), ws.push_back(file.bones[b].weights[i]);
    if (HRESULT hr = skin->SetBoneInfluence(DWORD(b), DWORD(vs.size()), vs.data(), ws.data()); FAILED(hr)) return hr;
  }

  // Buffers already handed to the caller's pointers, remembered so that `fail` can release them.
  std::vector<LPD3DXBUFFER> made;
  auto give = [&](LPD3DXBUFFER* to, LPD3DXBUFFER buffer) {
    if (!buffer) return false;
    made.push_back(buffer);
    *to = buffer;
    return true;
  };
  // Clears the caller's pointers as well as releasing the buffers, so that none is left dangling.
  // `skin` is still held and goes with its holder.
  auto fail = [&] {
    for (LPD3DXBUFFER* b : {adjacency, materials, boneNames, boneOffsets})
      if (b) *b = nullptr;
    for (LPD3DXBUFFER b : made) b->Release();
    return E_OUTOFMEMORY;
  };
  if (adjacency) {
    // With pointRep, triangles that share positions but use different copies still count as
    // neighbours.
    const std::vector<DWORD> a = AdjacencyOf(indices, pointRep);
    if (!give(adjacency, NewBuffer(a.size() * sizeof(DWORD)))) return fail();
    std::memcpy((*adjacency)->GetBufferPointer(), a.data(), a.size() * sizeof(DWORD));
  }
  // Without materials the output stays null and the count is 0.
  if (materials && !file.materials.empty()) {
    std::vector<const std::string*> names;
    for (const FileMaterial& m : file.materials) names.push_back(m.hasTexture ? &m.texture : nullptr);
    if (!give(materials, RecordsWithTexts<D3DXMATERIAL>(file.materials.size(), names,
                                                        [&](D3DXMATERIAL* r, size_t i, char* text) {
                                                          r->MatD3D = file.materials[i].material;
                                                          r->pTextureFilename = text;
                                                        })))
      return fail();
  }
  if (boneNames && !file.bones.empty()) {
    std::vector<const std::string*> names;
    for (const FileBone& b : file.bones) names.push_back(&b.name);
    if (!give(boneNames, RecordsWithTexts<char*>(file.bones.size(), names, [](char** r, size_t, char* text) { *r = text; })))
      return fail();
  }
  if (boneOffsets && !file.bones.empty()) {
    if (!give(boneOffsets, NewBuffer(file.bones.size() * sizeof(D3DXMATRIX)))) return fail();
    auto* m = static_cast<D3DXMATRIX*>((*boneOffsets)->GetBufferPointer());
    for (size_t b = 0; b < file.bones.size(); ++b) m[b] = file.bones[b].offset;
  }
  // Written only once nothing more can fail; the skin mesh's reference then passes to the caller.
  if (materialCount) *materialCount = DWORD(file.materials.size());
  *out = skin.release();
  return D3D_OK;
}
