// The model window in the viewer's real book window: its device and the
// fallbacks of its creation, the frames it draws on the layer's clock, the
// mouse, the wheel and the trackbar, and pictures of the models it shows.
#include "weaponbook/mesh_window.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/state/master/weapon.h"
#include "platform/testing/timer_period_testing.h"
#include "tests/support/temp_dir.h"
#include "tests/weaponbook/viewer_fixture.h"
#include "weaponbook/book_window.h"
#include "weaponbook/track_bar.h"
#include "weaponbook/viewer_constants.h"

namespace {

using namespace nrxwb;
namespace d3dt = plat::d3d8::testing;

constexpr float kThreeHalves = 4.712389f;

// The six faces of a cube of half-size s, four corners each, as triangles the
// device draws from outside; the top half's corners move with the bone Top.
std::string Cube(const std::string& name, float s, const std::string& texture, bool skinned) {
  struct Face {
    float n[3], u[3];
  } faces[] = {{{1, 0, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}},
               {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}}};
  std::string positions, normals, uvs, tris;
  std::vector<int> top, bottom;
  int k = 0;
  char buf[160];
  for (const Face& f : faces) {
    // v = u x n: the corners run clockwise seen from outside.
    const float v[3] = {f.u[1] * f.n[2] - f.u[2] * f.n[1], f.u[2] * f.n[0] - f.u[0] * f.n[2],
                        f.u[0] * f.n[1] - f.u[1] * f.n[0]};
    const float corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int c = 0; c < 4; ++c) {
      float p[3];
      for (int i = 0; i < 3; ++i) p[i] = s * (f.n[i] + corner[c][0] * f.u[i] + corner[c][1] * v[i]);
      std::snprintf(buf, sizeof buf, "%g;%g;%g;,", p[0], p[1], p[2]);
      positions += buf;
      std::snprintf(buf, sizeof buf, "%g;%g;%g;,", f.n[0], f.n[1], f.n[2]);
      normals += buf;
      std::snprintf(buf, sizeof buf, "%g;%g;,", (corner[c][0] + 1) / 2, (1 - corner[c][1]) / 2);
      uvs += buf;
      (p[1] > 0 ? top : bottom).push_back(k + c);
    }
    std::snprintf(buf, sizeof buf, "3;%d,%d,%d;,3;%d,%d,%d;,", k, k + 1, k + 2, k, k + 2, k + 3);
    tris += buf;
    k += 4;
  }
  auto close = [](std::string t) {
    t.back() = ';';
    return t;
  };
  std::string o = " Mesh " + name + " {\n  24;\n  " + close(positions) + ";\n  12;\n  " + close(tris) + ";\n";
  o += "  MeshNormals { 24; " + close(normals) + "; 12; ";
  std::string normalFaces;
  for (int f = 0; f < 12; ++f) {
    const int base = (f / 2) * 4;
    std::snprintf(buf, sizeof buf, "3;%d,%d,%d;,", base, base + (f % 2 ? 2 : 1), base + (f % 2 ? 3 : 2));
    normalFaces += buf;
  }
  o += close(normalFaces) + "; }\n";
  o += "  MeshTextureCoords { 24; " + close(uvs) + "; }\n";
  o += "  MeshMaterialList { 1; 12; 0,0,0,0,0,0,0,0,0,0,0,0; Material { 0.9;0.8;0.5;1;; 10; 0;0;0;; 0.1;0.1;0.1;;";
  if (!texture.empty()) o += " TextureFilename { \"" + texture + "\"; }";
  o += " } }\n";
  if (skinned) {
    auto list = [](const std::vector<int>& v) {
      std::string t;
      for (int i : v) t += std::to_string(i) + ",";
      t.back() = ';';
      return t;
    };
    auto ones = [](size_t n) {
      std::string t;
      for (size_t i = 0; i < n; ++i) t += "1,";
      t.back() = ';';
      return t;
    };
    o += "  XSkinMeshHeader { 1; 3; 2; }\n";
    o += "  SkinWeights { \"Base\"; " + std::to_string(bottom.size()) + "; " + list(bottom) + " " +
         ones(bottom.size()) + " 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n";
    o += "  SkinWeights { \"Top\"; " + std::to_string(top.size()) + "; " + list(top) + " " + ones(top.size()) +
         " 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n";
  }
  return o + " }\n";
}

