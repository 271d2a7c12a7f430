// The model renderer of the model window: a weapon's .x model read into a
// frame hierarchy with its meshes, materials, textures, bones and animation
// keys, moved with the clock, and drawn over the background picture with the
// four bone-weight vertex shaders.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3d8.h"
#include "d3dx8.h"
#include "dxfile.h"

struct NRXWBCPositionKey {
  uint32_t time;
  float value[3];
};
struct NRXWBCRotationKey {
  uint32_t time;
  float x, y, z, w;
};
struct NRXWBCMatrixKey {
  uint32_t time;
  D3DXMATRIX matrix;
};

struct NRXWBCMeshContainer;

// A node of the hierarchy; animation sets and animations are nodes too.
struct NRXWBCFrame {
  NRXWBCFrame();
  NRXWBCMeshContainer* meshes = nullptr;
  D3DXMATRIX transform;
  D3DXMATRIX offset;
  D3DXMATRIX restTransform;
  D3DXMATRIX combined;
  std::vector<NRXWBCPositionKey> positionKeys;
  std::vector<NRXWBCRotationKey> rotationKeys;
  std::vector<NRXWBCPositionKey> scaleKeys;
  std::vector<NRXWBCMatrixKey> matrixKeys;
  NRXWBCFrame* nextAnimation = nullptr;
  NRXWBCFrame* target = nullptr;
  NRXWBCFrame* nextSibling = nullptr;
  NRXWBCFrame* firstChild = nullptr;
  bool isAnimation = false;
  std::string name;
  bool hasName = false;
};

// One mesh of a frame.
struct NRXWBCMeshContainer {
  NRXWBCMeshContainer() = default;
  ~NRXWBCMeshContainer();
  NRXWBCMeshContainer(const NRXWBCMeshContainer&) = delete;
  NRXWBCMeshContainer& operator=(const NRXWBCMeshContainer&) = delete;
  void ReleaseBlended();

  ID3DXMesh* mesh = nullptr;  // for a skinned mesh: the blended mesh
  std::vector<D3DMATERIAL8> materials;
  std::vector<IDirect3DTexture8*> textures;
  DWORD boneGroups = 0;
  DWORD materialCount = 0;
  NRXWBCMeshContainer* next = nullptr;
  std::string name;
  ID3DXSkinMesh* skin = nullptr;
  std::vector<const D3DXMATRIX*> boneMatrices;
  ID3DXBuffer* boneNames = nullptr;
  ID3DXBuffer* boneOffsetBuffer = nullptr;
  const D3DXMATRIX* boneOffsets = nullptr;
  std::vector<DWORD> adjacency;
  DWORD influences = 1;
  ID3DXBuffer* boneCombinations = nullptr;
  int madeFor = 4;
  DWORD paletteSize = 0;
  int software = 0;
};

// One loaded model; owns every frame and container it links.
struct NRXWBCModel {
  NRXWBCModel();
  std::string path;
  NRXWBCFrame* root = nullptr;
  NRXWBCFrame* animations = nullptr;
  D3DXVECTOR3 centre{0, 0, 0};
  float radius = 1.0f;
  float time = 0.0f;

  NRXWBCFrame* NewFrame();
  NRXWBCMeshContainer* NewContainer();
  // The frame of that name, depth first from `from`: the frame, its
  // children's subtrees, then its siblings'.
  static NRXWBCFrame* FindFrame(NRXWBCFrame* from, const std::string& name);

  std::vector<std::unique_ptr<NRXWBCFrame>> frames;
  std::vector<std::unique_ptr<NRXWBCMeshContainer>> containers;
};

// Moves an animation node's target to time T (file ticks).
void AnimateTarget(const NRXWBCFrame& node, float T);

class NRXWBCSkinMesh {
 public:
  // Drawing methods; the viewer only draws by indexed vertex shaders.
  static constexpr int kMethodShaders = 3;
  static constexpr int kMethodNone = 4;
  static constexpr DWORD kPaletteLimit = 28;

  NRXWBCSkinMesh();
  ~NRXWBCSkinMesh();
  NRXWBCSkinMesh(const NRXWBCSkinMesh&) = delete;
  NRXWBCSkinMesh& operator=(const NRXWBCSkinMesh&) = delete;

  // Keeps the device and caps, reads the back buffer's size, makes the
  // background quad and picture and the four shaders.
  HRESULT Init(DWORD startTime, IDirect3DDevice8* device, const D3DCAPS8& caps);
  // Reads a model; on failure the previous one stays.
  HRESULT Load(const char* path);
  HRESULT SetDeviceState();
  // Moves every animated frame to t (milliseconds of timeGetTime).
  void Update(DWORD t);
  void UpdateFrames(NRXWBCFrame* frame, const D3DXMATRIX& parent);
  HRESULT Draw();
  // Everything the renderer made on the device, and the model.
  void Release();
  // A lost device is reset only without resources of the default pool: the
  // background quad goes before the reset and comes back, with the device
  // state, after it.
  void ReleaseDefaultPool();
  HRESULT RestoreDefaultPool();

  // The skinning program for 1-4 bones a vertex, and its declaration.
  static std::string ShaderProgram(int bones);
  static std::vector<DWORD> ShaderDeclaration(int bones);

  NRXWBCModel* Model() const { return model_.get(); }
  int LargestBoneCount() const { return largestBones_; }
  // The model's radius as the camera uses it: never 0.
  float CameraRadius() const;
  bool HasBackground() const { return background_ != nullptr; }

  D3DXMATRIX worldRotation;
  D3DXMATRIX modelOffset;
  D3DXMATRIX view;

 private:
  HRESULT ReadModel(const char* path, std::unique_ptr<NRXWBCModel>* out);
  HRESULT LoadObject(NRXWBCModel& model, IDirectXFileData* data, NRXWBCFrame* into);
  HRESULT LoadChildren(NRXWBCModel& model, IDirectXFileData* data, NRXWBCFrame* into);
  HRESULT LoadMesh(NRXWBCModel& model, IDirectXFileData* data, NRXWBCFrame* into);
  HRESULT LoadAnimation(NRXWBCModel& model, IDirectXFileData* data, NRXWBCFrame* parent);
  HRESULT MakeBlendedMesh(NRXWBCMeshContainer& c);
  void ComputeBoundingSphere(NRXWBCModel& model);
  void SetProjection();
  HRESULT MakeQuad();
  void DrawFrame(NRXWBCFrame* frame);
  HRESULT DrawContainer(NRXWBCMeshContainer& c);

  std::string pathBuffer_;
  IDirect3DDevice8* device_ = nullptr;
  D3DSURFACE_DESC backBuffer_{};
  D3DCAPS8 caps_{};
  DWORD startTime_ = 0;
  std::unique_ptr<NRXWBCModel> model_;
  int largestBones_ = 0;
  int method_ = kMethodShaders;
  DWORD shaders_[4] = {};
  IDirect3DTexture8* background_ = nullptr;
  IDirect3DVertexBuffer8* quad_ = nullptr;
};
