// The skin mesh's conversion for indexed vertex blending, by its properties
// on generated tubes: every face kept, every vertex's bones in its group's
// palette, palettes within their size, weights summing to one, the most
// influences reported, and the blended vertices under random poses where
// skinning the source mesh on the processor puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "d3dx8.h"
#include "platform/testing/d3d8_skinned_tube.h"
#include "tests/platform/d3d8/device_fixture.h"

namespace {

using plat::d3d8::testing::MakeSkinnedTube;
using plat::d3d8::testing::MakeTubeSkinMesh;
using plat::d3d8::testing::SkinnedTube;
using plat::d3d8::testing::TubeBoneMatrices;

// Marks an edge without a neighbour, an unused palette entry and, in this file's own tables, a
// value not yet set.
constexpr DWORD kNone = 0xFFFFFFFFu;

// Owns one COM pointer and releases it at the end of its scope, including when an ASSERT leaves
// the test early.
template <class T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  // Gives the address of the raw pointer so a Held can be passed as an output parameter. It does
  // not release an earlier pointer, so use each Held for one successful call.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  T* get() const { return p; }
};

// What the conversion gave.
struct Blended {
  Held<ID3DXMesh> mesh;
  Held<ID3DXBuffer> table, vertexRemap;
  DWORD groups = 0, most = 0;
  std::vector<DWORD> faceRemap, adjacency;
  // The table is an array with one entry per group, each giving its material, its face and vertex
  // ranges and its bone palette.
  const D3DXBONECOMBINATION* Group(DWORD g) const {
    return static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer()) + g;
  }
  // The vertex of the source mesh that blended vertex v was copied from; several blended vertices
  // may give the same one.
  DWORD SourceVertex(DWORD v) const { return static_cast<const DWORD*>(vertexRemap->GetBufferPointer())[v]; }
};

// One vertex of the blended mesh, read back.
struct BlendedVertex {
  D3DXVECTOR3 position;
  float weights[4] = {};
  uint8_t slots[4] = {};
};

// Expects most from 1 to 4. A vertex holds the position in 12 bytes, most - 1 float weights, then
// four slot bytes. With most 4 the weights lie at 12, 16 and 20 and the slots at 24; with most 1
// no weight is stored, the slots lie at 12 and the single weight comes out as 1. The stride steps
// over the normal and texture coordinates that follow.
std::vector<BlendedVertex> ReadBack(ID3DXMesh* mesh, DWORD most) {
  const UINT stride = D3DXGetFVFVertexSize(mesh->GetFVF());
  BYTE* bytes = nullptr;
  EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &bytes), D3D_OK);
  std::vector<BlendedVertex> out(mesh->GetNumVertices());
  for (size_t v = 0; v < out.size(); ++v) {
    const BYTE* at = bytes + v * stride;
    std::memcpy(&out[v].position, at, 12);
    float sum = 0;
    for (DWORD k = 0; k + 1 < most; ++k) {
      std::memcpy(&out[v].weights[k], at + 12 + 4 * k, 4);
      sum += out[v].weights[k];
    }
    out[v].weights[most - 1] = 1 - sum;  // the last weight is what the others leave
    std::memcpy(out[v].slots, at + 12 + 4 * (most - 1), 4);
  }
  mesh->UnlockVertexBuffer();
  return out;
}

// Widens 16-bit indices to 32 bits, so the checks need not care which size the conversion chose
// for the mesh.
std::vector<uint32_t> IndicesOf(ID3DXMesh* mesh) {
  BYTE* bytes = nullptr;
  EXPECT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &bytes), D3D_OK);
  std::vector<uint32_t> out(mesh->GetNumFaces() * 3);
  const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (wide) {
      std::memcpy(&out[i], bytes + 4 * i, 4);
    } else {
      uint16_t v;
      std::memcpy(&v, bytes + 2 * i, 2);
      out[i] = v;
    }
  }
  mesh->UnlockIndexBuffer();
  return out;
}

