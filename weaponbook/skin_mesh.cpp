// The model side of the renderer: reading a .x model into frames, meshes,
// bones and animation keys, the bounding sphere, and the animation clock.
#include "weaponbook/skin_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "rmxfguid.h"
#include "rmxftmpl.h"
#include "weaponbook/book_data.h"
#include "weaponbook/viewer_constants.h"

namespace {

// Animation ticks per millisecond of the clock.
constexpr float kTicksPerMs = 4.8f;

// The kinds of AnimationKey lists.
enum KeyType : DWORD { kRotation = 0, kScale = 1, kPosition = 2, kMatrix = 4 };

template <class T>
struct Held {
  T* p = nullptr;
  Held() = default;
  explicit Held(T* q) : p(q) {}
  ~Held() {
    if (p) p->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

bool IsType(IDirectXFileData* data, const GUID& id) {
  const GUID* type = nullptr;
  return data->GetType(&type) == DXFILE_OK && type && *type == id;
}

// The object's name; false when it has none.
bool NameOf(IDirectXFileObject* object, std::string* name) {
  DWORD size = 0;
  if (FAILED(object->GetName(nullptr, &size)) || size == 0) return false;
  std::string text(size, '\0');
  if (FAILED(object->GetName(text.data(), &size))) return false;
  text.resize(std::strlen(text.c_str()));
  *name = text;
  return true;
}

// Little reader over a data object's bytes; every read is bounded.
class Bytes {
 public:
  Bytes(const void* data, DWORD size) : p_(static_cast<const uint8_t*>(data)), size_(size) {}
  bool Dword(DWORD* out) { return Read(out, 4); }
  bool Float(float* out) { return Read(out, 4); }
  bool Read(void* out, DWORD n) {
    if (n > size_ - at_) return false;
    std::memcpy(out, p_ + at_, n);
    at_ += n;
    return true;
  }

 private:
  const uint8_t* p_;
  DWORD size_;
  DWORD at_ = 0;
};

// Keys k1 (before u) and k2 (the first above u) of a list by time; both the
// first key when u lies before it, both key 0 when no key lies above u.
template <class Key>
void FindKeys(const std::vector<Key>& keys, float u, size_t* k1, size_t* k2, float* f) {
  size_t above = keys.size();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (static_cast<float>(keys[i].time) > u) {
      above = i;
      break;
    }
  }
  if (above == keys.size()) {
    *k1 = *k2 = 0;
  } else {
    *k2 = above;
    *k1 = above == 0 ? 0 : above - 1;
  }
  const float t1 = static_cast<float>(keys[*k1].time), t2 = static_cast<float>(keys[*k2].time);
  *f = t1 == t2 ? 0.0f : (u - t1) / (t2 - t1);
}

template <class Key>
float CycleTime(const std::vector<Key>& keys, float T) {
  return std::fmod(T, static_cast<float>(keys.back().time));
}

}  // namespace

NRXWBCFrame::NRXWBCFrame() {
  D3DXMatrixIdentity(&transform);
  D3DXMatrixIdentity(&offset);
  D3DXMatrixIdentity(&restTransform);
  D3DXMatrixIdentity(&combined);
}

NRXWBCMeshContainer::~NRXWBCMeshContainer() {
  ReleaseBlended();
  for (IDirect3DTexture8* t : textures)
    if (t) t->Release();
  if (skin) skin->Release();
  if (boneNames) boneNames->Release();
  if (boneOffsetBuffer) boneOffsetBuffer->Release();
}

void NRXWBCMeshContainer::ReleaseBlended() {
  if (mesh) mesh->Release();
  mesh = nullptr;
  if (boneCombinations) boneCombinations->Release();
  boneCombinations = nullptr;
  // A mesh without bones is its own source: nothing to remake.
  if (skin) madeFor = NRXWBCSkinMesh::kMethodNone;
}

NRXWBCModel::NRXWBCModel() { root = NewFrame(); }

NRXWBCFrame* NRXWBCModel::NewFrame() {
  frames.push_back(std::make_unique<NRXWBCFrame>());
  return frames.back().get();
}

NRXWBCMeshContainer* NRXWBCModel::NewContainer() {
  containers.push_back(std::make_unique<NRXWBCMeshContainer>());
  return containers.back().get();
}

NRXWBCFrame* NRXWBCModel::FindFrame(NRXWBCFrame* from, const std::string& name) {
  for (NRXWBCFrame* f = from; f; f = f->nextSibling) {
    if (f->hasName && f->name == name) return f;
    if (NRXWBCFrame* found = FindFrame(f->firstChild, name)) return found;
  }
  return nullptr;
}

void AnimateTarget(const NRXWBCFrame& node, float T) {
  NRXWBCFrame* target = node.target;
  if (!target) return;
  if (!node.matrixKeys.empty()) {
    size_t k1, k2;
    float f;
    FindKeys(node.matrixKeys, CycleTime(node.matrixKeys, T), &k1, &k2, &f);
    target->transform = f > 0.5f ? node.matrixKeys[k2].matrix : node.matrixKeys[k1].matrix;
    return;
  }
  if (node.scaleKeys.empty() && node.rotationKeys.empty() && node.positionKeys.empty()) return;
  D3DXMATRIX m, part;
  D3DXMatrixIdentity(&m);
  if (!node.scaleKeys.empty()) {
    size_t k1, k2;
    float f;
    FindKeys(node.scaleKeys, CycleTime(node.scaleKeys, T), &k1, &k2, &f);
    const float* a = node.scaleKeys[k1].value;
    const float* b = node.scaleKeys[k2].value;
    D3DXMatrixScaling(&part, a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f);
    m *= part;
  }
  if (!node.rotationKeys.empty()) {
    const auto& keys = node.rotationKeys;
    size_t k1, k2;
    float f;
    FindKeys(keys, CycleTime(keys, T), &k1, &k2, &f);
    const size_t n = keys.size();
    const size_t k0 = k1 == 0 ? n - 1 : k1 - 1;
    const size_t k3 = k2 + 1 >= n ? 0 : k2 + 1;
    auto q = [&](size_t i) { return D3DXQUATERNION(keys[i].x, keys[i].y, keys[i].z, keys[i].w); };
    const D3DXQUATERNION q0 = q(k0), q1 = q(k1), q2 = q(k2), q3 = q(k3);
    D3DXQUATERNION a, b, c, out;
    D3DXQuaternionSquadSetup(&a, &b, &c, &q0, &q1, &q2, &q3);
    // Ten times the fraction: the models are keyed for this.
    D3DXQuaternionSquad(&out, &q1, &a, &b, &c, 10.0f * f);
    out.w = -out.w;
    D3DXMatrixRotationQuaternion(&part, &out);
    m *= part;
  }
  if (!node.positionKeys.empty()) {
    size_t k1, k2;
    float f;
    FindKeys(node.positionKeys, CycleTime(node.positionKeys, T), &k1, &k2, &f);
    const float* a = node.positionKeys[k1].value;
    const float* b = node.positionKeys[k2].value;
    D3DXMatrixTranslation(&part, a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f);
  } else {
    D3DXMatrixTranslation(&part, target->restTransform._41, target->restTransform._42, target->restTransform._43);
  }
  m *= part;
  target->transform = m;
}

NRXWBCSkinMesh::NRXWBCSkinMesh() {
  D3DXMatrixIdentity(&worldRotation);
  D3DXMatrixIdentity(&modelOffset);
  D3DXMatrixIdentity(&view);
}

NRXWBCSkinMesh::~NRXWBCSkinMesh() { Release(); }

float NRXWBCSkinMesh::CameraRadius() const {
  // A model with no vertex away from its centre still gets a camera.
  constexpr float kFloor = 1.0e-3f;
  const float r = model_ ? model_->radius : 1.0f;
  return std::isfinite(r) && r > kFloor ? r : kFloor;
}

HRESULT NRXWBCSkinMesh::Load(const char* path) {
  pathBuffer_ = path ? path : "";
  std::unique_ptr<NRXWBCModel> model;
  if (HRESULT hr = ReadModel(pathBuffer_.c_str(), &model); FAILED(hr)) return hr;
  return SetDeviceState();
}

HRESULT NRXWBCSkinMesh::ReadModel(const char* path, std::unique_ptr<NRXWBCModel>* out) {
  auto model = std::make_unique<NRXWBCModel>();
  if (!path || !*path) return E_FAIL;
  const int bonesBefore = largestBones_;
  largestBones_ = 0;
  auto fail = [&](HRESULT hr) {
    largestBones_ = bonesBefore;
    return hr;
  };
  Held<IDirectXFile> file;
  if (HRESULT hr = DirectXFileCreate(&file); FAILED(hr)) return fail(hr);
  if (HRESULT hr = file->RegisterTemplates(const_cast<unsigned char*>(D3DRM_XTEMPLATES), D3DRM_XTEMPLATE_BYTES);
      FAILED(hr))
    return fail(hr);
  Held<IDirectXFileEnumObject> objects;
  if (HRESULT hr = file->CreateEnumObject(const_cast<char*>(path), DXFILELOAD_FROMFILE, &objects); FAILED(hr))
    return fail(hr);
  for (;;) {
    Held<IDirectXFileData> data;
    const HRESULT next = objects->GetNextDataObject(&data);
    if (next == DXFILEERR_NOMOREOBJECTS) break;
    if (FAILED(next)) return fail(next);
    if (HRESULT hr = LoadObject(*model, data.p, model->root); FAILED(hr)) return fail(hr);
  }
  // Every bone moves with its frame.
  for (auto& c : model->containers) {
    if (!c->skin) continue;
    const DWORD bones = c->skin->GetNumBones();
    auto* const* names = static_cast<char* const*>(c->boneNames->GetBufferPointer());
    for (DWORD i = 0; i < bones; ++i) {
      NRXWBCFrame* frame = names[i] ? NRXWBCModel::FindFrame(model->root, names[i]) : nullptr;
      if (!frame) return fail(E_INVALIDARG);
      c->boneMatrices[i] = &frame->combined;
    }
  }
  model->path = path;
  ComputeBoundingSphere(*model);
  model->time = 0.0f;
  model_ = std::move(model);
  SetProjection();
  (void)out;
  return S_OK;
}

HRESULT NRXWBCSkinMesh::LoadChildren(NRXWBCModel& model, IDirectXFileData* data, NRXWBCFrame* into) {
  for (;;) {
    Held<IDirectXFileObject> child;
    if (FAILED(data->GetNextObject(&child)) || !child) return S_OK;
    Held<IDirectXFileData> childData;
    if (FAILED(child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&childData)))) continue;
    if (HRESULT hr = LoadObject(model, childData.p, into); FAILED(hr)) return hr;
  }
}

