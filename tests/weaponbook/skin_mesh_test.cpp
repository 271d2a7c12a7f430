// The model renderer's model side: key interpolation of every key type, the
// frames, bones and keys a file gives, the bounding sphere, and the files it
// refuses while keeping the model it has.
#include "weaponbook/skin_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/state/master/data_path.h"
#include "testing.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

void ExpectMatrixNear(const D3DXMATRIX& got, const D3DXMATRIX& want, float tolerance, const std::string& what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " element " << i;
}

D3DXQUATERNION AboutY(float degrees) {
  D3DXQUATERNION q;
  const D3DXVECTOR3 y(0, 1, 0);
  D3DXQuaternionRotationAxis(&q, &y, degrees * kDegree);
  return q;
}

// Matrix keys snap at one half; scale and position keys are linear; the
// times run round the last key's time.
TEST(ModelKeys, MatrixScaleAndPositionKeys) {
  NRXWBCFrame target;
  target.restTransform = Translation(4, 5, 6);
  NRXWBCFrame node;
  node.target = &target;
  const D3DXMATRIX a = Translation(1, 0, 0), b = Translation(0, 1, 0);
  node.matrixKeys = {{0, a}, {100, b}};
  struct MatrixCase {
    float t;
    const D3DXMATRIX* want;
  } matrices[] = {{0, &a}, {40, &a}, {50, &a}, {60, &b}, {99, &b}, {100, &a}, {160, &b}, {1040, &a}};
  for (const MatrixCase& c : matrices) {
    AnimateTarget(node, c.t);
    EXPECT_EQ(target.transform, *c.want) << "matrix keys at " << c.t;
  }

  NRXWBCFrame scaled;
  scaled.target = &target;
  scaled.scaleKeys = {{0, {1, 1, 1}}, {100, {3, 5, 7}}};
  AnimateTarget(scaled, 25);
  D3DXMATRIX want;
  D3DXMatrixScaling(&want, 1.5f, 2, 2.5f);
  // Without position keys the frame keeps the place it rests at.
  ExpectMatrixNear(target.transform, want * Translation(4, 5, 6), 1e-5f, "scale keys");

  NRXWBCFrame moved;
  moved.target = &target;
  moved.positionKeys = {{0, {0, 0, 0}}, {200, {10, 20, 30}}};
  for (auto [t, f] : {std::pair{50.0f, 0.25f}, {190.0f, 0.95f}, {250.0f, 0.25f}}) {
    AnimateTarget(moved, t);
    ExpectMatrixNear(target.transform, Translation(10 * f, 20 * f, 30 * f), 1e-4f, "position keys");
  }

  // A node without keys leaves its frame alone.
  target.transform = b;
  NRXWBCFrame empty;
  empty.target = &target;
  AnimateTarget(empty, 30);
  EXPECT_EQ(target.transform, b);
}

// Rotation keys are interpolated with ten times the fraction, and the
// result's w is negated: keys 10 degrees apart about y show, a quarter of the
// way from key 1 to key 2, key 1 plus 25 degrees, turned the other way.
TEST(ModelKeys, RotationKeysUseTenTimesTheFractionAndNegateW) {
  NRXWBCFrame target;
  target.restTransform = Translation(0, 2, 0);
  NRXWBCFrame node;
  node.target = &target;
  for (int k = 0; k < 6; ++k) {
    const D3DXQUATERNION q = AboutY(10.0f * k);
    node.rotationKeys.push_back({static_cast<uint32_t>(100 * k), q.x, q.y, q.z, q.w});
  }
  struct Case {
    float t;
    float degrees;  // the turn the keys give, before w is negated
  } cases[] = {
      {100, 10}, {125, 35}, {150, 60}, {200, 20}, {210, 30}, {240, 60}, {300, 30}, {330, 60},
  };
  for (const Case& c : cases) {
    AnimateTarget(node, c.t);
    D3DXMATRIX want;
    D3DXMatrixRotationY(&want, -c.degrees * kDegree);
    ExpectMatrixNear(target.transform, want * Translation(0, 2, 0), 2e-3f, "rotation keys at " + std::to_string(c.t));
  }
}

