/*
 * Creates the DirectDraw, clipper and palette objects and implements their methods, along with
 * surface creation. A DirectDraw object made through its class id must be given Initialize before
 * most calls work, while DirectDrawCreateEx does that itself; CreateSurface also needs a
 * cooperative level first. Shared state is guarded by one recursive lock, and many calls are
 * counted and may be made to fail by the testing hooks before they change anything. A DirectDraw
 * object and its primary surface point at each other, and each link has to be cleared when the
 * other side goes.
 */
#include <cstring>

#include "platform/core/layer_start.h"
#include "ddraw/ddraw_objects.h"

const GUID CLSID_DirectDraw = {0xD7B70EE0, 0x4340, 0x11CF, {0xB0, 0x63, 0x00, 0x20, 0xAF, 0xC2, 0xCD, 0x35}};
const GUID CLSID_DirectDraw7 = {0x3C305196, 0x50DB, 0x11D3, {0x9C, 0xFE, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};
const GUID CLSID_DirectDrawClipper = {0x593817A0, 0x7DB3, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const GUID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const GUID IID_IDirectDraw4 = {0x9C59509A, 0x39BD, 0x11D1, {0x8C, 0x4A, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};
const GUID IID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
const GUID IID_IDirectDrawSurface7 = {0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
const GUID IID_IDirectDrawClipper = {0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDrawPalette = {0x6C14DB84, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

namespace plat::ddraw {

namespace {

// A factory can return only a pointer, so an injected failure becomes null and its code is
// dropped. The object is handed out uninitialised.
IUnknown* NewDirectDraw() {
  {
    std::lock_guard hold(ObjectLock());
    CountCall(FaultOp::Create);
    if (InjectedResult(FaultOp::Create, nullptr, 0)) return nullptr;
  }
  return static_cast<IDirectDraw7*>(new DirectDraw());
}
IUnknown* NewClipper() { return static_cast<IDirectDrawClipper*>(new Clipper()); }


// DirectDraw passes small constants in the pointer argument, so the address itself is compared and
// never dereferenced. Null selects the default driver; a pointer to a real GUID is refused.
bool ValidDriver(GUID* driver) {
  uintptr_t v = reinterpret_cast<uintptr_t>(driver);
  return v == 0 || v == DDCREATE_EMULATIONONLY || v == DDCREATE_HARDWAREONLY;
}

}  // namespace

// The lock is recursive because methods call one another while holding it: CreatePalette, for one,
// calls SetEntries, which locks again. As a local static it is built on first use, whatever the
// order in which files are initialised.
std::recursive_mutex& ObjectLock() {
  static std::recursive_mutex lock;
  return lock;
}

DirectDraw::DirectDraw() = default;

DirectDraw::~DirectDraw() {
  std::lock_guard hold(ObjectLock());
  // The primary can outlive this object, and its plain owner pointer would then dangle.
  if (primary_) primary_->SetPrimaryOwner(nullptr);
}

HRESULT DirectDraw::QueryInterface(REFIID iid, void** out) {
  return AnswerQuery(iid, out, {&IID_IDirectDraw7, &IID_IDirectDraw, &IID_IDirectDraw2, &IID_IDirectDraw4});
}

HRESULT DirectDraw::Initialize(GUID* driver) {
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::Initialize);
  // DD_OK is zero, so any nonzero injected result ends the call. This happens before initialized_
  // is set, which lets a later Initialize still succeed.
  if (HRESULT hr = InjectedResult(FaultOp::Initialize, nullptr, 0)) return hr;
  if (initialized_) return DDERR_ALREADYINITIALIZED;
  if (!ValidDriver(driver)) return DDERR_INVALIDPARAMS;
  // Every surface is emulated, so both driver choices are the same here.
  initialized_ = true;
  return DD_OK;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::SetCooperativeLevel);
  if (!initialized_) return DDERR_NOTINITIALIZED;
  if (HRESULT hr = InjectedResult(FaultOp::SetCooperativeLevel, nullptr, 0)) return hr;
  const bool exclusive = flags & DDSCL_EXCLUSIVE;
  const bool full = flags & DDSCL_FULLSCREEN;
  const bool normal = flags & DDSCL_NORMAL;
  // Accepts either normal alone or exclusive together with fullscreen. No mode at all, normal
  // mixed with another, and exclusive or fullscreen by itself are all invalid.
  if (normal == (exclusive || full) || exclusive != full) return DDERR_INVALIDPARAMS;
  // The desktop belongs to the window system: no program takes it over.
  if (exclusive) return DDERR_UNSUPPORTED;
  // Only flags that contain DDSCL_NORMAL get this far, so the stored value is nonzero, and
  // TestCooperativeLevel and CreateSurface can read zero as "not set yet".
  cooperative_ = flags;
  window_ = hwnd;
  return DD_OK;
}

HRESULT DirectDraw::TestCooperativeLevel() {
  std::lock_guard hold(ObjectLock());
  if (!initialized_) return DDERR_NOTINITIALIZED;
  return cooperative_ ? DD_OK : DDERR_NOCOOPERATIVELEVELSET;
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC2 desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  if (!initialized_) return DDERR_NOTINITIALIZED;
  DisplayMode mode = CurrentDisplay();
  // The whole structure is overwritten without reading its dwSize, so the caller must supply a
  // full DDSURFACEDESC2.
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  desc->dwWidth = DWORD(mode.width);
  desc->dwHeight = DWORD(mode.height);
  // Rounds the row up to whole 32-bit words: 1365 pixels of 16 bits are 21840 bits, which gives
  // 683 words, or 2732 bytes rather than 2730.
  desc->lPitch = LONG(((mode.width * mode.format.bits + 31) / 32) * 4);
  desc->dwRefreshRate = 60;
  mode.format.ToDD(&desc->ddpfPixelFormat);
  return DD_OK;
}

// Changing the mode takes the exclusive level, which SetCooperativeLevel refuses, so an
// initialised object can give no other answer.
HRESULT DirectDraw::SetDisplayMode(DWORD, DWORD, DWORD, DWORD, DWORD) {
  std::lock_guard hold(ObjectLock());
  if (!initialized_) return DDERR_NOTINITIALIZED;
  return DDERR_NOEXCLUSIVEMODE;
}

// SetDisplayMode changes nothing, so there is nothing to put back.
HRESULT DirectDraw::RestoreDisplayMode() {
  std::lock_guard hold(ObjectLock());
  return initialized_ ? DD_OK : DDERR_NOTINITIALIZED;
}

// Returns at once without waiting, so a loop cannot rely on it for its pace.
HRESULT DirectDraw::WaitForVerticalBlank(DWORD, HANDLE) { return DD_OK; }

HRESULT DirectDraw::RestoreAllSurfaces() {
  std::lock_guard hold(ObjectLock());
  if (!initialized_) return DDERR_NOTINITIALIZED;
  // LiveSurfaces returns its own vector, so the loop does not depend on the tracked list staying
  // unchanged. It covers surfaces of the whole process, not just this object's, and one that fails
  // to restore does not stop the rest.
  for (Surface* s : LiveSurfaces())
    if (s->Lost()) s->Restore();
  return DD_OK;
}

HRESULT DirectDraw::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (flags) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::CreateClipper);
  if (HRESULT hr = InjectedResult(FaultOp::CreateClipper, nullptr, 0)) return hr;
  *out = new Clipper();
  return DD_OK;
}

HRESULT DirectDraw::CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* out, IUnknown* outer) {
  if (!out || !entries) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  const DWORD sizes = DDPCAPS_1BIT | DDPCAPS_2BIT | DDPCAPS_4BIT | DDPCAPS_8BIT;
  DWORD size = flags & sizes;
  // Exactly one size bit must be set: with none or with two, the masked value equals none of the
  // four constants.
  if (size != DDPCAPS_1BIT && size != DDPCAPS_2BIT && size != DDPCAPS_4BIT && size != DDPCAPS_8BIT)
    return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::CreatePalette);
  if (!initialized_) return DDERR_NOTINITIALIZED;
  if (HRESULT hr = InjectedResult(FaultOp::CreatePalette, nullptr, 0)) return hr;
  Palette* palette = new Palette(flags);
  // Reads as many entries as the size flag implies, so the caller's array must hold 16 for a 4-bit
  // palette and 256 for an 8-bit one. Colours past that size stay zero.
  palette->SetEntries(0, 0, DWORD(palette->Size()), entries);
  *out = palette;
  return DD_OK;
}

// Every check comes before the surface is allocated, so no failing path has an object to free.
// Once out is known to be valid it is cleared, and a later failure leaves null there.
HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out, IUnknown* outer) {
  if (!out || !desc) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::CreateSurface);
  if (!initialized_) return DDERR_NOTINITIALIZED;
  if (!cooperative_) return DDERR_NOCOOPERATIVELEVELSET;
  // A description without DDSD_CAPS is taken as a plain off-screen surface. The fault hook gets
  // these caps so that it can pick out one kind of surface.
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
  if (HRESULT hr = InjectedResult(FaultOp::CreateSurface, nullptr, caps)) return hr;
  if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
  DisplayMode display = CurrentDisplay();

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // Flipping chains need the exclusive level, which cannot be obtained here.
    if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX)) return DDERR_NOEXCLUSIVEMODE;
    // The primary takes its size and format from the display, so a caller may not specify them.
    if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
    if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    Surface* s = new Surface(caps | DDSCAPS_VISIBLE | DDSCAPS_FRONTBUFFER | DDSCAPS_VIDEOMEMORY, display.format,
                             display.width, display.height);
    // Both links are plain pointers and are set together. The destructor clears the surface's
    // link, and PrimaryGone clears this object's, after which a new primary can be created.
    s->SetPrimaryOwner(this);
    primary_ = s;
    *out = s;
    return DD_OK;
  }
  if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_BACKBUFFER | DDSCAPS_OVERLAY | DDSCAPS_ZBUFFER))
    return DDERR_INVALIDCAPS;
  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (desc->dwWidth == 0 || desc->dwHeight == 0) return DDERR_INVALIDPARAMS;
  // These limits also keep the casts to int and later size sums in range: 16384 by 16384 at 4
  // bytes a pixel is 1 GiB.
  if (desc->dwWidth > 16384) return DDERR_TOOBIGWIDTH;
  if (desc->dwHeight > 16384) return DDERR_TOOBIGHEIGHT;
  // The display's format stands unless the description names one.
  PixelFormat format = display.format;
  if ((desc->dwFlags & DDSD_PIXELFORMAT) && !PixelFormat::FromDD(desc->ddpfPixelFormat, &format))
    return DDERR_INVALIDPIXELFORMAT;
  // Anything not asked for in system memory is reported as local video memory.
  const DWORD memory = (caps & DDSCAPS_SYSTEMMEMORY) ? 0 : DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
  Surface* s = new Surface(caps | memory, format, int(desc->dwWidth), int(desc->dwHeight));
  if (desc->dwFlags & DDSD_CKSRCBLT) s->SetColorKey(DDCKEY_SRCBLT, &desc->ddckCKSrcBlt);
  if (desc->dwFlags & DDSD_CKDESTBLT) s->SetColorKey(DDCKEY_DESTBLT, &desc->ddckCKDestBlt);
  *out = s;
  return DD_OK;
}