const std::string kSkinTemplates =
    "template XSkinMeshHeader {\n <3CF169CE-FF7C-44ab-93C0-F78F62D172E2>\n WORD nMaxSkinWeightsPerVertex;\n"
    " WORD nMaxSkinWeightsPerFace;\n WORD nBones;\n}\n"
    "template SkinWeights {\n <6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n STRING transformNodeName;\n"
    " DWORD nWeights;\n array DWORD vertexIndices[nWeights];\n array FLOAT weights[nWeights];\n"
    " Matrix4x4 matrixOffset;\n}\n";

// A crate whose lid turns about the vertical: 90 degrees a second.
std::string SkinnedCrate(const std::string& texture) {
  return "xof 0303txt 0032\n" + kSkinTemplates + "Frame Crate {\n" + Cube("CrateSkin", 1.0f, texture, true) +
         " Frame Base { Frame Top { } }\n}\n"
         "AnimationSet Turn {\n Animation {\n  { Top }\n"
         "  AnimationKey { 4; 3; 0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;, 2400;16;0,0,-1,0,0,1,0,0,1,0,0,0,0,0,0,1;;,"
         " 4800;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;; }\n }\n}\n";
}

std::string PlainCrate(const std::string& texture) {
  return "xof 0303txt 0032\nFrame Box {\n FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n" +
         Cube("BoxMesh", 1.0f, texture, false) + "}\n";
}

// A 16 x 16 picture of four coloured quarters, 24 bits.
std::string Checker() {
  std::string bmp = "BM";
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += char((v >> (8 * i)) & 255);
  };
  auto le16 = [&](uint16_t v) { bmp += char(v & 255), bmp += char(v >> 8); };
  le32(54 + 16 * 16 * 3), le32(0), le32(54), le32(40), le32(16), le32(16), le16(1), le16(24), le32(0);
  le32(16 * 16 * 3), le32(2835), le32(2835), le32(0), le32(0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int q = (x < 8) + 2 * (y < 8);
      const uint8_t colours[4][3] = {{40, 40, 200}, {40, 200, 40}, {200, 40, 40}, {230, 230, 230}};
      for (int c = 0; c < 3; ++c) bmp += char(colours[q][c]);
    }
  return bmp;
}

class MeshWindowTest : public ViewerWindowTest {
 protected:
  void TearDown() override {
    d3dt::ClearInjections();
    d3dt::SetVertexShaderVersion(D3DVS_VERSION(1, 1));
    ViewerWindowTest::TearDown();
  }
  NRXWBCBookWindow* Book() const { return main_->BookWindow(); }
  NRXWBCMeshWindow* Mesh() const { return Book() ? Book()->MeshWindow() : nullptr; }
  // The book of our own fixture models: "model,weapon,scale" each.
  void WriteBook(const std::vector<std::string>& lines) {
    std::string text = "Xfile\x96\xBC,id,scale,note\r\n";
    for (const std::string& l : lines) text += l + ",note\r\n";
    Write("weaponbook.dat", text);
  }
  void ShowRecord(int record) {
    Book()->SetRecordIndex(record);
    Book()->SetRecord();
    plat::testing::PumpMessages();
  }
  // Runs the layer's clock and lets the window draw what is due.
  void Run(uint64_t ms) {
    plat::testing::RunClock(ms);
    plat::testing::PumpMessages();
  }
  HWND MeshHandle() const { return Mesh()->GetHandle(); }
  POINT MeshToScreen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(MeshHandle(), &p);
    return p;
  }
  // The mean brightness of 30 x 30 blocks of the model window, row by row.
  std::vector<int> Signature() const {
    const plat::Surface s = plat::testing::WindowPixels(MeshHandle());
    std::vector<int> out;
    for (int by = 0; by + 30 <= s.height && by < 150; by += 30)
      for (int bx = 0; bx + 30 <= s.width && bx < 360; bx += 30) {
        int sum = 0;
        for (int y = by; y < by + 30; ++y)
          for (int x = bx; x < bx + 30; ++x) {
            const uint32_t p = s.Row(y)[x];
            sum += int(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255));
          }
        out.push_back(sum / (3 * 900));
      }
    return out;
  }
  void Keep(const std::string& name) {
    const char* keep = std::getenv("WG_BOOK_PICTURES_OUT");
    plat::testing::SaveWindowPng(main_->GetHandle(), (keep ? std::string(keep) : pictures_.path()) + "/" + name);
  }
  wgtest::TempDir pictures_;
};

