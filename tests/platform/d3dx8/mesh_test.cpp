// The D3DX mesh: clones in other vertex formats, sorting by attribute with
// its table, drawing one subset with and without a table, locks, and the
// declarations FVFs give.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d3dx8.h"
#include "tests/platform/d3d8/device_fixture.h"

namespace {

using d3dtest::kH;
using d3dtest::kW;

class MeshTest : public d3dtest::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    MakeDevice();
  }

  // Two squares side by side in front of the camera, left one attribute 1,
  // right one attribute 0, faces in the order left, right, left, right.
  ID3DXMesh* TwoSquares(DWORD options) {
    ID3DXMesh* m = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(4, 8, options, D3DFVF_XYZ, device_, &m), D3D_OK);
    const float v[8][3] = {{-2, -1, 0}, {-2, 1, 0}, {-0.2f, 1, 0}, {-0.2f, -1, 0},
                           {0.2f, -1, 0}, {0.2f, 1, 0}, {2, 1, 0},    {2, -1, 0}};
    BYTE* bytes = nullptr;
    EXPECT_EQ(m->LockVertexBuffer(0, &bytes), D3D_OK);
    std::memcpy(bytes, v, sizeof v);
    EXPECT_EQ(m->UnlockVertexBuffer(), D3D_OK);
    const uint32_t faces[12] = {0, 1, 2, 4, 5, 6, 0, 2, 3, 4, 6, 7};
    EXPECT_EQ(m->LockIndexBuffer(0, &bytes), D3D_OK);
    for (int i = 0; i < 12; ++i) {
      if (options & D3DXMESH_32BIT) {
        std::memcpy(bytes + 4 * i, &faces[i], 4);
      } else {
        const uint16_t s = uint16_t(faces[i]);
        std::memcpy(bytes + 2 * i, &s, 2);
      }
    }
    EXPECT_EQ(m->UnlockIndexBuffer(), D3D_OK);
    DWORD* attributes = nullptr;
    EXPECT_EQ(m->LockAttributeBuffer(0, &attributes), D3D_OK);
    const DWORD a[4] = {1, 0, 1, 0};
    std::memcpy(attributes, a, sizeof a);
    EXPECT_EQ(m->UnlockAttributeBuffer(), D3D_OK);
    return m;
  }

  // Which halves of the window a subset lights: left, right.
  std::pair<bool, bool> Draw(ID3DXMesh* m, DWORD subset) {
    D3DXMATRIX view, projection;
    D3DXMatrixTranslation(&view, 0, 0, 3);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kW) / kH, 0.1f, 10);
    device_->SetTransform(D3DTS_VIEW, &view);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0);
    device_->BeginScene();
    EXPECT_EQ(m->DrawSubset(subset), D3D_OK);
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    return {WindowPixel(kW / 2 - 40, kH / 2) != 0, WindowPixel(kW / 2 + 40, kH / 2) != 0};
  }
};

