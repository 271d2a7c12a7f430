/*
 * Implements the Direct3D 8 device: it keeps the pipeline state, owns the swap chain, creates
 * resources and turns the four draw calls into calls of Draw. Initialize and Reset check the
 * presentation parameters, build the swap chain and then set the default states, in that order
 * because the defaults depend on the chosen parameters. Binding slots hold a reference to what is
 * bound, while resources register a link that the destructor detaches. A failed Reset or a lost
 * Present sets a flag that makes Present fail until a Reset succeeds.
 */
#include "platform/d3d8/device.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/gdi/gdi_internal.h"
#include "windows.h"

namespace plat::d3d8 {

namespace {

D3DMATRIX Identity() {
  D3DMATRIX m = {};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// Render states are DWORDs, so a float state is stored as its bit pattern: 1.0f becomes
// 0x3F800000.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// A binding slot that holds a reference: the new object's is taken before
// the old one's is given up, so rebinding the same object keeps it alive.
template <class T>
void Rebind(T*& slot, std::type_identity_t<T>* value) {
  // type_identity_t keeps `value` out of template deduction, so T comes from the slot alone and a
  // plain nullptr is accepted. A null value empties the slot.
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

// A bound object handed out with a reference of the caller's own.
template <class T>
void HandOut(T* held, T** out) {
  *out = held;
  // An empty slot hands out null without a reference, and the getters that use this still return
  // success.
  if (held) held->AddRef();
}

// One field of the light set at `index`; a light never set or enabled
// cannot be read.
template <class Lights, class Field, class T>
HRESULT ReadLight(const Lights& lights, DWORD index, T* out, Field field) {
  // `field` is a pointer to member, so GetLight and GetLightEnable share one lookup and one set of
  // checks.
  auto it = lights.find(index);
  if (!out || it == lights.end()) return D3DERR_INVALIDCALL;
  *out = it->second.*field;
  return D3D_OK;
}

// Gives the number of vertices, or of indices for an indexed draw, that `count` primitives use.
// Lists take a full set for each primitive while strips and fans share: 4 triangles need 12 as a
// list and 6 as a strip. An unknown type returns false and leaves `*vertices` untouched.
bool PrimitiveVertices(D3DPRIMITIVETYPE type, UINT count, UINT* vertices) {
  switch (type) {
    case D3DPT_POINTLIST: *vertices = count; return true;
    case D3DPT_LINELIST: *vertices = count * 2; return true;
    case D3DPT_LINESTRIP: *vertices = count + 1; return true;
    case D3DPT_TRIANGLELIST: *vertices = count * 3; return true;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: *vertices = count + 2; return true;
    default: return false;
  }
}

}  // namespace

// Walks the flags in the order the fields have in a vertex, giving each field present the running
// offset and then moving the offset past it; where it ends is the stride. XYZ with a normal and
// one set of two texture coordinates gives the normal at 12, the coordinates at 24 and a stride of
// 32. After a false return `*out` may be partly filled, so callers must not use it.
bool DecodeFvf(DWORD fvf, FvfLayout* out) {
  *out = FvfLayout{};
  if (fvf & (D3DFVF_RESERVED0 | D3DFVF_RESERVED2)) return false;
  int offset = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: offset = 12; break;
    case D3DFVF_XYZRHW: offset = 16, out->pretransformed = true; break;
    case D3DFVF_XYZB1: case D3DFVF_XYZB2: case D3DFVF_XYZB3: case D3DFVF_XYZB4: case D3DFVF_XYZB5:
      // The codes for blended positions are 2 apart, so XYZB3 lies 4 above XYZB1 and gives 4 / 2 +
      // 1 = 3 betas, with the next field at 12 + 12 = 24.
      out->betas = int(((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZB1) / 2 + 1);
      offset = 12 + 4 * out->betas;
      break;
    default: return false;
  }
  out->lastBetaIndices = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0;
  // With this flag the last beta holds packed indices instead of a weight, so it makes no sense
  // without a beta.
  if (out->lastBetaIndices && out->betas == 0) return false;
  if (fvf & D3DFVF_NORMAL) out->normal = offset, offset += 12;
  if (fvf & D3DFVF_PSIZE) out->pointSize = offset, offset += 4;
  if (fvf & D3DFVF_DIFFUSE) out->diffuse = offset, offset += 4;
  if (fvf & D3DFVF_SPECULAR) out->specular = offset, offset += 4;
  out->texCoordSets = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  // The count field has four bits and can say up to 15, so it must be checked before the loop uses
  // it to index the arrays.
  if (out->texCoordSets > 8) return false;
  for (int i = 0; i < out->texCoordSets; ++i) {
    static const int kSizes[4] = {2, 3, 4, 1};
    // Each set has two bits, starting at bit 16, and the codes do not follow the sizes: 0 means
    // two floats, 1 three, 2 four and 3 one. A code without size bits therefore gets two floats
    // per set.
    out->texCoordSize[i] = kSizes[(fvf >> (16 + 2 * i)) & 3];
    out->texCoord[i] = offset;
    offset += 4 * out->texCoordSize[i];
  }
  out->stride = offset;
  return true;
}

// Holds a reference to the Direct3D object until the destructor gives it back, and lists the
// device for the test hooks under their lock. The swap chain is made later by Initialize, which
// can report a failure.
Device::Device(Direct3D* d3d, HWND focus, DWORD behaviour, D3DDEVTYPE type)
    : d3d_(d3d), focus_(focus), behaviour_(behaviour), type_(type), world_(256, Identity()) {
  d3d_->AddRef();
  std::lock_guard hold(HookLock());
  Hooks().devices.push_back(this);
}

Device::~Device() {
  {
    // The device leaves the hooks' list before anything is torn down, so code that walks the list
    // under the lock does not meet a half-destroyed device.
    std::lock_guard hold(HookLock());
    auto& v = Hooks().devices;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  // What is still bound goes with the device.
  for (auto*& s : streams_)
    if (s) s->Release(), s = nullptr;
  for (auto*& t : textures_)
    if (t) t->Release(), t = nullptr;
  if (indices_) indices_->Release(), indices_ = nullptr;
  ReleaseSwapChain();
  // These links belong to resources that outlive the device. ResourceLink::Detach just clears the
  // link's pointer and does not touch links_, so the loop's iterators stay valid.
  for (ResourceLink* link : links_) link->Detach();
  d3d_->Release();
}

// Lists a resource's link so the destructor can detach it. Default-pool resources are counted as
// well, because Reset refuses to run while the count is above zero.
void Device::Attach(ResourceLink* link, bool defaultPool) {
  links_.push_back(link);
  if (defaultPool) ++defaultResources_;
}

// Undoes Attach. `defaultPool` must have the same value as it had there, or the count drifts and
// Reset judges it wrongly.
void Device::Detach(ResourceLink* link, bool defaultPool) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  if (defaultPool) --defaultResources_;
}

HRESULT Device::QueryInterface(REFIID iid, void** out) { return AnswerQuery(iid, out, {&IID_IDirect3DDevice8}); }

// Builds the swap chain first because SetDefaultStates reads present_. On success the caller's
// structure receives the values chosen, such as the client area's size where it passed zero.
HRESULT Device::Initialize(D3DPRESENT_PARAMETERS* parameters) {
  if (HRESULT hr = MakeSwapChain(*parameters); FAILED(hr)) return hr;
  SetDefaultStates();
  *parameters = present_;
  return D3D_OK;
}

// Does every check on a copy of the parameters before it touches the current chain, so a refused
// request leaves the old surfaces, window and viewport as they were. Initialize and Reset both
// come through here, and both rely on present_ holding the completed parameters afterwards.
HRESULT Device::MakeSwapChain(const D3DPRESENT_PARAMETERS& p) {
  D3DPRESENT_PARAMETERS chosen = p;
  HWND window = p.hDeviceWindow ? p.hDeviceWindow : focus_;
  if (!window || !IsWindow(window)) return D3DERR_INVALIDCALL;
  if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC) return D3DERR_INVALIDCALL;
  if (p.BackBufferCount > 3) return D3DERR_INVALIDCALL;
  if (p.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
  if (!p.Windowed) return D3DERR_NOTAVAILABLE;  // the desktop belongs to the window system
  if (chosen.BackBufferFormat == D3DFMT_UNKNOWN) chosen.BackBufferFormat = DisplayFormat();
  // Asked as windowed, since full-screen requests were refused above.
  if (FAILED(d3d_->CheckDeviceType(0, type_, DisplayFormat(), chosen.BackBufferFormat, TRUE)))
    return D3DERR_NOTAVAILABLE;
  if (chosen.BackBufferCount == 0) chosen.BackBufferCount = 1;
  // Zero sizes take the window's client area.
  RECT client = {};
  GetClientRect(window, &client);
  // At least 1, so a window with an empty client area still gets a surface with a pixel in it.
  if (chosen.BackBufferWidth == 0) chosen.BackBufferWidth = UINT(std::max<LONG>(1, client.right - client.left));
  if (chosen.BackBufferHeight == 0) chosen.BackBufferHeight = UINT(std::max<LONG>(1, client.bottom - client.top));
  // Checked after the zeros are filled in, so the limit covers sizes taken from the window as well
  // as those the caller gave.
  if (chosen.BackBufferWidth > 8192 || chosen.BackBufferHeight > 8192) return D3DERR_INVALIDCALL;
  if (chosen.EnableAutoDepthStencil && !IsDepthFormat(chosen.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;

  // The last check has passed, so the old chain can go. Moving this above a check would leave the
  // device without surfaces when that check fails.
  ReleaseSwapChain();
  const int w = int(chosen.BackBufferWidth), h = int(chosen.BackBufferHeight);
  backBuffer_ = new Surface(this, nullptr, chosen.BackBufferFormat, w, h, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                            (chosen.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0, true);
  if (chosen.EnableAutoDepthStencil)
    autoDepth_ = new Surface(this, nullptr, chosen.AutoDepthStencilFormat, w, h, D3DUSAGE_DEPTHSTENCIL,
                             D3DPOOL_DEFAULT, false, true);
  // A new surface starts with one reference, which backBuffer_ and autoDepth_ keep. The two
  // binding slots take their own, so SetRenderTarget can drop a binding without destroying the
  // chain's surface.
  renderTarget_ = backBuffer_;
  renderTarget_->AddRef();
  depthStencil_ = autoDepth_;
  if (depthStencil_) depthStencil_->AddRef();
  present_ = chosen;
  window_ = window;
  viewport_ = {0, 0, DWORD(w), DWORD(h), 0.0f, 1.0f};
  return D3D_OK;
}

// Gives up the references of the binding slots as well as the chain's own. Each pointer is cleared
// after its release, so a second call does nothing. The bound target may be one the program made,
// which then lives on through the references others hold.
void Device::ReleaseSwapChain() {
  if (renderTarget_) renderTarget_->Release(), renderTarget_ = nullptr;
  if (depthStencil_) depthStencil_->Release(), depthStencil_ = nullptr;
  if (backBuffer_) backBuffer_->Release(), backBuffer_ = nullptr;
  if (autoDepth_) autoDepth_->Release(), autoDepth_ = nullptr;
}

// Returns states, transforms, lights, constants and bindings to their defaults after Initialize
// and Reset. It reads present_, so MakeSwapChain must have succeeded first. Vertex shaders already
// created stay in shaders_ with their handles; just the current selection goes back to an FVF
// code.
void Device::SetDefaultStates() {
  // States not named below stay zero, which also means FALSE for the switches among them.
  std::fill(std::begin(renderStates_), std::end(renderStates_), 0);
  DWORD* rs = renderStates_;
  // The depth test starts on just when the swap chain brought a depth surface with it.
  rs[D3DRS_ZENABLE] = present_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = TRUE;
  rs[D3DRS_LASTPIXEL] = TRUE;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_FOGEND] = FloatBits(1.0f);
  rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
  rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = 1;  // keep
  rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[D3DRS_CLIPPING] = TRUE;
  rs[D3DRS_LIGHTING] = TRUE;
  rs[D3DRS_COLORVERTEX] = TRUE;
  rs[D3DRS_LOCALVIEWER] = TRUE;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  // Follows the creation flags. A mixed device starts with FALSE and is the one kind that
  // SetRenderState lets change this.
  rs[D3DRS_SOFTWAREVERTEXPROCESSING] = (behaviour_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
  rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
  rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
  rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
  rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
  rs[D3DRS_COLORWRITEENABLE] = 0xF;
  rs[D3DRS_BLENDOP] = 1;  // add
  for (int stage = 0; stage < 8; ++stage) {
    DWORD* s = stageStates_[stage];
    std::fill(s, s + 32, 0);
    // Stage 0 multiplies the texture by the current colour, which at the first stage is the
    // diffuse colour. The later stages start disabled.
    s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the texture coordinate set of its own number.
    s[D3DTSS_TEXCOORDINDEX] = DWORD(stage);
    s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = s[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DTSS_MAGFILTER] = s[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    s[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    s[D3DTSS_MAXANISOTROPY] = 1;
    s[D3DTSS_COLORARG0] = s[D3DTSS_ALPHAARG0] = s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
  }
  view_ = projection_ = Identity();
  for (auto& t : textureTransforms_) t = Identity();
  std::fill(world_.begin(), world_.end(), Identity());
  material_ = {};
  lights_.clear();
  for (Vec4& c : constants_) c = Vec4{};
  for (int i = 0; i < kMaxStreams; ++i) {
    // The slots must hold null or a live object when this runs, since whatever is found here is
    // released.
    if (streams_[i]) streams_[i]->Release();
    streams_[i] = nullptr, strides_[i] = 0;
  }
  for (auto*& t : textures_)
    if (t) t->Release(), t = nullptr;
  if (indices_) indices_->Release(), indices_ = nullptr;
  baseVertexIndex_ = 0;
  // An FVF code rather than a shader handle: its bit 0 is clear, and that bit tells the two apart.
  shader_ = D3DFVF_XYZ;
  inScene_ = false;
}

// A lost device is reported as ready for Reset straight away, so a program that polls this can go
// on to Reset at once. Present reports the same state as D3DERR_DEVICELOST.
HRESULT Device::TestCooperativeLevel() { return lost_ ? D3DERR_DEVICENOTRESET : D3D_OK; }

// A fixed 256 MB, whatever the program has created so far.
UINT Device::GetAvailableTextureMem() { return 256u << 20; }

HRESULT Device::GetDirect3D(IDirect3D8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  d3d_->AddRef();
  *out = d3d_;
  return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = AdapterCaps();
  // Software vertex processing runs every shader the device knows.
  if (!(behaviour_ & D3DCREATE_HARDWARE_VERTEXPROCESSING)) caps->VertexShaderVersion = D3DVS_VERSION(1, 1);
  return D3D_OK;
}

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* mode) { return d3d_->GetAdapterDisplayMode(0, mode); }

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) {
  if (!p) return D3DERR_INVALIDCALL;
  *p = {0, type_, focus_, behaviour_};
  return D3D_OK;
}

// Rebuilds the swap chain and returns to the default states, so the program has to set its states,
// lights and bindings again. Past the null check, each failure marks the device lost until a later
// Reset succeeds.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (!parameters) return D3DERR_INVALIDCALL;
  if (HRESULT hr = InjectedResult(FaultOp::Reset); FAILED(hr)) {
    lost_ = true;
    return hr;
  }
  // Default-pool resources must be released first; the device stays lost.
  if (defaultResources_ > 0) {
    // The check comes before SetDefaultStates unbinds anything, so a default-pool buffer still
    // bound to a stream counts even after the program has released its own reference.
    lost_ = true;
    return D3DERR_INVALIDCALL;
  }
  if (HRESULT hr = MakeSwapChain(*parameters); FAILED(hr)) {
    lost_ = true;
    return hr;
  }
  *parameters = present_;
  // Must follow MakeSwapChain, as the default for the depth test comes from the new present_.
  SetDefaultStates();
  lost_ = false;
  return D3D_OK;
}

namespace {

// What FillPresentRow needs to make the window's rows from the back buffer. The pitch counts
// pixels, not bytes, and `src` is the part shown, scaled to destW by destH.
struct PresentSource {
  const uint32_t* pixels;
  int pitch;
  RECT src;
  int destW, destH;
};

// Writes `count` pixels of destination row `y`, starting at column `x`, by taking the nearest
// source pixel at or before each position. With 100 source rows shown on 200, y = 51 reads row 51
// * 100 / 200 = 25. The products are taken in 64 bits so that large sizes do not overflow. destW
// and destH must not be zero.
void FillPresentRow(void* context, uint32_t* out, int x, int y, int count) {
  const auto* s = static_cast<const PresentSource*>(context);
  const int srcW = s->src.right - s->src.left, srcH = s->src.bottom - s->src.top;
  const int sy = s->src.top + int(int64_t(y) * srcH / s->destH);
  const uint32_t* row = s->pixels + size_t(sy) * size_t(s->pitch) + s->src.left;
  // With equal widths the columns map one to one and need no division per pixel. Both loops clear
  // the top byte, since the layer's window surfaces hold 0x00RRGGBB and a back buffer may carry
  // alpha there.
  if (srcW == s->destW) {
    for (int i = 0; i < count; ++i) out[i] = row[x + i] & 0x00FFFFFF;
    return;
  }
  for (int i = 0; i < count; ++i) out[i] = row[int(int64_t(x + i) * srcW / s->destW)] & 0x00FFFFFF;
}

}  // namespace

// Draws the source part of the back buffer into the window, stretched to the destination
// rectangle. The back buffer is just read, so its contents survive whatever swap effect was
// chosen. The last parameter, the dirty region, is ignored.
HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const void*) {
  if (lost_) return D3DERR_DEVICELOST;
  if (HRESULT hr = InjectedResult(FaultOp::Present); FAILED(hr)) {
    // Just this error changes the device's state; after another injected failure the next Present
    // can succeed without a Reset.
    if (hr == D3DERR_DEVICELOST) lost_ = true;
    return hr;
  }
  if (!backBuffer_) return D3DERR_INVALIDCALL;
  HWND window = destWindowOverride ? destWindowOverride : window_;
  if (!window || !IsWindow(window)) return D3DERR_INVALIDCALL;
  PresentSource source = {backBuffer_->Pixels(), backBuffer_->Width(), {0, 0, backBuffer_->Width(), backBuffer_->Height()}, 0, 0};
  if (sourceRect) {
    // The rectangle must be non-empty and lie inside the back buffer, because FillPresentRow does
    // no bounds checks of its own.
    if (sourceRect->left < 0 || sourceRect->top < 0 || sourceRect->right > backBuffer_->Width() ||
        sourceRect->bottom > backBuffer_->Height() || sourceRect->left >= sourceRect->right ||
        sourceRect->top >= sourceRect->bottom)
      return D3DERR_INVALIDCALL;
    source.src = *sourceRect;
  }
  RECT dest;
  if (destRect) {
    dest = *destRect;
  } else {
    GetClientRect(window, &dest);
  }
  source.destW = dest.right - dest.left;
  source.destH = dest.bottom - dest.top;
  // A window with no client area has nothing to show, which counts as success. Returning here also
  // keeps zero sizes away from the divisions in FillPresentRow.
  if (source.destW <= 0 || source.destH <= 0) return D3D_OK;
  // The same way to the screen as DirectDraw's primary: straight into the
  // window's backing store through its DC, which clips to what is visible.
  HDC dc = GetDC(window);
  if (!dc) return D3DERR_INVALIDCALL;
  gdi::WritePictureRows(dc, dest.left, dest.top, source.destW, source.destH, FillPresentRow, &source);
  ReleaseDC(window, dc);
  return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // The chain has one surface however many back buffers were asked for, so each index below the
  // count gives that same surface.
  if (index >= present_.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO || !backBuffer_) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *out = backBuffer_;
  return D3D_OK;
}

// ---- Resources ---------------------------------------------------------------

namespace {

bool ValidPool(D3DPOOL pool) { return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM; }

}  // namespace

// The resource calls share a pattern: `*out` becomes null before the other checks, so a failure
// leaves no stale pointer. Where a fault can be injected, that step follows the argument checks,
// so calls with bad arguments are not counted, and the pool serves as the filter.
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (width == 0 || height == 0 || width > 4096 || height > 4096 || !ValidPool(pool)) return D3DERR_INVALIDCALL;
  if (!IsColourFormat(format) || format == D3DFMT_R8G8B8) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return D3DERR_INVALIDCALL;
  if (HRESULT hr = InjectedResult(FaultOp::CreateTexture, DWORD(pool)); FAILED(hr)) return hr;
  UINT full = 1;
  // Counts the levels of a full mip chain by halving both sides, each stopping at 1: 256 x 64 goes
  // through 128 x 32 and on to 4 x 1, 2 x 1 and 1 x 1, which makes 9. Zero levels asks for all of
  // them, and a larger request is cut to that number.
  for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
  if (levels == 0 || levels > full) levels = full;
  *out = new Texture(this, int(width), int(height), int(levels), usage, format, pool);
  return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  FvfLayout layout;
  if (length == 0 || length > (256u << 20) || !ValidPool(pool)) return D3DERR_INVALIDCALL;
  // An FVF of zero names no layout, so just the size limits apply. Otherwise the buffer must hold
  // at least one whole vertex, 16 bytes for a position with a diffuse colour. DecodeFvf has to run
  // first, as it fills in the stride.
  if (fvf != 0 && (!DecodeFvf(fvf, &layout) || length < UINT(layout.stride))) return D3DERR_INVALIDCALL;
  if (HRESULT hr = InjectedResult(FaultOp::CreateVertexBuffer, DWORD(pool)); FAILED(hr)) return hr;
  *out = new VertexBuffer(this, length, usage, fvf, pool);
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (length == 0 || length > (256u << 20) || !ValidPool(pool)) return D3DERR_INVALIDCALL;
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  if (HRESULT hr = InjectedResult(FaultOp::CreateIndexBuffer, DWORD(pool)); FAILED(hr)) return hr;
  *out = new IndexBuffer(this, length, usage, format, pool);
  return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   BOOL lockable, IDirect3DSurface8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (width == 0 || height == 0 || width > 8192 || height > 8192 || multiSample != D3DMULTISAMPLE_NONE)
    return D3DERR_INVALIDCALL;
  // Both formats take 32 bits a pixel, which Clear and Present rely on when they address a target
  // as uint32_t values.
  if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
  *out = new Surface(this, nullptr, format, int(width), int(height), D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                     lockable != FALSE);
  return D3D_OK;
}

// The surface goes to the default pool, so it has to be released before a Reset, and it cannot be
// locked.
HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          IDirect3DSurface8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (width == 0 || height == 0 || width > 8192 || height > 8192 || multiSample != D3DMULTISAMPLE_NONE ||
      !IsDepthFormat(format))
    return D3DERR_INVALIDCALL;
  *out = new Surface(this, nullptr, format, int(width), int(height), D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
  return D3D_OK;
}

// Makes a lockable surface in system memory. It is outside the default pool, so a program may keep
// it through a Reset.
HRESULT Device::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (width == 0 || height == 0 || width > 8192 || height > 8192 || !IsColourFormat(format)) return D3DERR_INVALIDCALL;
  *out = new Surface(this, nullptr, format, int(width), int(height), 0, D3DPOOL_SYSTEMMEM, true);
  return D3D_OK;
}

// Copies pixels without conversion or scaling, so both formats must match. Without source
// rectangles the whole surface is copied once and `count` is ignored; without destination points
// each rectangle lands at the position it came from.
HRESULT Device::CopyRects(IDirect3DSurface8* sourceIface, const RECT* sourceRects, UINT count,
                          IDirect3DSurface8* destIface, const POINT* destPoints) {
  auto* source = static_cast<Surface*>(sourceIface);
  auto* dest = static_cast<Surface*>(destIface);
  if (!source || !dest || source == dest) return D3DERR_INVALIDCALL;
  if (source->Format() != dest->Format() || !IsColourFormat(source->Format())) return D3DERR_INVALIDCALL;
  if (source->Locked() || dest->Locked()) return D3DERR_INVALIDCALL;
  const RECT whole = {0, 0, source->Width(), source->Height()};
  const UINT n = sourceRects ? count : 1;
  const int bytes = FormatBytes(source->Format());
  // Every rectangle is checked before the first one is copied, so a bad one late in the list
  // leaves the destination unchanged.
  for (UINT i = 0; i < n; ++i) {
    const RECT r = sourceRects ? sourceRects[i] : whole;
    const POINT p = destPoints ? destPoints[i] : POINT{r.left, r.top};
    if (r.left < 0 || r.top < 0 || r.right > source->Width() || r.bottom > source->Height() || r.left >= r.right ||
        r.top >= r.bottom)
      return D3DERR_INVALIDCALL;
    if (p.x < 0 || p.y < 0 || p.x + (r.right - r.left) > dest->Width() || p.y + (r.bottom - r.top) > dest->Height())
      return D3DERR_INVALIDCALL;
  }
  for (UINT i = 0; i < n; ++i) {
    const RECT r = sourceRects ? sourceRects[i] : whole;
    const POINT p = destPoints ? destPoints[i] : POINT{r.left, r.top};
    // Rows are copied one by one because the two pitches may differ. The offsets are in bytes: at
    // 4 bytes a pixel, column 10 starts 40 bytes into its row.
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(dest->Bytes() + size_t(p.y + y - r.top) * size_t(dest->Pitch()) + size_t(p.x) * size_t(bytes),
                  source->Bytes() + size_t(y) * size_t(source->Pitch()) + size_t(r.left) * size_t(bytes),
                  size_t(r.right - r.left) * size_t(bytes));
  }
  // Drops the decoded copy, so the next Texels call decodes the new bytes instead of returning the
  // old picture.
  dest->Changed();
  return D3D_OK;
}

// The two nulls differ: a null target keeps the current one, while a null depth surface unbinds
// depth. The checks come before any change, so a failed call leaves both bindings and the viewport
// alone.
HRESULT Device::SetRenderTarget(IDirect3DSurface8* targetIface, IDirect3DSurface8* depthIface) {
  auto* target = static_cast<Surface*>(targetIface);
  auto* depth = static_cast<Surface*>(depthIface);
  if (target && (target->Format() != D3DFMT_X8R8G8B8 && target->Format() != D3DFMT_A8R8G8B8)) return D3DERR_INVALIDCALL;
  if (depth && !IsDepthFormat(depth->Format())) return D3DERR_INVALIDCALL;
  Surface* newTarget = target ? target : renderTarget_;
  // The depth surface may be larger than the target but not smaller, measured against the target
  // that will be in force after the call.
  if (depth && (depth->Width() < newTarget->Width() || depth->Height() < newTarget->Height())) return D3DERR_INVALIDCALL;
  if (target) {
    // Rebind would clear the slot on null, which here means keep, so the swap is written out. The
    // order is the same: the new reference comes first in case the target is already bound.
    target->AddRef();
    renderTarget_->Release();
    renderTarget_ = target;
  }
  Rebind(depthStencil_, depth);
  // The viewport returns to the whole target even when just the depth surface changed, so a
  // program must set its own viewport after this call.
  viewport_ = {0, 0, DWORD(renderTarget_->Width()), DWORD(renderTarget_->Height()), 0.0f, 1.0f};
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(IDirect3DSurface8** out) {
  if (!out || !renderTarget_) return D3DERR_INVALIDCALL;
  renderTarget_->AddRef();
  *out = renderTarget_;
  return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = depthStencil_;
  // `*out` is already null here, so a caller that ignores the error does not use an old pointer.
  if (!depthStencil_) return D3DERR_NOTFOUND;
  depthStencil_->AddRef();
  return D3D_OK;
}

// ---- Scenes and clearing -----------------------------------------------------

HRESULT Device::BeginScene() {
  // Scenes do not nest: a second BeginScene fails until EndScene has cleared the flag.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD) {
  // The count and the rectangles go together: both given or neither.
  if ((count != 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
  if ((flags & D3DCLEAR_STENCIL) && depthStencil_->Format() != D3DFMT_D24S8) return D3DERR_INVALIDCALL;
  // Written as a negated range so that a NaN, which fails each comparison, is refused too.
  if (!(z >= 0.0f && z <= 1.0f)) return D3DERR_INVALIDCALL;
  // Clearing is limited to the viewport, and to the rectangles when given.
  const RECT vp = {LONG(viewport_.X), LONG(viewport_.Y), LONG(viewport_.X + viewport_.Width),
                   LONG(viewport_.Y + viewport_.Height)};
  // Without rectangles the loop runs once, for the whole viewport.
  const DWORD n = count ? count : 1;
  for (DWORD i = 0; i < n; ++i) {
    RECT r = vp;
    if (rects) {
      r.left = std::max<LONG>(r.left, rects[i].x1);
      r.top = std::max<LONG>(r.top, rects[i].y1);
      r.right = std::min<LONG>(r.right, rects[i].x2);
      r.bottom = std::min<LONG>(r.bottom, rects[i].y2);
    }
    if (flags & D3DCLEAR_TARGET) {
      // A rectangle outside the viewport can leave its right edge below its left one, and the max
      // turns that into an empty fill. With a viewport from 0 to 100 and a rectangle from 150 to
      // 200, left is 150 and right 100, so the fill runs from 150 to 150.
      const LONG right = std::min<LONG>(r.right, renderTarget_->Width()), bottom = std::min<LONG>(r.bottom, renderTarget_->Height());
      for (LONG y = r.top; y < bottom; ++y)
        std::fill(renderTarget_->Pixels() + size_t(y) * size_t(renderTarget_->Width()) + r.left,
                  renderTarget_->Pixels() + size_t(y) * size_t(renderTarget_->Width()) + std::max(r.left, right), colour);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
      // Rows are found with the depth surface's own width, since it may be wider than the render
      // target.
      const LONG right = std::min<LONG>(r.right, depthStencil_->Width()), bottom = std::min<LONG>(r.bottom, depthStencil_->Height());
      for (LONG y = r.top; y < bottom; ++y)
        std::fill(depthStencil_->Depth() + size_t(y) * size_t(depthStencil_->Width()) + r.left,
                  depthStencil_->Depth() + size_t(y) * size_t(depthStencil_->Width()) + std::max(r.left, right), z);
    }
  }
  return D3D_OK;
}

// ---- State -------------------------------------------------------------------

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  // States 256 to 511 are the world matrices, so the index into world_ is the state minus 256:
  // D3DTS_WORLD goes to world_[0].
  const DWORD s = DWORD(state);
  if (s == D3DTS_VIEW) view_ = *matrix;
  else if (s == D3DTS_PROJECTION) projection_ = *matrix;
  else if (s >= D3DTS_TEXTURE0 && s <= D3DTS_TEXTURE7) textureTransforms_[s - D3DTS_TEXTURE0] = *matrix;
  else if (s >= 256 && s < 512) world_[s - 256] = *matrix;
  else return D3DERR_INVALIDCALL;
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  const DWORD s = DWORD(state);
  if (s == D3DTS_VIEW) *matrix = view_;
  else if (s == D3DTS_PROJECTION) *matrix = projection_;
  else if (s >= D3DTS_TEXTURE0 && s <= D3DTS_TEXTURE7) *matrix = textureTransforms_[s - D3DTS_TEXTURE0];
  else if (s >= 256 && s < 512) *matrix = world_[s - 256];
  else return D3DERR_INVALIDCALL;
  return D3D_OK;
}

// Makes the given matrix the left factor, so with Direct3D's row vectors it applies before the
// transform already set. A state that does not exist fails in GetTransform, before anything is
// stored.
HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  D3DMATRIX current;
  if (HRESULT hr = GetTransform(state, &current); FAILED(hr)) return hr;
  const D3DMATRIX product = Multiply(*matrix, current);
  return SetTransform(state, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* vp) {
  if (!vp || !renderTarget_) return D3DERR_INVALIDCALL;
  // The sums are taken in 64 bits so they cannot wrap: X = 0xFFFFFFFF with Width = 2 would come
  // out as 1 in 32 bits and pass.
  if (vp->Width == 0 || vp->Height == 0 || uint64_t(vp->X) + vp->Width > DWORD(renderTarget_->Width()) ||
      uint64_t(vp->Y) + vp->Height > DWORD(renderTarget_->Height()))
    return D3DERR_INVALIDCALL;
  // The negated form also refuses NaN depths. MinZ may equal MaxZ, which puts everything at one
  // depth.
  if (!(vp->MinZ >= 0.0f && vp->MaxZ <= 1.0f && vp->MinZ <= vp->MaxZ)) return D3DERR_INVALIDCALL;
  viewport_ = *vp;
  return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  *vp = viewport_;
  return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  material_ = *material;
  return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  *material = material_;
  return D3D_OK;
}

// Stores the light under its index, adding an entry when there is none. Setting a light again
// replaces its description and keeps its enabled flag.
HRESULT Device::SetLight(DWORD index, const D3DLIGHT8* light) {
  if (!light) return D3DERR_INVALIDCALL;
  if (HRESULT hr = InjectedResult(FaultOp::SetLight); FAILED(hr)) return hr;
  if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  // A directional light has no range, so that field is not checked for it. A spot light's inner
  // cone must not be wider than its outer one, which may reach pi.
  if (light->Type != D3DLIGHT_DIRECTIONAL && !(light->Range >= 0.0f)) return D3DERR_INVALIDCALL;
  if (light->Type == D3DLIGHT_SPOT && !(light->Theta >= 0.0f && light->Theta <= light->Phi && light->Phi <= 3.1415927f))
    return D3DERR_INVALIDCALL;
  lights_[index].light = *light;
  return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT8* light) { return ReadLight(lights_, index, light, &Light::light); }

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
  if (HRESULT hr = InjectedResult(FaultOp::LightEnable); FAILED(hr)) return hr;
  auto it = lights_.find(index);
  // Disabling an unset light makes the entry as well, so GetLight succeeds on that index
  // afterwards.
  if (it == lights_.end()) {
    // Enabling a light never set makes the default one: white, directional,
    // pointing down +z.
    Light fresh;
    fresh.light.Type = D3DLIGHT_DIRECTIONAL;
    fresh.light.Diffuse = {1, 1, 1, 0};
    fresh.light.Direction = {0, 0, 1};
    it = lights_.emplace(index, fresh).first;
  }
  it->second.enabled = enable != FALSE;
  return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
  return ReadLight(lights_, index, enable, &Light::enabled);
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (DWORD(state) >= 256) return D3DERR_INVALIDCALL;
  // On a device that is not mixed the value is fixed at creation. Setting the value already in
  // force succeeds, so a program that writes back saved states gets no error.
  if (state == D3DRS_SOFTWAREVERTEXPROCESSING && !(behaviour_ & D3DCREATE_MIXED_VERTEXPROCESSING))
    return value == renderStates_[state] ? D3D_OK : D3DERR_INVALIDCALL;
  renderStates_[state] = value;
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (!value || DWORD(state) >= 256) return D3DERR_INVALIDCALL;
  *value = renderStates_[state];
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture8** out) {
  if (!out || stage >= 8) return D3DERR_INVALIDCALL;
  HandOut(textures_[stage], out);
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
  if (stage >= 8) return D3DERR_INVALIDCALL;
  // The slot's own reference keeps a bound texture alive after the program releases it. Null
  // unbinds the stage.
  Rebind(textures_[stage], texture);
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!value || stage >= 8 || DWORD(type) >= 32) return D3DERR_INVALIDCALL;
  *value = stageStates_[stage][type];
  return D3D_OK;
}

// Values are stored without a check of their meaning; ValidateDevice tells whether stage 0 can be
// drawn with them.
HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= 8 || DWORD(type) >= 32) return D3DERR_INVALIDCALL;
  stageStates_[stage][type] = value;
  return D3D_OK;
}