// The first record's model in a 360 x 150 child at (12, 56), redrawn on a
// 10 ms timer, the trackbar beside it; the finer timer resolution lasts as
// long as the window.
TEST_F(MeshWindowTest, ShowsTheModelBesideTheTrackbar) {
  plat::clock::SetVirtual(true, 0);
  const int periodsBefore = plat::sound::testing::RaisedTimerPeriods();
  Open();
  NRXWBCMeshWindow* mesh = Mesh();
  ASSERT_NE(mesh, nullptr);
  char name[64] = {};
  GetClassNameA(MeshHandle(), name, sizeof name);
  EXPECT_STREQ(name, "NRXWB_MESH_CNAME");
  RECT r{};
  GetWindowRect(MeshHandle(), &r);
  MapWindowPoints(nullptr, Book()->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.top, 56);
  EXPECT_EQ(r.right - r.left, 360);
  EXPECT_EQ(r.bottom - r.top, 150);
  EXPECT_TRUE(IsWindowVisible(MeshHandle()));
  EXPECT_TRUE(mesh->ModelReady());
  EXPECT_TRUE(mesh->TimerRunning());
  EXPECT_TRUE(IsWindowVisible(Book()->TrackBar()->GetHandle()));
  D3DDEVICE_CREATION_PARAMETERS made{};
  ASSERT_EQ(mesh->Device()->GetCreationParameters(&made), D3D_OK);
  EXPECT_EQ(made.BehaviorFlags, static_cast<DWORD>(D3DCREATE_HARDWARE_VERTEXPROCESSING));
  EXPECT_EQ(plat::sound::testing::RaisedTimerPeriods(), periodsBefore + 1);
  // The start view: level, turned three quarters, zoom 0.
  EXPECT_FLOAT_EQ(mesh->Attitude().yaw, kThreeHalves);
  EXPECT_EQ(mesh->ZoomLevel(), 0);
  // Frames come with the clock: the animation runs.
  const std::vector<int> first = Signature();
  Run(300);
  const std::vector<int> beforeLoss = Signature();
  EXPECT_NE(beforeLoss, first);
  // A lost device is reset on the next frames until it works again.
  d3dt::ResetCallCounts();
  d3dt::InjectResult(plat::d3d8::FaultOp::Reset, D3DERR_DEVICELOST, 2);
  d3dt::LoseDevices();
  for (int i = 0; i < 4; ++i) Run(10);
  EXPECT_GE(d3dt::CallCount(plat::d3d8::FaultOp::Reset), 3);
  // The model and its backdrop come back as they were.
  const std::vector<int> back = Signature();
  ASSERT_EQ(back.size(), beforeLoss.size());
  for (size_t k = 0; k < back.size(); ++k) EXPECT_NEAR(back[k], beforeLoss[k], 6) << "block " << k;
  // Recovered: frames present again without resets.
  d3dt::ResetCallCounts();
  Run(50);
  EXPECT_EQ(d3dt::CallCount(plat::d3d8::FaultOp::Reset), 0);
  EXPECT_GE(d3dt::CallCount(plat::d3d8::FaultOp::Present), 1);

  DestroyWindow(main_->GetHandle());
  plat::testing::PumpMessages();
  main_ = nullptr;
  EXPECT_EQ(plat::sound::testing::RaisedTimerPeriods(), periodsBefore);
}