// A program folder with the model folder, and a device on a 360 x 150
// window as the model window makes it.
class ModelRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(dir_.path());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ModelTestWindow";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "ModelTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 360, 150, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(window_);
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_TRUE(d3d_);
    D3DDISPLAYMODE mode{};
    d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferFormat = mode.Format;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window_;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                 &device_),
              D3D_OK);
    d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps_);
    ASSERT_EQ(renderer_.Init(0, device_, caps_), D3D_OK);
  }
  void TearDown() override {
    renderer_.Release();
    if (device_) {
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (d3d_) d3d_->Release();
    DestroyWindow(window_);
    SetProgramFolder("");
  }
  // Writes qpxfile/<name> and loads it.
  HRESULT Load(const std::string& name, const std::string& text) {
    dir_.Write("qpxfile/" + name, text);
    return renderer_.Load((dir_.path() + "\\qpxfile\\" + name).c_str());
  }

  wgtest::TempDir dir_;
  HWND window_ = nullptr;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  D3DCAPS8 caps_{};
  NRXWBCSkinMesh renderer_;
};

const std::string kSkinTemplates =
    "template XSkinMeshHeader {\n <3CF169CE-FF7C-44ab-93C0-F78F62D172E2>\n WORD nMaxSkinWeightsPerVertex;\n"
    " WORD nMaxSkinWeightsPerFace;\n WORD nBones;\n}\n"
    "template SkinWeights {\n <6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n STRING transformNodeName;\n"
    " DWORD nWeights;\n array DWORD vertexIndices[nWeights];\n array FLOAT weights[nWeights];\n"
    " Matrix4x4 matrixOffset;\n}\n";
const std::string kHeader = "xof 0303txt 0032\n" + kSkinTemplates;

// A mesh of four points round (0, 0, 0) (and the origin itself) with two
// triangles; `extra` goes inside the Mesh object.
std::string CrossMesh(const std::string& name, const std::string& extra) {
  return " Mesh " + name +
         " {\n  5;\n  0;0;0;, 2;0;0;, -2;0;0;, 0;2;0;, 0;-2;0;;\n  2;\n  3;0,1,3;, 3;0,2,4;;\n"
         "  MeshTextureCoords { 5; 0;0;, 1;0;, 0;1;, 1;1;, 0.5;0.5;; }\n" +
         extra + " }\n";
}

const std::string kTwoBones =
    "  XSkinMeshHeader { 1; 3; 2; }\n"
    "  SkinWeights { \"Hull\"; 3; 0,1,2; 1,1,1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
    "  SkinWeights { \"Turret\"; 2; 3,4; 1,1; 1,0,0,0,0,1,0,0,0,0,1,0,0,-1,0,1;; }\n";

std::string Material(const std::string& texture) {
  std::string m = "  MeshMaterialList { 1; 2; 0,0; Material { 0.8;0.6;0.4;1;; 12; 0;0;0;; 0.1;0.2;0.3;;";
  if (!texture.empty()) m += " TextureFilename { \"" + texture + "\"; }";
  return m + " } }\n";
}

// A skinned model as our tools write them: a frame above the mesh, bone
// frames under it, an animation set moving one bone by every key type.
std::string SkinnedModel(const std::string& texture, const std::string& keys) {
  return kHeader + "Frame Tank {\n FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,10,0,0,1;; }\n" +
         CrossMesh("Body", Material(texture) + kTwoBones) +
         " Frame Hull {\n  Frame Turret { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1;; } }\n }\n"
         " Frame Antenna { }\n Frame Gun { }\n}\n"
         "AnimationSet Loop {\n Animation Spin {\n  { Turret }\n" +
         keys + " }\n}\n";
}

const std::string kRotationKeys =
    "  AnimationKey { 0; 2; 0;4;1,0,0,0;;, 4800;4;0.7071068,0,0.7071068,0;;; }\n"
    "  AnimationKey { 2; 2; 0;3;0,1,0;;, 4800;3;0,2,0;;; }\n";