HRESULT Device::ValidateDevice(DWORD* passes) {
  if (!passes) return D3DERR_INVALIDCALL;
  const DWORD* s0 = stageStates_[0];
  // The operations from DISABLE to ADDSIGNED are consecutive values. ADDSIGNED2X comes next and is
  // left out, which is why SUBTRACT is named on its own.
  auto supported = [](DWORD op) { return (op >= D3DTOP_DISABLE && op <= D3DTOP_ADDSIGNED) || op == D3DTOP_SUBTRACT; };
  if (!supported(s0[D3DTSS_COLOROP])) return D3DERR_UNSUPPORTEDCOLOROPERATION;
  if (!supported(s0[D3DTSS_ALPHAOP])) return D3DERR_UNSUPPORTEDCOLOROPERATION;
  // One texture stage: every later stage must be off.
  if (s0[D3DTSS_COLOROP] != D3DTOP_DISABLE && stageStates_[1][D3DTSS_COLOROP] != D3DTOP_DISABLE)
    return D3DERR_UNSUPPORTEDCOLOROPERATION;
  // The filter values rise from none through point to linear, so a greater one means anisotropic
  // or beyond. Mip levels may be picked but not blended, hence the lower limit for that filter.
  if (s0[D3DTSS_MAGFILTER] > D3DTEXF_LINEAR || s0[D3DTSS_MINFILTER] > D3DTEXF_LINEAR ||
      s0[D3DTSS_MIPFILTER] > D3DTEXF_POINT)
    return D3DERR_UNSUPPORTEDTEXTUREFILTER;
  *passes = 1;
  return D3D_OK;
}