// Device creation tries hardware, mixed, then software vertex processing
// (mixed first when the adapter's shaders are below 1.1); when nothing can be
// made the window stays hidden, the book shows the picture, and the main
// window warns.
TEST_F(MeshWindowTest, DeviceCreationFallbacks) {
  plat::clock::SetVirtual(true, 0);
  data_ = LoadData();
  std::vector<int> drawn;
  const DWORD hw = D3DCREATE_HARDWARE_VERTEXPROCESSING, mixed = D3DCREATE_MIXED_VERTEXPROCESSING,
              sw = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  struct Case {
    const char* what;
    DWORD shaderVersion;
    std::vector<DWORD> failing;  // behaviours CreateDevice refuses
    plat::d3d8::FaultOp otherFault;
    int tries;
    DWORD made;  // 0: no device
  } cases[] = {
      {"hardware", D3DVS_VERSION(1, 1), {}, plat::d3d8::FaultOp::Count, 1, hw},
      {"no hardware: mixed", D3DVS_VERSION(1, 1), {hw}, plat::d3d8::FaultOp::Count, 2, mixed},
      {"only software", D3DVS_VERSION(1, 1), {hw, mixed}, plat::d3d8::FaultOp::Count, 3, sw},
      {"old shaders: mixed first", D3DVS_VERSION(1, 0), {}, plat::d3d8::FaultOp::Count, 1, mixed},
      {"old shaders, no mixed", D3DVS_VERSION(1, 0), {mixed}, plat::d3d8::FaultOp::Count, 2, sw},
      {"nothing", D3DVS_VERSION(1, 1), {hw, mixed, sw}, plat::d3d8::FaultOp::Count, 3, 0},
      {"old shaders, nothing", D3DVS_VERSION(1, 0), {mixed, sw}, plat::d3d8::FaultOp::Count, 2, 0},
      {"no Direct3D", D3DVS_VERSION(1, 1), {}, plat::d3d8::FaultOp::Create, 0, 0},
      {"no display mode", D3DVS_VERSION(1, 1), {}, plat::d3d8::FaultOp::GetAdapterDisplayMode, 0, 0},
  };
  for (const Case& c : cases) {
    d3dt::ClearInjections();
    d3dt::ResetCallCounts();
    d3dt::SetVertexShaderVersion(c.shaderVersion);
    for (DWORD behaviour : c.failing) d3dt::InjectResult(plat::d3d8::FaultOp::CreateDevice, D3DERR_NOTAVAILABLE, 1, behaviour);
    if (c.otherFault != plat::d3d8::FaultOp::Count) d3dt::InjectResult(c.otherFault, E_FAIL);
    plat::testing::ClearMessageBoxCalls();
    main_ = new NRXWBCMainWindow;
    theApp.mainWindow = main_;
    ASSERT_TRUE(main_->Create()) << c.what;
    plat::testing::PumpMessages();
    NRXWBCMeshWindow* mesh = Mesh();
    ASSERT_NE(mesh, nullptr) << c.what;
    EXPECT_EQ(d3dt::CallCount(plat::d3d8::FaultOp::CreateDevice), c.tries) << c.what;
    const auto boxes = plat::testing::MessageBoxCalls();
    if (c.made) {
      ASSERT_NE(mesh->Device(), nullptr) << c.what;
      D3DDEVICE_CREATION_PARAMETERS made{};
      mesh->Device()->GetCreationParameters(&made);
      EXPECT_EQ(made.BehaviorFlags, c.made) << c.what;
      EXPECT_TRUE(mesh->ModelReady()) << c.what;
      EXPECT_TRUE(IsWindowVisible(MeshHandle())) << c.what;
      EXPECT_TRUE(boxes.empty()) << c.what;
      // Every kind of processing draws the same frame, processor shaders
      // included.
      Run(20);
      const std::vector<int> seen = Signature();
      if (drawn.empty()) drawn = seen;
      ASSERT_EQ(seen.size(), drawn.size());
      for (size_t k = 0; k < seen.size(); ++k) EXPECT_NEAR(seen[k], drawn[k], 1) << c.what << " block " << k;
    } else {
      EXPECT_EQ(mesh->Device(), nullptr) << c.what;
      EXPECT_FALSE(mesh->ModelReady()) << c.what;
      EXPECT_FALSE(mesh->TimerRunning()) << c.what;
      EXPECT_FALSE(IsWindowVisible(MeshHandle())) << c.what;
      EXPECT_FALSE(IsWindowVisible(Book()->TrackBar()->GetHandle())) << c.what;
      ASSERT_EQ(boxes.size(), 1u) << c.what;
      EXPECT_EQ(boxes[0].text, "デバイスの作成に失敗しました。") << c.what;
      EXPECT_EQ(boxes[0].caption, "警告") << c.what;
      EXPECT_EQ(boxes[0].owner, main_->GetHandle()) << c.what;
      // Timer messages draw nothing without a device.
      Run(50);
    }
    DestroyWindow(main_->GetHandle());
    main_ = nullptr;
    // The next window starts on this thread: its quit is taken here, as the
    // program's loop would.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message != WM_QUIT) DispatchMessageA(&m);
    EXPECT_EQ(d3dt::LiveDeviceCount(), 0) << c.what;
  }
}