// Palettes.

HRESULT Palette::QueryInterface(REFIID iid, void** out) { return AnswerQuery(iid, out, {&IID_IDirectDrawPalette}); }

// CreatePalette admits exactly one size bit, so the order of these tests does not matter and the
// fallthrough is the 8-bit case.
int Palette::Size() const {
  if (caps_ & DDPCAPS_1BIT) return 2;
  if (caps_ & DDPCAPS_2BIT) return 4;
  if (caps_ & DDPCAPS_4BIT) return 16;
  return 256;
}

HRESULT Palette::GetCaps(LPDWORD caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  *caps = caps_;
  return DD_OK;
}

HRESULT Palette::Initialize(LPDIRECTDRAW7, DWORD, LPPALETTEENTRY) { return DDERR_ALREADYINITIALIZED; }

// Entries are PALETTEENTRY records: red, green, blue, flags.
HRESULT Palette::GetEntries(DWORD, DWORD base, DWORD count, LPPALETTEENTRY entries) {
  // Testing base first keeps the subtraction from wrapping, and subtracting avoids an overflow in
  // base + count. With 16 entries and base 14, a count of 2 passes and 3 fails.
  if (!entries || base >= DWORD(Size()) || count > DWORD(Size()) - base) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  BYTE* out = reinterpret_cast<BYTE*>(entries);
  for (DWORD i = 0; i < count; ++i) {
    uint32_t c = colours_[base + i];
    out[4 * i] = BYTE(c >> 16), out[4 * i + 1] = BYTE(c >> 8), out[4 * i + 2] = BYTE(c), out[4 * i + 3] = flags_[base + i];
  }
  return DD_OK;
}

