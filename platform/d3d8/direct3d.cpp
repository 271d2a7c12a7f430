// The one software adapter: its mode (the desktop's), its caps and formats,
// and device creation; and the test hooks' state.
#include <cstring>

#include "d3d8/d3d8_objects.h"
#include "d3d8/device.h"
#include "ddraw/ddraw_objects.h"
#include "platform/core/never_destroyed.h"

// Answers what the software adapter can do before a device exists, then makes the device.
// Direct3DCreate8 hands out a Direct3D object, whose queries accept adapter 0 and rest on a few
// shared helpers: DisplayFormat turns the desktop's mode into a Direct3D format, and FormatBytes,
// IsDepthFormat and RenderTargetFormat sort formats into kinds. AdapterCaps and these checks
// promise what the drawing code must deliver, so they change together with it. Several entry
// points first pass through InjectedResult, which counts the call and may make it fail from state
// that tests set under HookLock.
const IID IID_IDirect3D8 = {0x1DD9E8DA, 0x1C77, 0x4D40, {0xB0, 0xCF, 0x98, 0xFE, 0xFD, 0xFF, 0x95, 0x12}};
const IID IID_IDirect3DDevice8 = {0x7385E5DF, 0x8FE8, 0x41D5, {0x86, 0xB6, 0xD7, 0xB4, 0x85, 0x47, 0xB6, 0xCF}};
const IID IID_IDirect3DResource8 = {0x1B36BB7B, 0x09B7, 0x410A, {0xB4, 0x45, 0x7D, 0x14, 0x30, 0xD7, 0xB3, 0x3F}};
const IID IID_IDirect3DBaseTexture8 = {0xB4211CFA, 0x51B9, 0x4A9F, {0xAB, 0x78, 0xDB, 0x99, 0xB2, 0xBB, 0x67, 0x8E}};
const IID IID_IDirect3DTexture8 = {0xE4CDD575, 0x2866, 0x4F01, {0xB1, 0x2E, 0x7E, 0xEC, 0xE1, 0xEC, 0x93, 0x58}};
const IID IID_IDirect3DSurface8 = {0xB96EEBCA, 0xB326, 0x4EA5, {0x88, 0x2F, 0x2F, 0xF5, 0xBA, 0xE0, 0x21, 0xDD}};
const IID IID_IDirect3DVertexBuffer8 = {0x8AEEEAC7, 0x05F9, 0x44D4, {0xB5, 0x91, 0x00, 0x0B, 0x0D, 0xF1, 0xCB, 0x95}};
const IID IID_IDirect3DIndexBuffer8 = {0x0E689C9A, 0x053D, 0x44A0, {0x9D, 0x92, 0xDB, 0x0E, 0x3D, 0x75, 0x0F, 0x86}};

namespace plat::d3d8 {

// Guards everything Hooks returns. The mutex is not recursive, so code holding it must not call
// InjectedResult or AdapterCaps, which both take it themselves.
std::mutex& HookLock() {
  static NeverDestroyed<std::mutex> lock;
  return lock.get();
}

// Returns a bare reference without locking, so the caller holds HookLock for as long as it uses
// the state.
HookState& Hooks() {
  static NeverDestroyed<HookState> state;
  return state.get();
}

// Counts the call even when no injection matches, then spends one use of the first matching entry,
// so the order of the list decides between several. An injected success code also uses up an
// entry, but callers test with FAILED and carry on.
HRESULT InjectedResult(FaultOp op, DWORD filter) {
  std::lock_guard hold(HookLock());
  ++Hooks().calls[int(op)];
  auto& list = Hooks().injections;
  for (auto it = list.begin(); it != list.end(); ++it) {
    // All of the injection's filter bits must be set in the call's: a filter of 0 matches each
    // call of that op, while one with two bits needs both.
    if (it->op != op || (filter & it->filter) != it->filter) continue;
    // Copied out first, because the erase below destroys the entry it comes from.
    const HRESULT result = it->result;
    // With times 2 the entry fires, drops to 1, fires again, reaches 0 and goes. An entry that
    // starts at 0 or less still fires once.
    if (--it->times <= 0) list.erase(it);
    return result;
  }
  return D3D_OK;
}

// Bytes per pixel, with 0 meaning not a colour format. IsColourFormat relies on that 0, so a
// format added here is also offered by CheckDeviceFormat for textures and needs its own case in
// DecodePixel.
int FormatBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4: return 2;
    default: return 0;
  }
}

bool IsColourFormat(D3DFORMAT format) { return FormatBytes(format) != 0; }

bool IsDepthFormat(D3DFORMAT format) {
  return format == D3DFMT_D16 || format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D24S8 ||
         format == D3DFMT_D24X8 || format == D3DFMT_D32;
}