// The wheel and the trackbar share the zoom level 0-10; the wheel tells the
// book window, which moves its trackbar. A right click restores the start
// view at once.
TEST_F(MeshWindowTest, WheelTrackbarAndRightClick) {
  Open();
  NRXWBCMeshWindow* mesh = Mesh();
  ASSERT_TRUE(mesh && mesh->ModelReady());
  NRXWBCTrackBar* bar = Book()->TrackBar();
  const POINT centre = MeshToScreen(180, 75);
  plat::testing::MouseMove(centre.x, centre.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(GetFocus(), MeshHandle());
  // Forward at level 0: stays, and nothing is posted.
  plat::testing::MouseWheel(centre.x, centre.y, 120);
  plat::testing::PumpMessages();
  EXPECT_EQ(mesh->ZoomLevel(), 0);
  for (int i = 0; i < 14; ++i) plat::testing::MouseWheel(centre.x, centre.y, -120);
  plat::testing::PumpMessages();
  EXPECT_EQ(mesh->ZoomLevel(), 10);
  EXPECT_EQ(bar->Position(), 10);
  plat::testing::MouseWheel(centre.x, centre.y, 120);
  plat::testing::PumpMessages();
  EXPECT_EQ(mesh->ZoomLevel(), 9);
  EXPECT_EQ(bar->Position(), 9);
  bar->SetPos(3, true);
  plat::testing::PumpMessages();
  EXPECT_EQ(mesh->ZoomLevel(), 3);

  // The first record flies: the arcball turns it. A drag, then a right click.
  ASSERT_FALSE(mesh->GroundWeapon());
  Run(20);
  const std::vector<int> start = Signature();
  plat::testing::MouseDown(centre.x, centre.y);
  plat::testing::MouseMove(centre.x + 60, centre.y + 20);
  plat::testing::MouseUp(centre.x + 60, centre.y + 20);
  plat::testing::PumpMessages();
  D3DXMATRIX turned = mesh->ArcBall().RotationMatrix();
  EXPECT_FALSE(D3DXMatrixIsIdentity(&turned));
  plat::testing::MouseDown(centre.x, centre.y, 1);
  plat::testing::MouseUp(centre.x, centre.y, 1);
  plat::testing::PumpMessages();
  EXPECT_FLOAT_EQ(mesh->Attitude().yaw, kThreeHalves);
  EXPECT_FLOAT_EQ(mesh->ArcBall().CurrentRotation().w, 0.7161370f);
  // The next frame is the start view again.
  Run(20);
  D3DXMATRIX startView;
  D3DXMatrixRotationYawPitchRoll(&startView, kThreeHalves, 0, 0);
  EXPECT_EQ(mesh->ArcBall().RotationMatrix(), startView);
  EXPECT_EQ(mesh->Renderer().worldRotation, startView);
}

// A ground vehicle is turned by its angles. Dragging down while it faces the
// front tilts it to a quarter turn and no further, however far the pointer
// goes beyond the window.
TEST_F(MeshWindowTest, GroundVehiclesTurnByTheirAngles) {
  Open();
  int tank = -1;
  for (int r = 0; r < data_->RecordCount() && tank < 0; ++r)
    if (data_->RecordWeapon(r)->layer == 3) tank = r;
  ASSERT_GE(tank, 0);
  ShowRecord(tank);
  NRXWBCMeshWindow* mesh = Mesh();
  ASSERT_TRUE(mesh->GroundWeapon());
  const POINT centre = MeshToScreen(180, 75);
  plat::testing::MouseMove(centre.x, centre.y);
  // Turn to face the front: yaw from 3/2 pi to pi is 157 pixels to the right.
  plat::testing::MouseDown(centre.x, centre.y);
  plat::testing::MouseMove(centre.x + 157, centre.y);
  plat::testing::PumpMessages();
  Run(10);
  EXPECT_NEAR(mesh->Attitude().yaw, 3.14f, 0.02f);
  for (int dy = 40; dy <= 400; dy += 40) {
    plat::testing::MouseMove(centre.x + 157, centre.y + dy);
    plat::testing::PumpMessages();
    Run(10);
    EXPECT_LE(mesh->Attitude().pitch, 1.5707964f);
  }
  EXPECT_FLOAT_EQ(mesh->Attitude().pitch, 1.5707964f);
  // Far above and left of the window, held by the capture: the angles stay
  // within a turn.
  plat::testing::MouseMove(centre.x - 3000, centre.y - 3000);
  plat::testing::PumpMessages();
  Run(10);
  for (float a : {mesh->Attitude().pitch, mesh->Attitude().yaw, mesh->Attitude().roll}) {
    EXPECT_GE(a, 0.0f);
    EXPECT_LE(a, 6.2831855f);
  }
  plat::testing::MouseUp(centre.x, centre.y);
  plat::testing::PumpMessages();
}

// A record whose model cannot be read keeps the model shown, with the new
// record's scale; a first record without a model leaves the window hidden
// until a record with one comes.
TEST_F(MeshWindowTest, ModelsThatCannotBeRead) {
  Write("qpxfile/901.x", PlainCrate(""));
  Write("qpxfile/902.x", "not a model");
  WriteBook({"902,10,1.0", "901,10,1.0", "902,11,2.0"});
  Open();
  NRXWBCMeshWindow* mesh = Mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mesh->ModelReady());
  EXPECT_FALSE(IsWindowVisible(MeshHandle()));
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  ShowRecord(1);
  EXPECT_TRUE(mesh->ModelReady());
  EXPECT_TRUE(IsWindowVisible(MeshHandle()));
  EXPECT_TRUE(IsWindowVisible(Book()->TrackBar()->GetHandle()));
  NRXWBCModel* shown = mesh->Renderer().Model();
  ShowRecord(2);
  EXPECT_EQ(mesh->Renderer().Model(), shown);
  EXPECT_FLOAT_EQ(mesh->ModelScale(), 2.0f);
  Run(20);
}

