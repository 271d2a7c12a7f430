// D3DX 8 meshes: indexed triangle meshes with an attribute (material) per
// face, the skin mesh that adds bone influences to one, and the loader of
// both from a .x Mesh object.
#pragma once
#include "win/com.h"
#include "win/d3d8.h"
#include "win/d3dx8core.h"
#include "win/d3dx8math.h"
#include "win/dxfile.h"
#include "win/types.h"

// Options of a mesh: index size and where its buffers live.
#define D3DXMESH_32BIT 0x001
#define D3DXMESH_DONOTCLIP 0x002
#define D3DXMESH_POINTS 0x004
#define D3DXMESH_RTPATCHES 0x008
#define D3DXMESH_NPATCHES 0x4000
#define D3DXMESH_VB_SYSTEMMEM 0x010
#define D3DXMESH_VB_MANAGED 0x020
#define D3DXMESH_VB_WRITEONLY 0x040
#define D3DXMESH_VB_DYNAMIC 0x080
#define D3DXMESH_VB_SOFTWAREPROCESSING 0x8000
#define D3DXMESH_IB_SYSTEMMEM 0x100
#define D3DXMESH_IB_MANAGED 0x200
#define D3DXMESH_IB_WRITEONLY 0x400
#define D3DXMESH_IB_DYNAMIC 0x800
#define D3DXMESH_IB_SOFTWAREPROCESSING 0x10000
#define D3DXMESH_VB_SHARE 0x1000
#define D3DXMESH_USEHWONLY 0x2000
#define D3DXMESH_SYSTEMMEM 0x110
#define D3DXMESH_MANAGED 0x220
#define D3DXMESH_WRITEONLY 0x440
#define D3DXMESH_DYNAMIC 0x880
#define D3DXMESH_SOFTWAREPROCESSING 0x18000

// Optimisation requests that may be given with the options.
#define D3DXMESHOPT_COMPACT 0x01000000
#define D3DXMESHOPT_ATTRSORT 0x02000000
#define D3DXMESHOPT_VERTEXCACHE 0x04000000
#define D3DXMESHOPT_STRIPREORDER 0x08000000
#define D3DXMESHOPT_IGNOREVERTS 0x10000000
#define D3DXMESHOPT_SHAREVB 0x00001000

// Room for the longest declaration an FVF can give, with its end token.
#define MAX_FVF_DECL_SIZE 20

// Faces FaceStart .. FaceStart + FaceCount - 1 have attribute AttribId and
// use only vertices VertexStart .. VertexStart + VertexCount - 1.
typedef struct _D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
} D3DXATTRIBUTERANGE, *LPD3DXATTRIBUTERANGE;

// A material as a .x file gives it, with the texture file it names (null for
// none); the name lives in the buffer that holds the material.
typedef struct _D3DXMATERIAL {
  D3DMATERIAL8 MatD3D;
  LPSTR pTextureFilename;
} D3DXMATERIAL, *LPD3DXMATERIAL;

// One bone group of a blended mesh: an attribute range drawn with one bone
// palette. BoneId holds one bone number per palette slot, UINT_MAX for a
// slot the group leaves empty; it points into the buffer of the table.
typedef struct _D3DXBONECOMBINATION {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
  DWORD* BoneId;
} D3DXBONECOMBINATION, *LPD3DXBONECOMBINATION;

extern const IID IID_ID3DXBaseMesh;
extern const IID IID_ID3DXMesh;
extern const IID IID_ID3DXSkinMesh;
// The skin templates of .x files (declared by the files that use them).
extern const GUID DXFILEOBJ_XSkinMeshHeader;
extern const GUID DXFILEOBJ_SkinWeights;

struct ID3DXMesh;
typedef ID3DXMesh* LPD3DXMESH;

struct ID3DXBaseMesh : IUnknown {
  // Draws the faces of one attribute: the attribute table's range for it,
  // or, in a mesh without a table, every run of faces that has it.
  virtual HRESULT DrawSubset(DWORD attribId) = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  virtual HRESULT GetDeclaration(DWORD declaration[MAX_FVF_DECL_SIZE]) = 0;
  virtual DWORD GetOptions() = 0;
  virtual HRESULT GetDevice(LPDIRECT3DDEVICE8* device) = 0;
  // A copy in another vertex format: components both formats have are
  // copied, the others are zero.
  virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE8 device, LPD3DXMESH* clone) = 0;
  virtual HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER8* buffer) = 0;
  virtual HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER8* buffer) = 0;
  virtual HRESULT LockVertexBuffer(DWORD flags, BYTE** data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  virtual HRESULT LockIndexBuffer(DWORD flags, BYTE** data) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  // The number of entries; with a table, *size gives its room in entries
  // and at most that many are written.
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) = 0;
  // Three entries a face: the face across each edge, UINT_MAX for none.
  // Vertices at the same place (closer than epsilon) count as one.
  virtual HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) = 0;
};

