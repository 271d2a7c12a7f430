// Skinned models drawn through the device as the viewer draws them: the
// generated 2,000-face, 28-bone tube and shipped models, blended meshes
// drawn group by group with the skinning shaders, in several poses, onto
// one sheet for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "d3dx8.h"
#include "platform/testing/d3d8_blended_draw.h"
#include "platform/testing/d3d8_skinned_tube.h"
#include "tests/platform/d3d8/device_fixture.h"
#include "tests/platform/d3dx8/x_mesh_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace dt = plat::d3d8::testing;
using d3dtest::kH;
using d3dtest::kW;

// Frame clears to this colour and Covered counts the pixels that differ from it. Both sides must
// share the one constant, or an empty frame would count as fully covered.
constexpr uint32_t kBackground = 0xFF506EBF;

fs::path ModelFolder() { return fs::path(WG_PROGRAM_DIR) / "qpxfile"; }

// Gives the bytes unchanged, since "rb" stops any line-end translation. A file that cannot be
// opened gives an empty string, the same as an empty file, so callers must check what they parse
// from it.
std::string ReadWhole(const fs::path& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.string().c_str(), "rb")) {
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

// A blended mesh with what drawing it needs, released at the end.
struct Model {
  ID3DXSkinMesh* skin = nullptr;
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* table = nullptr;
  // Borrows from the members above: draw.mesh is the same pointer as mesh, and draw.groups points
  // into table's buffer. Neither holds a reference of its own, so both last only until the next
  // Blend or the destructor.
  dt::BlendedDraw draw;
  std::vector<D3DXMATRIX> offsets;
  ~Model() {
    // Each entry gives up one reference, so a texture listed twice needs two. Null entries stand
    // for materials without a texture.
    for (IDirect3DTexture8* t : draw.textures)
      if (t) t->Release();
    for (IUnknown* u : std::initializer_list<IUnknown*>{skin, mesh, table})
      if (u) u->Release();
  }
  // May be called again with another palette size, because skin stays as the source and only the
  // blended mesh and its table are replaced. A smaller palette lets one group use fewer bones, so
  // the same mesh may come out in more groups.
  HRESULT Blend(DWORD palette) {
    if (mesh) mesh->Release(), mesh = nullptr;
    if (table) table->Release(), table = nullptr;
    const HRESULT hr = skin->ConvertToIndexedBlendedMesh(D3DXMESHOPT_VERTEXCACHE | D3DXMESH_MANAGED, nullptr, palette,
                                                         nullptr, nullptr, nullptr, &draw.influences,
                                                         &draw.groupCount, &table, &mesh);
    if (FAILED(hr)) return hr;
    draw.mesh = mesh;
    draw.groups = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
    draw.palette = palette;
    return hr;
  }
};

class SkinnedRenderTest : public d3dtest::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    MakeDevice();
    ASSERT_TRUE(dt::MakeSkinningShaders(device_, shaders_));
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  }
  void TearDown() override {
    // Selects a fixed-function vertex format first, so that none of the shaders is current when it
    // is deleted. The base class comes last because these calls still need device_.
    device_->SetVertexShader(D3DFVF_XYZ);
    for (DWORD s : shaders_) device_->DeleteVertexShader(s);
    DeviceFixture::TearDown();
  }

  // One frame of `model` with its bones at `places` (model space), seen
  // through `view` with a field of view of a quarter turn for radius r.
  plat::Surface Frame(Model& model, const std::vector<D3DXMATRIX>& places, const D3DXMATRIX& view, float r) {
    D3DXMATRIX projection;
    // D3DX_PI / 4 is a vertical angle of 45 degrees. The depth range grows with r so that small
    // and large models clip alike: r = 4 gives 0.0625 to 800.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kW) / kH, r / 64, r * 200);
    D3DXVECTOR3 toLight(-0.4f, 0.5f, -0.75f);
    D3DXVec3Normalize(&toLight, &toLight);
    // Only the projection is passed for the camera, as the view is already folded into every bone
    // matrix below.
    dt::SetSkinningScene(device_, projection, toLight);
    model.draw.bones.clear();
    // D3DX multiplies row vectors, so the left matrix acts first: the bone places the vertex in
    // model space, then the view moves it before the camera. The list is rebuilt for each frame
    // because the pose changes.
    for (size_t b = 0; b < places.size(); ++b) model.draw.bones.push_back(places[b] * view);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    device_->BeginScene();
    EXPECT_EQ(dt::DrawBlended(device_, shaders_, model.draw), D3D_OK);
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    // The pixels are read from the window, not the back buffer, so this has to follow Present.
    return plat::testing::WindowPixels(window_);
  }

  // Frames of shipped model `number` as the device draws it, loaded through
  // the skinned-mesh loader, in `poses` poses whose bone frames turn further
  // each time, seen from the front quarter.
  void DrawShipped(int number, int poses, std::vector<plat::Surface>& frames) {
    char name[16];
    // Pads with zeros to the three digits of the file names: 20 becomes "020".
    std::snprintf(name, sizeof name, "%03d", number);
    SCOPED_TRACE(name);
    d3dtest::XMeshFile file(ReadWhole(ModelFolder() / (std::string(name) + ".x")));
    ASSERT_TRUE(file.mesh());
    Model m;
    ID3DXBuffer *materials = nullptr, *names = nullptr, *offsets = nullptr;
    DWORD materialCount = 0;
    ASSERT_EQ(D3DXLoadSkinMeshFromXof(file.mesh(), D3DXMESH_MANAGED, device_, nullptr, &materials, &materialCount,
                                      &names, &offsets, &m.skin),
              D3D_OK);
    // Holds the addresses of the three buffer pointers and releases them on every way out,
    // including the early returns that the ASSERT lines below can take.
    struct Release {
      ID3DXBuffer** buffers[3];
      ~Release() {
        for (ID3DXBuffer** b : buffers)
          if (*b) (*b)->Release();
      }
    } release{{&materials, &names, &offsets}};
    const DWORD bones = m.skin->GetNumBones();
    for (DWORD i = 0; i < materialCount; ++i) {
      const D3DXMATERIAL& mat = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer())[i];
      m.draw.materials.push_back(mat.MatD3D);
      // The material record of an .x file has no ambient colour, so full white is set here to let
      // ambient light reach the model.
      m.draw.materials.back().Ambient = {1, 1, 1, 1};
      // Pushed even when it stays null, so that textures and materials keep the same index.
      IDirect3DTexture8* tex = nullptr;
      if (mat.pTextureFilename) {
        EXPECT_EQ(D3DXCreateTextureFromFileA(device_, (ModelFolder() / mat.pTextureFilename).string().c_str(), &tex),
                  D3D_OK);
      }
      m.draw.textures.push_back(tex);
    }
    // Each bone's frame.
    std::vector<int> frameOf;
    for (DWORD b = 0; b < bones; ++b) {
      const std::string bone = static_cast<char* const*>(names->GetBufferPointer())[b];
      const auto& all = file.frames();
      // Bones and file frames need not come in the same order, so they are matched by name.
      // frameOf[b] then gives the frame whose matrix moves bone b; the first frame of that name
      // wins.
      const auto it = std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.name == bone; });
      ASSERT_NE(it, all.end());
      frameOf.push_back(int(it - all.begin()));
    }
    const auto* offset = static_cast<const D3DXMATRIX*>(offsets->GetBufferPointer());
    // Asks for room for every bone up to 28. A model of 10 bones gets a palette of 10, while one
    // of 40 gets 28 and may be split into groups.
    ASSERT_EQ(m.Blend(std::min<DWORD>(bones, 28)), D3D_OK);
    // The radius and centre of the mesh at rest.
    ID3DXMesh* source = nullptr;
    // GetOriginalMesh adds a reference, which the Release below gives back.
    m.skin->GetOriginalMesh(&source);
    BYTE* bytes = nullptr;
    source->LockVertexBuffer(D3DLOCK_READONLY, &bytes);
    const UINT stride = D3DXGetFVFVertexSize(source->GetFVF());
    // Starts inside out, so the first vertex replaces both corners.
    D3DXVECTOR3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (DWORD v = 0; v < source->GetNumVertices(); ++v) {
      // The position comes first in a vertex of any FVF layout, so the start of each stride can be
      // read as a vector.
      const auto* p = reinterpret_cast<const D3DXVECTOR3*>(bytes + v * stride);
      D3DXVec3Minimize(&low, &low, p);
      D3DXVec3Maximize(&high, &high, p);
    }
    source->UnlockVertexBuffer();
    source->Release();
    const D3DXVECTOR3 centre = (low + high) * 0.5f, half = (high - low) * 0.5f;
    // Half the diagonal of the box, so a sphere of this radius about the centre holds the whole
    // mesh at rest. Half sizes of 2, 1 and 2 give r = 3.
    const float r = D3DXVec3Length(&half);
    D3DXMATRIX toCentre, turn, back, view;
    D3DXMatrixTranslation(&toCentre, -centre.x, -centre.y, -centre.z);
    // 4.712389 is three quarters of a turn; taking off 0.5 radians swings the model about 29
    // degrees from that side, and the pitch of 0.35 tips it about 20 degrees.
    D3DXMatrixRotationYawPitchRoll(&turn, 4.712389f - 0.5f, 0.35f, 0);
    D3DXMatrixTranslation(&back, 0, 0, 1.7f * r);
    // The order matters: the centre goes to the origin first, so the turn spins the model in
    // place, and only then is it pushed away. At 1.7 r the nearest point of the sphere is 0.7 r
    // off, well beyond the near plane at r / 64.
    view = toCentre * turn * back;
    for (int p = 0; p < poses; ++p) {
      std::vector<D3DXMATRIX> local;
      for (size_t f = 0; f < file.frames().size(); ++f) {
        D3DXMATRIX spin;
        // Pose 0 has no turn at all and is the rest pose. In pose 3 odd frames turn by 1.2 radians
        // and even ones by -1.2, while frame 0 stays still so that the model as a whole keeps its
        // heading.
        D3DXMatrixRotationY(&spin, f == 0 ? 0.0f : 0.4f * float(p) * (f % 2 ? 1.0f : -1.0f));
        // The spin stands on the left, so it turns the frame about its own origin before the rest
        // matrix carries it to its place in the parent.
        local.push_back(spin * file.frames()[f].rest);
      }
      const std::vector<D3DXMATRIX> combined = d3dtest::Combined(file.frames(), local);
      std::vector<D3DXMATRIX> places;
      // The offset takes a vertex from the mesh into its bone's space, and the combined matrix
      // takes it from there to the posed model.
      for (DWORD b = 0; b < bones; ++b) places.push_back(offset[b] * combined[size_t(frameOf[b])]);
      frames.push_back(Frame(m, places, view, r));
    }
  }

  void Place(const plat::Surface& frame, int column, int row) {
    // The first call makes the sheet, four frames wide and three high, in opaque black. Later
    // calls must not resize it, or they would lose the frames already placed.
    if (sheet_.width == 0) sheet_.Resize(4 * kW, 3 * kH, 0xFF000000);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) sheet_.Row(row * kH + y)[column * kW + x] = frame.Row(y)[x];
  }

  DWORD shaders_[4] = {};
  plat::Surface sheet_;
};