HRESULT Palette::SetEntries(DWORD, DWORD start, DWORD count, LPPALETTEENTRY entries) {
  if (!entries || start >= DWORD(Size()) || count > DWORD(Size()) - start) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  const BYTE* in = reinterpret_cast<const BYTE*>(entries);
  for (DWORD i = 0; i < count; ++i) {
    // Red 0x11, green 0x22 and blue 0x33 become 0x00112233. The flags byte is kept in its own
    // array so that the top byte stays zero. Colours() exposes this same array, so its readers see
    // the change without being told.
    colours_[start + i] = uint32_t(in[4 * i]) << 16 | uint32_t(in[4 * i + 1]) << 8 | in[4 * i + 2];
    flags_[start + i] = in[4 * i + 3];
  }
  return DD_OK;
}

// Clippers.

HRESULT Clipper::QueryInterface(REFIID iid, void** out) { return AnswerQuery(iid, out, {&IID_IDirectDrawClipper}); }

HRESULT Clipper::GetHWnd(HWND* hwnd) {
  if (!hwnd) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  *hwnd = hwnd_;
  return DD_OK;
}

HRESULT Clipper::Initialize(LPDIRECTDRAW7, DWORD) { return DDERR_ALREADYINITIALIZED; }

HRESULT Clipper::IsClipListChanged(BOOL* changed) {
  if (!changed) return DDERR_INVALIDPARAMS;
  *changed = FALSE;
  return DD_OK;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND hwnd) {
  if (flags) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::SetHWnd);
  if (HRESULT hr = InjectedResult(FaultOp::SetHWnd, nullptr, 0)) return hr;
  // Assigned last, so a refused or injected failure keeps the previous window. A null handle is
  // accepted and leaves the clipper without a window.
  hwnd_ = hwnd;
  return DD_OK;
}

}  // namespace plat::ddraw