HRESULT NRXWBCSkinMesh::LoadObject(NRXWBCModel& model, IDirectXFileData* data, NRXWBCFrame* into) {
  if (IsType(data, TID_D3DRMMesh)) return LoadMesh(model, data, into);
  if (IsType(data, TID_D3DRMFrameTransformMatrix)) {
    DWORD size = 0;
    void* bytes = nullptr;
    if (FAILED(data->GetData(nullptr, &size, &bytes)) || size < sizeof(D3DMATRIX)) return D3DXERR_INVALIDDATA;
    std::memcpy(&into->transform, bytes, sizeof(D3DMATRIX));
    into->restTransform = into->transform;
    return S_OK;
  }
  if (IsType(data, TID_D3DRMFrame)) {
    NRXWBCFrame* frame = model.NewFrame();
    frame->hasName = NameOf(data, &frame->name);
    // The first child stays first; later ones go right after it.
    if (!into->firstChild) {
      into->firstChild = frame;
    } else {
      frame->nextSibling = into->firstChild->nextSibling;
      into->firstChild->nextSibling = frame;
    }
    return LoadChildren(model, data, frame);
  }
  if (IsType(data, TID_D3DRMAnimationSet)) {
    NRXWBCFrame* set = model.NewFrame();
    set->isAnimation = true;
    set->hasName = NameOf(data, &set->name);
    set->nextSibling = into->firstChild;
    into->firstChild = set;
    for (;;) {
      Held<IDirectXFileObject> child;
      if (FAILED(data->GetNextObject(&child)) || !child) return S_OK;
      Held<IDirectXFileData> animation;
      if (FAILED(child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&animation)))) continue;
      if (!IsType(animation.p, TID_D3DRMAnimation)) continue;
      if (HRESULT hr = LoadAnimation(model, animation.p, set); FAILED(hr)) return hr;
    }
  }
  if (IsType(data, TID_D3DRMAnimation)) return LoadAnimation(model, data, into);
  return S_OK;
}