// The share of pixels that are not background, from 0 to 1. The top byte is masked off, so only
// colour counts.
double Covered(const plat::Surface& s) {
  size_t n = 0;
  for (uint32_t p : s.pixels) n += (p & 0xFFFFFF) != (kBackground & 0xFFFFFF);
  return double(n) / double(s.pixels.size());
}

// The share of pixels whose colour is not exactly equal. Both frames must have the same size,
// since a's length bounds the loop.
double Differing(const plat::Surface& a, const plat::Surface& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
  return double(n) / double(a.pixels.size());
}

TEST_F(SkinnedRenderTest, TubeAndShippedModelsInSeveralPoses) {
  // The tube: 2,000 faces, 28 bones, two materials, a jet's paint.
  const dt::SkinnedTube tube = dt::MakeSkinnedTube(51, 20, 28, 4, 2);
  ASSERT_EQ(tube.Faces(), 2000u);
  Model t;
  ASSERT_EQ(dt::MakeTubeSkinMesh(tube, device_, D3DXMESH_MANAGED, &t.skin), D3D_OK);
  D3DMATERIAL8 paint = {}, band = {};
  paint.Diffuse = {1, 1, 1, 1};
  paint.Ambient = {1, 1, 1, 1};
  band = paint;
  band.Diffuse = {1.0f, 0.75f, 0.4f, 1};
  t.draw.materials = {paint, band};
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(device_, (ModelFolder() / "005.bmp").string().c_str(), &texture), D3D_OK);
  t.draw.textures = {texture};
  // Both materials use one texture, and the second entry needs this extra reference because ~Model
  // releases each entry.
  texture->AddRef();
  t.draw.textures.push_back(texture);

  D3DXMATRIX turn, back, tubeView;
  D3DXMatrixRotationYawPitchRoll(&turn, 0.35f, 0.45f, 0);
  D3DXMatrixTranslation(&back, 0, 0, 8.5f);
  tubeView = turn * back;
  // The fixed seed makes pose 3 repeat from run to run. The braces below also fix the order of the
  // three draws for each bone.
  std::mt19937 random(62);
  std::uniform_real_distribution<float> angle(-0.25f, 0.25f);
  std::vector<std::vector<D3DXVECTOR3>> poses(4);
  for (int b = 0; b < 28; ++b) {
    poses[0].push_back({0, 0, 0});
    // The sine comes round after about 14 bones (14 x 0.45 = 6.3), so the 28 bones carry two
    // waves.
    poses[1].push_back({0.16f * std::sin(float(b) * 0.45f), 0, 0});
    poses[2].push_back({0.03f, 0, 0.035f});
    poses[3].push_back({angle(random), angle(random), angle(random)});
  }
  ASSERT_EQ(t.Blend(28), D3D_OK);
  EXPECT_EQ(t.draw.groupCount, 2u);  // one group per material, not one per face
  std::vector<plat::Surface> tubeFrames;
  for (int p = 0; p < 4; ++p) {
    tubeFrames.push_back(Frame(t, dt::TubeBoneMatrices(tube, poses[size_t(p)]), tubeView, 4));
    Place(tubeFrames.back(), p, 0);
    EXPECT_GT(Covered(tubeFrames.back()), 0.04) << "pose " << p;
  }
  for (int p = 1; p < 4; ++p) EXPECT_GT(Differing(tubeFrames[0], tubeFrames[size_t(p)]), 0.01) << "pose " << p;
  // Smaller palettes split the tube into more groups and copy the vertices
  // they share; the picture stays the same.
  ASSERT_EQ(t.Blend(12), D3D_OK);
  // 28 bones cannot fit in two palettes of 12, so at least three groups are needed. The upper
  // limit catches a split that breaks the tube up far more than that.
  EXPECT_GT(t.draw.groupCount, 2u);
  EXPECT_LE(t.draw.groupCount, 8u);
  // Uses the matrices of pose 3 again, so the grouping is all that differs between the two
  // pictures.
  const plat::Surface split = Frame(t, dt::TubeBoneMatrices(tube, poses[3]), tubeView, 4);
  EXPECT_LT(Differing(tubeFrames[3], split), 0.001);

  // Shipped models: a helicopter and a tank, their bone frames turned.
  const int models[2] = {20, 26};
  for (int row = 0; row < 2; ++row) {
    std::vector<plat::Surface> frames;
    ASSERT_NO_FATAL_FAILURE(DrawShipped(models[row], 4, frames));
    for (int p = 0; p < 4; ++p) {
      Place(frames[size_t(p)], p, row + 1);
      EXPECT_GT(Covered(frames[size_t(p)]), 0.02) << models[row] << " pose " << p;
    }
    // Compares rest with the widest turn, where a model whose bones do not move would show no
    // change.
    EXPECT_GT(Differing(frames[0], frames[3]), 0.005) << models[row];
  }
  const fs::path out = fs::path(WG_BINARY_DIR) / "screenshots";
  fs::create_directories(out);
  EXPECT_TRUE(plat::SavePng(sheet_, (out / "d3dx_skinned_poses.png").string()));
}