TEST_F(MeshTest, DrawsOneSubsetByItsRunsOrByItsTable) {
  ID3DXMesh* m = TwoSquares(D3DXMESH_MANAGED);
  DWORD entries = 7;
  ASSERT_EQ(m->GetAttributeTable(nullptr, &entries), D3D_OK);
  EXPECT_EQ(entries, 0u);
  EXPECT_EQ(Draw(m, 1), std::make_pair(true, false));
  EXPECT_EQ(Draw(m, 0), std::make_pair(false, true));
  EXPECT_EQ(Draw(m, 2), std::make_pair(false, false));

  std::vector<DWORD> adjacency(12), sortedAdjacency(12), faceRemap(4);
  ASSERT_EQ(m->GenerateAdjacency(0, adjacency.data()), D3D_OK);
  // The left square's diagonal joins faces 0 and 2, the right one's 1 and 3.
  EXPECT_EQ(adjacency[0 * 3 + 2], 2u);
  EXPECT_EQ(adjacency[2 * 3 + 0], 0u);
  EXPECT_EQ(adjacency[1 * 3 + 2], 3u);
  ID3DXBuffer* vertexRemap = nullptr;
  ASSERT_EQ(m->OptimizeInplace(D3DXMESHOPT_ATTRSORT, adjacency.data(), sortedAdjacency.data(), faceRemap.data(),
                               &vertexRemap),
            D3D_OK);
  EXPECT_EQ(faceRemap, (std::vector<DWORD>{1, 3, 0, 2}));
  EXPECT_EQ(static_cast<DWORD*>(vertexRemap->GetBufferPointer())[5], 5u);
  vertexRemap->Release();
  // The neighbours now carry the faces' new numbers.
  EXPECT_EQ(sortedAdjacency[2 * 3 + 2], 3u);
  EXPECT_EQ(sortedAdjacency[0 * 3 + 2], 1u);
  D3DXATTRIBUTERANGE table[2];
  entries = 2;
  ASSERT_EQ(m->GetAttributeTable(table, &entries), D3D_OK);
  ASSERT_EQ(entries, 2u);
  EXPECT_EQ(table[0].AttribId, 0u);
  EXPECT_EQ(table[0].FaceStart, 0u);
  EXPECT_EQ(table[0].FaceCount, 2u);
  EXPECT_EQ(table[0].VertexStart, 4u);
  EXPECT_EQ(table[0].VertexCount, 4u);
  EXPECT_EQ(table[1].FaceStart, 2u);
  EXPECT_EQ(table[1].VertexStart, 0u);
  // Room for one entry gets one.
  D3DXATTRIBUTERANGE one[1];
  entries = 1;
  ASSERT_EQ(m->GetAttributeTable(one, &entries), D3D_OK);
  EXPECT_EQ(entries, 2u);
  EXPECT_EQ(Draw(m, 1), std::make_pair(true, false));
  EXPECT_EQ(Draw(m, 0), std::make_pair(false, true));
  // Changing the attributes drops the table; the runs still draw.
  DWORD* attributes = nullptr;
  ASSERT_EQ(m->LockAttributeBuffer(0, &attributes), D3D_OK);
  attributes[3] = 0;
  ASSERT_EQ(m->UnlockAttributeBuffer(), D3D_OK);
  EXPECT_EQ(m->UnlockAttributeBuffer(), D3DERR_INVALIDCALL);
  ASSERT_EQ(m->GetAttributeTable(nullptr, &entries), D3D_OK);
  EXPECT_EQ(entries, 0u);
  EXPECT_EQ(Draw(m, 0), std::make_pair(true, true));
  m->Release();
}

TEST_F(MeshTest, ClonesCopyWhatBothFormatsHold) {
  // Position, two weights and the bone bytes, normal, colour, two texture
  // sets.
  const DWORD fvf = D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;
  struct Source {
    float x, y, z, w0, w1;
    DWORD bones;
    float nx, ny, nz;
    DWORD colour;
    float u0, v0, u1, v1;
  };
  const Source s = {1, 2, 3, 0.25f, 0.5f, 0x04030201, 0, 1, 0, 0xFF102030, 0.1f, 0.2f, 0.3f, 0.4f};
  ID3DXMesh* m = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_SYSTEMMEM, fvf, device_, &m), D3D_OK);
  ASSERT_EQ(D3DXGetFVFVertexSize(fvf), sizeof(Source));
  BYTE* bytes = nullptr;
  ASSERT_EQ(m->LockVertexBuffer(0, &bytes), D3D_OK);
  for (int i = 0; i < 3; ++i) std::memcpy(bytes + i * sizeof s, &s, sizeof s);
  m->UnlockVertexBuffer();
  ASSERT_EQ(m->LockIndexBuffer(0, &bytes), D3D_OK);
  const uint16_t face[3] = {0, 1, 2};
  std::memcpy(bytes, face, sizeof face);
  m->UnlockIndexBuffer();

  struct Case {
    const char* name;
    DWORD fvf;
    std::vector<float> expected;  // the clone's vertex, as floats
  };
  const float bones = [] {
    float f;
    const DWORD b = 0x04030201;
    std::memcpy(&f, &b, 4);
    return f;
  }();
  const float colour = [] {
    float f;
    const DWORD c = 0xFF102030;
    std::memcpy(&f, &c, 4);
    return f;
  }();
  const Case cases[] = {
      {"plain, one set", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, {1, 2, 3, 0, 1, 0, 0.1f, 0.2f}},
      {"one weight and the bytes", D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_TEX1, {1, 2, 3, 0.25f, bones, 0.1f, 0.2f}},
      {"three weights, no bytes", D3DFVF_XYZB3 | D3DFVF_DIFFUSE, {1, 2, 3, 0.25f, 0.5f, 0, colour}},
      {"a specular colour it lacks", D3DFVF_XYZ | D3DFVF_SPECULAR, {1, 2, 3, 0}},
      {"a wider second set", D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), {1, 2, 3, 0.1f, 0.2f, 0.3f, 0.4f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(m->CloneMeshFVF(D3DXMESH_MANAGED | D3DXMESH_32BIT, c.fvf, device_, &clone), D3D_OK);
    EXPECT_EQ(clone->GetFVF(), c.fvf);
    EXPECT_EQ(clone->GetOptions(), DWORD(D3DXMESH_MANAGED | D3DXMESH_32BIT));
    ASSERT_EQ(D3DXGetFVFVertexSize(c.fvf), c.expected.size() * 4);
    ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, &bytes), D3D_OK);
    std::vector<float> got(c.expected.size());
    std::memcpy(got.data(), bytes + 2 * got.size() * 4, got.size() * 4);
    clone->UnlockVertexBuffer();
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(std::memcmp(&got[i], &c.expected[i], 4), 0) << "float " << i;
    ASSERT_EQ(clone->LockIndexBuffer(D3DLOCK_READONLY, &bytes), D3D_OK);
    uint32_t wide[3];
    std::memcpy(wide, bytes, sizeof wide);
    clone->UnlockIndexBuffer();
    EXPECT_EQ(wide[2], 2u);
    clone->Release();
  }
  ID3DXMesh* clone = nullptr;
  EXPECT_EQ(m->CloneMeshFVF(D3DXMESH_MANAGED, D3DFVF_NORMAL, device_, &clone), D3DERR_INVALIDCALL);
  EXPECT_EQ(clone, nullptr);
  m->Release();
}

