// Surfaces, textures and vertex and index buffers: memory, descriptions and
// locks.
#include <algorithm>
#include <cstring>

#include "d3d8/d3d8_objects.h"
#include "d3d8/device.h"

namespace plat::d3d8 {

ResourceLink::ResourceLink(Device* device, D3DPOOL pool) : device_(device), counted_(pool == D3DPOOL_DEFAULT) {
  device_->Attach(this, counted_);
}

ResourceLink::~ResourceLink() {
  if (device_) device_->Detach(this, counted_);
}

HRESULT ResourceLink::GetDevice(IDirect3DDevice8** out) const {
  if (!out || !device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *out = device_;
  return D3D_OK;
}

// ---- Surfaces ----------------------------------------------------------------

Surface::Surface(Device* device, Texture* container, D3DFORMAT format, int width, int height, DWORD usage,
                 D3DPOOL pool, bool lockable, bool deviceOwned)
    : device_(device),
      container_(container),
      format_(format),
      width_(width),
      height_(height),
      usage_(usage),
      pool_(pool),
      lockable_(lockable) {
  if (!container_ && !deviceOwned) link_ = std::make_unique<ResourceLink>(device, pool);
  if (IsDepthFormat(format_)) {
    depth_.assign(size_t(width_) * size_t(height_), 1.0f);
  } else {
    pitch_ = width_ * FormatBytes(format_);
    bytes_.assign(size_t(pitch_) * size_t(height_), 0);
  }
}

Surface::~Surface() = default;

HRESULT Surface::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDirect3DSurface8) {
    AddRef();
    *out = static_cast<IDirect3DSurface8*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// A level lives as long as its texture: its references are the texture's.
ULONG Surface::AddRef() { return container_ ? container_->AddRef() : ++refs_; }

ULONG Surface::Release() {
  if (container_) return container_->Release();
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT Surface::GetDevice(IDirect3DDevice8** out) {
  if (container_) return container_->GetDevice(out);
  if (link_) return link_->GetDevice(out);
  if (!out) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *out = device_;
  return D3D_OK;
}

HRESULT Surface::GetContainer(REFIID iid, void** out) {
  if (!out) return D3DERR_INVALIDCALL;
  if (container_) return container_->QueryInterface(iid, out);
  return device_->QueryInterface(iid, out);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  desc->Format = format_;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage_;
  desc->Pool = pool_;
  desc->Size = UINT(IsDepthFormat(format_) ? depth_.size() * 4 : bytes_.size());
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  desc->Width = UINT(width_);
  desc->Height = UINT(height_);
  return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked) return D3DERR_INVALIDCALL;
  // Depth surfaces and render targets made without locking cannot be read.
  if (!lockable_ || IsDepthFormat(format_) || locked_) return D3DERR_INVALIDCALL;
  RECT r = {0, 0, width_, height_};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > width_ || rect->bottom > height_ ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    r = *rect;
  }
  locked->Pitch = pitch_;
  locked->pBits = bytes_.data() + size_t(r.top) * size_t(pitch_) + size_t(r.left) * size_t(FormatBytes(format_));
  locked_ = true;
  readOnlyLock_ = (flags & D3DLOCK_READONLY) != 0;
  return D3D_OK;
}

HRESULT Surface::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if (!readOnlyLock_) decodedValid_ = false;
  return D3D_OK;
}

const uint32_t* Surface::Texels() {
  if (!decodedValid_) {
    decoded_.resize(size_t(width_) * size_t(height_));
    const int bytes = FormatBytes(format_);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* row = bytes_.data() + size_t(y) * size_t(pitch_);
      uint32_t* out = decoded_.data() + size_t(y) * size_t(width_);
      for (int x = 0; x < width_; ++x) out[x] = DecodePixel(format_, row + size_t(x) * size_t(bytes));
    }
    decodedValid_ = true;
  }
  return decoded_.data();
}

// ---- Textures ----------------------------------------------------------------

Texture::Texture(Device* device, int width, int height, int levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : link_(device, pool), pool_(pool) {
  // Render-target levels belong to the device and are not locked.
  const bool lockable = !(usage & D3DUSAGE_RENDERTARGET) || pool != D3DPOOL_DEFAULT;
  for (int i = 0; i < levels; ++i) {
    levels_.push_back(new Surface(device, this, format, width, height, usage, pool, lockable));
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
}

Texture::~Texture() {
  for (Surface* s : levels_) delete s;
}

HRESULT Texture::QueryInterface(REFIID iid, void** out) {
  return AnswerQuery(iid, out, {&IID_IDirect3DResource8, &IID_IDirect3DBaseTexture8, &IID_IDirect3DTexture8});
}

HRESULT Texture::GetDevice(IDirect3DDevice8** device) { return link_.GetDevice(device); }

DWORD Texture::SetPriority(DWORD priority) {
  const DWORD old = priority_;
  if (pool_ == D3DPOOL_MANAGED) priority_ = priority;
  return old;
}

DWORD Texture::GetPriority() { return priority_; }

DWORD Texture::SetLOD(DWORD lod) {
  const DWORD old = lod_;
  if (pool_ == D3DPOOL_MANAGED) lod_ = std::min<DWORD>(lod, DWORD(levels_.size()) - 1);
  return old;
}

DWORD Texture::GetLOD() { return lod_; }

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
  if (!surface || level >= levels_.size()) return D3DERR_INVALIDCALL;
  AddRef();
  *surface = levels_[level];
  return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->UnlockRect();
}

HRESULT Texture::AddDirtyRect(const RECT*) { return D3D_OK; }

const TextureView& Texture::View() {
  view_.levels.clear();
  for (size_t i = lod_; i < levels_.size(); ++i)
    view_.levels.push_back({levels_[i]->Width(), levels_[i]->Height(), levels_[i]->Texels()});
  return view_;
}

// ---- Buffers -----------------------------------------------------------------

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : BufferObject(device, length, {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}) {}

HRESULT VertexBuffer::QueryInterface(REFIID iid, void** out) {
  return AnswerQuery(iid, out, {&IID_IDirect3DResource8, &IID_IDirect3DVertexBuffer8});
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : BufferObject(device, length, {format, D3DRTYPE_INDEXBUFFER, usage, pool, length}) {}

HRESULT IndexBuffer::QueryInterface(REFIID iid, void** out) {
  return AnswerQuery(iid, out, {&IID_IDirect3DResource8, &IID_IDirect3DIndexBuffer8});
}

}  // namespace plat::d3d8
