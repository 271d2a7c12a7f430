// D3DXLoadSkinMeshFromXof on small fixtures (a skinned mesh with polygons,
// split normals and a referenced material; a mesh without bones; a missing
// texture), a table of damaged meshes it must refuse, and every model the
// build ships, loaded and made ready for the viewer's shaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "d3dx8.h"
#include "tests/platform/d3d8/device_fixture.h"
#include "tests/platform/d3dx8/x_mesh_fixture.h"

namespace {

namespace fs = std::filesystem;
// The adjacency entry of an edge that has no neighbouring face.
constexpr DWORD kNone = 0xFFFFFFFFu;

// What the loader hands out, released at the end.
struct Loaded {
  // These stay null when a load is refused, and the tests rely on that. Use one object for one
  // successful load, since a second would replace the pointers without releasing the first
  // results.
  ID3DXBuffer *adjacency = nullptr, *materials = nullptr, *boneNames = nullptr, *boneOffsets = nullptr;
  DWORD materialCount = 0;
  ID3DXSkinMesh* skin = nullptr;
  ~Loaded() {
    // The list type is spelled out because the members are of two pointer types and a plain braced
    // list could not deduce a common one.
    for (IUnknown* u : std::initializer_list<IUnknown*>{adjacency, materials, boneNames, boneOffsets, skin})
      if (u) u->Release();
  }
  // The buffer is an array of materialCount entries. It is null for a mesh without materials, so
  // check the count before calling this.
  const D3DXMATERIAL& Material(DWORD i) const { return static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer())[i]; }
  // The buffer starts with an array of string pointers, one per bone. The name is copied, so it
  // outlives the buffer.
  std::string BoneName(DWORD i) const { return static_cast<char* const*>(boneNames->GetBufferPointer())[i]; }
  const D3DXMATRIX& Offset(DWORD i) const { return static_cast<const D3DXMATRIX*>(boneOffsets->GetBufferPointer())[i]; }
  // Three entries per face; edge k runs from corner k to corner (k + 1) % 3.
  DWORD Adjacent(DWORD face, DWORD edge) const {
    return static_cast<const DWORD*>(adjacency->GetBufferPointer())[face * 3 + edge];
  }
};

// The first line declares a text file of format 3.3 with 32-bit floats. The templates follow it
// because the reader needs them before it can parse the skinning blocks.
const std::string kHeader = std::string("xof 0303txt 0032\n") + d3dtest::kSkinTemplates;

// Three polygons: a square, a triangle and a pentagon, the pentagon facing
// the other way (its own normal), materials by reference and inline, and two
// bones.
const std::string kSkinned = kHeader + R"(
Material Shiny { 0.2;0.4;0.6;1;; 30; 1;1;1;; 0.1;0.1;0.1;; }
Frame Body {
 Mesh Board {
  7;
  0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 2;0.5;0;, 0.5;2;0;, -1;1.5;0;;
  3;
  4;0,1,2,3;, 3;1,4,2;, 5;3,2,5,6,0;;
  MeshNormals { 2; 0;0;1;, 0;0;-1;; 3; 4;0,0,0,0;, 3;0,0,0;, 5;1,1,1,1,1;; }
  MeshTextureCoords { 7; 0;0;, 1;0;, 1;1;, 0;1;, 0.5;0.5;, 0.25;0.75;, 0.75;0.25;; }
  MeshMaterialList {
   2; 3; 0,1,0;
   Material Paint { 1;0;0;1;; 8; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { "paint.bmp"; } }
   { Shiny }
  }
  XSkinMeshHeader { 2; 4; 2; }
  SkinWeights { "Root"; 5; 0,1,2,3,4; 1,1,0.5,0.5,1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }
  SkinWeights { "Tip"; 4; 2,3,5,6; 0.5,0.5,1,1; 1,0,0,0,0,1,0,0,0,0,1,0,0,-1,0,1;; }
 }
 Frame Root { Frame Tip { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1;; } } }
}
)";