// ---- Shaders, constants, streams ---------------------------------------------

HRESULT Device::CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle, DWORD usage) {
  // Decodes into a new object and gives it a slot at the very end, so a refused declaration or
  // program leaves the shader table unchanged.
  if (!declaration || !handle) return D3DERR_INVALIDCALL;
  if (usage & ~DWORD(D3DUSAGE_SOFTWAREPROCESSING)) return D3DERR_INVALIDCALL;
  if (HRESULT hr = InjectedResult(FaultOp::CreateVertexShader); FAILED(hr)) return hr;
  // Without the hardware flag the device counts as software, as does a request for software
  // processing. That request is refused on a hardware device, so a mixed one may choose per
  // shader.
  const bool software = (usage & D3DUSAGE_SOFTWAREPROCESSING) || !(behaviour_ & D3DCREATE_HARDWARE_VERTEXPROCESSING);
  if ((usage & D3DUSAGE_SOFTWAREPROCESSING) && (behaviour_ & D3DCREATE_HARDWARE_VERTEXPROCESSING))
    return D3DERR_INVALIDCALL;
  auto shader = std::make_unique<ShaderObject>();
  std::string error;
  if (!DecodeDeclaration(declaration, 4096, &shader->declaration, &error)) return D3DERR_INVALIDCALL;
  // A null function makes a shader with just a declaration, and hasProgram is not set for it.
  if (function) {
    const size_t length = VertexShaderLength(function, 1 << 16);
    if (length == 0 || !DecodeVertexShader(function, length, &shader->program, &error)) return D3DERR_INVALIDCALL;
    // Shaders above the adapter's version run only in software.
    if (!software && shader->program.version > AdapterCaps().VertexShaderVersion) return D3DERR_INVALIDCALL;
    shader->hasProgram = true;
  }
  shader->usage = usage;
  // Reuses the first slot DeleteVertexShader emptied, so an old handle value can come back for a
  // different shader. A handle is the slot number shifted left with bit 0 set: slot 0 gives 1 and
  // slot 3 gives 7. That bit is D3DFVF_RESERVED0, which DecodeFvf refuses, so handles and FVF
  // codes cannot collide.
  for (size_t i = 0; i < shaders_.size(); ++i) {
    if (!shaders_[i]) {
      shaders_[i] = std::move(shader);
      *handle = DWORD(i << 1) | 1;
      return D3D_OK;
    }
  }
  shaders_.push_back(std::move(shader));
  *handle = DWORD((shaders_.size() - 1) << 1) | 1;
  return D3D_OK;
}