// Gives 0xAARRGGBB from a pixel stored low byte first. It reads byte by byte, so p needs no
// alignment, but it must have FormatBytes(format) readable bytes. Formats without a case give 0.
uint32_t DecodePixel(D3DFORMAT format, const uint8_t* p) {
  // Repeats the top bits in the low ones so that full scale reaches 255: five bits 31 give 248 | 7
  // = 255 and 16 give 128 | 4 = 132. Four bits times 17 do the same, 15 giving 255.
  auto expand = [](uint32_t v, int bits) { return bits == 5 ? (v << 3) | (v >> 2) : bits == 6 ? (v << 2) | (v >> 4) : v * 17; };
  switch (format) {
    case D3DFMT_A8R8G8B8: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    case D3DFMT_X8R8G8B8: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
    case D3DFMT_R8G8B8: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
    case D3DFMT_R5G6B5: {
      const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
      // For example 0xF800 has red 31 and the rest 0, giving 0xFFFF0000.
      return 0xFF000000u | expand(v >> 11, 5) << 16 | expand((v >> 5) & 63, 6) << 8 | expand(v & 31, 5);
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
      const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
      // The top bit is alpha only in A1R5G5B5; in X1R5G5B5 it is ignored and the pixel is opaque.
      const uint32_t a = format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 0xFF000000u : 0;
      return a | expand((v >> 10) & 31, 5) << 16 | expand((v >> 5) & 31, 5) << 8 | expand(v & 31, 5);
    }
    case D3DFMT_A4R4G4B4: {
      const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
      return expand(v >> 12, 4) << 24 | expand((v >> 8) & 15, 4) << 16 | expand((v >> 4) & 15, 4) << 8 |
             expand(v & 15, 4);
    }
    default: return 0;
  }
}

D3DFORMAT DisplayFormat() {
  const ddraw::DisplayMode mode = ddraw::CurrentDisplay();
  if (mode.format.bits == 32) return D3DFMT_X8R8G8B8;
  if (mode.format.bits == 24) return D3DFMT_R8G8B8;
  // The mask 0x07E0 is six green bits, hence 5-6-5; any other 16-bit layout is taken as 5-5-5.
  if (mode.format.bits == 16) return mode.format.gMask == 0x07E0 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5;
  return D3DFMT_UNKNOWN;  // a palette display has no Direct3D mode
}

namespace {

// Only 32-bit formats, since the rasterizer stores each pixel as a whole uint32_t.
bool RenderTargetFormat(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8; }

}  // namespace

D3DCAPS8 AdapterCaps() {
  // Zeroed first, so a capability not set below reads as absent.
  D3DCAPS8 c = {};
  c.DeviceType = D3DDEVTYPE_HAL;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY |
              D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
  c.RasterCaps = D3DPRASTERCAPS_ZTEST;
  c.ZCmpCaps = c.AlphaCmpCaps = D3DPCMPCAPS_ALL;
  c.SrcBlendCaps = c.DestBlendCaps = 0x1FFF;
  c.ShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB;
  c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
  c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                        D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
  c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                         D3DPTADDRESSCAPS_BORDER;
  c.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST;
  c.MaxTextureWidth = c.MaxTextureHeight = 4096;
  c.MaxTextureRepeat = 8192;
  c.MaxTextureAspectRatio = 4096;
  // The sampler has point and bilinear filtering only.
  c.MaxAnisotropy = 1;
  c.MaxVertexW = 1.0e10f;
  c.GuardBandLeft = c.GuardBandTop = -8192.0f;
  c.GuardBandRight = c.GuardBandBottom = 8192.0f;
  c.FVFCaps = 8;  // texture coordinate sets
  c.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                    D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X | D3DTEXOPCAPS_ADD;
  // The rasterizer combines a single stage with a single texture.
  c.MaxTextureBlendStages = 1;
  c.MaxSimultaneousTextures = 1;
  c.VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS;
  c.MaxActiveLights = 8;
  c.MaxVertexBlendMatrices = 4;
  c.MaxVertexBlendMatrixIndex = 255;
  c.MaxPointSize = 64.0f;
  c.MaxPrimitiveCount = 0xFFFFF;
  c.MaxVertexIndex = 0xFFFFFF;
  c.MaxStreams = kMaxStreams;
  c.MaxStreamStride = 255;
  {
    // The version is test state, read afresh on each call; the inner scope keeps the lock to this
    // one read.
    std::lock_guard hold(HookLock());
    c.VertexShaderVersion = Hooks().vertexShaderVersion;
  }
  c.MaxVertexShaderConst = kShaderConstants;
  c.PixelShaderVersion = 0;
  return c;
}

HRESULT Direct3D::QueryInterface(REFIID iid, void** out) { return AnswerQuery(iid, out, {&IID_IDirect3D8}); }

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) {
  if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
  *id = {};
  std::strcpy(id->Driver, "wgsoft3d");
  std::strcpy(id->Description, "Software Direct3D 8 device");
  // Four 16-bit fields, highest first: version 1.0.0.0.
  id->DriverVersion.QuadPart = 0x0001000000000000LL;
  return D3D_OK;
}

// The comparison becomes 1 or 0: one mode, the desktop's, or none on a palette display, where
// EnumAdapterModes then rejects every index.
UINT Direct3D::GetAdapterModeCount(UINT adapter) { return adapter == 0 && DisplayFormat() != D3DFMT_UNKNOWN; }