class SkinMeshLoaderTest : public d3dtest::DeviceFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first, then the device is made; Load needs device_ to exist.
    DeviceFixture::SetUp();
    MakeDevice();
  }
  // Returns the loader's result unchecked, so the tests for refused meshes can compare the exact
  // error code.
  HRESULT Load(IDirectXFileData* mesh, Loaded* out) {
    return D3DXLoadSkinMeshFromXof(mesh, D3DXMESH_MANAGED, device_, &out->adjacency, &out->materials,
                                   &out->materialCount, &out->boneNames, &out->boneOffsets, &out->skin);
  }
};

// Eight floats in the order that position, normal and one texture coordinate pair take in a vertex
// buffer. VerticesOf copies whole vertices into it, so the layout must match the format it checks.
struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};

std::vector<Vertex> VerticesOf(ID3DXSkinMesh* skin) {
  // EXPECT is used here because ASSERT returns without a value and does not compile in a function
  // that returns a vector.
  EXPECT_EQ(skin->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  BYTE* bytes = nullptr;
  EXPECT_EQ(skin->LockVertexBuffer(D3DLOCK_READONLY, &bytes), D3D_OK);
  std::vector<Vertex> out(skin->GetNumVertices());
  // One copy for the entire buffer, which is right while the mesh's stride equals sizeof(Vertex),
  // 32 bytes.
  std::memcpy(out.data(), bytes, out.size() * sizeof(Vertex));
  skin->UnlockVertexBuffer();
  return out;
}

// Reads 16-bit indices, three per face, so it fits meshes made without D3DXMESH_32BIT, as Load
// makes them.
std::vector<uint16_t> IndicesOf(ID3DXSkinMesh* skin) {
  BYTE* bytes = nullptr;
  EXPECT_EQ(skin->LockIndexBuffer(D3DLOCK_READONLY, &bytes), D3D_OK);
  std::vector<uint16_t> out(skin->GetNumFaces() * 3);
  std::memcpy(out.data(), bytes, out.size() * 2);
  skin->UnlockIndexBuffer();
  return out;
}

TEST_F(SkinMeshLoaderTest, SkinnedMeshReadsPolygonsAsFansInFileOrder) {
  d3dtest::XMeshFile file(kSkinned);
  ASSERT_TRUE(file.mesh());
  Loaded l;
  ASSERT_EQ(Load(file.mesh(), &l), D3D_OK);

  // The pentagon's corners 3, 2 and 0 meet a second normal: copies 7, 8, 9.
  const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 1, 4, 2, 7, 8, 5, 7, 5, 6, 7, 6, 9};
  EXPECT_EQ(IndicesOf(l.skin), expected);
  const std::vector<Vertex> v = VerticesOf(l.skin);
  ASSERT_EQ(v.size(), 10u);
  // Maps each loaded vertex to its position in the file: the first seven are unchanged, then come
  // the copies in the order the pentagon meets them.
  const int sourceOf[10] = {0, 1, 2, 3, 4, 5, 6, 3, 2, 0};
  const float uv[7][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.25f}};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[size_t(i)].u, uv[sourceOf[i]][0]);
    EXPECT_FLOAT_EQ(v[size_t(i)].v, uv[sourceOf[i]][1]);
    // Vertices 0 to 4 keep the normal of the square and the triangle. 5 and 6 are used by the
    // pentagon alone and 7 to 9 are its copies, so these five face the other way.
    EXPECT_FLOAT_EQ(v[size_t(i)].nz, i <= 4 ? 1.0f : -1.0f);
  }
  EXPECT_FLOAT_EQ(v[7].y, 1.0f);  // the copy of position 3 (0, 1, 0)

  // Materials by face, the pentagon's three triangles on material 0.
  DWORD* attributes = nullptr;
  ASSERT_EQ(l.skin->LockAttributeBuffer(D3DLOCK_READONLY, &attributes), D3D_OK);
  // The file lists one material per polygon, 0,1,0. Spread over two, one and three triangles this
  // becomes 0,0,1,0,0,0.
  EXPECT_EQ(std::vector<DWORD>(attributes, attributes + 6), (std::vector<DWORD>{0, 0, 1, 0, 0, 0}));
  l.skin->UnlockAttributeBuffer();
  ASSERT_EQ(l.materialCount, 2u);
  EXPECT_FLOAT_EQ(l.Material(0).MatD3D.Diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(l.Material(0).MatD3D.Power, 8.0f);
  EXPECT_FLOAT_EQ(l.Material(0).MatD3D.Specular.g, 0.5f);
  // The file's material block has no ambient colour, so it has to come out as zero and not as a
  // copy of the red diffuse.
  EXPECT_FLOAT_EQ(l.Material(0).MatD3D.Ambient.r, 0.0f);
  ASSERT_TRUE(l.Material(0).pTextureFilename);
  EXPECT_STREQ(l.Material(0).pTextureFilename, "paint.bmp");
  EXPECT_FLOAT_EQ(l.Material(1).MatD3D.Diffuse.b, 0.6f);  // the referenced one
  EXPECT_FLOAT_EQ(l.Material(1).MatD3D.Emissive.r, 0.1f);
  // A material without a texture block gives a null name, not an empty string.
  EXPECT_EQ(l.Material(1).pTextureFilename, nullptr);

  // Bones in the file's order; weights of a position on all its copies.
  ASSERT_EQ(l.skin->GetNumBones(), 2u);
  EXPECT_EQ(l.BoneName(0), "Root");
  EXPECT_EQ(l.BoneName(1), "Tip");
  // _42 is the y translation of the offset matrix, the fourteenth of its sixteen numbers in the
  // file. A transposed read would put it in _24.
  EXPECT_FLOAT_EQ(l.Offset(1)._42, -1.0f);
  // Gathered in a map so the comparison does not depend on the order in which the influences are
  // returned.
  std::map<DWORD, float> root;
  // The influence count must be asked for first, because GetBoneInfluence fills arrays that the
  // caller has sized.
  std::vector<DWORD> vs(l.skin->GetNumBoneInfluences(0));
  std::vector<float> ws(vs.size());
  ASSERT_EQ(l.skin->GetBoneInfluence(0, vs.data(), ws.data()), D3D_OK);
  for (size_t i = 0; i < vs.size(); ++i) root[vs[i]] = ws[i];
  // Five weights in the file become eight. Vertex 7 copies position 3 and vertex 8 position 2,
  // each at one half, and vertex 9 copies position 0 at one.
  EXPECT_EQ(root, (std::map<DWORD, float>{{0, 1}, {1, 1}, {2, 0.5f}, {3, 0.5f}, {4, 1}, {7, 0.5f}, {8, 0.5f}, {9, 1}}));
  DWORD most = 0;
  ASSERT_EQ(l.skin->GetMaxVertexInfluences(&most), D3D_OK);
  // Positions 2 and 3, with their copies, are the ones that carry both bones.
  EXPECT_EQ(most, 2u);

  // Neighbours across edges, the copies joined to their originals.
  EXPECT_EQ(l.Adjacent(0, 0), kNone);
  EXPECT_EQ(l.Adjacent(0, 1), 2u);  // 1-2 with the triangle
  EXPECT_EQ(l.Adjacent(0, 2), 1u);  // 2-0 inside the square
  // By index this edge is 7-8 and shares no vertex with the square. It finds its neighbour because
  // the copies count as the positions they came from.
  EXPECT_EQ(l.Adjacent(3, 0), 1u);  // the pentagon's 3-2 with the square
  EXPECT_EQ(l.Adjacent(5, 1), kNone);
  EXPECT_EQ(l.Adjacent(5, 2), 1u);  // its 0-3 with the square too

  // Ready for the viewer: blended with a palette of both bones.
  ID3DXMesh* blended = nullptr;
  ID3DXBuffer* table = nullptr;
  DWORD groups = 0, influences = 0;
  // A palette of two holds both bones, so the bones force no split and the materials alone decide
  // the number of groups. The remap outputs are optional and passed as null.
  ASSERT_EQ(l.skin->ConvertToIndexedBlendedMesh(D3DXMESH_MANAGED, static_cast<DWORD*>(l.adjacency->GetBufferPointer()),
                                                2, nullptr, nullptr, nullptr, &influences, &groups, &table, &blended),
            D3D_OK);
  EXPECT_EQ(influences, 2u);
  EXPECT_EQ(groups, 2u);  // one per material
  blended->Release();
  table->Release();
}