using plat::ddraw::DirectDraw;

HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* out, REFIID iid, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (iid != IID_IDirectDraw7) return DDERR_INVALIDPARAMS;
  {
    std::lock_guard hold(plat::ddraw::ObjectLock());
    plat::ddraw::CountCall(plat::ddraw::FaultOp::Create);
    // Initialize below does its own counting and fault check, so one successful call here counts
    // as both a Create and an Initialize, and a fault set for either one surfaces here.
    if (HRESULT hr = plat::ddraw::InjectedResult(plat::ddraw::FaultOp::Create, nullptr, 0)) return hr;
  }
  DirectDraw* dd = new DirectDraw();
  HRESULT hr = dd->Initialize(driver);
  if (FAILED(hr)) {
    // The object has not been handed out yet, so its reference must be dropped here; the caller's
    // pointer is still null.
    dd->Release();
    return hr;
  }
  *out = static_cast<IDirectDraw7*>(dd);
  return DD_OK;
}

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* out, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  return DirectDrawCreateEx(driver, reinterpret_cast<LPVOID*>(out), IID_IDirectDraw7, outer);
}

HRESULT WINAPI DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (flags) return DDERR_INVALIDPARAMS;
  *out = new plat::ddraw::Clipper();
  return DD_OK;
}

// Called once as the layer starts (platform/core/layer_start.cpp).
void plat::ddraw::RegisterDirectDrawClasses() {
  // Both class ids share one factory, so an object made through either starts uninitialised.
  plat::com::RegisterClass(CLSID_DirectDraw, NewDirectDraw);
  plat::com::RegisterClass(CLSID_DirectDraw7, NewDirectDraw);
  plat::com::RegisterClass(CLSID_DirectDrawClipper, NewClipper);
}
