// The objects behind the Direct3D 8 interfaces: the adapter, the device and
// its resources. A device and its resources are used from the thread that
// draws (the viewer's user-interface thread); only the test hooks are locked.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/d3d8/rasterizer.h"
#include "platform/d3d8/vertex_declaration.h"
#include "platform/d3d8/vertex_shader.h"
#include "platform/testing/d3d8_testing.h"
#include "win/d3d8.h"

namespace plat::d3d8 {

using plat::com::ComObject;

class Device;
class Texture;

// Bytes a pixel of a colour format takes; 0 for formats a surface cannot hold.
int FormatBytes(D3DFORMAT format);
bool IsColourFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
// A pixel of `format` as 0xAARRGGBB (no alpha in the format reads as 0xFF).
uint32_t DecodePixel(D3DFORMAT format, const uint8_t* pixel);
D3DFORMAT DisplayFormat();

// A resource's tie to its device: it counts itself among the device's
// default-pool resources, which must be gone before a Reset. It holds no
// reference, so that resources bound to the device make no cycle; a device
// that goes first detaches the resources left.
class ResourceLink {
 public:
  ResourceLink(Device* device, D3DPOOL pool);
  ~ResourceLink();
  ResourceLink(const ResourceLink&) = delete;
  ResourceLink& operator=(const ResourceLink&) = delete;
  HRESULT GetDevice(IDirect3DDevice8** out) const;
  void Detach() { device_ = nullptr; }

 private:
  Device* device_;
  bool counted_;
};

class Surface final : public IDirect3DSurface8 {
 public:
  // A level of `container`, or a surface of its own (image surface, render
  // target, depth buffer) when the container is null. The swap chain's
  // surfaces are the device's own and hold no reference to it.
  Surface(Device* device, Texture* container, D3DFORMAT format, int width, int height, DWORD usage, D3DPOOL pool,
          bool lockable, bool deviceOwned = false);
  ~Surface() override;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice8** device) override;
  HRESULT GetContainer(REFIID iid, void** container) override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  D3DFORMAT Format() const { return format_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Locked() const { return locked_; }
  uint8_t* Bytes() { return bytes_.data(); }
  int Pitch() const { return pitch_; }
  // 32-bit colour surfaces as pixels; depth surfaces as floats.
  uint32_t* Pixels() { return reinterpret_cast<uint32_t*>(bytes_.data()); }
  float* Depth() { return depth_.data(); }
  // The level decoded to 0xAARRGGBB, refreshed when an unlock changed it.
  const uint32_t* Texels();
  void Changed() { decodedValid_ = false; }

 private:
  std::atomic<ULONG> refs_{1};
  std::unique_ptr<ResourceLink> link_;  // only surfaces of their own hold the device
  Device* device_;
  Texture* container_;
  D3DFORMAT format_;
  int width_, height_, pitch_ = 0;
  DWORD usage_;
  D3DPOOL pool_;
  bool lockable_;
  bool locked_ = false;
  bool readOnlyLock_ = false;
  std::vector<uint8_t> bytes_;
  std::vector<float> depth_;
  std::vector<uint32_t> decoded_;
  bool decodedValid_ = false;
};

class Texture final : public ComObject<IDirect3DTexture8> {
 public:
  Texture(Device* device, int width, int height, int levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~Texture() override;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT GetDevice(IDirect3DDevice8** device) override;
  DWORD SetPriority(DWORD priority) override;
  DWORD GetPriority() override;
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD SetLOD(DWORD lod) override;
  DWORD GetLOD() override;
  DWORD GetLevelCount() override { return DWORD(levels_.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  HRESULT AddDirtyRect(const RECT* rect) override;

  // The texture as the rasteriser samples it, from the level set by SetLOD.
  const TextureView& View();
  D3DPOOL Pool() const { return pool_; }

 private:
  ResourceLink link_;
  D3DPOOL pool_;
  DWORD priority_ = 0, lod_ = 0;
  std::vector<Surface*> levels_;
  TextureView view_;
};

// What a vertex and an index buffer share: their bytes, their description,
// the priority (kept only in the managed pool) and the count of locks open.
template <class Interface, class Desc>
class BufferObject : public ComObject<Interface> {
 public:
  HRESULT GetDevice(IDirect3DDevice8** device) override { return link_.GetDevice(device); }
  DWORD SetPriority(DWORD priority) override {
    const DWORD old = priority_;
    if (desc_.Pool == D3DPOOL_MANAGED) priority_ = priority;
    return old;
  }
  DWORD GetPriority() override { return priority_; }
  void PreLoad() override {}
  // A lock's range: the whole buffer for size 0; outside the buffer it fails.
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD) override {
    if (!data || offset > bytes_.size() || (size != 0 && size_t(size) > bytes_.size() - offset))
      return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    ++locks_;
    return D3D_OK;
  }
  HRESULT Unlock() override {
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
  }
  HRESULT GetDesc(Desc* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
  }

  const uint8_t* Data() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }

 protected:
  BufferObject(Device* device, UINT length, const Desc& desc) : link_(device, desc.Pool), desc_(desc), bytes_(length, 0) {}

  ResourceLink link_;
  Desc desc_;
  DWORD priority_ = 0;
  int locks_ = 0;
  std::vector<uint8_t> bytes_;
};

class VertexBuffer final : public BufferObject<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC> {
 public:
  VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  HRESULT QueryInterface(REFIID iid, void** out) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
};

class IndexBuffer final : public BufferObject<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC> {
 public:
  IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  HRESULT QueryInterface(REFIID iid, void** out) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  int IndexBytes() const { return desc_.Format == D3DFMT_INDEX32 ? 4 : 2; }
};

class Direct3D final : public ComObject<IDirect3D8> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override;
  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
  UINT GetAdapterModeCount(UINT adapter) override;
  HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          BOOL windowed) override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multiSample) override;
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                 D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;
};

// The caps of the one adapter (the tests may lower its shader version).
D3DCAPS8 AdapterCaps();

// What the tests' hooks set and read.
struct HookState {
  struct Injection {
    FaultOp op;
    HRESULT result;
    int times;
    DWORD filter;
  };
  std::vector<Injection> injections;
  int calls[int(FaultOp::Count)] = {};
  DWORD vertexShaderVersion = D3DVS_VERSION(1, 1);
  std::vector<Device*> devices;
};
std::mutex& HookLock();
HookState& Hooks();
// The injected result of `op` now (filter: the behaviour flags for
// CreateDevice, the pool for resource creation), or D3D_OK; counts the call.
HRESULT InjectedResult(FaultOp op, DWORD filter = 0);

}  // namespace plat::d3d8