TEST_F(SkinMeshLoaderTest, MeshWithoutBonesIsAPlainMesh) {
  // The face runs 0,2,1, which is clockwise for a viewer looking along +z. The default culling
  // drops counter-clockwise faces, so the other order would draw nothing below.
  d3dtest::XMeshFile file(kHeader + R"(
Frame Box {
 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,2,1;; }
}
)");
  Loaded l;
  ASSERT_EQ(Load(file.mesh(), &l), D3D_OK);
  EXPECT_EQ(l.skin->GetNumBones(), 0u);
  // With no bones there is no buffer at all, rather than an empty one; the same goes for the
  // materials.
  EXPECT_EQ(l.boneNames, nullptr);
  EXPECT_EQ(l.boneOffsets, nullptr);
  EXPECT_EQ(l.materials, nullptr);
  EXPECT_EQ(l.materialCount, 0u);
  // No normals and no texture coordinates in the file, so the format is reduced to the position.
  EXPECT_EQ(l.skin->GetFVF(), DWORD(D3DFVF_XYZ));
  ID3DXMesh* plain = nullptr;
  ASSERT_EQ(l.skin->GetOriginalMesh(&plain), D3D_OK);
  EXPECT_EQ(plain->GetNumFaces(), 1u);
  // Drawn by the fixed pipeline as the viewer draws a plain mesh.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->BeginScene();
  D3DXMATRIX view, projection;
  // Moves the triangle so that the view axis passes through it. Its corners land at (-0.3, -0.3),
  // (0.7, -0.3) and (-0.3, 0.7), two units in front, which covers the window's centre and leaves
  // the corners free.
  D3DXMatrixTranslation(&view, -0.3f, -0.3f, 2.0f);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(d3dtest::kW) / d3dtest::kH, 0.1f, 10.0f);
  device_->SetTransform(D3DTS_VIEW, &view);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  // The vertices have no normals to light. With lighting off and no vertex colour the pipeline
  // draws them white.
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  // A mesh without materials has its faces in subset 0.
  EXPECT_EQ(plain->DrawSubset(0), D3D_OK);
  device_->EndScene();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  // The centre must be drawn and a pixel near the corner must still show the cleared black, so
  // neither an empty nor a flooded window passes.
  EXPECT_NE(WindowPixel(d3dtest::kW / 2, d3dtest::kH / 2), 0u);
  EXPECT_EQ(WindowPixel(5, 5), 0u);
  plain->Release();
}