TEST_F(ModelRendererTest, SkinnedModelWithFramesBonesKeysAndSphere) {
  dir_.Write("qpxfile/paint.bmp", std::string());  // an empty file is no picture
  ASSERT_EQ(Load("001.x", SkinnedModel("paint.bmp", kRotationKeys)), D3D_OK);
  NRXWBCModel* model = renderer_.Model();
  ASSERT_NE(model, nullptr);
  // The root holds the frame of the file, then the animation set.
  NRXWBCFrame* tank = nullptr;
  for (NRXWBCFrame* f = model->root->firstChild; f; f = f->nextSibling)
    if (f->name == "Tank") tank = f;
  ASSERT_NE(tank, nullptr);
  EXPECT_FALSE(model->root->meshes);
  // Children: the first stays first, later ones come right after it.
  std::vector<std::string> children;
  for (NRXWBCFrame* f = tank->firstChild; f; f = f->nextSibling) children.push_back(f->name);
  EXPECT_EQ(children, (std::vector<std::string>{"Hull", "Gun", "Antenna"}));
  EXPECT_EQ(tank->restTransform, Translation(10, 0, 0));

  NRXWBCMeshContainer* body = tank->meshes;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->name, "Body");
  ASSERT_NE(body->skin, nullptr);
  EXPECT_EQ(body->madeFor, NRXWBCSkinMesh::kMethodShaders);
  EXPECT_EQ(body->influences, 1u);
  EXPECT_EQ(body->paletteSize, 2u);
  EXPECT_EQ(body->mesh->GetFVF(), D3DFVF_XYZB1 | D3DFVF_NORMAL | D3DFVF_TEX1 | D3DFVF_LASTBETA_UBYTE4);
  EXPECT_EQ(renderer_.LargestBoneCount(), 2);
  NRXWBCFrame* turret = NRXWBCModel::FindFrame(model->root, "Turret");
  ASSERT_NE(turret, nullptr);
  ASSERT_EQ(body->boneMatrices.size(), 2u);
  EXPECT_EQ(body->boneMatrices[0], &NRXWBCModel::FindFrame(model->root, "Hull")->combined);
  EXPECT_EQ(body->boneMatrices[1], &turret->combined);
  ExpectMatrixNear(body->boneOffsets[1], Translation(0, -1, 0), 0, "bone offset");
  ASSERT_EQ(body->materialCount, 1u);
  EXPECT_FLOAT_EQ(body->materials[0].Diffuse.g, 0.6f);
  EXPECT_FLOAT_EQ(body->materials[0].Power, 12);
  // The texture file is no picture: the material stays plain.
  EXPECT_EQ(body->textures[0], nullptr);

  // Keys as the file gives them: rotations read w first.
  NRXWBCFrame* spin = model->animations;
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->nextAnimation, nullptr);
  EXPECT_EQ(spin->target, turret);
  ASSERT_EQ(spin->rotationKeys.size(), 2u);
  EXPECT_EQ(spin->rotationKeys[1].time, 4800u);
  EXPECT_FLOAT_EQ(spin->rotationKeys[1].w, 0.7071068f);
  EXPECT_FLOAT_EQ(spin->rotationKeys[1].y, 0.7071068f);
  EXPECT_FLOAT_EQ(spin->rotationKeys[0].w, 1.0f);
  ASSERT_EQ(spin->positionKeys.size(), 2u);

  // The sphere of the placed vertices, the origin left out: centre (10, 0, 0),
  // radius 2.
  EXPECT_NEAR(model->centre.x, 10, 1e-5f);
  EXPECT_NEAR(model->centre.y, 0, 1e-5f);
  EXPECT_NEAR(model->radius, 2, 1e-5f);

  // The clock: 4.8 ticks a millisecond from the renderer's start; at the
  // start the turret stands at its first keys.
  renderer_.Update(0);
  ExpectMatrixNear(turret->transform, Translation(0, 1, 0), 1e-5f, "turret at 0");
  renderer_.Update(50);
  EXPECT_FLOAT_EQ(model->time, 240.0f);
}