class SkinMeshTest : public d3dtest::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    MakeDevice();
  }

  HRESULT Convert(ID3DXSkinMesh* skin, DWORD palette, Blended* out, const std::vector<DWORD>* adjacencyIn = nullptr) {
    // Filled with values that fail the later checks, so an entry the conversion leaves unwritten
    // is noticed. 0xABCD is 43981, far past the 2,000 faces of the larger tubes.
    out->faceRemap.assign(skin->GetNumFaces(), kNone);
    out->adjacency.assign(skin->GetNumFaces() * 3, 0xABCDu);
    return skin->ConvertToIndexedBlendedMesh(D3DXMESHOPT_VERTEXCACHE | D3DXMESH_MANAGED,
                                             adjacencyIn ? adjacencyIn->data() : nullptr, palette,
                                             out->adjacency.data(), out->faceRemap.data(), &out->vertexRemap,
                                             &out->most, &out->groups, &out->table, &out->mesh);
  }
};

// materials is the fewest groups a result may have and mostGroups the most. palette is the number
// of bones one group can hold.
struct Case {
  const char* name;
  int rings, segments, bones, influences, materials;
  DWORD palette;
  DWORD mostGroups;
};

TEST_F(SkinMeshTest, BlendedMeshKeepsTheSkinningOfTheSource) {
  // The upper limits leave room for palettes that overlap. Sixty bones would need three palettes
  // of 28 even with no bone repeated, and four are allowed; 28 bones over 12 also need three, and
  // five are allowed.
  const Case cases[] = {
      {"2,000 faces, 28 bones, one palette", 51, 20, 28, 4, 1, 28, 1},
      {"28 bones, two materials", 51, 20, 28, 3, 2, 28, 2},
      {"60 bones over palettes of 28", 51, 20, 60, 4, 1, 28, 4},
      {"28 bones over palettes of 12", 51, 20, 28, 4, 1, 12, 5},
      {"six influences kept to the heaviest four", 51, 20, 16, 6, 1, 28, 1},
      {"one bone a vertex", 11, 8, 5, 1, 1, 28, 1},
      {"two bones a vertex, three materials", 40, 12, 9, 2, 3, 6, 6},
  };
  // A fixed seed keeps the poses the same from run to run. The generator is shared by all cases,
  // so adding or moving a case changes the poses of those after it.
  std::mt19937 random(62);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SkinnedTube tube = MakeSkinnedTube(c.rings, c.segments, c.bones, c.influences, c.materials);
    Held<ID3DXSkinMesh> skin;
    ASSERT_EQ(MakeTubeSkinMesh(tube, device_, D3DXMESH_MANAGED, &skin), D3D_OK);
    Held<ID3DXMesh> original;
    ASSERT_EQ(skin->GetOriginalMesh(&original), D3D_OK);
    std::vector<DWORD> adjacency(tube.Faces() * 3);
    // An epsilon of zero joins just those vertices whose positions are exactly equal.
    ASSERT_EQ(original->GenerateAdjacency(0, adjacency.data()), D3D_OK);
    Blended b;
    ASSERT_EQ(Convert(skin.get(), c.palette, &b, &adjacency), D3D_OK);

    // The most influences, and the format the viewer's shaders read.
    const DWORD most = DWORD(std::min(c.influences, 4));
    EXPECT_EQ(b.most, most);
    // Each step of 2 from XYZB1 adds one blend value. The slot bytes take the place of the last
    // one, so most 4 gives XYZB4: three float weights and the packed slots.
    EXPECT_EQ(b.mesh->GetFVF(), DWORD(D3DFVF_XYZB1 + 2 * (most - 1)) | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_GE(b.groups, DWORD(c.materials));
    EXPECT_LE(b.groups, c.mostGroups);

    // Every face once, its corners the same vertices of the source in order.
    ASSERT_EQ(b.mesh->GetNumFaces(), tube.Faces());
    const std::vector<uint32_t> indices = IndicesOf(b.mesh.get());
    std::vector<DWORD> sorted = b.faceRemap;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the remap must read 0, 1, 2 and so on. A lost, repeated or unwritten face breaks the
    // sequence.
    for (DWORD f = 0; f < tube.Faces(); ++f) ASSERT_EQ(sorted[f], f);
    // Compares corner by corner, so a triangle whose corners were rotated or reversed fails too.
    // The edge numbers in the adjacency check below depend on this order.
    for (DWORD f = 0; f < tube.Faces(); ++f)
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(b.SourceVertex(indices[f * 3 + DWORD(k)]), tube.indices[b.faceRemap[f] * 3 + DWORD(k)]);

    // Groups: consecutive faces of one material, vertices of their own, a
    // palette of distinct bones within its size.
    const std::vector<BlendedVertex> vertices = ReadBack(b.mesh.get(), most);
    std::vector<DWORD> groupOfVertex(vertices.size(), kNone);
    // Running totals: each group has to start where the one before ended. With the final
    // comparison after the loop, this shows that the groups cover all faces and vertices without
    // gap or overlap.
    DWORD nextFace = 0, nextVertex = 0;
    for (DWORD g = 0; g < b.groups; ++g) {
      const D3DXBONECOMBINATION& group = *b.Group(g);
      EXPECT_EQ(group.FaceStart, nextFace);
      EXPECT_EQ(group.VertexStart, nextVertex);
      nextFace += group.FaceCount;
      nextVertex += group.VertexCount;
      std::set<DWORD> palette;
      for (DWORD s = 0; s < c.palette; ++s)
        if (group.BoneId[s] != kNone) {
          EXPECT_LT(group.BoneId[s], DWORD(c.bones));
          // insert reports false for a bone already in the palette, which would waste an entry.
          EXPECT_TRUE(palette.insert(group.BoneId[s]).second);
        }
      EXPECT_LE(palette.size(), c.palette);
      for (DWORD f = group.FaceStart; f < group.FaceStart + group.FaceCount; ++f) {
        EXPECT_EQ(tube.attributes[b.faceRemap[f]], group.AttribId);
        for (int k = 0; k < 3; ++k) {
          const uint32_t v = indices[f * 3 + DWORD(k)];
          // The groups' vertex ranges do not overlap, so a vertex inside its group's range belongs
          // to that group alone and groupOfVertex is set without conflict.
          ASSERT_GE(v, group.VertexStart);
          ASSERT_LT(v, group.VertexStart + group.VertexCount);
          groupOfVertex[v] = g;
        }
      }
    }
    EXPECT_EQ(nextFace, tube.Faces());
    EXPECT_EQ(nextVertex, DWORD(vertices.size()));

    // Each vertex: weights of its own heaviest bones (at most four) scaled to
    // one, its bytes slots of its group's palette.
    std::vector<std::map<DWORD, float>> source(tube.vertices.size());
    for (size_t bone = 0; bone < tube.boneX.size(); ++bone)
      for (size_t i = 0; i < tube.boneVertices[bone].size(); ++i)
        source[tube.boneVertices[bone][i]][DWORD(bone)] = tube.boneWeights[bone][i];
    for (size_t v = 0; v < vertices.size(); ++v) {
      // A vertex that no face uses would have no group, and so no palette in which to look up its
      // slots.
      ASSERT_NE(groupOfVertex[v], kNone) << "vertex " << v << " belongs to no face";
      const D3DXBONECOMBINATION& group = *b.Group(groupOfVertex[v]);
      std::map<DWORD, float> got;
      for (DWORD k = 0; k < most; ++k) {
        const float w = vertices[v].weights[k];
        // The last weight is computed as one minus the others, so rounding can take it slightly
        // below zero or above one.
        ASSERT_GE(w, -1e-6f);
        ASSERT_LE(w, 1 + 1e-6f);
        // Slots beyond a vertex's own bones have a weight of about zero and are no influence, so
        // they are left out of the comparison.
        if (w <= 1e-6f) continue;
        ASSERT_LT(vertices[v].slots[k], c.palette);
        const DWORD bone = group.BoneId[vertices[v].slots[k]];
        ASSERT_NE(bone, kNone);
        got[bone] += w;
      }
      std::vector<std::pair<float, DWORD>> heaviest;
      // Weights are stored negated so that an ascending sort puts the heaviest first. Equal
      // weights then rank by the lower bone number.
      for (const auto& [bone, w] : source[b.SourceVertex(DWORD(v))]) heaviest.push_back({-w, bone});
      std::sort(heaviest.begin(), heaviest.end());
      heaviest.resize(std::min<size_t>(heaviest.size(), 4));
      // Subtracting negated weights gives their positive sum, the share that remains after the
      // lighter bones are dropped.
      float kept = 0;
      for (const auto& [w, bone] : heaviest) kept -= w;
      // Together with the loop below this means exactly the expected bones: none lost and none
      // added.
      ASSERT_EQ(got.size(), heaviest.size()) << "vertex " << v;
      for (const auto& [w, bone] : heaviest) {
        ASSERT_TRUE(got.count(bone)) << "vertex " << v << " lost bone " << bone;
        // For example, if the kept weights sum to 0.8, a source weight of 0.3 has to appear as
        // 0.375.
        EXPECT_NEAR(got[bone], -w / kept, 1e-5f);
      }
    }

    // Random poses: the blended vertex where the source's skinning puts it
    // (the source weights; vertices with more than four bones excepted).
    for (int pose = 0; pose < 3; ++pose) {
      std::uniform_real_distribution<float> angle(-0.6f, 0.6f);
      std::vector<D3DXVECTOR3> turns;
      for (int bone = 0; bone < c.bones; ++bone) turns.push_back({angle(random), angle(random), angle(random)});
      const std::vector<D3DXMATRIX> bones = TubeBoneMatrices(tube, turns);
      for (size_t v = 0; v < vertices.size(); ++v) {
        const auto& weights = source[b.SourceVertex(DWORD(v))];
        if (weights.size() > 4) continue;
        const D3DXVECTOR3 p = tube.vertices[b.SourceVertex(DWORD(v))].position;
        D3DXVECTOR3 expected(0, 0, 0), got(0, 0, 0), q;
        for (const auto& [bone, w] : weights) {
          // The reference result: the source position moved by each of its bones and averaged by
          // the source weights, with no palette involved.
          D3DXVec3TransformCoord(&q, &p, &bones[bone]);
          expected += q * w;
        }
        const D3DXBONECOMBINATION& group = *b.Group(groupOfVertex[v]);
        for (DWORD k = 0; k < most; ++k) {
          // Follows the path a shader takes, from slot to palette entry to bone matrix. The matrix
          // is looked up before the weight is applied, so a slot with zero weight still has to
          // name a filled palette entry.
          D3DXVec3TransformCoord(&q, &vertices[v].position, &bones[group.BoneId[vertices[v].slots[k]]]);
          got += q * vertices[v].weights[k];
        }
        ASSERT_NEAR(got.x, expected.x, 1e-4f) << "vertex " << v;
        ASSERT_NEAR(got.y, expected.y, 1e-4f) << "vertex " << v;
        ASSERT_NEAR(got.z, expected.z, 1e-4f) << "vertex " << v;
      }
    }

    // The adjacency follows the faces: a neighbour across an edge has that
    // edge's two corners, and no neighbour is lost.
    size_t before = 0, after = 0;
    for (DWORD a : adjacency) before += a != kNone;
    for (DWORD f = 0; f < tube.Faces(); ++f)
      for (DWORD k = 0; k < 3; ++k) {
        const DWORD n = b.adjacency[f * 3 + k];
        if (n == kNone) continue;
        ++after;
        ASSERT_LT(n, tube.Faces());
        // Compared as source vertices, because the neighbour may lie in another group and use its
        // own copies of the two corners.
        const DWORD from = b.SourceVertex(indices[f * 3 + k]), to = b.SourceVertex(indices[f * 3 + (k + 1) % 3]);
        std::set<DWORD> corners;
        for (DWORD j = 0; j < 3; ++j) corners.insert(b.SourceVertex(indices[n * 3 + j]));
        EXPECT_TRUE(corners.count(from) && corners.count(to));
      }
    // Equal counts show that edges between groups kept their neighbours although their vertices
    // were split.
    EXPECT_EQ(after, before);
  }
}