HRESULT NRXWBCSkinMesh::LoadAnimation(NRXWBCModel& model, IDirectXFileData* data, NRXWBCFrame* parent) {
  NRXWBCFrame* node = model.NewFrame();
  node->isAnimation = true;
  node->hasName = NameOf(data, &node->name);
  node->nextSibling = parent->firstChild;
  parent->firstChild = node;
  node->nextAnimation = model.animations;
  model.animations = node;
  for (;;) {
    Held<IDirectXFileObject> child;
    if (FAILED(data->GetNextObject(&child)) || !child) break;
    Held<IDirectXFileDataReference> reference;
    if (SUCCEEDED(child->QueryInterface(IID_IDirectXFileDataReference, reinterpret_cast<void**>(&reference)))) {
      Held<IDirectXFileData> referred;
      if (FAILED(reference->Resolve(&referred))) return E_INVALIDARG;
      if (!IsType(referred.p, TID_D3DRMFrame)) continue;
      std::string name;
      if (!NameOf(reference.p, &name) || name.empty() || node->target) return E_INVALIDARG;
      node->target = NRXWBCModel::FindFrame(model.root, name);
      if (!node->target) return E_INVALIDARG;
      continue;
    }
    Held<IDirectXFileData> object;
    if (FAILED(child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&object)))) continue;
    if (IsType(object.p, TID_D3DRMFrame)) {
      if (HRESULT hr = LoadObject(model, object.p, node); FAILED(hr)) return hr;
      continue;
    }
    if (!IsType(object.p, TID_D3DRMAnimationKey)) continue;
    DWORD size = 0;
    void* bytes = nullptr;
    if (FAILED(object->GetData(nullptr, &size, &bytes))) return D3DXERR_INVALIDDATA;
    Bytes in(bytes, size);
    DWORD type = 0, count = 0;
    if (!in.Dword(&type) || !in.Dword(&count)) return D3DXERR_INVALIDDATA;
    const DWORD values = type == kRotation ? 4 : type == kScale || type == kPosition ? 3 : type == kMatrix ? 16 : 0;
    if (values == 0) return E_INVALIDARG;
    const bool already = (type == kRotation && !node->rotationKeys.empty()) ||
                         (type == kScale && !node->scaleKeys.empty()) ||
                         (type == kPosition && !node->positionKeys.empty()) ||
                         (type == kMatrix && !node->matrixKeys.empty());
    // Each key takes at least a time, a count and its values.
    if (already || count == 0 || count > size / (8 + 4 * values)) return E_INVALIDARG;
    for (DWORD k = 0; k < count; ++k) {
      DWORD time = 0, n = 0;
      float v[16];
      if (!in.Dword(&time) || !in.Dword(&n) || n != values || !in.Read(v, 4 * values)) return E_INVALIDARG;
      switch (type) {
        case kRotation: node->rotationKeys.push_back({time, v[1], v[2], v[3], v[0]}); break;
        case kScale: node->scaleKeys.push_back({time, {v[0], v[1], v[2]}}); break;
        case kPosition: node->positionKeys.push_back({time, {v[0], v[1], v[2]}}); break;
        default: {
          NRXWBCMatrixKey key{time, {}};
          std::memcpy(&key.matrix, v, sizeof(D3DMATRIX));
          node->matrixKeys.push_back(key);
        }
      }
    }
  }
  // A list whose last key lies at time 0 has no cycle to run through.
  for (uint32_t last : {node->rotationKeys.empty() ? 1u : node->rotationKeys.back().time,
                        node->scaleKeys.empty() ? 1u : node->scaleKeys.back().time,
                        node->positionKeys.empty() ? 1u : node->positionKeys.back().time,
                        node->matrixKeys.empty() ? 1u : node->matrixKeys.back().time})
    if (last == 0) return E_INVALIDARG;
  return S_OK;
}