const ShaderObject* Device::CurrentShader() const {
  // Null means either that an FVF code is in use or that the slot is empty, so callers must check
  // the result.
  if (UsesFvf()) return nullptr;
  const size_t index = shader_ >> 1;
  return index < shaders_.size() ? shaders_[index].get() : nullptr;
}

HRESULT Device::SetVertexShader(DWORD handle) {
  // Bit 0 tells a shader handle from an FVF code. Either kind is checked before shader_ changes,
  // so a failed call keeps the current selection.
  if (handle & D3DFVF_RESERVED0) {
    const size_t index = handle >> 1;
    if (index >= shaders_.size() || !shaders_[index]) return D3DERR_INVALIDCALL;
    // The declaration's constants and the program's definitions are loaded
    // with the shader.
    for (const auto& [reg, value] : shaders_[index]->declaration.constants)
      if (reg >= 0 && reg < kShaderConstants) constants_[reg] = value;
    // Loaded after the declaration's constants, so the program's definitions win for a register
    // that both set. Each call loads them again and overwrites what SetVertexShaderConstant had
    // put there.
    for (const auto& [reg, value] : shaders_[index]->program.definitions)
      if (reg >= 0 && reg < kShaderConstants) constants_[reg] = value;
  } else {
    FvfLayout layout;
    if (!DecodeFvf(handle, &layout)) return D3DERR_INVALIDCALL;
  }
  shader_ = handle;
  return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* handle) {
  if (!handle) return D3DERR_INVALIDCALL;
  *handle = shader_;
  return D3D_OK;
}

