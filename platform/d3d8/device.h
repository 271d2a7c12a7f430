// The software Direct3D 8 device: its state, its resources' creation, the
// draw calls and Present into the device window's client area.
#pragma once
#include <memory>
#include <vector>

#include "platform/d3d8/d3d8_objects.h"

namespace plat::d3d8 {

// A vertex shader made by CreateVertexShader: its declaration and, unless it
// drives the fixed-function pipeline, its program.
struct ShaderObject {
  VertexDeclaration declaration;
  bool hasProgram = false;
  VertexShaderProgram program;
  DWORD usage = 0;
};

// Where the parts of an FVF vertex are, in bytes from its start; -1 absent.
struct FvfLayout {
  int stride = 0;
  int position = 0;
  bool pretransformed = false;
  int betas = 0;           // blend weights after the position (with the indices, if any)
  bool lastBetaIndices = false;
  int normal = -1, pointSize = -1, diffuse = -1, specular = -1;
  int texCoordSets = 0;
  int texCoord[8] = {};
  int texCoordSize[8] = {};  // floats per set
};
// false for an FVF the device does not take (reserved bits, no position,
// more than eight texture sets).
bool DecodeFvf(DWORD fvf, FvfLayout* out);
// The product a × b of row-major matrices (a applied first to row vectors).
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);

class Device final : public ComObject<IDirect3DDevice8> {
 public:
  Device(Direct3D* d3d, HWND focus, DWORD behaviour, D3DDEVTYPE type);
  ~Device() override;
  // Makes the swap chain; false with a result for bad present parameters.
  HRESULT Initialize(D3DPRESENT_PARAMETERS* parameters);

  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  HRESULT GetDirect3D(IDirect3D8** d3d) override;
  HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
  HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                  const void* dirtyRegion) override;
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** backBuffer) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture8** texture) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer8** buffer) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                             BOOL lockable, IDirect3DSurface8** surface) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                    IDirect3DSurface8** surface) override;
  HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
  HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count, IDirect3DSurface8* dest,
                    const POINT* destPoints) override;
  HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
  HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL8* material) override;
  HRESULT GetMaterial(D3DMATERIAL8* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT ValidateDevice(DWORD* passes) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                               UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                          UINT vertexStride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                 const void* indexData, D3DFORMAT indexFormat, const void* vertexData,
                                 UINT vertexStride) override;
  HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle, DWORD usage) override;
  HRESULT SetVertexShader(DWORD handle) override;
  HRESULT GetVertexShader(DWORD* handle) override;
  HRESULT DeleteVertexShader(DWORD handle) override;
  HRESULT SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) override;
  HRESULT GetVertexShaderConstant(DWORD reg, void* data, DWORD count) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* data, UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** data, UINT* stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) override;
  HRESULT GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) override;

  void Lose() { lost_ = true; }
  // The resources made by this device, and how many are in the default pool.
  void Attach(ResourceLink* link, bool defaultPool);
  void Detach(ResourceLink* link, bool defaultPool);

 private:
  // One stream's vertices for the draw: where vertex i's bytes are.
  struct StreamView {
    const uint8_t* data = nullptr;
    size_t size = 0;
    UINT stride = 0;
  };
  struct Light {
    D3DLIGHT8 light = {};
    bool enabled = false;
  };

  void SetDefaultStates();
  HRESULT MakeSwapChain(const D3DPRESENT_PARAMETERS& parameters);
  void ReleaseSwapChain();
  bool UsesFvf() const { return (shader_ & D3DFVF_RESERVED0) == 0; }
  const ShaderObject* CurrentShader() const;
  HRESULT Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const StreamView* streams, const uint8_t* indices,
               int indexBytes, UINT indexStart, size_t indexLimit, int baseVertex, UINT minIndex, UINT numVertices);
  // Runs the vertex stage on vertices first .. first + count - 1 (after the
  // base vertex); D3DERR_INVALIDCALL when a stream is missing or too short.
  HRESULT ProcessVertices(const StreamView* streams, int64_t first, UINT count, std::vector<RasterVertex>* out,
                          bool* screenSpace);
  RasterState CurrentRasterState();

  Direct3D* d3d_;
  HWND focus_;
  DWORD behaviour_;
  D3DDEVTYPE type_;
  D3DPRESENT_PARAMETERS present_ = {};
  HWND window_ = nullptr;
  Surface* backBuffer_ = nullptr;
  Surface* autoDepth_ = nullptr;
  Surface* renderTarget_ = nullptr;
  Surface* depthStencil_ = nullptr;
  bool inScene_ = false;
  bool lost_ = false;
  std::atomic<int> defaultResources_{0};
  std::vector<ResourceLink*> links_;

  DWORD renderStates_[256] = {};
  DWORD stageStates_[8][32] = {};
  D3DMATRIX view_, projection_, textureTransforms_[8];
  std::vector<D3DMATRIX> world_;  // 256 world matrices for vertex blending
  D3DVIEWPORT8 viewport_ = {};
  D3DMATERIAL8 material_ = {};
  std::map<DWORD, Light> lights_;
  Vec4 constants_[kShaderConstants];
  IDirect3DVertexBuffer8* streams_[kMaxStreams] = {};
  UINT strides_[kMaxStreams] = {};
  IDirect3DIndexBuffer8* indices_ = nullptr;
  UINT baseVertexIndex_ = 0;
  IDirect3DBaseTexture8* textures_[8] = {};
  DWORD shader_ = D3DFVF_XYZ;
  std::vector<std::unique_ptr<ShaderObject>> shaders_;  // handle (index << 1) | 1
  // A draw's corners, processed vertices, their screen forms and clip codes:
  // kept from draw to draw, so that each draw neither allocates them nor
  // clears what it then writes over.
  std::vector<uint32_t> drawSlots_;
  std::vector<RasterVertex> drawProcessed_, drawOnScreen_;
  std::vector<uint8_t> drawCodes_;
};

}  // namespace plat::d3d8