// Every shipped model drawn by the device as the viewer will draw it, at rest
// and with its moving parts turned, on sheets of eight rows of two poses.
TEST_F(SkinnedRenderTest, EveryShippedModelInTwoPoses) {
  std::vector<int> numbers;
  for (const auto& entry : fs::directory_iterator(ModelFolder())) {
    const fs::path name = entry.path().filename();
    // Three-character stems match the names DrawShipped builds again from the number, "005" being
    // read as 5 and printed back as "005".
    if (name.extension() == ".x" && name.stem().string().size() == 3) numbers.push_back(std::stoi(name.stem().string()));
  }
  // A directory is listed in no set order; sorting keeps each model in the same place on the
  // sheets.
  std::sort(numbers.begin(), numbers.end());
  ASSERT_GE(numbers.size(), 20u);
  constexpr int kPerSheet = 16;
  const fs::path out = fs::path(WG_BINARY_DIR) / "screenshots";
  fs::create_directories(out);
  for (size_t first = 0; first < numbers.size(); first += kPerSheet) {
    const size_t count = std::min<size_t>(kPerSheet, numbers.size() - first);
    plat::Surface sheet;
    // Two models share a row, each with two poses, hence four columns. The row count rounds up: 5
    // models take 3 rows.
    sheet.Resize(4 * kW, int((count + 1) / 2) * kH, 0xFF000000);
    for (size_t i = 0; i < count; ++i) {
      std::vector<plat::Surface> frames;
      ASSERT_NO_FATAL_FAILURE(DrawShipped(numbers[first + i], 2, frames));
      EXPECT_GT(Covered(frames[0]), 0.01) << numbers[first + i];
      // The sixth model, i = 5, starts at column 2 of row 2, and its second pose goes in column 3.
      const int column = int(i % 2) * 2, row = int(i / 2);
      for (int p = 0; p < 2; ++p)
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) sheet.Row(row * kH + y)[(column + p) * kW + x] = frames[size_t(p)].Row(y)[x];
    }
    EXPECT_TRUE(plat::SavePng(sheet, (out / ("d3dx_models_" + std::to_string(first / kPerSheet + 1) + ".png")).string()));
  }
}

}  // namespace