HRESULT NRXWBCSkinMesh::LoadMesh(NRXWBCModel& model, IDirectXFileData* data, NRXWBCFrame* into) {
  Held<ID3DXBuffer> adjacency, materials, boneNames, boneOffsets;
  Held<ID3DXSkinMesh> skin;
  DWORD materialCount = 0;
  // Managed, so that a lost device can be reset with the model kept.
  const HRESULT loaded = D3DXLoadSkinMeshFromXof(data, D3DXMESH_MANAGED, device_, &adjacency, &materials,
                                                 &materialCount, &boneNames, &boneOffsets, &skin);
  // A mesh without faces is not drawn; the reading goes on.
  if (loaded == D3DXERR_LOADEDMESHASNODATA) return S_OK;
  if (FAILED(loaded)) return loaded;
  if (!skin) return E_FAIL;
  NRXWBCMeshContainer* c = model.NewContainer();
  NameOf(data, &c->name);
  const DWORD faces = skin->GetNumFaces();
  if (adjacency && adjacency->GetBufferSize() >= faces * 3 * sizeof(DWORD)) {
    const auto* a = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    c->adjacency.assign(a, a + faces * 3);
  } else {
    c->adjacency.assign(faces * 3, 0xFFFFFFFFu);
  }
  const DWORD bones = skin->GetNumBones();
  if (bones > 0) {
    if (!boneNames || !boneOffsets || boneNames->GetBufferSize() < bones * sizeof(char*) ||
        boneOffsets->GetBufferSize() < bones * sizeof(D3DXMATRIX))
      return D3DXERR_INVALIDDATA;
    if (static_cast<int>(bones) > largestBones_) largestBones_ = static_cast<int>(bones);
    c->skin = skin.p;
    skin.p = nullptr;
    c->boneNames = boneNames.p;
    boneNames.p = nullptr;
    c->boneOffsetBuffer = boneOffsets.p;
    boneOffsets.p = nullptr;
    c->boneOffsets = static_cast<const D3DXMATRIX*>(c->boneOffsetBuffer->GetBufferPointer());
    c->boneMatrices.assign(bones, nullptr);
    if (HRESULT hr = MakeBlendedMesh(*c); FAILED(hr)) return hr;
  } else {
    if (HRESULT hr = skin->GetOriginalMesh(&c->mesh); FAILED(hr)) return hr;
    c->madeFor = kMethodNone;
  }
  if (materials && materialCount > 0 && materials->GetBufferSize() >= materialCount * sizeof(D3DXMATERIAL)) {
    const auto* list = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    c->materialCount = materialCount;
    c->materials.resize(materialCount);
    c->textures.assign(materialCount, nullptr);
    for (DWORD i = 0; i < materialCount; ++i) {
      c->materials[i] = list[i].MatD3D;
      if (!list[i].pTextureFilename || !*list[i].pTextureFilename) continue;
      std::string texturePath;
      NRXWBCBookData::MakePath(texturePath, list[i].pTextureFilename, nrxwb::kPathModel);
      // A texture that cannot be made leaves the material plain.
      if (FAILED(D3DXCreateTextureFromFileA(device_, texturePath.c_str(), &c->textures[i]))) c->textures[i] = nullptr;
    }
  } else {
    D3DMATERIAL8 grey{};
    grey.Diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
    grey.Specular = {0.5f, 0.5f, 0.5f, 0.0f};
    c->materialCount = 1;
    c->materials.assign(1, grey);
    c->textures.assign(1, nullptr);
  }
  c->next = into->meshes;
  into->meshes = c;
  return S_OK;
}