TEST_F(MeshTest, RefusesMeshesItCannotHold) {
  ID3DXMesh* m = nullptr;
  EXPECT_EQ(D3DXCreateMeshFVF(0, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device_, &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateMeshFVF(1, 0, D3DXMESH_MANAGED, D3DFVF_XYZ, device_, &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED, D3DFVF_XYZ, device_, &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_RESERVED0, device_, &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, nullptr, &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(m, nullptr);
  ASSERT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DFVF_XYZ, device_, &m), D3D_OK);
  IDirect3DIndexBuffer8* indices = nullptr;
  ASSERT_EQ(m->GetIndexBuffer(&indices), D3D_OK);
  D3DINDEXBUFFER_DESC desc;
  indices->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_INDEX32);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  indices->Release();
  m->Release();
}

TEST(MeshDeclarations, FvfsGiveTheFixedPipelinesRegisters) {
  struct Case {
    DWORD fvf;
    std::vector<DWORD> tokens;
    UINT size;
  };
  const Case cases[] = {
      {D3DFVF_XYZ, {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()}, 12},
      {D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1,
       {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(1, D3DVSDT_FLOAT3), D3DVSD_REG(2, D3DVSDT_UBYTE4),
        D3DVSD_REG(3, D3DVSDT_FLOAT3), D3DVSD_REG(7, D3DVSDT_FLOAT2), D3DVSD_END()},
       48},
      {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1,
       {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT4), D3DVSD_REG(5, D3DVSDT_D3DCOLOR),
        D3DVSD_REG(6, D3DVSDT_D3DCOLOR), D3DVSD_REG(7, D3DVSDT_FLOAT2), D3DVSD_END()},
       32},
      {D3DFVF_XYZB5,
       {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(1, D3DVSDT_FLOAT4), D3DVSD_SKIP(1), D3DVSD_END()},
       32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fvf);
    DWORD tokens[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3DXDeclaratorFromFVF(c.fvf, tokens), D3D_OK);
    EXPECT_EQ(std::vector<DWORD>(tokens, tokens + c.tokens.size()), c.tokens);
    EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size);
  }
  DWORD tokens[MAX_FVF_DECL_SIZE];
  EXPECT_EQ(D3DXDeclaratorFromFVF(D3DFVF_NORMAL, tokens), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_LASTBETA_UBYTE4 | D3DFVF_XYZ), 0u);
}

}  // namespace