// A file of one Mesh: a root with that mesh and no children; a mesh without
// bones is drawn as it is; a missing texture leaves the material plain.
TEST_F(ModelRendererTest, PlainMeshesAndTextures) {
  // 2 x 2 pixels, 24 bits.
  std::string bmp = "BM";
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += char((v >> (8 * i)) & 255);
  };
  auto le16 = [&](uint16_t v) { bmp += char(v & 255), bmp += char(v >> 8); };
  le32(14 + 40 + 16), le32(0), le32(54), le32(40), le32(2), le32(2), le16(1), le16(24), le32(0), le32(16);
  le32(2835), le32(2835), le32(0), le32(0);
  bmp += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00\x00\x00", 16);
  dir_.Write("qpxfile/wood.bmp", bmp);
  struct Case {
    std::string texture;
    bool hasTexture;
  } cases[] = {{"wood.bmp", true}, {"missing.bmp", false}, {"", false}};
  for (const Case& c : cases) {
    ASSERT_EQ(Load("002.x", "xof 0303txt 0032\n" + CrossMesh("Crate", Material(c.texture))), D3D_OK) << c.texture;
    NRXWBCModel* model = renderer_.Model();
    EXPECT_EQ(model->root->firstChild, nullptr);
    NRXWBCMeshContainer* crate = model->root->meshes;
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->next, nullptr);
    EXPECT_EQ(crate->skin, nullptr);
    EXPECT_EQ(crate->madeFor, NRXWBCSkinMesh::kMethodNone);
    EXPECT_EQ(crate->mesh->GetNumFaces(), 2u);
    EXPECT_EQ(crate->textures[0] != nullptr, c.hasTexture) << c.texture;
    EXPECT_NEAR(model->radius, 2, 1e-5f);
  }
  // Without a material list: one grey material.
  ASSERT_EQ(Load("003.x", "xof 0303txt 0032\n" + CrossMesh("Bare", "")), D3D_OK);
  NRXWBCMeshContainer* bare = renderer_.Model()->root->meshes;
  ASSERT_EQ(bare->materialCount, 1u);
  EXPECT_FLOAT_EQ(bare->materials[0].Diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(bare->materials[0].Specular.b, 0.5f);
  EXPECT_FLOAT_EQ(bare->materials[0].Diffuse.a, 0.0f);
  EXPECT_FLOAT_EQ(bare->materials[0].Ambient.r, 0.0f);

  // Every vertex at the origin: radius 0, and the camera still gets one.
  ASSERT_EQ(Load("004.x", "xof 0303txt 0032\nMesh Dot { 3; 0;0;0;, 0;0;0;, 0;0;0;; 1; 3;0,1,2;; }\n"), D3D_OK);
  EXPECT_EQ(renderer_.Model()->radius, 0.0f);
  EXPECT_GT(renderer_.CameraRadius(), 0.0f);
}

// Files the renderer refuses; each leaves the model it had, with its bones.
TEST_F(ModelRendererTest, RefusedFilesKeepThePreviousModel) {
  ASSERT_EQ(Load("001.x", SkinnedModel("", kRotationKeys)), D3D_OK);
  NRXWBCModel* before = renderer_.Model();
  const auto spin = [](const std::string& animation) { return SkinnedModel("", animation); };
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"not a model file", "this is not a model"},
      {"a damaged mesh", "xof 0303txt 0032\nMesh Broken { 3; 0;0;0;, 1;0;0;; }\n"},
      {"a bone without its frame",
       kHeader + "Frame Tank {\n" + CrossMesh("Body", kTwoBones) + " Frame Hull { }\n}\n"},
      {"a key list of type 3", spin("  AnimationKey { 3; 1; 10;3;1,1,1;;; }\n")},
      {"a key list of type 5", spin("  AnimationKey { 5; 1; 10;3;1,1,1;;; }\n")},
      {"two rotation lists", spin(kRotationKeys + "  AnimationKey { 0; 1; 10;4;1,0,0,0;;; }\n")},
      {"a last key at time 0", spin("  AnimationKey { 1; 2; 0;3;1,1,1;;, 0;3;2,2,2;;; }\n")},
      {"a rotation key of three values", spin("  AnimationKey { 0; 1; 10;3;1,0,0;;; }\n")},
      {"a second frame named", spin("  { Hull }\n" + kRotationKeys)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(SUCCEEDED(Load("009.x", c.text))) << c.what;
    EXPECT_EQ(renderer_.Model(), before) << c.what;
    EXPECT_EQ(renderer_.LargestBoneCount(), 2) << c.what;
  }
  EXPECT_FALSE(SUCCEEDED(renderer_.Load("")));
  EXPECT_FALSE(SUCCEEDED(renderer_.Load((dir_.path() + "\\qpxfile\\none.x").c_str())));
  EXPECT_EQ(renderer_.Model(), before);
  // An animation of a frame the file does not have.
  const std::string unknown = kHeader + "Frame Tank {\n" + CrossMesh("Body", Material("")) +
                              "}\nAnimation Lost {\n { Nowhere }\n" + kRotationKeys + "}\n";
  EXPECT_FALSE(SUCCEEDED(Load("010.x", unknown)));
  EXPECT_EQ(renderer_.Model(), before);
}