HRESULT Device::DeleteVertexShader(DWORD handle) {
  const size_t index = handle >> 1;
  if (!(handle & D3DFVF_RESERVED0) || index >= shaders_.size() || !shaders_[index]) return D3DERR_INVALIDCALL;
  shaders_[index].reset();
  // Zero has bit 0 clear and names no position, so it is neither a handle nor a valid FVF. Without
  // this, a new shader placed in the freed slot would become current unasked.
  if (shader_ == handle) shader_ = 0;
  return D3D_OK;
}

HRESULT Device::SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) {
  // The count is compared with the registers left after `reg` instead of adding the two, so a huge
  // count cannot wrap around. The test of `reg` must come first to keep the subtraction from going
  // below zero.
  if (!data || reg >= DWORD(kShaderConstants) || count > DWORD(kShaderConstants) - reg) return D3DERR_INVALIDCALL;
  std::memcpy(&constants_[reg], data, size_t(count) * sizeof(Vec4));
  return D3D_OK;
}

HRESULT Device::GetVertexShaderConstant(DWORD reg, void* data, DWORD count) {
  if (!data || reg >= DWORD(kShaderConstants) || count > DWORD(kShaderConstants) - reg) return D3DERR_INVALIDCALL;
  std::memcpy(data, &constants_[reg], size_t(count) * sizeof(Vec4));
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* data, UINT stride) {
  if (stream >= UINT(kMaxStreams) || stride > 255) return D3DERR_INVALIDCALL;
  Rebind(streams_[stream], data);
  // Stored even when the buffer is null, and GetStreamSource returns it with the null.
  strides_[stream] = stride;
  return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** data, UINT* stride) {
  if (stream >= UINT(kMaxStreams) || !data || !stride) return D3DERR_INVALIDCALL;
  HandOut(streams_[stream], data);
  *stride = strides_[stream];
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) {
  Rebind(indices_, indices);
  // The base belongs to the index binding and is replaced with it. DrawIndexedPrimitive passes it
  // on to Draw, while the user-pointer draws pass 0.
  baseVertexIndex_ = baseVertexIndex;
  return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) {
  if (!indices || !baseVertexIndex) return D3DERR_INVALIDCALL;
  HandOut(indices_, indices);
  *baseVertexIndex = baseVertexIndex_;
  return D3D_OK;
}