HRESULT NRXWBCSkinMesh::MakeBlendedMesh(NRXWBCMeshContainer& c) {
  c.ReleaseBlended();
  c.paletteSize = std::min<DWORD>(c.skin->GetNumBones(), kPaletteLimit);
  DWORD options = D3DXMESHOPT_VERTEXCACHE;
  if (caps_.VertexShaderVersion >= D3DVS_VERSION(1, 1)) {
    c.software = 0;
    options |= D3DXMESH_MANAGED;
  } else {
    c.software = 1;
    options |= D3DXMESH_SYSTEMMEM;
  }
  DWORD most = 0;
  if (HRESULT hr = c.skin->ConvertToIndexedBlendedMesh(options, c.adjacency.data(), c.paletteSize, nullptr, nullptr,
                                                       nullptr, &most, &c.boneGroups, &c.boneCombinations, &c.mesh);
      FAILED(hr))
    return hr;
  if (!c.mesh || !c.boneCombinations ||
      c.boneCombinations->GetBufferSize() < c.boneGroups * sizeof(D3DXBONECOMBINATION))
    return E_FAIL;
  const DWORD fvf = c.mesh->GetFVF();
  const DWORD position = fvf & 0xE;
  c.influences = position <= D3DFVF_XYZ ? 1 : (position - 3) / 2;
  if (c.influences < 1 || c.influences > 4) return D3DXERR_TOOMANYINFLUENCES;
  const DWORD wanted = position | D3DFVF_NORMAL | D3DFVF_TEX1 | D3DFVF_LASTBETA_UBYTE4;
  if (fvf != wanted) {
    ID3DXMesh* clone = nullptr;
    if (HRESULT hr = c.mesh->CloneMeshFVF(options, wanted, device_, &clone); FAILED(hr)) return hr;
    c.mesh->Release();
    c.mesh = clone;
  }
  c.madeFor = kMethodShaders;
  return S_OK;
}