struct ID3DXMesh : ID3DXBaseMesh {
  virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
  virtual HRESULT UnlockAttributeBuffer() = 0;
  // Sorts the faces by attribute (keeping their order within one) and makes
  // the attribute table; the order of vertices stays.
  virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                                  LPD3DXBUFFER* vertexRemap) = 0;
};

// A mesh with bones: for each bone the vertices it moves and their weights.
struct ID3DXSkinMesh : IUnknown {
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  virtual HRESULT GetDeclaration(DWORD declaration[MAX_FVF_DECL_SIZE]) = 0;
  virtual DWORD GetOptions() = 0;
  virtual HRESULT GetDevice(LPDIRECT3DDEVICE8* device) = 0;
  virtual HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER8* buffer) = 0;
  virtual HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER8* buffer) = 0;
  virtual HRESULT LockVertexBuffer(DWORD flags, BYTE** data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  virtual HRESULT LockIndexBuffer(DWORD flags, BYTE** data) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
  virtual HRESULT UnlockAttributeBuffer() = 0;
  virtual DWORD GetNumBones() = 0;
  // The mesh the influences belong to, with a reference.
  virtual HRESULT GetOriginalMesh(LPD3DXMESH* mesh) = 0;
  virtual HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const FLOAT* weights) = 0;
  virtual DWORD GetNumBoneInfluences(DWORD bone) = 0;
  virtual HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) = 0;
  // The most bones that move one vertex, and one face's three vertices.
  virtual HRESULT GetMaxVertexInfluences(DWORD* count) = 0;
  virtual HRESULT GetMaxFaceInfluences(DWORD* count) = 0;
  // A mesh for indexed vertex blending: every vertex carries up to four
  // bones (its heaviest, weights scaled to sum to one) as the bytes of its
  // last beta (D3DFVF_LASTBETA_UBYTE4) and all but the last weight before
  // it; a byte is a slot of its group's palette of at most paletteSize
  // bones. Faces are grouped by attribute and palette, and a vertex used by
  // faces of several groups is copied into each. maxVertexInfluences gives
  // the most bones of any vertex (1-4); the table has one
  // D3DXBONECOMBINATION per group, drawn as the blended mesh's attribute
  // table. faceRemap (one per face) and vertexRemap give the source face or
  // vertex of each new one.
  virtual HRESULT ConvertToIndexedBlendedMesh(DWORD options, const DWORD* adjacencyIn, DWORD paletteSize,
                                              DWORD* adjacencyOut, DWORD* faceRemap, LPD3DXBUFFER* vertexRemap,
                                              DWORD* maxVertexInfluences, DWORD* boneCombinationCount,
                                              LPD3DXBUFFER* boneCombinations, LPD3DXMESH* mesh) = 0;
};
typedef ID3DXBaseMesh* LPD3DXBASEMESH;
typedef ID3DXSkinMesh* LPD3DXSKINMESH;

HRESULT WINAPI D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                                 LPDIRECT3DDEVICE8 device, LPD3DXMESH* mesh);
HRESULT WINAPI D3DXCreateSkinMeshFVF(DWORD numFaces, DWORD numVertices, DWORD numBones, DWORD options, DWORD fvf,
                                     LPDIRECT3DDEVICE8 device, LPD3DXSKINMESH* mesh);
// The vertex declaration of an FVF, and the bytes one vertex of it takes.
HRESULT WINAPI D3DXDeclaratorFromFVF(DWORD fvf, DWORD declaration[MAX_FVF_DECL_SIZE]);
UINT WINAPI D3DXGetFVFVertexSize(DWORD fvf);

// Reads a .x Mesh object with its normals, texture coordinates, materials
// and skin weights. Polygons become triangle fans in the file's order; a
// position that meets several normals becomes one vertex per normal. Gives
// the adjacency (a DWORD triple per face), the materials (D3DXMATERIAL) and
// their count, the bone names (a char* per bone) and offset matrices
// (D3DXMATRIX per bone), and the skin mesh. A mesh with no faces is
// D3DXERR_LOADEDMESHASNODATA; damaged data is D3DXERR_INVALIDDATA.
HRESULT WINAPI D3DXLoadSkinMeshFromXof(LPDIRECTXFILEDATA meshData, DWORD options, LPDIRECT3DDEVICE8 device,
                                       LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, DWORD* materialCount,
                                       LPD3DXBUFFER* boneNames, LPD3DXBUFFER* boneOffsets, LPD3DXSKINMESH* mesh);