// The tube shares vertices between neighbouring bones' faces: a palette too
// small for one group copies them into each group that uses them.
TEST_F(SkinMeshTest, VerticesSharedAcrossGroupsAreCopiedIntoEach) {
  // Two bones per vertex and 28 in all: one palette of 28 takes the whole tube, while palettes of
  // 6 have to divide it.
  const SkinnedTube tube = MakeSkinnedTube(51, 20, 28, 2, 1);
  Held<ID3DXSkinMesh> skin;
  ASSERT_EQ(MakeTubeSkinMesh(tube, device_, D3DXMESH_SYSTEMMEM, &skin), D3D_OK);
  Blended one, several;
  // No adjacency is passed here, which the conversion must accept as well.
  ASSERT_EQ(Convert(skin.get(), 28, &one), D3D_OK);
  ASSERT_EQ(Convert(skin.get(), 6, &several), D3D_OK);
  EXPECT_EQ(one.groups, 1u);
  // With a single group there is nothing to split, so the vertex count equals the source's.
  EXPECT_EQ(one.mesh->GetNumVertices(), DWORD(tube.vertices.size()));
  ASSERT_GT(several.groups, 1u);
  EXPECT_GT(several.mesh->GetNumVertices(), DWORD(tube.vertices.size()));
  // Copies of one source vertex sit in different groups.
  std::map<DWORD, std::set<DWORD>> groupsOf;
  for (DWORD g = 0; g < several.groups; ++g) {
    const D3DXBONECOMBINATION& group = *several.Group(g);
    for (DWORD v = group.VertexStart; v < group.VertexStart + group.VertexCount; ++v)
      EXPECT_TRUE(groupsOf[several.SourceVertex(v)].insert(g).second) << "two copies in group " << g;
  }
  // Each source vertex turns up in at least one group, so the split added copies and lost none.
  EXPECT_EQ(groupsOf.size(), tube.vertices.size());
  // The blended mesh draws each group as its own subset.
  DWORD entries = 0;
  // A null table asks for the number of entries alone.
  ASSERT_EQ(several.mesh->GetAttributeTable(nullptr, &entries), D3D_OK);
  EXPECT_EQ(entries, several.groups);
}