// The model window at fixed moments of the virtual clock: a skinned crate
// whose lid turns, a crate without bones, and a skinned crate whose texture
// is missing; against the pictures they are known to give (30-pixel blocks
// within 4 levels).
TEST_F(MeshWindowTest, GoldenFrames) {
  plat::clock::SetVirtual(true, 0);
  Write("qpxfile/checker.bmp", Checker());
  Write("qpxfile/901.x", SkinnedCrate("checker.bmp"));
  Write("qpxfile/902.x", PlainCrate("checker.bmp"));
  Write("qpxfile/903.x", SkinnedCrate("nowhere.bmp"));
  WriteBook({"901,200,1.0", "902,10,1.0", "903,100,1.0"});
  Open();
  ASSERT_TRUE(Mesh()->ModelReady());
  std::vector<std::vector<int>> seen;
  const char* names[] = {"skinned", "plain", "untextured"};
  for (int record = 0; record < 3; ++record) {
    if (record > 0) ShowRecord(record);
    for (int moment = 0; moment < 2; ++moment) {
      Run(moment == 0 ? 20 : 250);
      seen.push_back(Signature());
      Keep(std::string("golden_") + names[record] + "_" + std::to_string(moment) + ".png");
    }
  }
  std::string printed;
  for (const auto& s : seen) {
    printed += "{";
    for (int v : s) printed += std::to_string(v) + ",";
    printed += "},\n";
  }
  // clang-format off
  const std::vector<std::vector<int>> golden = {
      {64,64,64,64,64,64,64,64,64,64,64,64,92,92,92,92,80,77,133,126,92,92,92,92,120,120,120,120,80,67,186,176,120,120,120,120,118,121,123,126,90,80,113,115,126,123,121,118,93,91,89,86,86,86,81,82,86,89,91,93},
      {64,64,64,64,64,64,64,64,64,64,64,64,92,92,92,92,89,84,83,85,92,92,92,92,120,120,120,120,99,54,64,90,120,120,120,120,118,121,123,126,95,56,47,96,126,123,121,118,93,91,89,86,80,76,72,76,86,89,91,93},
      {64,64,64,64,64,64,64,64,64,64,64,64,92,92,92,92,91,90,152,142,92,92,92,92,120,120,120,120,102,96,224,207,120,120,120,120,118,121,123,126,101,94,132,131,126,123,121,118,93,91,89,86,92,93,93,92,86,89,91,93},
      {64,64,64,64,64,64,64,64,64,64,64,64,92,92,92,92,91,90,152,142,92,92,92,92,120,120,120,120,102,96,224,207,120,120,120,120,118,121,123,126,101,94,132,131,126,123,121,118,93,91,89,86,92,93,93,92,86,89,91,93},
      {64,64,64,64,64,64,64,64,64,64,64,64,92,92,92,92,120,142,142,131,92,92,92,92,120,120,120,120,115,147,159,144,120,120,120,120,118,121,123,126,134,140,112,115,126,123,121,118,93,91,89,86,155,188,184,109,86,89,91,93},
      {64,64,64,64,64,64,64,64,64,64,64,64,92,92,92,92,137,149,149,139,92,92,92,92,120,120,120,120,194,212,212,197,120,120,120,120,118,121,123,126,195,212,212,198,126,123,121,118,93,91,89,86,187,212,212,191,86,89,91,93},
  };
  // clang-format on
  ASSERT_EQ(seen.size(), golden.size()) << printed;
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t k = 0; k < golden[i].size(); ++k)
      EXPECT_NEAR(seen[i][k], golden[i][k], 4) << "picture " << i << " block " << k << "\n" << printed;
}