// ---- Draw calls --------------------------------------------------------------

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  // The views borrow the bound buffers' bytes for the length of the call and copy nothing. A
  // stream without a buffer keeps its default view.
  StreamView streams[kMaxStreams];
  for (int i = 0; i < kMaxStreams; ++i) {
    auto* vb = static_cast<VertexBuffer*>(streams_[i]);
    if (vb) streams[i] = {vb->Data(), vb->Size(), strides_[i]};
  }
  UINT vertices = 0;
  if (!PrimitiveVertices(type, primitiveCount, &vertices)) return D3DERR_INVALIDCALL;
  // The null index pointer marks a draw without indices, which takes its vertices in order from
  // startVertex.
  return Draw(type, primitiveCount, streams, nullptr, 0, 0, 0, 0, startVertex, vertices);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                     UINT primitiveCount) {
  auto* ib = static_cast<IndexBuffer*>(indices_);
  if (!ib) return D3DERR_INVALIDCALL;
  StreamView streams[kMaxStreams];
  for (int i = 0; i < kMaxStreams; ++i) {
    auto* vb = static_cast<VertexBuffer*>(streams_[i]);
    if (vb) streams[i] = {vb->Data(), vb->Size(), strides_[i]};
  }
  // The buffer's size is passed in whole indices: 100 bytes of 16-bit indices make 50.
  return Draw(type, primitiveCount, streams, ib->Data(), ib->IndexBytes(), startIndex, ib->Size() / size_t(ib->IndexBytes()),
              int(baseVertexIndex_), minIndex, numVertices);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                UINT vertexStride) {
  UINT vertices = 0;
  if (!vertexData || vertexStride == 0 || !PrimitiveVertices(type, primitiveCount, &vertices))
    return D3DERR_INVALIDCALL;
  StreamView streams[kMaxStreams];
  // The caller gives no length, so the view's size is worked out from the primitives: 2 triangles
  // as a list at a stride of 20 take 6 * 20 = 120 bytes. Just stream 0 is filled, so bound vertex
  // buffers take no part in this draw.
  streams[0] = {static_cast<const uint8_t*>(vertexData), size_t(vertices) * vertexStride, vertexStride};
  // The result is kept so that stream 0 is unset after a failed draw too. The argument errors
  // above return earlier and leave the bindings alone.
  const HRESULT hr = Draw(type, primitiveCount, streams, nullptr, 0, 0, 0, 0, 0, vertices);
  // The user-pointer calls leave stream 0 unset.
  SetStreamSource(0, nullptr, 0);
  return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                       const void* indexData, D3DFORMAT indexFormat, const void* vertexData,
                                       UINT vertexStride) {
  UINT count = 0;
  // Here the count is the number of indices the primitives use, as the vertex range comes from the
  // caller.
  if (!vertexData || !indexData || vertexStride == 0 || !PrimitiveVertices(type, primitiveCount, &count))
    return D3DERR_INVALIDCALL;
  if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  StreamView streams[kMaxStreams];
  // Indices count from the start of vertexData, so the view also takes in the vertices below
  // minIndex: 10 + 20 vertices at a stride of 12 give 360 bytes.
  streams[0] = {static_cast<const uint8_t*>(vertexData), size_t(minIndex + numVertices) * vertexStride, vertexStride};
  const HRESULT hr = Draw(type, primitiveCount, streams, static_cast<const uint8_t*>(indexData),
                          indexFormat == D3DFMT_INDEX32 ? 4 : 2, 0, count, 0, minIndex, numVertices);
  SetStreamSource(0, nullptr, 0);
  // The indexed form also clears the index binding and its base, so a program must set its indices
  // again before the next DrawIndexedPrimitive.
  SetIndices(nullptr, 0);
  return hr;
}

}  // namespace plat::d3d8
