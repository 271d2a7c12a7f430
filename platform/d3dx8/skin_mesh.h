// The D3DX skin mesh: a mesh and, per bone, the vertices it moves with their
// weights; it makes the meshes for indexed vertex blending.
#pragma once
#include <vector>

#include "platform/d3dx8/mesh.h"

namespace plat::d3dx8 {

// Joins one Mesh with a table of bone influences. Calls about geometry, buffers and the device go
// straight to the wrapped mesh, so a lock taken here is a lock on that mesh's own data. The bone
// calls are this class's own work: influences are kept bone by bone, and VertexInfluences turns
// that table round into a list for each vertex.
class SkinMesh final : public com::ComObject<ID3DXSkinMesh> {
 public:
  // Takes over the reference to `mesh`.
  SkinMesh(Mesh* mesh, DWORD bones);
  ~SkinMesh() override;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  DWORD GetNumFaces() override { return mesh_->GetNumFaces(); }
  DWORD GetNumVertices() override { return mesh_->GetNumVertices(); }
  DWORD GetFVF() override { return mesh_->GetFVF(); }
  HRESULT GetDeclaration(DWORD declaration[MAX_FVF_DECL_SIZE]) override { return mesh_->GetDeclaration(declaration); }
  DWORD GetOptions() override { return mesh_->GetOptions(); }
  HRESULT GetDevice(LPDIRECT3DDEVICE8* device) override { return mesh_->GetDevice(device); }
  HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER8* buffer) override { return mesh_->GetVertexBuffer(buffer); }
  HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER8* buffer) override { return mesh_->GetIndexBuffer(buffer); }
  HRESULT LockVertexBuffer(DWORD flags, BYTE** data) override { return mesh_->LockVertexBuffer(flags, data); }
  HRESULT UnlockVertexBuffer() override { return mesh_->UnlockVertexBuffer(); }
  HRESULT LockIndexBuffer(DWORD flags, BYTE** data) override { return mesh_->LockIndexBuffer(flags, data); }
  HRESULT UnlockIndexBuffer() override { return mesh_->UnlockIndexBuffer(); }
  HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override { return mesh_->LockAttributeBuffer(flags, data); }
  HRESULT UnlockAttributeBuffer() override { return mesh_->UnlockAttributeBuffer(); }
  DWORD GetNumBones() override { return DWORD(bones_.size()); }
  HRESULT GetOriginalMesh(LPD3DXMESH* mesh) override;
  HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const FLOAT* weights) override;
  DWORD GetNumBoneInfluences(DWORD bone) override;
  HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) override;
  HRESULT GetMaxVertexInfluences(DWORD* count) override;
  HRESULT GetMaxFaceInfluences(DWORD* count) override;
  HRESULT ConvertToIndexedBlendedMesh(DWORD options, const DWORD* adjacencyIn, DWORD paletteSize, DWORD* adjacencyOut,
                                      DWORD* faceRemap, LPD3DXBUFFER* vertexRemap, DWORD* maxVertexInfluences,
                                      DWORD* boneCombinationCount, LPD3DXBUFFER* boneCombinations,
                                      LPD3DXMESH* mesh) override;

 private:
  // An entry of the table as seen from a vertex. The vertex itself is not stored: it is the index
  // into the outer vector that VertexInfluences returns.
  struct Influence {
    DWORD bone;
    float weight;
  };
  // Two parallel arrays: weights[i] belongs to vertices[i], so both must have the same length.
  struct Bone {
    std::vector<DWORD> vertices;
    std::vector<float> weights;
  };
  // Each vertex's bones of non-zero weight, heaviest first.
  std::vector<std::vector<Influence>> VertexInfluences() const;

  // The reference taken over by the constructor. The forwarding methods use it without a test, so
  // it must not be null while this object lives.
  Mesh* mesh_;
  // Indexed by bone number; its size is the bone count that GetNumBones reports.
  std::vector<Bone> bones_;
};

}  // namespace plat::d3dx8