TEST_F(SkinMeshLoaderTest, MissingTextureLeavesItsMaterialWithoutOne) {
  d3dtest::XMeshFile file(kHeader + R"(
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,2,1;;
 MeshMaterialList { 1; 1; 0; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "nowhere.bmp"; } } }
}
)");
  Loaded l;
  ASSERT_EQ(Load(file.mesh(), &l), D3D_OK);
  ASSERT_EQ(l.materialCount, 1u);
  // The loader reports the name as written and does not open the file, so the absent picture does
  // not fail the mesh.
  ASSERT_STREQ(l.Material(0).pTextureFilename, "nowhere.bmp");
  // Starts as a non-null value, so the null check below proves that the failing call wrote the
  // pointer itself.
  IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
  const std::string path = (fs::path(testing::TempDir()) / "nowhere.bmp").string();
  EXPECT_EQ(D3DXCreateTextureFromFileA(device_, path.c_str(), &texture), D3DERR_NOTFOUND);
  EXPECT_EQ(texture, nullptr);
}

// Damaged meshes, each a change of one small mesh: refused whole, nothing
// handed out.
TEST_F(SkinMeshLoaderTest, DamagedMeshesAreRefused) {
  // Two triangles with every optional block present, so each case can damage one block and leave
  // the others in order.
  const std::string good =
      "Mesh M { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;;\n"
      " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
      " MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }\n"
      " MeshMaterialList { 1; 2; 0,0; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }\n"
      " SkinWeights { \"B\"; 2; 0,1; 1,1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
      "}\n";
  // The first occurrence of from in the good text is replaced by to, so from must be long enough
  // to hit the intended block.
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    HRESULT result;
  };
  // The edits keep each count in step with the values after it, so the file still parses and the
  // loader has to find the damage. The last case also drops the normals. Its material list still
  // speaks of two faces, so the different error code shows that the absence of faces is noticed
  // before that mismatch.
  const Case cases[] = {
      {"a corner past the vertices", "3;0,2,3;;", "3;0,2,4;;", D3DXERR_INVALIDDATA},
      {"a face of two corners", "3;0,2,3;;", "2;0,2;;", D3DXERR_INVALIDDATA},
      {"normals for one face of two", "2; 3;0,0,0;, 3;0,0,0;;", "1; 3;0,0,0;;", D3DXERR_INVALIDDATA},
      {"a normal past the normals", "3;0,0,0;, 3;0,0,0;;", "3;0,0,0;, 3;0,1,0;;", D3DXERR_INVALIDDATA},
      {"normals for a square face", "3;0,0,0;, 3;0,0,0;;", "3;0,0,0;, 4;0,0,0,0;;", D3DXERR_INVALIDDATA},
      {"texture coordinates for three of four", "4; 0;0;, 1;0;, 1;1;, 0;1;;", "3; 0;0;, 1;0;, 1;1;;",
       D3DXERR_INVALIDDATA},
      {"a material past the list", "1; 2; 0,0;", "1; 2; 0,1;", D3DXERR_INVALIDDATA},
      {"two materials named, one given", "1; 2; 0,0;", "2; 2; 0,1;", D3DXERR_INVALIDDATA},
      {"a weight on a vertex past the mesh", "2; 0,1; 1,1;", "2; 0,4; 1,1;", D3DXERR_INVALIDDATA},
      {"no faces", "2; 3;0,1,2;, 3;0,2,3;;\n MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }", "0;;",
       D3DXERR_LOADEDMESHASNODATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = good;
    const size_t at = text.find(c.from);
    // If the good text changes and a case no longer matches, the test stops here and does not go
    // on to edit at an invalid position.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.from), c.to);
    d3dtest::XMeshFile file(kHeader + text);
    ASSERT_TRUE(file.mesh()) << "the reader refused the file itself";
    // Fresh for each case, so the null checks below speak of this load alone.
    Loaded l;
    EXPECT_EQ(Load(file.mesh(), &l), c.result);
    EXPECT_EQ(l.skin, nullptr);
    EXPECT_EQ(l.adjacency, nullptr);
    EXPECT_EQ(l.materials, nullptr);
  }
  // The good mesh itself loads.
  d3dtest::XMeshFile file(kHeader + good);
  Loaded l;
  EXPECT_EQ(Load(file.mesh(), &l), D3D_OK);
}