// Every model of our data set loads and turns in the viewer; pictures of a
// weapon of every kind at several moments, turned by the mouse between them.
TEST_F(MeshWindowTest, EveryModelLoadsAndTurns) {
  plat::clock::SetVirtual(true, 0);
  Open();
  NRXWBCMeshWindow* mesh = Mesh();
  ASSERT_TRUE(mesh && mesh->ModelReady());
  std::map<std::string, int> shots;
  for (int r = 0; r < data_->RecordCount(); ++r) {
    ShowRecord(r);
    std::string path;
    char model[16];
    std::snprintf(model, sizeof model, "%03d.x", data_->Record(r).modelNumber);
    NRXWBCBookData::MakePath(path, model, kPathModel);
    ASSERT_NE(mesh->Renderer().Model(), nullptr);
    EXPECT_EQ(mesh->Renderer().Model()->path, path) << "record " << r;
    EXPECT_GT(mesh->Renderer().Model()->radius, 0.0f) << path;
    const NRXCWeapon* weapon = data_->RecordWeapon(r);
    const std::string kind = std::to_string(weapon->layer) + "_" + std::to_string(weapon->weaponType);
    Run(10);
    if (shots[kind]++ > 0) continue;
    // A person starts each weapon from the start view: the angles left by
    // the last one can hold a ground vehicle where the rules undo small drags.
    const POINT middle = MeshToScreen(180, 75);
    plat::testing::MouseDown(middle.x, middle.y, 1);
    plat::testing::MouseUp(middle.x, middle.y, 1);
    Run(10);
    const std::vector<int> before = Signature();
    char name[64];
    for (int moment = 0; moment < 3; ++moment) {
      std::snprintf(name, sizeof name, "model_%02d_layer%d_weapon%d_%d.png", r, weapon->layer, weapon->id, moment);
      Keep(name);
      const POINT from = MeshToScreen(180, 75);
      plat::testing::MouseMove(from.x, from.y);
      plat::testing::MouseDown(from.x, from.y);
      plat::testing::MouseMove(from.x + 45, from.y + 8);
      plat::testing::MouseUp(from.x + 45, from.y + 8);
      Run(400);
    }
    EXPECT_NE(Signature(), before) << "record " << r << " did not turn";
  }
}

}  // namespace