TEST_F(SkinMeshTest, RefusesWhatCannotBeBlended) {
  const SkinnedTube tube = MakeSkinnedTube(6, 6, 4, 4, 1);
  Held<ID3DXSkinMesh> skin;
  ASSERT_EQ(MakeTubeSkinMesh(tube, device_, D3DXMESH_MANAGED, &skin), D3D_OK);
  Blended b;
  // A palette without room for a single bone is an invalid argument, unlike the next case, whose
  // size is valid but too small for this mesh.
  EXPECT_EQ(Convert(skin.get(), 0, &b), D3DERR_INVALIDCALL);
  EXPECT_EQ(b.mesh.get(), nullptr);
  // Faces whose corners need more bones than a palette holds.
  EXPECT_EQ(Convert(skin.get(), 3, &b), D3DXERR_TOOMANYINFLUENCES);
  EXPECT_EQ(b.mesh.get(), nullptr);
  const DWORD vertex = DWORD(tube.vertices.size());
  const float weight = 1;
  // The vertex number equals the vertex count, one past the last valid vertex.
  EXPECT_EQ(skin->SetBoneInfluence(0, 1, &vertex, &weight), D3DERR_INVALIDCALL);
  // The bones are numbered 0 to 3, so 4 is one past the end; the influence count of zero does not
  // excuse it.
  EXPECT_EQ(skin->SetBoneInfluence(4, 0, nullptr, nullptr), D3DERR_INVALIDCALL);
  DWORD most = 0;
  ASSERT_EQ(skin->GetMaxVertexInfluences(&most), D3D_OK);
  EXPECT_EQ(most, 4u);
  ASSERT_EQ(skin->GetMaxFaceInfluences(&most), D3D_OK);
  EXPECT_EQ(most, 4u);  // the tube's four bones reach every vertex

  Held<ID3DXSkinMesh> boneless;
  // Two faces, four vertices and zero bones: a skin mesh may be created without bones, but there
  // is then nothing to blend by.
  ASSERT_EQ(D3DXCreateSkinMeshFVF(2, 4, 0, D3DXMESH_MANAGED, SkinnedTube::kFvf, device_, &boneless), D3D_OK);
  EXPECT_EQ(Convert(boneless.get(), 28, &b), D3DERR_INVALIDCALL);
}

}  // namespace