namespace {

// Visits every vertex position of the meshes, placed by the frames as the
// file places them; positions exactly at the origin are left out.
void WalkVertices(NRXWBCFrame* f, const D3DXMATRIX& parent, const std::function<void(const D3DXVECTOR3&)>& visit) {
  for (; f; f = f->nextSibling) {
    const D3DXMATRIX placed = f->restTransform * parent;
    for (NRXWBCMeshContainer* c = f->meshes; c; c = c->next) {
      if (!c->mesh) continue;
      const DWORD count = c->mesh->GetNumVertices();
      const UINT stride = D3DXGetFVFVertexSize(c->mesh->GetFVF());
      BYTE* bytes = nullptr;
      if (stride < 12 || FAILED(c->mesh->LockVertexBuffer(D3DLOCK_READONLY, &bytes)) || !bytes) continue;
      for (DWORD v = 0; v < count; ++v) {
        D3DXVECTOR3 p;
        std::memcpy(&p, bytes + size_t(v) * stride, sizeof p);
        if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) continue;
        D3DXVECTOR3 moved;
        D3DXVec3TransformCoord(&moved, &p, &placed);
        visit(moved);
      }
      c->mesh->UnlockVertexBuffer();
    }
    WalkVertices(f->firstChild, placed, visit);
  }
}

}  // namespace

void NRXWBCSkinMesh::ComputeBoundingSphere(NRXWBCModel& model) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  D3DXVECTOR3 sum(0, 0, 0);
  double count = 0;
  WalkVertices(model.root, identity, [&](const D3DXVECTOR3& p) {
    sum += p;
    count += 1;
  });
  model.centre = D3DXVECTOR3(0, 0, 0);
  model.radius = 0.0f;
  if (count == 0) return;
  model.centre = sum / static_cast<float>(count);
  float largest = 0.0f;
  WalkVertices(model.root, identity, [&](const D3DXVECTOR3& p) {
    const D3DXVECTOR3 d = p - model.centre;
    largest = std::max(largest, D3DXVec3LengthSq(&d));
  });
  model.radius = std::sqrt(largest);
}

void NRXWBCSkinMesh::Update(DWORD t) {
  if (!model_) return;
  model_->time = static_cast<float>(static_cast<DWORD>(t - startTime_)) * kTicksPerMs;
  for (NRXWBCFrame* node = model_->animations; node; node = node->nextAnimation) AnimateTarget(*node, model_->time);
}