HRESULT Direct3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
  if (adapter != 0 || mode >= GetAdapterModeCount(adapter) || !out) return D3DERR_INVALIDCALL;
  // Goes through the method below, so enumeration meets the failures injected there and adds to
  // its count.
  return GetAdapterDisplayMode(adapter, out);
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
  // Comes after the argument check, so invalid calls are not counted and use up no injection.
  if (HRESULT hr = InjectedResult(FaultOp::GetAdapterDisplayMode); FAILED(hr)) return hr;
  const ddraw::DisplayMode display = ddraw::CurrentDisplay();
  mode->Width = UINT(display.width);
  mode->Height = UINT(display.height);
  mode->RefreshRate = 60;
  mode->Format = DisplayFormat();
  return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) {
  if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  // A window shares the desktop, so its display format must be the current one; full screen skips
  // this comparison.
  if (windowed && displayFormat != DisplayFormat()) return D3DERR_NOTAVAILABLE;
  if (!RenderTargetFormat(backBufferFormat)) return D3DERR_NOTAVAILABLE;
  // Formats must be equal, except that an X8R8G8B8 display also takes a back buffer with alpha. A
  // 16-bit display fails here, as the back buffer is already known to be 32-bit.
  if (backBufferFormat != displayFormat && !(displayFormat == D3DFMT_X8R8G8B8 && backBufferFormat == D3DFMT_A8R8G8B8))
    return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  // Usage is the filter, so a test can fail depth-stencil queries alone and leave the others
  // working.
  if (HRESULT hr = InjectedResult(FaultOp::CheckDeviceFormat, usage); FAILED(hr)) return hr;
  if (!RenderTargetFormat(adapterFormat) && adapterFormat != D3DFMT_R5G6B5 && adapterFormat != D3DFMT_X1R5G5B5)
    return D3DERR_NOTAVAILABLE;
  // Tested before render target: a usage with both bits is judged as depth-stencil.
  if (usage & D3DUSAGE_DEPTHSTENCIL)
    return resourceType == D3DRTYPE_SURFACE && IsDepthFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  if (usage & D3DUSAGE_RENDERTARGET)
    return (resourceType == D3DRTYPE_SURFACE || resourceType == D3DRTYPE_TEXTURE) && RenderTargetFormat(checkFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
  // R8G8B8 can be decoded but is not offered for textures or surfaces.
  if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE)
    return IsColourFormat(checkFormat) && checkFormat != D3DFMT_R8G8B8 ? D3D_OK : D3DERR_NOTAVAILABLE;
  if (resourceType == D3DRTYPE_VERTEXBUFFER) return checkFormat == D3DFMT_VERTEXDATA ? D3D_OK : D3DERR_NOTAVAILABLE;
  if (resourceType == D3DRTYPE_INDEXBUFFER)
    return checkFormat == D3DFMT_INDEX16 || checkFormat == D3DFMT_INDEX32 ? D3D_OK : D3DERR_NOTAVAILABLE;
  // Other resource types, such as cube and volume textures, end here.
  return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                             D3DMULTISAMPLE_TYPE multiSample) {
  if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  return multiSample == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
  if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  // Any depth format goes with either render target format; the adapter format plays no part.
  if (!RenderTargetFormat(renderTargetFormat) || !IsDepthFormat(depthStencilFormat)) return D3DERR_NOTAVAILABLE;
  (void)adapterFormat;
  return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
  if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  *caps = AdapterCaps();
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (adapter != 0 || !parameters) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  // Keeps just the three processing flags, so other behaviour bits cannot upset the comparison
  // below; none set, or two together, match no single flag and are refused.
  const DWORD processing = behaviour & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                        D3DCREATE_MIXED_VERTEXPROCESSING);
  // Exactly one kind of vertex processing.
  if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
      processing != D3DCREATE_MIXED_VERTEXPROCESSING)
    return D3DERR_INVALIDCALL;
  // Stands before the window check, so a call without any window still counts and can use up an
  // injection.
  if (HRESULT hr = InjectedResult(FaultOp::CreateDevice, behaviour); FAILED(hr)) return hr;
  // Either window will do; only the lack of both is an error.
  if (!focusWindow && !parameters->hDeviceWindow) return D3DERR_INVALIDCALL;
  auto* device = new Device(this, focusWindow, behaviour, type);
  if (HRESULT hr = device->Initialize(parameters); FAILED(hr)) {
    // The device is reference counted, so it is given up by Release rather than delete, and its
    // own error goes back to the caller.
    device->Release();
    return hr;
  }
  *out = device;
  return D3D_OK;
}

}  // namespace plat::d3d8

// Has no HRESULT to return, so a wrong SDK version and an injected failure both come back as null.
// The version is checked first, and a mismatch is not counted as a call.
IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  if (FAILED(plat::d3d8::InjectedResult(plat::d3d8::FaultOp::Create))) return nullptr;
  return new plat::d3d8::Direct3D();
}