// The skinning shaders: a bone's byte picks its palette slot three
// registers apart from c9, and the last weight is what the others leave of 1.
TEST_F(ModelRendererTest, ShadersPickSlotsAndTheLastWeight) {
  DWORD shaders[4] = {};
  for (int n = 1; n <= 4; ++n) {
    const std::string text = NRXWBCSkinMesh::ShaderProgram(n);
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(D3DXAssembleShader(text.data(), UINT(text.size()), 0, nullptr, &code, nullptr), D3D_OK) << n;
    const std::vector<DWORD> declaration = NRXWBCSkinMesh::ShaderDeclaration(n);
    ASSERT_EQ(device_->CreateVertexShader(declaration.data(), static_cast<const DWORD*>(code->GetBufferPointer()),
                                          &shaders[n - 1], 0),
              D3D_OK);
    code->Release();
  }
  // Clip space is the bones' space: x -1..1 across the 360 pixels.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device_->SetVertexShaderConstant(2, &identity, 4);
  const float toLight[4] = {0, 0, -1, 0}, constants[4] = {1, 0, 0, 765.01f};
  const float red[4] = {1, 0, 0, 1}, none[4] = {0, 0, 0, 0};
  device_->SetVertexShaderConstant(0, constants, 1);
  device_->SetVertexShaderConstant(1, toLight, 1);
  device_->SetVertexShaderConstant(7, none, 1);
  device_->SetVertexShaderConstant(8, red, 1);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetRenderState(D3DRS_ZENABLE, FALSE);
  auto slot = [&](int j, float x) {
    const float rows[12] = {1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0};
    device_->SetVertexShaderConstant(9 + 3 * j, rows, 3);
  };
  // A small triangle round the origin, every corner with the same bones.
  auto draw = [&](int n, const std::vector<float>& weights, DWORD bytes) {
    std::vector<float> data;
    const float corners[3][2] = {{-0.03f, -0.06f}, {0.0f, 0.06f}, {0.03f, -0.06f}};
    for (const auto& c : corners) {
      data.insert(data.end(), {c[0], c[1], 0.5f});
      data.insert(data.end(), weights.begin(), weights.end());
      float packed;
      std::memcpy(&packed, &bytes, 4);
      data.push_back(packed);
      data.insert(data.end(), {0, 0, -1, 0, 0});
    }
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    device_->SetVertexShader(shaders[n - 1]);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, data.data(), UINT(data.size() / 3 * 4)), D3D_OK);
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  };
  auto redAt = [&](int x) {
    const plat::Surface s = plat::testing::WindowPixels(window_);
    return (s.Row(75)[x] & 0xFFFFFF) == 0xFF0000;
  };
  // One bone of byte 2: slot 2, c15-c17, half way to the right.
  slot(0, -0.5f);
  slot(2, 0.5f);
  draw(1, {}, 0x00000002);
  EXPECT_TRUE(redAt(270));
  EXPECT_FALSE(redAt(90));
  EXPECT_FALSE(redAt(180));
  // Four bones with 0.25 each given: the fourth gets the remaining 0.25.
  slot(0, 0);
  slot(1, 0);
  slot(2, 0);
  slot(3, 1.6f);
  draw(4, {0.25f, 0.25f, 0.25f}, 0x03020100);
  EXPECT_TRUE(redAt(252));
  EXPECT_FALSE(redAt(180));
  // Two bones: the second gets 1 minus the first.
  slot(1, 1.0f);
  draw(2, {0.25f}, 0x00000100);
  EXPECT_TRUE(redAt(315));
  for (DWORD s : shaders) device_->DeleteVertexShader(s);
}

}  // namespace