TEST_F(SkinMeshLoaderTest, RefusesWhatIsNotAMeshAndTemplatesOfTheWrongShape) {
  // A file whose SkinWeights has a number where the bone's name should be.
  d3dtest::XMeshFile odd(
      "xof 0303txt 0032\n"
      "template SkinWeights {\n <6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n DWORD transformNodeName;\n DWORD n;\n}\n"
      "Frame F { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,2,1;; SkinWeights { 12345; 0; } } }\n");
  ASSERT_TRUE(odd.mesh());
  Loaded l;
  EXPECT_EQ(Load(odd.mesh(), &l), D3DXERR_INVALIDDATA);
  EXPECT_EQ(Load(odd.top(0), &l), D3DXERR_INVALIDDATA);  // the frame
  // A call without a device is an invalid call, reported differently from bad data in the file.
  // The other outputs are null here, so l.skin is the one to check.
  EXPECT_EQ(D3DXLoadSkinMeshFromXof(odd.mesh(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &l.skin),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(l.skin, nullptr);
}

// ---- The models of the program folder -----------------------------------------

std::vector<int> ShippedModels() {
  std::vector<int> numbers;
  for (const auto& entry : fs::directory_iterator(fs::path(WG_PROGRAM_DIR) / "qpxfile"))
    if (entry.path().extension() == ".x") numbers.push_back(std::atoi(entry.path().stem().string().c_str()));
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string ReadWhole(const fs::path& path) {
  std::string bytes;
  // Binary mode, so that no line ends are translated. A file that cannot be opened gives an empty
  // string, which then fails the caller's checks on the parsed file.
  FILE* f = std::fopen(path.string().c_str(), "rb");
  if (!f) return bytes;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

TEST_F(SkinMeshLoaderTest, EveryShippedModelLoadsAndBlendsForTheViewer) {
  const std::vector<int> numbers = ShippedModels();
  // The exact count also keeps an empty folder from passing, since the loop below would then check
  // nothing.
  ASSERT_EQ(numbers.size(), 79u);
  for (int number : numbers) {
    char name[16];
    // Turns the number back into the three-digit file name, 7 into "007". The same name is
    // expected for the model's picture.
    std::snprintf(name, sizeof name, "%03d", number);
    SCOPED_TRACE(name);
    const fs::path folder = fs::path(WG_PROGRAM_DIR) / "qpxfile";
    d3dtest::XMeshFile file(ReadWhole(folder / (std::string(name) + ".x")));
    // The reader got to the end of the file and did not stop early at an error.
    EXPECT_EQ(file.end(), DXFILEERR_NOMOREOBJECTS);
    ASSERT_TRUE(file.mesh());
    Loaded l;
    ASSERT_EQ(Load(file.mesh(), &l), D3D_OK);
    const DWORD bones = l.skin->GetNumBones();
    ASSERT_GE(bones, 1u);
    // 28 is the largest palette requested below, so each model's whole skeleton fits into one.
    ASSERT_LE(bones, 28u);
    std::set<std::string> frames;
    for (const auto& f : file.frames()) frames.insert(f.name);
    // A bone is tied to its frame by name, so a name without a frame would leave that bone without
    // a matrix.
    for (DWORD b = 0; b < bones; ++b) EXPECT_TRUE(frames.count(l.BoneName(b))) << l.BoneName(b);
    ASSERT_GE(l.materialCount, 1u);
    ASSERT_TRUE(l.Material(0).pTextureFilename);
    EXPECT_EQ(std::string(l.Material(0).pTextureFilename), std::string(name) + ".bmp");
    // The paint loads through the picture reader at its size.
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_, (folder / l.Material(0).pTextureFilename).string().c_str(), &texture),
              D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 128u);
    texture->Release();
    // The viewer's blended mesh: one palette, drawn in a group per material.
    ID3DXMesh* blended = nullptr;
    ID3DXBuffer* table = nullptr;
    DWORD groups = 0, influences = 0;
    ASSERT_EQ(l.skin->ConvertToIndexedBlendedMesh(D3DXMESHOPT_VERTEXCACHE | D3DXMESH_MANAGED,
                                                  static_cast<DWORD*>(l.adjacency->GetBufferPointer()),
                                                  std::min<DWORD>(bones, 28), nullptr, nullptr, nullptr, &influences,
                                                  &groups, &table, &blended),
              D3D_OK);
    // All bones fit one palette, so a change of material is the one reason left to start a new
    // group.
    EXPECT_LE(groups, l.materialCount);
    EXPECT_GE(influences, 1u);
    EXPECT_EQ(blended->GetNumFaces(), l.skin->GetNumFaces());
    blended->Release();
    table->Release();
  }
}

}  // namespace
