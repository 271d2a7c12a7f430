// The D3DX mesh: a vertex and an index buffer of the device, an attribute
// per face kept in memory, and the attribute table once the faces are
// sorted. Shared by the skin mesh, its blended meshes and the .x loader.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/d3d8/device.h"
#include "win/d3dx8mesh.h"

namespace plat::d3dx8 {

// The face across each edge of each triangle (edge k runs from corner k to
// corner k + 1), UINT_MAX where none is; corners are compared by their point
// representative, so copies of one place join their faces.
std::vector<DWORD> AdjacencyOf(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& pointReps);

// Copies the parts two vertex formats share from one vertex to another;
// parts only the target has are zero.
void ConvertVertex(const d3d8::FvfLayout& from, const uint8_t* source, const d3d8::FvfLayout& to, uint8_t* target);

class Mesh final : public com::ComObject<ID3DXMesh> {
 public:
  // D3DERR_INVALIDCALL for an empty mesh, an FVF the device does not take,
  // or more vertices than 16-bit indices reach without D3DXMESH_32BIT.
  static HRESULT Create(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice8* device,
                        Mesh** out);
  ~Mesh() override;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT DrawSubset(DWORD attribId) override;
  DWORD GetNumFaces() override { return faces_; }
  DWORD GetNumVertices() override { return vertices_; }
  DWORD GetFVF() override { return fvf_; }
  HRESULT GetDeclaration(DWORD declaration[MAX_FVF_DECL_SIZE]) override;
  DWORD GetOptions() override { return options_; }
  HRESULT GetDevice(LPDIRECT3DDEVICE8* device) override;
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE8 device, LPD3DXMESH* clone) override;
  HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER8* buffer) override;
  HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER8* buffer) override;
  HRESULT LockVertexBuffer(DWORD flags, BYTE** data) override;
  HRESULT UnlockVertexBuffer() override;
  HRESULT LockIndexBuffer(DWORD flags, BYTE** data) override;
  HRESULT UnlockIndexBuffer() override;
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override;
  HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override;
  HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
  HRESULT UnlockAttributeBuffer() override;
  HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                          LPD3DXBUFFER* vertexRemap) override;

  // Direct access for the code of this library, without locks.
  const d3d8::FvfLayout& Layout() const { return layout_; }
  uint8_t* Vertices();
  // The three corners of every face, whatever the index size.
  std::vector<uint32_t> Indices();
  void SetIndices(const std::vector<uint32_t>& indices);
  std::vector<DWORD>& Attributes() { return attributes_; }
  void SetAttributeTable(std::vector<D3DXATTRIBUTERANGE> table) { table_ = std::move(table); }
  IDirect3DDevice8* Device() const { return device_; }

 private:
  Mesh(IDirect3DDevice8* device, DWORD faces, DWORD vertices, DWORD options, DWORD fvf, const d3d8::FvfLayout& layout);
  HRESULT MakeBuffers();

  IDirect3DDevice8* device_;
  DWORD faces_, vertices_, options_, fvf_;
  d3d8::FvfLayout layout_;
  IDirect3DVertexBuffer8* vertexBuffer_ = nullptr;
  IDirect3DIndexBuffer8* indexBuffer_ = nullptr;
  std::vector<DWORD> attributes_;
  int attributeLocks_ = 0;
  std::vector<D3DXATTRIBUTERANGE> table_;
};

// A new D3DX buffer holding `size` bytes (zeroed).
LPD3DXBUFFER NewBuffer(size_t size);

}  // namespace plat::d3dx8
